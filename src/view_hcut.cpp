/*
 * Binds the shared crossover editor to this view's low-pass widgets and to the channel record's
 * HCut fields. The editor does the work: widget slots and curve drags are forwarded to it. The
 * frames it builds leave as CommunicationWrite, which the constructor routes to the communication
 * thread's WriteData.
 */
#include "view_hcut.h"
#include "ui_view_hcut.h"

#include "alldata.h"
#include "communicationthread.h"
#include "ctouchviewpeq.h"

namespace {

// Describes this view's filter. Its first value, 1, is the index CTouchViewPEQ::setCrossover uses
// for the low-pass fields. Then come curve point 200, the SetHCut frame type and the record
// members the editor reads and writes.
const CrossoverEditor::Filter LowPass = {1,
                                         200,
                                         FrameType::SetHCut,
                                         0x03,
                                         &ChannelRecord::HCutFreq,
                                         &ChannelRecord::HCutType,
                                         &ChannelRecord::HCutSlope,
                                         "低通滤波器",
                                         "[view_hcut]"};

} // namespace

View_HCut::View_HCut(CTouchViewPEQ *curve, QWidget *parent)
    : QWidget(parent)
    , curve(curve)
    , ui(new Ui::View_HCut)
    , editor(LowPass, curve)
{
    ui->setupUi(this);
    // setupUi has to run first, because attach takes the widget pointers it creates. The lambda
    // turns each frame the editor produces into this view's CommunicationWrite.
    editor.attach({ui->label_Title, ui->label_Type, ui->label_slope, ui->label_Freq, ui->comboBox_Type,
                   ui->comboBox_slope, ui->lineEdit_Freq, ui->horizontalSlider_Freq},
                  this,
                  [this](const QByteArray &tag, const QByteArray &frame) { emit CommunicationWrite(tag, frame); });
    refresh();
    // The editor as context: a curve that outlives it never calls into it.
    connect(curve, &CTouchViewPEQ::sigDataChange, this,
            [this](int id, int freqCode, int qByte, int gainByte) { updataHCut(id, freqCode, qByte, gainByte); });
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), communication::CommunicationThread::getInstance(),
            SLOT(WriteData(QByteArray, QByteArray)));
}

View_HCut::~View_HCut()
{
    delete ui;
}

void View_HCut::refresh()
{
    editor.refresh();
}

void View_HCut::retranslate()
{
    editor.retranslate();
}

void View_HCut::on_comboBox_Type_currentIndexChanged(int index)
{
    editor.typeChanged(index);
}

void View_HCut::on_comboBox_slope_currentIndexChanged(int index)
{
    editor.slopeChanged(index);
}

void View_HCut::on_lineEdit_Freq_editingFinished()
{
    editor.entryFinished();
}

void View_HCut::on_horizontalSlider_Freq_valueChanged(int value)
{
    editor.sliderMoved(value);
}

// The Q and gain bytes are dropped: the curve reports a crossover point's drag with zeros there
// and only a frequency code.
void View_HCut::updataHCut(int id, int freqCode, int, int)
{
    editor.curveMoved(id, freqCode);
}
