// The main window: the delay display choice kept in "/config.txt", the exit
// question, moving, minimising and maximising, bringing it to the front, the
// busy overlay, the wheel over its drop-down lists, and at the window's own
// size the band frequencies and delay texts shown whole and a crossover-mode
// switch that moves nothing.
#include "alldata.h"
#include "appquit.h"
#include "communicationthread.h"
#include "ctouchviewpeq.h"
#include "delayview.h"
#include "dialoganswerer.h"
#include "mainwindow.h"
#include "menutitle.h"
#include "modelreset.h"
#include "mouseevents.h"
#include "samplestate.h"
#include "view_channel.h"
#include "view_eqstaus.h"
#include "view_gqf.h"
#include "view_hcut.h"
#include "view_lcut.h"
#include "windowlink.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using communication::CommunicationThread;

namespace {

QString configPath()
{
    return QDir::currentPath() + QStringLiteral("/config.txt");
}

QByteArray readConfig()
{
    QFile f(configPath());
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

void writeConfig(const QByteArray &content)
{
    QFile f(configPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

void sendLanguageChange(QWidget *w)
{
    QEvent ev(QEvent::LanguageChange);
    QApplication::sendEvent(w, &ev);
}

// Whether a field shows its whole text. A text wider than the field is
// scrolled so that the text cursor stays in view: then the cursor, painted
// once at the start and once at the end of the text, moves by less than the
// text's width.
bool showsWholeText(QLineEdit *field)
{
    auto cursorAt = [field](bool start) {
        start ? field->home(false) : field->end(false);
        field->grab();
        return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    };
    const int moved = cursorAt(false) - cursorAt(true);
    return moved >= qRound(QFontMetricsF(field->font()).horizontalAdvance(field->text()));
}

// Where a field's text is drawn, in its parent's coordinates: from the text
// cursor at the start of the text to the one at its end (each in the middle
// of the rectangle the field gives for it), or an empty rectangle when the
// field shows the text scrolled (only a part of it).
QRect drawnText(QLineEdit *field)
{
    if (!showsWholeText(field))
        return QRect();
    auto cursorAt = [field](bool start) {
        start ? field->home(false) : field->end(false);
        return field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    };
    const QRect start = cursorAt(true);
    const QRect end = cursorAt(false);
    return QRect(QPoint(start.x() + start.width() / 2, start.top()), QPoint(end.x() + end.width() / 2, end.bottom()))
        .translated(field->pos());
}

// Every shown widget of a window and where it is in the window.
QMap<QWidget *, QRect> placesIn(QWidget &window)
{
    QMap<QWidget *, QRect> places;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (w->isVisible())
            places.insert(w, QRect(w->mapTo(&window, QPoint(0, 0)), w->size()));
    }
    return places;
}

// Emits one signal of a part of the window.
using EmitIn = std::function<void(MainWindow &)>;

// What the window's editors show, one entry for each slot the editors' signals
// reach: the band editor's refresh (band gain) and EQ mode (band mode), the
// crossover editors', the EQ mode bar's and the channel strip's refreshes,
// the channel names and the delay view's highlighted speaker.
QMap<QString, QVariant> shownByEditors(MainWindow &w)
{
    auto *bands = w.findChild<View_GQF *>();
    auto *strip = w.findChild<View_Channel *>();
    const QImage delay = w.findChild<DelayView *>("widget_Delay")->grab().toImage();
    return {
        {"band gain", bands->findChild<QLineEdit *>("lineEdit_Gain_1")->text()},
        {"band mode", bands->findChild<QLineEdit *>("lineEdit_Freq_1")->isEnabled()},
        {"high-pass", w.findChild<View_LCut *>()->findChild<QLineEdit *>("lineEdit_Freq")->text()},
        {"low-pass", w.findChild<View_HCut *>()->findChild<QLineEdit *>("lineEdit_Freq")->text()},
        {"mode bar", w.findChild<View_EQStaus *>()->findChild<QToolButton *>("toolButton_EqMode")->text()},
        {"channel names", strip->findChild<QToolButton *>("toolButton_CH1")->text()},
        {"channel strip", strip->findChild<QLineEdit *>("LineEdit_Main_Vol")->text()},
        {"delay view", QByteArray(reinterpret_cast<const char *>(delay.constBits()), int(delay.sizeInBytes()))},
    };
}

} // namespace

Q_DECLARE_METATYPE(EmitIn)

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void cleanupTestCase() { communication::CommunicationThread::shutdown(); }
    void init()
    {
        resetModel();
        QFile::remove(configPath());
    }

    void construction();
    void configChoice_data();
    void configChoice();
    void languageChangeKeepsUnitAndRereadsChoice();
    void englishTexts();
    void exitQuestion_data();
    void exitQuestion();
    void exitQuestionDefaultsToCancel();
    void wiring();
    void editorsFollowEachOther_data();
    void editorsFollowEachOther();
    void windowReachesEngine();
    void titlePullMovesByDelta();
    void windowChange_data();
    void windowChange();
    void activateWindowRestoresOnlyPlainMinimised_data();
    void activateWindowRestoresOnlyPlainMinimised();
    void busyOverlayCoversWindow();
    void curveHoldsFirstChannel();
    void dropDownsTakeWheelOnlyWithFocus();
    void bandFrequenciesShowEveryDigit_data();
    void bandFrequenciesShowEveryDigit();
    void delayTextsShowWhole_data();
    void delayTextsShowWhole();
};

void TestMainWindow::construction()
{
    MainWindow w;
    QCOMPARE(w.windowTitle(), QStringLiteral("VEL_MOR_V2.6"));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.size(), QSize(1250, 700));
    // Start-up defaults applied, and the constructor's choice of the picture mode.
    QCOMPARE(AllData::ChOUT[6].BandCount, 15);
    QCOMPARE(w.findChild<QComboBox *>("comboBox_delay_Type")->currentIndex(), 1);
    QVERIFY(!w.findChild<QLabel *>("busyOverlay")->isVisible());
    // Every frame the editors are placed in exists.
    for (const char *name : {"widget_LCut", "widget_HCut", "widget_EQStaus", "widget_GQF", "widget_CH", "widget_Delay",
                             "widget_Chart", "widget_MenuTitle"})
        QVERIFY2(w.findChild<QWidget *>(name), name);
}

