#include "menutitle.h"
#include "ui_menutitle.h"

#include "alldata.h"
#include "communicationthread.h"
#include "filedialogs.h"
#include "logging.h"
#include "promptdialog.h"
#include "routesetting.h"
#include "upgrade.h"
#include "view_gate.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSaveFile>
#include <QSettings>
#include <QTimer>
#include <QTranslator>

using communication::CommunicationThread;

namespace {

// The connect button while a processor is connected.
const char ConnectedLook[] =
    "QToolButton{    border-radius:2px;    padding: 1px 2px 1px 2px;      color: rgb(220,220, 220);    border: 1px "
    "solid rgb(220,220,220);    background-color: rgb(0, 128, 0);}QToolButton:hover{    background-color: rgb(82, "
    "84, 144);}QToolButton:pressed{     background-color: rgb(49, 49, 117);}";

const char SettingsFile[] = "./translations/user.ini";

// Whole-device file: six records of the marker, the mode index and the mode.
constexpr int RecordSize = 3 + 1 + ModeBlobSize;
constexpr int DeviceFileSize = AllData::ModeCount * RecordSize;

const char FileDir[] = "data";

// The mode number 1..6 of a mode entry: the last character of its text
// ("模式4", "Mode4"); 0 for anything else.
int entryNumber(const QAction *entry)
{
    if (!entry)
        return 0;
    bool ok = false;
    const int n = entry->text().right(1).toInt(&ok);
    return ok && n >= 1 && n <= AllData::ModeCount ? n : 0;
}

// A save name as the dialog's default suffix makes it: a name without a
// suffix gets it, as not every platform's dialog adds it.
QString withSuffix(const QString &name, const QString &suffix)
{
    const QFileInfo info(name);
    return info.suffix().isEmpty() && !info.isDir() ? name + QLatin1Char('.') + suffix : name;
}

// At most `limit` bytes of a file; empty when it cannot be opened. Reading
// one byte more than a valid file holds is enough to refuse a larger one.
QByteArray readAtMost(const QString &name, int limit)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray data = file.read(limit);
    file.close();
    return data;
}

// Writes `data` as the file's new contents through a temporary file beside
// it, which replaces the file only once every byte has reached it. True only
// then; on any failure the temporary file goes and an older file keeps its
// contents.
bool saveWhole(const QString &name, const QByteArray &data)
{
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The explicit flush: commit() flushes too, but does not look at whether
    // that worked, and would put a short file in place of the old one.
    if (file.write(data) != data.size() || !file.flush()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

} // namespace

bool writeSetting(QString file, QString key, QString value)
{
    if (file.isEmpty() || key.isEmpty())
        return false;
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("config"));
    settings.setValue(key, value);
    settings.endGroup();
    return true;
}

void useQtCatalogue(int language)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // One translator for the whole run, owned by the application object; it
    // is installed or removed only when that changes, as each change makes Qt
    // send every window a language change.
    static QPointer<QTranslator> qtCatalogue;
    static bool installed = false;
    if (!qtCatalogue) {
        qtCatalogue = new QTranslator(app);
        installed = false;
    }
    const bool wanted = language == 0;
    if (wanted && qtCatalogue->isEmpty())
        qtCatalogue->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    // Where the catalogue is missing, Qt's texts stay English.
    if (wanted && !installed && !qtCatalogue->isEmpty())
        installed = QCoreApplication::installTranslator(qtCatalogue);
    else if (!wanted && installed)
        installed = !QCoreApplication::removeTranslator(qtCatalogue);
}

