#include "view_gate.h"
#include "ui_view_gate.h"

#include "alldata.h"
#include "communicationthread.h"

#include <QLabel>

View_Gate::View_Gate(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::View_Gate)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), communication::CommunicationThread::getInstance(),
            SLOT(WriteData(QByteArray, QByteArray)));
    connect(ui->widget_GateONOFF, &SwitchButton::checkedChanged, ui->widget_GateONOFF,
            [this](bool on) { GateONOFF_SLOT(on); });
    refresh();
}

View_Gate::~View_Gate()
{
    delete ui;
}

void View_Gate::showEvent(QShowEvent *event)
{
    refresh();
    QDialog::showEvent(event);
}

void View_Gate::refresh()
{
    editsEnabled = false;
    const int value = AllData::GateValue;
    if (value != 0)
        threshold = value;
    // While the gate is off the slider rests at the kept threshold.
    ui->horizontalSlider_gate->setEnabled(value != 0);
    ui->horizontalSlider_gate->setValue(threshold);
    ui->label_Gate_Value->setText(levelText(threshold));
    // The switch shows the model (setChecked emits nothing).
    ui->widget_GateONOFF->setChecked(value != 0);
    editsEnabled = true;
}

void View_Gate::retranslate()
{
    ui->label_Title->setText(QLabel::tr("噪声门开关："));
    ui->label->setText(QLabel::tr("噪声门阀值："));
    setWindowTitle(QLabel::tr("噪声门"));
}

void View_Gate::GateONOFF_SLOT(bool staus)
{
    // The model follows the switch: on stores the kept threshold, off stores
    // 0; the slider keeps its place either way.
    ui->horizontalSlider_gate->setEnabled(staus);
    AllData::GateValue = staus ? threshold : 0;
    sendGate(AllData::GateValue);
}

void View_Gate::on_horizontalSlider_gate_valueChanged(int value)
{
    if (!editsEnabled)
        return;
    threshold = value;
    AllData::GateValue = value;
    ui->label_Gate_Value->setText(levelText(value));
    sendGate(value);
}

void View_Gate::sendGate(int value)
{
    emit CommunicationWrite(makeAck(0x07), buildFrame(FrameType::SetGate, value));
}