void TestMainWindow::configChoice_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("index");
    QTest::newRow("missing") << false << QByteArray() << 0;
    QTest::newRow("00") << true << QByteArray(1, '\x00') << 0;
    QTest::newRow("01") << true << QByteArray(1, '\x01') << 1;
    // "0a" is no decimal number.
    QTest::newRow("0A") << true << QByteArray(1, '\x0A') << 0;
    // "10" reads as ten: no entry, no selection.
    QTest::newRow("10") << true << QByteArray(1, '\x10') << -1;
    QTest::newRow("empty") << true << QByteArray() << 0;
}

void TestMainWindow::configChoice()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QFETCH(int, index);
    if (present)
        writeConfig(content);
    MainWindow w;
    auto *combo = w.findChild<QComboBox *>("comboBox_delay_Type");
    QCOMPARE(combo->currentIndex(), 1);
    sendLanguageChange(&w);
    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("参数延时"));
    QCOMPARE(combo->itemText(1), QStringLiteral("图示延时"));
    // Reading never changes the file; a missing one is created empty.
    QCOMPARE(readConfig(), content);
}

void TestMainWindow::languageChangeKeepsUnitAndRereadsChoice()
{
    writeConfig(QByteArray(1, '\x01'));
    MainWindow w;
    sendLanguageChange(&w);
    auto *unit = w.findChild<QComboBox *>("comboBox_uint");
    auto *type = w.findChild<QComboBox *>("comboBox_delay_Type");
    unit->setCurrentIndex(2);
    type->setCurrentIndex(0);
    sendLanguageChange(&w);
    QCOMPARE(unit->currentIndex(), 2);
    QCOMPARE(unit->itemText(2), QStringLiteral("单位：inch"));
    // The stored choice replaces the one made since.
    QCOMPARE(type->currentIndex(), 1);
}