MenuTitle::MenuTitle(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MenuTitle)
{
    ui->setupUi(this);
    ui->label->setText(QStringLiteral("VEL_MOR_V2.6"));

    connect(ui->pushButton_Min, &QPushButton::clicked, this, [this] { emit windowChange(0); });
    connect(ui->pushButton_Max, &QPushButton::clicked, this, [this] { emit windowChange(1); });
    connect(ui->pushButton_Close, &QPushButton::clicked, this, [this] { emit windowChange(2); });

    // The groups outlive every menu rebuild, so each is connected once here and
    // one click on an entry calls its slot exactly once.
    storeGroup = new QActionGroup(this);
    recallGroup = new QActionGroup(this);
    languageGroup = new QActionGroup(this);
    connect(storeGroup, &QActionGroup::triggered, this, &MenuTitle::SaveMode);
    connect(recallGroup, &QActionGroup::triggered, this, &MenuTitle::LoadMode);
    connect(languageGroup, &QActionGroup::triggered, this, &MenuTitle::changeLanguage);

    // The routing dialog's connection to the engine creates the engine.
    routeDialog = new RouteSetting(this);
    CommunicationThread *engine = CommunicationThread::getInstance();
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), engine, SLOT(WriteData(QByteArray, QByteArray)));
    connect(this, SIGNAL(CommunicationStart(int)), engine, SLOT(UsbNetInit(int)));

    promptDialog = new PromptDialog(QLabel::tr("完成！"), QLabel::tr("模式保存完成！"), 1, this);

    upgradeDialog = new Upgrade(this);
    gateDialog = new View_Gate(this);
    connect(this, SIGNAL(updataStaus(int)), upgradeDialog, SLOT(updataStaus(int)));
    connect(upgradeDialog, SIGNAL(setdisable(QString)), this, SIGNAL(setdisable(QString)));

    auto *transportMenu = new QMenu(this);
    QAction *usb = transportMenu->addAction(QStringLiteral("USB"));
    QAction *wifi = transportMenu->addAction(QStringLiteral("WIFI"));
    connect(usb, &QAction::triggered, this, [this] { setConnectType(0); });
    connect(wifi, &QAction::triggered, this, [this] { setConnectType(1); });
    ui->toolButton_connectType->setMenu(transportMenu);
    ui->toolButton_connectType->setPopupMode(QToolButton::InstantPopup);

    connectType = 0;
    fileRecordMarker = QByteArray::fromHex("F0FAFF");
}

MenuTitle::~MenuTitle()
{
    delete ui;
}

void MenuTitle::setTranslator(QTranslator *translator, int language)
{
    this->translator = translator;
    AllData::Language = language;
    useQtCatalogue(language);
}

void MenuTitle::retireMenu(QMenu *menu)
{
    if (!menu)
        return;
    menu->hide();
    menu->deleteLater();
}

void MenuTitle::buildSceneMenu()
{
    auto *menu = new QMenu(this);
    auto *recall = new QMenu(QLabel::tr("调用"), menu);
    auto *store = new QMenu(QLabel::tr("保存"), menu);
    for (int n = 1; n <= 6; ++n) {
        const QString text = QLabel::tr("模式%1").arg(n);
        QAction *r = recall->addAction(text);
        r->setCheckable(true);
        recallActions[n - 1] = r;
        recallGroup->addAction(r);
        QAction *s = store->addAction(text);
        s->setCheckable(true);
        storeActions[n - 1] = s;
        storeGroup->addAction(s);
    }
    recallGroup->setExclusive(true);
    storeGroup->setExclusive(true);

    menu->addMenu(recall);
    connect(menu->addAction(QLabel::tr("导入")), &QAction::triggered, this, &MenuTitle::LoadPC);
    menu->addMenu(store);
    connect(menu->addAction(QLabel::tr("导出")), &QAction::triggered, this, &MenuTitle::SavePC);

    ui->toolButton_scene->setMenu(menu);
    ui->toolButton_scene->setPopupMode(QToolButton::InstantPopup);
}

void MenuTitle::buildSettingMenu()
{
    auto *menu = new QMenu(this);
    auto *language = new QMenu(QLabel::tr("语言"), menu);
    chineseAction = language->addAction(QLabel::tr("中文"));
    chineseAction->setCheckable(true);
    englishAction = language->addAction(QLabel::tr("英文"));
    englishAction->setCheckable(true);
    languageGroup->addAction(chineseAction);
    languageGroup->addAction(englishAction);
    languageGroup->setExclusive(true);

    menu->addMenu(language);
    connect(menu->addAction(QLabel::tr("固件升级")), &QAction::triggered, this, &MenuTitle::Updata);
    connect(menu->addAction(QLabel::tr("噪声门")), &QAction::triggered, this, &MenuTitle::Gate_Slot);
    connect(menu->addAction(QLabel::tr("整机导入")), &QAction::triggered, this, &MenuTitle::LoadAllPC);
    connect(menu->addAction(QLabel::tr("整机导出")), &QAction::triggered, this, &MenuTitle::SaveAllPC);

    ui->toolButton_setting->setMenu(menu);
    ui->toolButton_setting->setPopupMode(QToolButton::InstantPopup);
}

