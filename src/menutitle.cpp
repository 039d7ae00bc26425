#include "menutitle.h"
#include "ui_menutitle.h"

#include "alldata.h"
#include "communicationthread.h"
#include "promptdialog.h"
#include "routesetting.h"
#include "upgrade.h"
#include "view_gate.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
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

// Whole-device transfers, mode recall and store, parameter files and the
// factory reset are filled in with their own features.
void MenuTitle::export_Batch_slot() {}
void MenuTitle::import_Batch_slot() {}
void MenuTitle::export_Full_slot() {}

void MenuTitle::Gate_Slot()
{
    gateDialog->exec();
}

void MenuTitle::LoadMode(QAction *) {}
void MenuTitle::SaveMode(QAction *) {}
void MenuTitle::LoadPC() {}
void MenuTitle::SavePC() {}
void MenuTitle::LoadAllPC() {}
void MenuTitle::SaveAllPC() {}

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

void MenuTitle::on_toolButton_Reset_clicked() {}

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
