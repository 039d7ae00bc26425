#include "routesetting.h"
#include "ui_routesetting.h"

#include "alldata.h"
#include "communicationthread.h"

#include <QCheckBox>
#include <QLabel>

namespace {

constexpr int BoxCount = AllData::ChannelCount * AllData::InputCount;

// The box of index i (output * 6 + input) is checkBox_Route_<i + 1>.
QCheckBox *routeBox(const QDialog *dialog, int index)
{
    return dialog->findChild<QCheckBox *>(QStringLiteral("checkBox_Route_%1").arg(index + 1));
}

} // namespace

RouteSetting::RouteSetting(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::RouteSetting)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    for (int i = 0; i < BoxCount; ++i) {
        QCheckBox *box = routeBox(this, i);
        Q_ASSERT(box);
        connect(box, &QCheckBox::clicked, this, [this, i] { CheckSlot(i); });
    }

    // The first connection to the engine in the program: it creates the
    // engine singleton and its worker thread.
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), communication::CommunicationThread::getInstance(),
            SLOT(WriteData(QByteArray, QByteArray)));
}

RouteSetting::~RouteSetting()
{
    delete ui;
}

void RouteSetting::showEvent(QShowEvent *event)
{
    setWindowTitle(QLabel::tr("路由设置"));
    // Only the boxes' look: setChecked emits no clicked, so nothing is sent.
    for (int o = 0; o < AllData::ChannelCount; ++o) {
        for (int i = 0; i < AllData::InputCount; ++i)
            routeBox(this, o * AllData::InputCount + i)->setChecked(AllData::Route[o][i] != 0);
    }
    QDialog::showEvent(event);
}

void RouteSetting::CheckSlot(int index)
{
    if (index < 0 || index >= BoxCount)
        return;
    const int o = index / AllData::InputCount;
    const int i = index % AllData::InputCount;
    // The model is toggled rather than read from the box: after a click the
    // box has already changed, so both agree again.
    AllData::Route[o][i] = AllData::Route[o][i] != 0 ? 0 : 1 << i;
    emit CommunicationWrite(makeAck(0x05), buildFrame(FrameType::SetRoute, o));
}

void RouteSetting::retranslate()
{
    ui->label_IN->setText(QLabel::tr("输入"));
    ui->label_out->setText(QLabel::tr("输出"));
}