void MenuTitle::retranslate()
{
    // The old entries leave their groups now; the old menus go later, as this
    // may run from inside one of their click handlers.
    for (QActionGroup *group : {storeGroup, recallGroup, languageGroup})
        for (QAction *action : group->actions())
            group->removeAction(action);
    QMenu *oldScene = ui->toolButton_scene->menu();
    QMenu *oldSetting = ui->toolButton_setting->menu();

    buildSceneMenu();
    buildSettingMenu();
    retireMenu(oldScene);
    retireMenu(oldSetting);

    showCurrentMode();
    (AllData::Language == 1 ? englishAction : chineseAction)->setChecked(true);

    ui->toolButton_connect->setText(CommunicationThread::deviceConnected ? QLabel::tr("断开") : QLabel::tr("连接"));
    ui->toolButton_Route->setText(QLabel::tr("路由设置"));
    ui->toolButton_scene->setText(QLabel::tr("场景"));
    ui->toolButton_setting->setText(QLabel::tr("选项"));
    ui->toolButton_Reset->setText(QLabel::tr("恢复出厂设置"));

    upgradeDialog->setWindowTitle(QLabel::tr("固件升级"));
    upgradeDialog->retranslate();
    gateDialog->retranslate();
    routeDialog->retranslate();
}

void MenuTitle::refreshGate()
{
    gateDialog->refresh();
}

void MenuTitle::showCurrentMode()
{
    // Before the first retranslate there are no menus to mark.
    const int mode = AllData::CurrentMode;
    if (mode < 0 || mode > 5 || !recallActions[mode] || !storeActions[mode])
        return;
    recallActions[mode]->setChecked(true);
    storeActions[mode]->setChecked(true);
}

void MenuTitle::setConnectButton(QString text)
{
    ui->toolButton_connect->setStyleSheet(CommunicationThread::deviceConnected ? QString::fromLatin1(ConnectedLook)
                                                                               : QString());
    ui->toolButton_connect->setText(text);
}

void MenuTitle::resetConnectButton()
{
    ui->toolButton_connect->setText(QLabel::tr("连接"));
    ui->toolButton_connect->setStyleSheet(QString());
    upgradeDialog->resetStartButton();
    upgradeDialog->close();
}

void MenuTitle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging = true;
    const QPoint origin = event->globalPos() - pos();
    dragOrigin[0] = origin.x();
    dragOrigin[1] = origin.y();
    event->accept();
}

void MenuTitle::mouseReleaseEvent(QMouseEvent *)
{
    dragging = false;
}

void MenuTitle::mouseDoubleClickEvent(QMouseEvent *)
{
    emit windowChange(1);
}

void MenuTitle::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging || event->buttons() == Qt::NoButton)
        return;
    const QPoint now = event->globalPos();
    emit titlePull(now - QPoint(dragOrigin[0], dragOrigin[1]));
    dragOrigin[0] = now.x();
    dragOrigin[1] = now.y();
}

bool MenuTitle::requireConnection()
{
    if (CommunicationThread::deviceConnected)
        return true;
    showMessage(QLabel::tr("错误"), QLabel::tr("请连接到设备"), 0);
    return false;
}

void MenuTitle::showMessage(const QString &title, const QString &text, int kind)
{
    promptDialog->setMessage(title, text, kind);
    promptDialog->exec();
}

void MenuTitle::export_Batch_slot()
{
    AllData::LastPage = -1;
    if (AllData::CurrentMode > 5) {
        AllData::CurrentMode = 0;
        exportAllToFile();
        return;
    }
    emit CommunicationWrite(makeAck(0xF2), buildFrame(FrameType::ExportModePage, AllData::CurrentMode, 0));
}

void MenuTitle::export_Full_slot()
{
    AllData::LastPage = -1;
    if (AllData::CurrentMode > 5) {
        AllData::CurrentMode = 0;
        exportAllToFile();
        return;
    }
    emit CommunicationWrite(makeAck(0xF3), buildFrame(FrameType::ExportMode));
}

void MenuTitle::import_Batch_slot()
{
    AllData::ChunkIndex = 0;
    if (AllData::CurrentMode > 5) {
        AllData::CurrentMode = 0;
        emit refreshData();
        emit hidedisable();
        showMessage(QLabel::tr("完成！"), QLabel::tr("整机模式导入完成"), 1);
        return;
    }
    emit CommunicationWrite(makeAck(0xF1), buildFrame(FrameType::ImportChunk, AllData::CurrentMode, 2, 0));
}