void TestMainWindow::englishTexts()
{
    MainWindow w;
    QTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Loading into the installed translator posts the language change.
    QVERIFY(translator.load(QStringLiteral(":/translations/en.qm")));
    auto *type = w.findChild<QComboBox *>("comboBox_delay_Type");
    auto *unit = w.findChild<QComboBox *>("comboBox_uint");
    QTRY_COMPARE(type->itemText(0), QStringLiteral("Parameter"));
    QCOMPARE(type->itemText(1), QStringLiteral("Graphic"));
    QCOMPARE(unit->itemText(0), QStringLiteral("Unit:ms"));
    QCOMPARE(unit->itemText(2), QStringLiteral("Unit:inch"));

    DialogAnswerer answerer;
    answerer.queue(QStringLiteral("CANCEL"));
    w.show();
    QVERIFY(!w.close());
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("System"));
    QCOMPARE(answerer.seen[0].text, QStringLiteral("\nWhether to close this software?\n"));
    QCoreApplication::removeTranslator(&translator);
}

void TestMainWindow::exitQuestion_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("closes");
    QTest::newRow("cancel, no file") << QStringLiteral("取消") << QByteArray("<missing>") << 1 << QByteArray("\x01", 1)
                                     << false;
    QTest::newRow("ok, no file") << QStringLiteral("确定") << QByteArray("<missing>") << 0 << QByteArray("\x00", 1)
                                 << true;
    // Written at offset 0 without truncation: later bytes stay.
    QTest::newRow("ok, longer file") << QStringLiteral("确定") << QByteArray("\x00\x05\x07", 3) << 1
                                     << QByteArray("\x01\x05\x07", 3) << true;
}

void TestMainWindow::exitQuestion()
{
    QFETCH(QString, answer);
    QFETCH(QByteArray, before);
    QFETCH(int, choice);
    QFETCH(QByteArray, after);
    QFETCH(bool, closes);
    if (before != "<missing>")
        writeConfig(before);
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.findChild<QComboBox *>("comboBox_delay_Type")->setCurrentIndex(choice);
    QSignalSpy writes(&w, &MainWindow::CommunicationWrite);
    DialogAnswerer answerer;
    answerer.queue(answer);

    // Run as main() runs the program: "确定" also ends the application's loop.
    bool closed = false;
    QCOMPARE(quitsApplication([&] { closed = w.close(); }, closes ? 30000 : 1000), closes);

    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].className, QStringLiteral("QMessageBox"));
    QCOMPARE(answerer.seen[0].title, QStringLiteral("系统"));
    QCOMPARE(answerer.seen[0].text, QStringLiteral("\n你确定要退出系统？\n"));
    QCOMPARE(answerer.seen[0].buttons.size(), 2);
    QVERIFY(answerer.seen[0].buttons.contains(QStringLiteral("确定")));
    QVERIFY(answerer.seen[0].buttons.contains(QStringLiteral("取消")));
    QCOMPARE(readConfig(), after);
    QCOMPARE(closed, closes);
    QCOMPARE(w.isVisible(), !closes);
    if (closes) {
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0][0].toByteArray(), QByteArray::fromHex("F0758F00"));
        QCOMPARE(writes[0][1].toByteArray(), QByteArray::fromHex("F0758F03FF00FF"));
    } else {
        QCOMPARE(writes.size(), 0);
    }
}

void TestMainWindow::exitQuestionDefaultsToCancel()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy writes(&w, &MainWindow::CommunicationWrite);
    QString defaultText;
    bool openAfterEscape = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        // No escape button: Escape leaves the question open; Return presses the default.
        QTest::keyClick(box, Qt::Key_Escape);
        openAfterEscape = box->isVisible();
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start(10);
    QVERIFY(!w.close());
    QCOMPARE(defaultText, QStringLiteral("取消"));
    QVERIFY(openAfterEscape);
    QVERIFY(w.isVisible());
    QCOMPARE(writes.size(), 0);
}

