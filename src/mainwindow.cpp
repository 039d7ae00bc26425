/*
 * Builds the main window around one shared response curve, places the channel strip, mode bar,
 * band editor and both crossover editors in it, and wires their signals so that selecting a
 * channel or changing a mode refreshes the others. Replies from the communication engine arrive in
 * CommunicationData and are dispatched on their first byte. Paged state reads, mode exports and
 * imports, mode recalls and firmware transfers each answer one page by asking for the next, then
 * load the collected bytes and refresh every view. The shared progress lives in AllData and in
 * this window's stateAccum, nextStatePage, endFrameSent and firmwareSize. The watchdog turns a
 * silent device into the same path as a no-response report. Closing asks for confirmation, stores
 * the delay-type choice, sets exiting so no later message opens, and sends the disconnect frame
 * before quitting.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "activateforeground.h"
#include "alldata.h"
#include "communicationthread.h"
#include "itemdelegate.h"
#include "logging.h"
#include "promptdialog.h"
#include "view_channel.h"
#include "view_eqstaus.h"
#include "view_gqf.h"
#include "view_hcut.h"
#include "view_lcut.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using communication::CommunicationThread;

namespace {

// The file holds one byte, the delay-type combo's index: closeEvent writes it and
// refillDelayTypeCombo reads it back on each language change.
QString configPath()
{
    return QDir::currentPath() + QStringLiteral("/config.txt");
}

// Bytes of a payload from byte 3 on: `count` of them, or all that follow when
// the count is negative; never past the end.
QByteArray dataFrom3(const QByteArray &payload, int count)
{
    // QByteArray::mid clamps to the end, so a count larger than what follows yields only the bytes
    // there. For example, a 10-byte payload with count 5 gives bytes 3 to 7, and with count -1
    // gives all 7 bytes from byte 3.
    return payload.mid(3, count < 0 ? -1 : count);
}

bool modeInRange()
{
    // The batch reply handlers index ModeData by CurrentMode and raise it after each mode, so a
    // reply that arrives after the last mode fails this check and is dropped.
    return AllData::CurrentMode >= 0 && AllData::CurrentMode < AllData::ModeCount;
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("VEL_MOR_V2.6"));
    setModelDefaults();

    promptDialog = new PromptDialog(trLabel("标题"), trLabel("错误文本"), 1, this);

    busyOverlay = new QLabel(this);
    busyOverlay->setObjectName(QStringLiteral("busyOverlay"));
    QFont font;
    font.setPointSize(20);
    font.setWeight(75);
    busyOverlay->setFont(font);
    busyOverlay->setAlignment(Qt::AlignCenter);
    busyOverlay->setStyleSheet(QStringLiteral("QLabel{background-color: rgb(0,0,0,200);color:rgb(255,255,255)}"));
    // Covers the whole window while an operation runs; showBusy sets the geometry again, because
    // the window may have been resized since.
    busyOverlay->setGeometry(0, 0, width(), height());
    busyOverlay->hide();

    applyStyledPopup(ui->comboBox_delay_Type, this);
    ui->comboBox_delay_Type->setCurrentIndex(1);
    applyStyledPopup(ui->comboBox_uint, this);

    // All five editors draw on this one curve widget, so an edit in any of them shows on the same
    // chart.
    CTouchViewPEQ *curve = ui->widget_Chart;
    auto *chLayout = new QHBoxLayout(ui->widget_CH);
    chLayout->setContentsMargins(3, 3, 3, 3);
    channelStrip = new View_Channel(curve, ui->widget_CH);
    chLayout->addWidget(channelStrip);
    auto *eqLayout = new QHBoxLayout(ui->widget_EQStaus);
    eqLayout->setContentsMargins(0, 0, 0, 0);
    eqModeBar = new View_EQStaus(curve, ui->widget_EQStaus);
    eqLayout->addWidget(eqModeBar);
    auto *gqfLayout = new QVBoxLayout(ui->widget_GQF);
    gqfLayout->setContentsMargins(0, 0, 0, 0);
    bandEditor = new View_GQF(curve, ui->widget_GQF);
    gqfLayout->addWidget(bandEditor);
    auto *hcutLayout = new QVBoxLayout(ui->widget_HCut);
    hcutLayout->setContentsMargins(0, 0, 0, 0);
    lowPassEditor = new View_HCut(curve, ui->widget_HCut);
    hcutLayout->addWidget(lowPassEditor);
    auto *lcutLayout = new QVBoxLayout(ui->widget_LCut);
    lcutLayout->setContentsMargins(0, 0, 0, 0);
    highPassEditor = new View_LCut(curve, ui->widget_LCut);
    lcutLayout->addWidget(highPassEditor);

    MenuTitle *title = ui->widget_MenuTitle;
    DelayView *delay = ui->widget_Delay;
    CommunicationThread *engine = CommunicationThread::getInstance();

    connect(title, &MenuTitle::titlePull, [this](QPoint delta) { titlePull(delta); });
    connect(title, &MenuTitle::windowChange, [this](int way) { windowChange(way); });
    connect(title, &MenuTitle::setdisable, [this](QString text) { showBusy(text); });
    connect(title, &MenuTitle::refreshData, this, &MainWindow::refreshAll);
    connect(title, &MenuTitle::closeConnect, this, &MainWindow::closeConnect);
    connect(this, SIGNAL(updataStaus(int)), title, SIGNAL(updataStaus(int)));
    connect(eqModeBar, &View_EQStaus::ResetEQ, bandEditor, &View_GQF::updataview);
    connect(eqModeBar, &View_EQStaus::FreqMode, highPassEditor, &View_LCut::refresh);
    connect(eqModeBar, &View_EQStaus::FreqMode, lowPassEditor, &View_HCut::refresh);
    connect(eqModeBar, &View_EQStaus::EqMode, bandEditor, &View_GQF::EqMode);
    connect(eqModeBar, &View_EQStaus::EqByPass, bandEditor, &View_GQF::updataview);
    connect(eqModeBar, &View_EQStaus::LabelChange, channelStrip, &View_Channel::translateUI);
    connect(bandEditor, &View_GQF::GeqStaus, eqModeBar, &View_EQStaus::refresh);
    // Selecting a channel in the strip or in the delay view (below) refreshes every editor, each
    // reading the newly current channel.
    connect(channelStrip, &View_Channel::selectCH, bandEditor, &View_GQF::refresh);
    connect(channelStrip, &View_Channel::selectCH, lowPassEditor, &View_HCut::refresh);
    connect(channelStrip, &View_Channel::selectCH, highPassEditor, &View_LCut::refresh);
    connect(channelStrip, &View_Channel::selectCH, eqModeBar, &View_EQStaus::refresh);
    connect(channelStrip, &View_Channel::selectCH, delay, &DelayView::setCurrentSelect);
    connect(delay, &DelayView::selectCH, bandEditor, &View_GQF::refresh);
    connect(delay, &DelayView::selectCH, lowPassEditor, &View_HCut::refresh);
    connect(delay, &DelayView::selectCH, highPassEditor, &View_LCut::refresh);
    connect(delay, &DelayView::selectCH, eqModeBar, &View_EQStaus::refresh);
    connect(delay, &DelayView::selectCH, channelStrip, &View_Channel::refresh);
    connect(engine, SIGNAL(ReadyRead(QByteArray)), this, SLOT(CommunicationData(QByteArray)));
    connect(engine, SIGNAL(CommunicationCheckout(int)), this, SLOT(CommunicationCheckout(int)));
    connect(engine, SIGNAL(updataFile()), this, SLOT(UpgradeFile()));
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), engine, SLOT(WriteData(QByteArray, QByteArray)));
    connect(this, SIGNAL(ThreadClose()), engine, SLOT(Close()));
    // Started when the link reports it is open and again on each 0x7F reply. It is stopped when
    // the state read finishes, on every error, on a user disconnect and on close. A timeout runs
    // timeDetectionConnStatus.
    watchdog = new QTimer(this);
    watchdog->setObjectName(QStringLiteral("watchdog"));
    connect(watchdog, SIGNAL(timeout()), this, SLOT(timeDetectionConnStatus()));
    // The reply handlers emit these after moving CurrentMode on, and the title bar goes on with
    // the next mode of the batch.
    connect(this, &MainWindow::export_Batch, title, &MenuTitle::export_Batch_slot);
    connect(this, &MainWindow::import_Batch, title, &MenuTitle::import_Batch_slot);
    connect(this, &MainWindow::export_Full, title, &MenuTitle::export_Full_slot);
    connect(title, &MenuTitle::hidedisable, this, &MainWindow::hidedisable_slot);
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::setTranslator(QTranslator *translator, int language)
{
    ui->widget_MenuTitle->setTranslator(translator, language);
}

// The editors refresh first from AllData, then the delay view places its listener from the loaded
// delays. If every output channel's Delay is zero, the listener is centred instead; an empty ChOUT
// also counts as all zero.
void MainWindow::refreshAll()
{
    channelStrip->refresh();
    eqModeBar->refresh();
    bandEditor->refresh();
    lowPassEditor->refresh();
    highPassEditor->refresh();
    ui->widget_Delay->updateTexts();
    ui->widget_MenuTitle->showCurrentMode();
    ui->widget_MenuTitle->refreshGate();
    ui->widget_Delay->listenerFromDelays();
    bool allZero = true;
    for (const ChannelRecord &r : AllData::ChOUT)
        allZero = allZero && r.Delay == 0;
    if (allZero)
        ui->widget_Delay->centerListener();
    // After every load, delays set or not: the mode texts and the channel
    // names follow the crossover mode just loaded.
    eqModeBar->FreqModeChange();
}

void MainWindow::retranslateAll()
{
    refillDelayTypeCombo();
    refillUnitCombo();
    channelStrip->translateUI();
    eqModeBar->translateUI();
    bandEditor->retranslate();
    lowPassEditor->retranslate();
    highPassEditor->retranslate();
    ui->widget_MenuTitle->retranslate();
}

void MainWindow::refillDelayTypeCombo()
{
    QFile file(configPath());
    const bool existed = file.exists();
    QByteArray content;
    if (file.open(QIODevice::ReadWrite | QIODevice::Text)) {
        file.seek(0);
        // Opening ReadWrite creates a missing file, and its content is taken as one zero byte,
        // which gives index 0. An existing file whose byte is 0x01 gives the hex text "01", hence
        // index 1. An empty existing file gives empty text, which toInt reads as 0.
        content = existed ? file.readAll() : QByteArray(1, '\0');
        file.close();
    }
    QComboBox *combo = ui->comboBox_delay_Type;
    combo->clear();
    combo->addItem(trLabel("参数延时"));
    combo->addItem(trLabel("图示延时"));
    // The stored byte's hexadecimal digits read as a decimal number: 00 and 01
    // give 0 and 1.
    combo->setCurrentIndex(QString::fromLatin1(content.toHex()).toInt());
}

void MainWindow::refillUnitCombo()
{
    QComboBox *combo = ui->comboBox_uint;
    // Saved before clear, which leaves the combo with no current item, and restored once the three
    // translated items are back.
    const int index = combo->currentIndex();
    combo->clear();
    combo->addItem(trLabel("单位：ms"));
    combo->addItem(trLabel("单位：cm"));
    combo->addItem(trLabel("单位：inch"));
    combo->setCurrentIndex(index);
}

void MainWindow::showBusy(QString text)
{
    busyOverlay->setText(text);
    busyOverlay->raise();
    busyOverlay->setGeometry(0, 0, width(), height());
    busyOverlay->show();
}

void MainWindow::hidedisable_slot()
{
    busyOverlay->hide();
}

void MainWindow::titlePull(QPoint delta)
{
    // The title bar reports each drag step as an offset, and the frame moves by exactly that.
    move(frameGeometry().topLeft() + delta);
}

void MainWindow::windowChange(int way)
{
    // 0 minimizes, 1 toggles between maximized and normal, and 2 closes through closeEvent, which
    // asks for confirmation; any other value does nothing.
    switch (way) {
    case 0:
        showMinimized();
        break;
    case 1:
        if (isMaximized())
            showNormal();
        else
            showMaximized();
        break;
    case 2:
        close();
        break;
    default:
        break;
    }
}

void MainWindow::activateWindow()
{
    // Reached when main's single-application object reports another launch: a minimized window is
    // restored and then brought to the front.
    if (windowState() == Qt::WindowMinimized)
        showNormal();
    activateForeground(this);
}

void MainWindow::closeConnect()
{
    // The user chose to disconnect: no "no response" message may follow.
    watchdog->stop();
}

void MainWindow::on_comboBox_delay_Type_currentIndexChanged(int index)
{
    ui->widget_Delay->setEditMode(index);
}

void MainWindow::on_comboBox_uint_currentIndexChanged(int index)
{
    ui->widget_Delay->setUnit(index);
}

void MainWindow::changeEvent(QEvent *event)
{
    // The language change is consumed here and not passed to the base class; main installs an
    // empty translator and then loads a catalogue to trigger this first fill.
    if (event->type() == QEvent::LanguageChange) {
        retranslateAll();
        return;
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QFile file(configPath());
    const bool existed = file.exists();
    if (file.open(QIODevice::ReadWrite | QIODevice::Text)) {
        // With ReadWrite and no truncation, the write overwrites only the first byte, which is the
        // only byte refillDelayTypeCombo reads.
        if (!existed)
            file.seek(0);
        const char index = char(ui->comboBox_delay_Type->currentIndex());
        file.write(&index, 1);
        file.close();
    }

    // Two plain buttons and no escape button: only a click answers.
    QMessageBox box(QMessageBox::Information, trLabel("系统"), trLabel("\n你确定要退出系统？\n"), QMessageBox::NoButton,
                    this);
    QPushButton *ok = box.addButton(trLabel("确定"), QMessageBox::ActionRole);
    QPushButton *cancel = box.addButton(trLabel("取消"), QMessageBox::ActionRole);
    // Cancel is the default button, so pressing Enter keeps the program running.
    box.setDefaultButton(cancel);
    box.exec();
    if (box.clickedButton() == ok) {
        // From here on the program only ends: the processor's answer to the
        // disconnect frame, a status or the watchdog would otherwise open a
        // message of their own (the answer can come back while the events
        // below are processed), and the process would wait for it to be
        // dismissed.
        exiting = true;
        watchdog->stop();
        // With every engine signal to this window cut, no reply reaches CommunicationData.
        // processEvents then lets the queued disconnect frame be handled before quit ends the
        // event loop.
        disconnect(CommunicationThread::getInstance(), nullptr, this, nullptr);
        emit CommunicationWrite(makeAck(0x00), buildFrame(FrameType::SessionControl, 0x00));
        QCoreApplication::processEvents();
        event->accept();
        QCoreApplication::quit();
    } else {
        event->ignore();
    }
}

int MainWindow::currentTransport() const
{
    // Transport type 3 selects the paged state read in requestState; every other type reads the
    // state in one reply.
    return CommunicationThread::getInstance()->transportType();
}

void MainWindow::message(const QString &title, const QString &text, int kind)
{
    // After a confirmed exit, every notice is silently dropped so that the process never waits on
    // a dialog.
    if (exiting)
        return;
    promptDialog->setMessage(title, text, kind);
    promptDialog->exec();
}

void MainWindow::requestState()
{
    stateAccum.clear();
    // Paged reads start at page 0 and continue through 0xFC replies, while the single read ends in
    // one 0xF8 reply. Both finish in finishStateRead, and stateAccum is cleared first for either
    // path.
    if (currentTransport() == 3) {
        nextStatePage = 0;
        emit CommunicationWrite(makeAck(0xFC), buildFrame(FrameType::ReadStatePage, 0, 0, 0));
    } else {
        emit CommunicationWrite(makeAck(0xF8), buildFrame(FrameType::ReadState));
    }
}

// The reply arrived, so the watchdog stops. refreshAll runs even when loadState rejects the bytes,
// so the views always show what AllData now holds.
void MainWindow::finishStateRead(const QByteArray &state)
{
    watchdog->stop();
    busyOverlay->hide();
    const bool loaded = loadState(state);
    refreshAll();
    // The link is open either way; only the message tells a short reply apart.
    ui->widget_MenuTitle->setConnectButton(trLabel("断开"));
    if (loaded)
        message(trLabel("提示！"), trLabel("数据更新完成"), 1);
    else
        message(trLabel("错误！"), trLabel("数据出错"), 0);
}

void MainWindow::finishModeRecall(const QByteArray &blob)
{
    busyOverlay->hide();
    const bool loaded = loadMode(blob);
    refreshAll();
    if (loaded)
        message(trLabel("完成！"), trLabel("模式调用完成！"), 1);
    else
        message(trLabel("错误！"), trLabel("数据出错"), 0);
}

// Status 3 means the link is open: the hello frame goes out and the watchdog waits for its answer.
// Status -3 is the USB drop, and -2 and -4 are the no-response and network-timeout failures.
// timeDetectionConnStatus also enters -2 directly.
void MainWindow::CommunicationCheckout(int status)
{
    switch (status) {
    case 3:
        emit CommunicationWrite(HelloReply, buildFrame(FrameType::Hello));
        watchdog->start(watchdogMs);
        break;
    case -3:
        emit ThreadClose();
        if (AllData::UpgradeActive) {
            // USB dropped during a firmware transfer: one reopen, no message.
            QTimer::singleShot(1500, CommunicationThread::getInstance(), SLOT(reStart()));
            AllData::UpgradeActive = false;
            break;
        }
        if (firmwareTransferRunning())
            dropFirmwareTransfer();
        watchdog->stop();
        busyOverlay->hide();
        message(trLabel("错误！"), trLabel("USB接口已断开！"), 0);
        ui->widget_MenuTitle->resetConnectButton();
        break;
    case -2:
    case -4:
        if (firmwareTransferRunning()) {
            // The engine kept its queues and the chunk in flight for a
            // reopen; with the flag cleared first, this close empties them.
            AllData::UpgradeActive = false;
            emit ThreadClose();
            dropFirmwareTransfer();
        }
        // The watchdog stops first so that it cannot fire under the message.
        watchdog->stop();
        busyOverlay->hide();
        message(trLabel("错误！"),
                status == -2 ? trLabel("设备未响应，请检查相应的接口！")
                             : trLabel("网络连接超时，请检查你的网络连接！"),
                0);
        ui->widget_MenuTitle->resetConnectButton();
        break;
    default:
        break;
    }
}

void MainWindow::timeDetectionConnStatus()
{
    qCDebug(lcMain) << "[mainwindow] timer Out";
    watchdog->stop();
    // Closed before the message, and only then: while the user reads it, the
    // engine would otherwise give up on the unanswered request and report the
    // same failure a second time, and a close after the message would end the
    // connection the user may have started again by then.
    emit ThreadClose();
    CommunicationCheckout(-2);
}

void MainWindow::CommunicationData(QByteArray payload)
{
    qCDebug(lcMain) << "[mainwindow] reply" << payload.toHex(' ');
    if (payload.isEmpty())
        return;
    // Bytes 1 and 2 also form a 16-bit big-endian length, so bytes 0x01 and 0x10 give 272. Below
    // three bytes that length is -1, and dataFrom3 then takes all that follows, which is nothing.
    const int len8 = byteAt(payload, 1);
    const int page = byteAt(payload, 2);
    const int len16 = payload.size() >= 3 ? (len8 << 8) | page : -1;

    switch (byteAt(payload, 0)) {
    case 0x00:
        busyOverlay->hide();
        message(trLabel("提示！"), trLabel("连接断开"), 1);
        break;
    case 0x7F:
        watchdog->start(watchdogMs);
        requestState();
        break;
    case 0xF0:
        // Only the 06 29 form is answered, with a 0x7F session frame. The device's 0x7F reply then
        // restarts the watchdog and the state read.
        if (len8 == 0x06 && page == 0x29)
            emit CommunicationWrite(makeAck(0x7F), buildFrame(FrameType::SessionControl, 0x7F));
        break;
    case 0xF1:
        if (!modeInRange())
            break;
        // While the current mode still has import data, the chunk counter is raised and the next
        // chunk is asked for. Once it is empty, the batch moves on to the next mode through the
        // title bar.
        if (!AllData::ModeData[AllData::CurrentMode].isEmpty()) {
            ++AllData::ChunkIndex;
            emit CommunicationWrite(makeAck(0xF1),
                                    buildFrame(FrameType::ImportChunk, AllData::CurrentMode, 2, AllData::ChunkIndex));
        } else {
            ++AllData::CurrentMode;
            emit import_Batch();
        }
        break;
    case 0xF2:
        // Only pages after LastPage up to 20 are taken, so a repeated or stale page is dropped.
        // Page 20 completes the mode and moves CurrentMode on; any earlier page asks for page + 1.
        if (!modeInRange() || page < 0 || page <= AllData::LastPage || page > 20)
            break;
        AllData::PageBuffer.append(dataFrom3(payload, len8 - 2));
        if (page == 20) {
            AllData::ModeData[AllData::CurrentMode].append(AllData::PageBuffer);
            AllData::PageBuffer.clear();
            ++AllData::CurrentMode;
            emit export_Batch();
        } else {
            AllData::LastPage = page;
            emit CommunicationWrite(makeAck(0xF2),
                                    buildFrame(FrameType::ExportModePage, AllData::CurrentMode, page + 1));
        }
        break;
    case 0xF3:
        if (!modeInRange())
            break;
        // The whole mode comes in one reply whose 16-bit length counts one byte beyond the data.
        AllData::PageBuffer.append(dataFrom3(payload, len16 - 1));
        AllData::ModeData[AllData::CurrentMode].append(AllData::PageBuffer);
        AllData::PageBuffer.clear();
        ++AllData::CurrentMode;
        emit export_Full();
        break;
    case 0xF7:
        // 0xF7 carries a whole recalled mode from byte 3 on, and 0xFA below delivers one in pages,
        // finishing at page 20 with the collected buffer.
        finishModeRecall(payload.mid(3));
        break;
    case 0xF8:
        finishStateRead(payload.mid(3));
        break;
    case 0xF9:
        requestState();
        break;
    case 0xFA:
        if (page < 0 || page <= AllData::LastPage || page > 20)
            break;
        AllData::PageBuffer.append(dataFrom3(payload, len8 - 2));
        if (page == 20) {
            finishModeRecall(AllData::PageBuffer);
        } else {
            AllData::LastPage = page;
            emit CommunicationWrite(makeAck(0xFA),
                                    buildFrame(FrameType::RecallModePage, AllData::CurrentMode, page + 1));
        }
        break;
    case 0xFB:
        message(trLabel("完成！"), trLabel("模式保存完成！"), 1);
        break;
    case 0xFC:
        if (page < 0)
            break;
        // A late repeat of the page before the one asked for (after a resend)
        // would shift every later byte of the state.
        if (page == nextStatePage - 1)
            break;
        stateAccum.append(dataFrom3(payload, len8 - 2));
        if (page <= 20) {
            nextStatePage = page + 1;
            emit CommunicationWrite(makeAck(0xFC), buildFrame(FrameType::ReadStatePage, 0, 0, page + 1));
        } else {
            finishStateRead(stateAccum);
        }
        break;
    case 0xFD:
        // Import in one sequence: each acknowledgement asks for the next chunk until ImportData is
        // empty, and then the overlay closes with the completion notice.
        if (!AllData::ImportData.isEmpty()) {
            ++AllData::ChunkIndex;
            emit CommunicationWrite(makeAck(0xFD), buildFrame(FrameType::ImportChunk, 0, 1, AllData::ChunkIndex));
        } else {
            busyOverlay->hide();
            message(trLabel("完成！"), trLabel("数据下载完成"), 1);
        }
        break;
    case 0xFE:
        firmwareReady();
        break;
    default:
        break;
    }
}

// The first 1024 bytes move from the image into FirmwareBlock. firmwareSize keeps the full image
// size for the percentage that UpgradeFile reports, which starts at 0 here.
void MainWindow::firmwareReady()
{
    // Only a start that is waiting for its answer begins a transfer; a late
    // repeat of FE during one would restart the block arithmetic mid-image.
    if (!endFrameSent || AllData::FirmwareData.isEmpty())
        return;
    // Cleared so that a repeated FE fails the check above, and so that UpgradeFile now accepts
    // acknowledgements.
    endFrameSent = false;
    AllData::UpgradeActive = true;
    firmwareSize = AllData::FirmwareData.size();
    AllData::FirmwareBlock = AllData::FirmwareData.left(1024);
    AllData::FirmwareData.remove(0, AllData::FirmwareBlock.size());
    const QByteArray chunk = buildFrame(FrameType::FirmwareChunk);
    emit CommunicationWrite(makeUpgradeAck(AllData::FirmwareBlockNo), chunk);
    emit updataStaus(0);
}

void MainWindow::UpgradeFile()
{
    // An acknowledgement outside a transfer (before any start, after the end
    // frame or an error) is ignored.
    if (endFrameSent)
        return;
    if (!AllData::FirmwareData.isEmpty() || !AllData::FirmwareBlock.isEmpty()) {
        ++AllData::FirmwareChunkIndex;
        const QByteArray chunk = buildFrame(FrameType::FirmwareChunk);
        // Built after the chunk, so it carries the block the chunk went into.
        emit CommunicationWrite(makeUpgradeAck(AllData::FirmwareBlockNo), chunk);
        // Computed in 64 bits so that the product of bytes sent and 100 cannot exceed int; for
        // example, 51200 of 204800 bytes reports 25.
        emit updataStaus(int(qint64(AllData::FirmwareBytesSent) * 100 / firmwareSize));
        return;
    }
    // Both the image and the last block are used up, so the end frame goes out. From now on every
    // acknowledgement is ignored, and the link closes 50 ms later.
    endFrameSent = true;
    AllData::UpgradeActive = false;
    emit CommunicationWrite(makeUpgradeAck(0xFF), buildFrame(FrameType::FirmwareEnd));
    // The flag is already clear, so this close empties the engine's queues.
    QTimer::singleShot(50, CommunicationThread::getInstance(), SLOT(Close()));
    busyOverlay->hide();
    ui->widget_MenuTitle->resetConnectButton();
    emit updataStaus(100);
    message(trLabel("完成"), trLabel("升级成功，请重新启动！"), 1);
}

// From the firmware dialog's start (an image waiting for FE) to the end frame.
bool MainWindow::firmwareTransferRunning() const
{
    return !endFrameSent || !AllData::FirmwareData.isEmpty();
}

// An error ended the transfer: nothing of the image is left for a later FE.
void MainWindow::dropFirmwareTransfer()
{
    // Setting endFrameSent makes UpgradeFile ignore late acknowledgements, and with the image
    // cleared a late FE fails the check in firmwareReady.
    AllData::FirmwareData.clear();
    AllData::FirmwareBlock.clear();
    endFrameSent = true;
}