void MenuTitle::exportAllToFile()
{
    QString name = FileDialogs::saveFileName(this, QLabel::tr("保存数据"), QString::fromLatin1(FileDir),
                                             tr("Kelvo Files(*.allkv)"), QStringLiteral("allkv"));
    if (!name.isEmpty()) {
        name = withSuffix(name, QStringLiteral("allkv"));
        for (int k = 0; k < AllData::ModeCount; ++k) {
            deviceFileBuffer.append(fileRecordMarker);
            deviceFileBuffer.append(char(k));
            deviceFileBuffer.append(AllData::ModeData[k]);
        }
        // A mode the processor sent short or long makes a file that import
        // refuses, even when the total comes out right: written, but an error.
        bool complete = true;
        for (const QByteArray &mode : AllData::ModeData)
            complete = complete && mode.size() == ModeBlobSize;
        const bool saved = saveWhole(name, deviceFileBuffer);
        qCDebug(lcTitle) << "[menutitle] whole-device file" << name << "of" << deviceFileBuffer.size() << "bytes"
                         << (saved ? "written" : "not written");
        if (saved && complete && deviceFileBuffer.size() == DeviceFileSize)
            showMessage(QLabel::tr("完成！"), QLabel::tr("数据保存完成!"), 1);
        else
            showMessage(QLabel::tr("错误！"), QLabel::tr("数据出错"), 0);
    }
    emit hidedisable();
}

void MenuTitle::Gate_Slot()
{
    gateDialog->exec();
}

void MenuTitle::LoadMode(QAction *action)
{
    if (!requireConnection())
        return;
    const int n = entryNumber(action);
    if (n == 0)
        return;
    AllData::PageBuffer.clear();
    AllData::LastPage = -1;
    AllData::CurrentMode = n - 1;
    if (CommunicationThread::getInstance()->transportType() == 3)
        emit CommunicationWrite(makeAck(0xFA), buildFrame(FrameType::RecallModePage, AllData::CurrentMode, 0));
    else
        emit CommunicationWrite(makeAck(0xF7), buildFrame(FrameType::RecallMode));
    emit setdisable(QLabel::tr("模式调用中，请稍等！"));
}

void MenuTitle::SaveMode(QAction *action)
{
    if (!requireConnection())
        return;
    const int n = entryNumber(action);
    if (n == 0)
        return;
    // Only the slot number goes out: the processor stores its own current settings.
    emit CommunicationWrite(makeAck(0xFB), buildFrame(FrameType::StoreMode, 0, 0, n - 1));
}

void MenuTitle::SavePC()
{
    if (!requireConnection())
        return;
    QString name = FileDialogs::saveFileName(this, QLabel::tr("保存数据"), QString::fromLatin1(FileDir),
                                             tr("Kelvo Files(*.kv)"), QStringLiteral("kv"));
    if (name.isEmpty())
        return;
    name = withSuffix(name, QStringLiteral("kv"));
    const QByteArray blob = serializeMode();
    const bool saved = saveWhole(name, blob);
    qCDebug(lcTitle) << "[menutitle] mode file" << name << "of" << blob.size() << "bytes"
                     << (saved ? "written" : "not written");
    if (saved && blob.size() == ModeBlobSize)
        showMessage(QLabel::tr("完成！"), QLabel::tr("数据保存完成!"), 1);
    else
        showMessage(QLabel::tr("错误！"), QLabel::tr("数据出错"), 0);
}

void MenuTitle::LoadPC()
{
    if (!requireConnection())
        return;
    const QString name =
        FileDialogs::openFileName(this, QLabel::tr("打开数据"), QString::fromLatin1(FileDir), tr("Kelvo Files(*.kv)"));
    if (name.isEmpty())
        return;
    AllData::ImportData = readAtMost(name, ModeBlobSize + 1);
    qCDebug(lcTitle) << "[menutitle] mode file" << name << "read" << AllData::ImportData.size();
    // A file is outside input: a wrong size or one value out of range refuses
    // it before the model changes or anything is sent.
    if (AllData::ImportData.size() != ModeBlobSize || !modeValuesInRange(AllData::ImportData)) {
        AllData::ImportData.clear();
        showMessage(QLabel::tr("错误！"), QLabel::tr("数据出错"), 0);
        return;
    }
    AllData::ChunkIndex = 0;
    loadMode(AllData::ImportData);
    emit refreshData();
    // Each chunk frame takes its bytes out of ImportData; the dispatcher sends the rest.
    emit CommunicationWrite(makeAck(0xFD), buildFrame(FrameType::ImportChunk, 0, 1, 0));
    emit setdisable(QLabel::tr("数据下载中，请稍等！"));
}