void TestMainWindow::wiring()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *title = w.findChild<MenuTitle *>("widget_MenuTitle");
    auto *channel = w.findChild<View_Channel *>();
    auto *eq = w.findChild<View_EQStaus *>();
    auto *bands = w.findChild<View_GQF *>();
    auto *lowPass = w.findChild<View_HCut *>();
    auto *highPass = w.findChild<View_LCut *>();
    auto *watchdog = w.findChild<QTimer *>("watchdog");
    auto *overlay = w.findChild<QLabel *>("busyOverlay");
    CommunicationThread *engine = CommunicationThread::getInstance();
    QVERIFY(title && channel && eq && bands && lowPass && highPass && watchdog);
    // Each editor sits in its own frame.
    QCOMPARE(channel->parentWidget()->objectName(), QStringLiteral("widget_CH"));
    QCOMPARE(eq->parentWidget()->objectName(), QStringLiteral("widget_EQStaus"));
    QCOMPARE(bands->parentWidget()->objectName(), QStringLiteral("widget_GQF"));
    QCOMPARE(lowPass->parentWidget()->objectName(), QStringLiteral("widget_HCut"));
    QCOMPARE(highPass->parentWidget()->objectName(), QStringLiteral("widget_LCut"));

    // The title bar's requests reach the window at once.
    w.move(100, 120);
    const QPoint start = w.frameGeometry().topLeft();
    emit title->titlePull(QPoint(5, 6));
    QCOMPARE(w.frameGeometry().topLeft(), start + QPoint(5, 6));
    emit title->setdisable(QStringLiteral("正在连接中"));
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->text(), QStringLiteral("正在连接中"));
    emit title->hidedisable();
    QVERIFY(!overlay->isVisible());
    watchdog->start(6000);
    emit title->closeConnect();
    QVERIFY(!watchdog->isActive());
    QSignalSpy relayed(title, &MenuTitle::updataStaus);
    emit w.updataStaus(40);
    QCOMPARE(relayed.size(), 1);
    QCOMPARE(relayed[0][0].toInt(), 40);
    // A load refreshes every editor from the model.
    AllData::MainVol = 7;
    AllData::ChOUT[0].LCutFreq = hzToCode(500);
    emit title->refreshData();
    QCOMPARE(channel->findChild<QLineEdit *>("LineEdit_Main_Vol")->text(), QStringLiteral("7"));
    QCOMPARE(highPass->findChild<QLineEdit *>("lineEdit_Freq")->text(), QStringLiteral("500Hz"));

    // A mode of a whole-device transfer done, the title bar asks for the next.
    QSignalSpy titleWrites(title, &MenuTitle::CommunicationWrite);
    AllData::CurrentMode = 2;
    AllData::ModeData[2] = QByteArray(60, '\x11');
    emit w.export_Batch();
    emit w.export_Full();
    emit w.import_Batch();
    QCOMPARE(titleWrites.size(), 3);
    QCOMPARE(titleWrites[0][0].toByteArray(), makeAck(0xF2));
    QCOMPARE(titleWrites[0][1].toByteArray(), buildFrame(FrameType::ExportModePage, 2, 0));
    QCOMPARE(titleWrites[1][0].toByteArray(), makeAck(0xF3));
    QCOMPARE(titleWrites[1][1].toByteArray(), buildFrame(FrameType::ExportMode));
    QCOMPARE(titleWrites[2][0].toByteArray(), makeAck(0xF1));
    QCOMPARE(titleWrites[2][1].toByteArray().mid(4, 3), QByteArray::fromHex("F10200"));
    QCOMPARE(AllData::ModeData[2].size(), 4);

    // The engine's reports, and the watchdog, reach the window's slots.
    {
        DialogAnswerer answerer;
        emit engine->ReadyRead(QByteArray::fromHex("FB"));
        emit engine->CommunicationCheckout(-4);
        QCOMPARE(answerer.seen.size(), 2);
        QCOMPARE(answerer.seen[0].text, QStringLiteral("模式保存完成！"));
        QCOMPARE(answerer.seen[1].text, QStringLiteral("网络连接超时，请检查你的网络连接！"));
        watchdog->start(1);
        QVERIFY(answerer.waitForCount(3, 10000));
        QCOMPARE(answerer.seen[2].text, QStringLiteral("设备未响应，请检查相应的接口！"));
    }
    // A firmware block acknowledged, the next chunk goes out.
    QSignalSpy writes(&w, &MainWindow::CommunicationWrite);
    AllData::FirmwareData = QByteArray(2000, '\x5A');
    emit engine->ReadyRead(QByteArray::fromHex("FE"));
    QCOMPARE(writes.size(), 1);
    emit engine->updataFile();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes[1][0].toByteArray(), makeUpgradeAck(0));
    QCOMPARE(AllData::FirmwareChunkIndex, 1);

    emit title->windowChange(1);
    QTRY_VERIFY(w.isMaximized());
}

