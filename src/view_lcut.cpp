/*
 * Binds the shared crossover editor to this view's high-pass widgets and to the channel record's
 * LCut fields. The editor does the work: widget slots and curve drags are forwarded to it. The
 * frames it builds leave as CommunicationWrite, which the constructor routes to the communication
 * thread's WriteData.
 */
#include "view_lcut.h"
#include "ui_view_lcut.h"

#include "alldata.h"
#include "communicationthread.h"
#include "ctouchviewpeq.h"

namespace {

// Describes this view's filter. Its first value, 0, is the index CTouchViewPEQ::setCrossover uses
// for the high-pass fields. Then come curve point 100, the SetLCut frame type and the record
// members the editor reads and writes.
const CrossoverEditor::Filter HighPass = {0,
                                          100,
                                          FrameType::SetLCut,
                                          0x02,
                                          &ChannelRecord::LCutFreq,
                                          &ChannelRecord::LCutType,
                                          &ChannelRecord::LCutSlope,
                                          "高通滤波器",
                                          "[view_lcut]"};

} // namespace

View_LCut::View_LCut(CTouchViewPEQ *curve, QWidget *parent)
    : QWidget(parent)
    , curve(curve)
    , ui(new Ui::View_LCut)
    , editor(HighPass, curve)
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
            [this](int id, int freqCode, int qByte, int gainByte) { updataLCut(id, freqCode, qByte, gainByte); });
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), communication::CommunicationThread::getInstance(),
            SLOT(WriteData(QByteArray, QByteArray)));
}

View_LCut::~View_LCut()
{
    delete ui;
}

void View_LCut::refresh()
{
    editor.refresh();
}

void View_LCut::retranslate()
{
    editor.retranslate();
}

void View_LCut::on_comboBox_Type_currentIndexChanged(int index)
{
    editor.typeChanged(index);
}

void View_LCut::on_comboBox_slope_currentIndexChanged(int index)
{
    editor.slopeChanged(index);
}

void View_LCut::on_lineEdit_Freq_editingFinished()
{
    editor.entryFinished();
}

void View_LCut::on_horizontalSlider_Freq_valueChanged(int value)
{
    editor.sliderMoved(value);
}

// The Q and gain bytes are dropped: the curve reports a crossover point's drag with zeros there
// and only a frequency code.
void View_LCut::updataLCut(int id, int freqCode, int, int)
{
    editor.curveMoved(id, freqCode);
}