void MenuTitle::LoadAllPC()
{
    if (!requireConnection())
        return;
    const QString name = FileDialogs::openFileName(this, QLabel::tr("打开数据"), QString::fromLatin1(FileDir),
                                                   tr("Kelvo Files(*.allkv)"));
    if (name.isEmpty())
        return;
    AllData::ImportData = readAtMost(name, DeviceFileSize + 1);
    qCDebug(lcTitle) << "[menutitle] whole-device file" << name << "read" << AllData::ImportData.size();

    // The whole file is checked before anything starts: its size, a marker
    // at the head of every record and every value of every mode in its range.
    // The records are read from those places.
    bool valid = AllData::ImportData.size() == DeviceFileSize;
    for (int k = 0; valid && k < AllData::ModeCount; ++k)
        valid = AllData::ImportData.mid(k * RecordSize, fileRecordMarker.size()) == fileRecordMarker &&
                modeValuesInRange(AllData::ImportData.mid(k * RecordSize + 4, ModeBlobSize));
    if (!valid) {
        AllData::ImportData.clear();
        showMessage(QLabel::tr("错误！"), QLabel::tr("数据出错"), 0);
        return;
    }

    emit setdisable(QLabel::tr("数据下载中，请稍等！"));
    for (int k = 0; k < AllData::ModeCount; ++k) {
        recordPositions[k] = k * RecordSize;
        // The index byte behind the marker is not read: records go to the modes in file order.
        AllData::ModeData[k] = AllData::ImportData.mid(recordPositions[k] + 4, ModeBlobSize);
    }
    // Left full, a stray one-mode acknowledgement would send the whole file as one mode.
    AllData::ImportData.clear();
    AllData::CurrentMode = 0;
    loadMode(AllData::ModeData[0]);
    import_Batch_slot();
}

void MenuTitle::SaveAllPC()
{
    if (!requireConnection())
        return;
    emit setdisable(QLabel::tr("数据导出中，请稍等！"));
    AllData::PageBuffer.clear();
    AllData::CurrentMode = 0;
    deviceFileBuffer.clear();
    for (QByteArray &mode : AllData::ModeData)
        mode.clear();
    if (CommunicationThread::getInstance()->transportType() == 3)
        export_Batch_slot();
    else
        export_Full_slot();
}

void MenuTitle::changeLanguage(QAction *action)
{
    // Loading a catalogue into the installed translator makes Qt send the
    // language change that rebuilds every text.
    if (action && action == englishAction) {
        if (AllData::Language == 1)
            return;
        AllData::Language = 1;
        if (translator)
            translator->load(QStringLiteral(":/translations/en.qm"));
    } else {
        if (AllData::Language == 0)
            return;
        AllData::Language = 0;
        if (translator)
            translator->load(QStringLiteral(":/translations/ch.qm"));
    }
    useQtCatalogue(AllData::Language);
    writeSetting(QString::fromLatin1(SettingsFile), QStringLiteral("language"), QString::number(AllData::Language));
}

void MenuTitle::Updata()
{
    upgradeDialog->setWindowTitle(QLabel::tr("固件升级"));
    upgradeDialog->exec();
}

void MenuTitle::on_toolButton_Route_clicked()
{
    routeDialog->exec();
}

void MenuTitle::on_toolButton_connect_clicked()
{
    if (CommunicationThread::deviceConnected) {
        ui->toolButton_connect->setText(QLabel::tr("连接"));
        ui->toolButton_connect->setStyleSheet(QString());
        emit CommunicationWrite(makeAck(0x00), buildFrame(FrameType::SessionControl, 0x00));
        emit closeConnect();
        // Aimed at the engine object, so Close() runs in the engine's thread.
        QTimer::singleShot(300, CommunicationThread::getInstance(), SLOT(Close()));
        return;
    }
    emit setdisable(QLabel::tr("正在连接中"));
    if (connectType == 0)
        emit CommunicationStart(3);
    else if (connectType == 1)
        emit CommunicationStart(2);
}

void MenuTitle::on_toolButton_Reset_clicked()
{
    if (!requireConnection())
        return;
    promptDialog->setMessage(QLabel::tr("恢复出厂设置！"), QLabel::tr("是否恢复出厂设置？"), 2);
    if (promptDialog->exec() != 1)
        return;
    emit CommunicationWrite(makeAck(0xF9), buildFrame(FrameType::FactoryReset));
    emit setdisable(QLabel::tr("正在恢复出厂设置，请稍等！"));
}

void MenuTitle::setConnectType(int type)
{
    if (CommunicationThread::deviceConnected) {
        promptDialog->setMessage(QLabel::tr("错误"), QLabel::tr("请先断开连接"), 0);
        promptDialog->exec();
        return;
    }
    connectType = type;
    ui->toolButton_connectType->setText(type == 0 ? QStringLiteral("USB") : QStringLiteral("WIFI"));
}