void TestMainWindow::editorsFollowEachOther_data()
{
    QTest::addColumn<EmitIn>("emitIn");
    QTest::addColumn<QStringList>("changed");
    const QStringList refreshed{"band gain", "band mode", "high-pass", "low-pass", "mode bar"};
    QTest::newRow("EQ reset") << EmitIn([](MainWindow &w) { emit w.findChild<View_EQStaus *>()->ResetEQ(); })
                              << QStringList{"band gain"};
    QTest::newRow("EQ bypass") << EmitIn([](MainWindow &w) { emit w.findChild<View_EQStaus *>()->EqByPass(); })
                               << QStringList{"band gain"};
    QTest::newRow("EQ mode") << EmitIn([](MainWindow &w) { emit w.findChild<View_EQStaus *>()->EqMode(); })
                             << QStringList{"band mode"};
    QTest::newRow("crossover mode") << EmitIn([](MainWindow &w) { emit w.findChild<View_EQStaus *>()->FreqMode(); })
                                    << QStringList{"high-pass", "low-pass"};
    QTest::newRow("channel names") << EmitIn([](MainWindow &w) { emit w.findChild<View_EQStaus *>()->LabelChange(0); })
                                   << QStringList{"channel names"};
    QTest::newRow("band editor's mode") << EmitIn([](MainWindow &w) { emit w.findChild<View_GQF *>()->GeqStaus(); })
                                        << QStringList{"mode bar"};
    QTest::newRow("channel strip selects")
        << EmitIn([](MainWindow &w) { emit w.findChild<View_Channel *>()->selectCH(); })
        << refreshed + QStringList{"delay view"};
    QTest::newRow("delay view selects") << EmitIn([](MainWindow &w) {
        emit w.findChild<DelayView *>("widget_Delay")->selectCH();
    }) << refreshed + QStringList{"channel strip"};
}

// An editor's signal refreshes exactly the editors wired to it: after a model
// change that each of them would show, only those show it.
void TestMainWindow::editorsFollowEachOther()
{
    QFETCH(EmitIn, emitIn);
    QFETCH(QStringList, changed);
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QMap<QString, QVariant> before = shownByEditors(w);

    AllData::CurrentChannel = 2;
    ChannelRecord &r = AllData::ChOUT[2];
    r.BandGain[0] = 150;
    r.LCutFreq = hzToCode(500);
    r.HCutFreq = hzToCode(1500);
    AllData::EqModeValue = 2;
    AllData::CrossoverMode = 0;
    AllData::MainVol = 7;
    emitIn(w);

    const QMap<QString, QVariant> after = shownByEditors(w);
    for (const QString &entry : before.keys())
        QVERIFY2((after[entry] != before[entry]) == changed.contains(entry), qPrintable(entry));
}

