/*
 * Starts a firmware upgrade from the dialog. The start button checks the connection, the chosen
 * file, the transport and the image size. It then loads the image into AllData's firmware buffers,
 * resets the transfer counters and emits the FirmwareStart frame to the communication thread's
 * WriteData slot. The dialog stays disabled while the transfer runs; updataStaus shows progress
 * and re-enables it at 100, and resetStartButton does the same after an error.
 */
#include "upgrade.h"
#include "ui_upgrade.h"

#include "alldata.h"
#include "communicationthread.h"
#include "filedialogs.h"
#include "promptdialog.h"

#include <QFile>
#include <QLabel>

using communication::CommunicationThread;

namespace {

const char *const BusyButtonStyle =
    "QToolButton{    border-radius:1px;    padding: 1px 2px 1px 2px;    color: rgb(150,150, 150);    border: 1px "
    "solid rgb(220,220,220);    background-color: rgb(49, 49, 117);}";

} // namespace

Upgrade::Upgrade(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Upgrade)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Each frame this dialog sends goes to the shared communication thread together with the tag
    // of the reply it waits for.
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), CommunicationThread::getInstance(),
            SLOT(WriteData(QByteArray, QByteArray)));
    promptDialog = new PromptDialog(QLabel::tr("标题！"), QLabel::tr("信息！"), 1, this);
}

Upgrade::~Upgrade()
{
    delete ui;
}

void Upgrade::message(const QString &title, const QString &text, int kind)
{
    promptDialog->setMessage(title, text, kind);
    promptDialog->exec();
}

void Upgrade::on_pushButton_SelectPath_clicked()
{
    // A cancelled choice is taken too: it clears the previous one.
    filePath = FileDialogs::openFileName(this, QLabel::tr("打开数据"), QStringLiteral("updata"), tr("updata(*.bin)"));
    ui->lineEdit->setText(filePath);
    ui->progressBar->setValue(0);
}

void Upgrade::on_toolButton_startUpdata_clicked()
{
    if (!CommunicationThread::deviceConnected.load()) {
        message(QLabel::tr("错误"), QLabel::tr("请连接到设备"), 0);
        return;
    }
    if (filePath.isEmpty()) {
        message(QLabel::tr("错误"), QLabel::tr("请选择更新文件"), 0);
        return;
    }
    // One byte more than the largest image, so an oversized file shows itself
    // without being read whole.
    QByteArray image;
    QFile file(filePath);
    if (file.open(QIODevice::ReadOnly))
        image = file.read(MaxImageBytes + 1);
    // Only transport type 3 is accepted for an upgrade.
    if (CommunicationThread::getInstance()->transportType() != 3) {
        message(QLabel::tr("错误"), QLabel::tr("请连接到USB之后重试！"), 0);
        return;
    }
    // Nothing to send, or more blocks than the block number can count: the
    // processor would be sent block 0 again over what it has just written.
    if (image.isEmpty()) {
        message(QLabel::tr("错误"), QLabel::tr("升级文件为空或无法读取"), 0);
        return;
    }
    if (image.size() > MaxImageBytes) {
        message(QLabel::tr("错误"), QLabel::tr("升级文件超过256KB"), 0);
        return;
    }

    // Resets all the state firmwareChunk uses. Clearing FirmwareBlock makes its first call cut a
    // fresh block, and FirmwareBlockNo 0 makes that block go out as 1.
    AllData::FirmwareData = image;
    AllData::FirmwareBlockNo = 0;
    AllData::FirmwareChunkIndex = 0;
    AllData::FirmwareBytesSent = 0;
    AllData::FirmwareBlock.clear();

    ui->toolButton_startUpdata->setText(QLabel::tr("正在升级"));
    setEnabled(false);
    ui->toolButton_startUpdata->setStyleSheet(QString::fromLatin1(BusyButtonStyle));
    // The tag is the frame header plus code FE, the reply this start frame waits for.
    emit CommunicationWrite(makeAck(0xFE), buildFrame(FrameType::FirmwareStart));
    emit setdisable(QLabel::tr("数据更新中，请不要断开连接！"));
}

void Upgrade::updataStaus(int percent)
{
    ui->progressBar->setValue(percent);
    // Only a value of exactly 100 ends the transfer here.
    if (percent == 100)
        resetStartButton();
}

void Upgrade::showEvent(QShowEvent *event)
{
    ui->progressBar->setValue(0);
    ui->toolButton_startUpdata->setText(QLabel::tr("开始升级"));
    QDialog::showEvent(event);
}

void Upgrade::retranslate()
{
    ui->label_updata->setText(QLabel::tr("升级文件"));
    ui->label_progress->setText(QLabel::tr("升级进度"));
    ui->toolButton_startUpdata->setText(QLabel::tr("开始升级"));
}

void Upgrade::resetStartButton()
{
    setEnabled(true);
    ui->toolButton_startUpdata->setText(QLabel::tr("开始升级"));
}