// The window's requests reach the engine: a frame goes out, a close closes.
void TestMainWindow::windowReachesEngine()
{
    WindowLink link;
    QVERIFY(link.connectOver(WindowLink::Wifi));
    AllData::ChOUT[2].Volume = 33;
    const QByteArray frame = buildFrame(FrameType::SetVolume, 2);
    emit link.window.CommunicationWrite(makeAck(0x04), frame);
    QTRY_COMPARE_WITH_TIMEOUT(link.emu.received().value(link.emu.received().size() - 1), frame, 10000);
    QVERIFY(CommunicationThread::deviceConnected);
    emit link.window.ThreadClose();
    QTRY_VERIFY_WITH_TIMEOUT(!CommunicationThread::deviceConnected, 10000);
}

void TestMainWindow::titlePullMovesByDelta()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.move(100, 120);
    const QPoint start = w.frameGeometry().topLeft();
    w.titlePull(QPoint(15, -7));
    QCOMPARE(w.frameGeometry().topLeft(), start + QPoint(15, -7));
    w.titlePull(QPoint(-40, 3));
    QCOMPARE(w.frameGeometry().topLeft(), start + QPoint(-25, -4));
}

void TestMainWindow::windowChange_data()
{
    QTest::addColumn<QList<int>>("ways");
    QTest::addColumn<int>("state");
    QTest::newRow("minimise") << QList<int>{0} << int(Qt::WindowMinimized);
    QTest::newRow("maximise") << QList<int>{1} << int(Qt::WindowMaximized);
    QTest::newRow("maximise, restore") << QList<int>{1, 1} << int(Qt::WindowNoState);
    QTest::newRow("unknown way") << QList<int>{3, -1} << int(Qt::WindowNoState);
}

void TestMainWindow::windowChange()
{
    QFETCH(QList<int>, ways);
    QFETCH(int, state);
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int way : ways)
        w.windowChange(way);
    QTRY_COMPARE(int(w.windowState()), state);
    QVERIFY(w.isVisible());

    // The close button leads to the exit question.
    DialogAnswerer answerer;
    answerer.queue(QStringLiteral("取消"));
    w.windowChange(2);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("系统"));
    QVERIFY(w.isVisible());
}

void TestMainWindow::activateWindowRestoresOnlyPlainMinimised_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("minimised") << int(Qt::WindowMinimized) << int(Qt::WindowNoState);
    QTest::newRow("minimised from maximised")
        << int(Qt::WindowMinimized | Qt::WindowMaximized) << int(Qt::WindowMinimized | Qt::WindowMaximized);
    QTest::newRow("maximised") << int(Qt::WindowMaximized) << int(Qt::WindowMaximized);
}

void TestMainWindow::activateWindowRestoresOnlyPlainMinimised()
{
    QFETCH(int, before);
    QFETCH(int, after);
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setWindowState(Qt::WindowStates(before));
    QCOMPARE(int(w.windowState()), before);
    w.activateWindow();
    QCOMPARE(int(w.windowState()), after);
}

void TestMainWindow::busyOverlayCoversWindow()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *overlay = w.findChild<QLabel *>("busyOverlay");
    // Grown beyond the shown size and beyond the smallest the editors allow.
    const QSize size = w.size().expandedTo(w.minimumSizeHint()) + QSize(50, 60);
    w.resize(size);
    w.showBusy(QStringLiteral("正在连接中"));
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->text(), QStringLiteral("正在连接中"));
    QCOMPARE(overlay->geometry(), QRect(QPoint(0, 0), size));
    // Above every other child of the window.
    QCOMPARE(w.children().last(), overlay);
    w.hidedisable_slot();
    QVERIFY(!overlay->isVisible());
}

// The response curve shows the current channel, CH1, from the start.
void TestMainWindow::curveHoldsFirstChannel()
{
    MainWindow w;
    w.show();
    auto *curve = w.findChild<CTouchViewPEQ *>("widget_Chart");
    QVERIFY(curve);
    QTRY_VERIFY(!curve->size().isEmpty() && curve->isVisible());
    CTouchViewPEQ alone;
    alone.resize(curve->size());
    alone.show();
    QTRY_COMPARE(alone.size(), curve->size());
    const QImage grid = alone.grab().toImage().convertToFormat(QImage::Format_RGB32);
    alone.setParam(AllData::ChOUT[0], AllData::ChOUT[0].BandCount);
    const QImage ch1 = alone.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(ch1 != grid);
    QCOMPARE(curve->grab().toImage().convertToFormat(QImage::Format_RGB32), ch1);
}

// A wheel notch over a drop-down list of the window or its dialogs that does
// not have the focus changes no list, no model value and sends no frame (a
// link box would otherwise copy channels onto each other), and leaves the
// focus where it was. With the focus, the list steps and takes effect.
void TestMainWindow::dropDownsTakeWheelOnlyWithFocus()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Distinct front channels, so that a link switched on shows in the model.
    for (int ch = 0; ch < 4; ++ch)
        AllData::ChOUT[ch].Volume = 11 * (ch + 1);
    // The focus on no drop-down list.
    w.setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(w.hasFocus());

    std::vector<std::unique_ptr<QSignalSpy>> writes;
    QList<QObject *> writers = w.findChildren<QObject *>();
    writers << &w;
    for (QObject *o : qAsConst(writers)) {
        if (o->metaObject()->indexOfSignal("CommunicationWrite(QByteArray,QByteArray)") >= 0)
            writes.push_back(std::make_unique<QSignalSpy>(o, SIGNAL(CommunicationWrite(QByteArray, QByteArray))));
    }
    const auto sent = [&writes] {
        QList<QList<QVariant>> all;
        for (const auto &spy : writes)
            all += *spy;
        return all;
    };
    const QList<QComboBox *> combos = w.findChildren<QComboBox *>();
    const auto indexes = [&combos] {
        QList<int> all;
        for (QComboBox *c : combos)
            all << c->currentIndex();
        return all;
    };
    const QList<int> shown = indexes();
    const QByteArray model = stateOfModel();

    for (QComboBox *combo : combos) {
        for (int notch : {120, -120}) {
            const QString what = combo->objectName() + (notch > 0 ? " up" : " down");
            wheelAt(combo, combo->rect().center(), QPoint(0, notch));
            QVERIFY2(indexes() == shown, qPrintable(what));
            QVERIFY2(stateOfModel() == model, qPrintable(what));
            QVERIFY2(sent().isEmpty(), qPrintable(what));
            QVERIFY2(w.hasFocus(), qPrintable(what));
        }
    }

    auto *pair = w.findChild<QComboBox *>("comboBox_CH3_CH4_Link");
    QVERIFY(combos.contains(pair));
    pair->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(pair->hasFocus());
    wheelAt(pair, pair->rect().center(), QPoint(0, -120));
    QCOMPARE(pair->currentIndex(), 1);
    QCOMPARE(AllData::PairLink[1], 1);
    QCOMPARE(AllData::ChOUT[3].Volume, 33);
    wheelAt(pair, pair->rect().center(), QPoint(0, 120));
    QCOMPARE(pair->currentIndex(), 0);
    QCOMPARE(AllData::PairLink[1], 0);
    const QList<QList<QVariant>> frames = sent();
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames[0][1].toByteArray(), QByteArray::fromHex("F0758F040802010B"));
    QCOMPARE(frames[1][1].toByteArray(), QByteArray::fromHex("F0758F040802000A"));
}

void TestMainWindow::bandFrequenciesShowEveryDigit_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("delayItem"); // shows that the texts have been set
    QTest::newRow("Chinese") << QStringLiteral(":/translations/ch.qm") << QStringLiteral("参数延时");
    QTest::newRow("English") << QStringLiteral(":/translations/en.qm") << QStringLiteral("Parameter");
}

// At the window's own size, in either language, the band editor's
// frequency fields show all five digits of 10 kHz and more.
void TestMainWindow::bandFrequenciesShowEveryDigit()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, delayItem);
    MainWindow w;
    QTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QVERIFY(translator.load(catalogue));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *bands = w.findChild<View_GQF *>();
    QTRY_COMPARE(w.findChild<QComboBox *>("comboBox_delay_Type")->itemText(0), delayItem);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    int fiveDigits = 0;
    for (int k = 0; k < 31; ++k) {
        auto *field = qobject_cast<QLineEdit *>(bands->bandWidget(View_GQF::Family::Freq, k));
        if (field->text().size() < 5)
            continue;
        ++fiveDigits;
        // The family named is the one the font was resolved to: a machine
        // without an Arial-metric font draws the forms' Arial wider.
        QVERIFY2(
            showsWholeText(field),
            qPrintable(
                QStringLiteral("band %1: %2 in %3").arg(k + 1).arg(field->text(), QFontInfo(field->font()).family())));
    }
    QVERIFY(fiveDigits >= 4); // 10000, 12500, 16000 and 20000 by default
    QCoreApplication::removeTranslator(&translator);
}

void TestMainWindow::delayTextsShowWhole_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("delayItem"); // shows that the texts have been set
    QTest::addColumn<int>("points");        // the desktop's font
    for (int points : {9, 8}) {
        QTest::addRow("Chinese, %d pt", points)
            << QStringLiteral(":/translations/ch.qm") << QStringLiteral("参数延时") << points;
        QTest::addRow("English, %d pt", points)
            << QStringLiteral(":/translations/en.qm") << QStringLiteral("Parameter") << points;
    }
}

// At the window's own size, in either language, each crossover mode and
// every unit, the delay view shows every delay text whole and inside it,
// the longest ones (the whole scale) included; and a crossover-mode switch,
// which renames the channels, moves nothing in the window.
void TestMainWindow::delayTextsShowWhole()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, delayItem);
    QFETCH(int, points);
    // As a desktop draws it: the generic X11 theme's 9 pt font or a smaller
    // one, in which the editors, and so the delay view's column, are
    // narrower than in the offscreen platform's 12 pt.
    const QFont appFont = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), points));
    const auto restoreFont = qScopeGuard([&] { QApplication::setFont(appFont); });
    MainWindow w;
    QTranslator translator;
    QCoreApplication::installTranslator(&translator);
    const auto removeTranslator = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
    QVERIFY(translator.load(catalogue));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(w.findChild<QComboBox *>("comboBox_delay_Type")->itemText(0), delayItem);
    auto *view = w.findChild<DelayView *>("widget_Delay");
    auto *units = w.findChild<QComboBox *>("comboBox_uint");
    const QList<QLineEdit *> entries = view->findChildren<QLineEdit *>();
    QCOMPARE(entries.size(), 8);
    for (ChannelRecord &ch : AllData::ChOUT)
        ch.Delay = DelayView::MaxSteps;
    view->updateTexts();

    QMap<QWidget *, QRect> threeWay;
    for (int mode : {1, 0}) {
        if (mode != AllData::CrossoverMode)
            w.findChild<QToolButton *>("toolButton_FreqMode")->click();
        QCOMPARE(AllData::CrossoverMode, mode);
        for (int unit : {0, 1, 2}) {
            units->setCurrentIndex(unit);
            // The layouts follow the new texts, and the entries go where the
            // view's paint puts them.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            w.grab();
            for (QLineEdit *entry : entries) {
                const QRect text = drawnText(entry);
                QVERIFY2(!text.isEmpty() && view->rect().contains(text),
                         qPrintable(QStringLiteral("mode %1, unit %2: %3 at %4,%5 in a view %6 wide")
                                        .arg(mode)
                                        .arg(unit)
                                        .arg(entry->text())
                                        .arg(text.x())
                                        .arg(text.y())
                                        .arg(view->width())));
            }
        }
        const QMap<QWidget *, QRect> places = placesIn(w);
        if (mode == 1) {
            threeWay = places;
            continue;
        }
        for (auto it = threeWay.cbegin(); it != threeWay.cend(); ++it) {
            QVERIFY2(
                places.value(it.key()) == it.value(),
                qPrintable(
                    QStringLiteral("%1 %2 moved").arg(it.key()->metaObject()->className(), it.key()->objectName())));
        }
    }
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
