/*
 * Handles the EQ bar's buttons: reset and bypass act on the current channel's record and copy to
 * linked channels, while EQ mode and crossover mode change values shared by the whole model. Each
 * handler writes AllData, gives the curve the current channel again and emits one
 * CommunicationWrite frame. Signals then tell the other editors to reload. The constructor toggles
 * the crossover mode once after connecting to the communication thread, so a frame is sent and the
 * crossover presets of all channels are written at start-up.
 */
#include "view_eqstaus.h"
#include "ui_view_eqstaus.h"

#include "alldata.h"
#include "buttonwidth.h"
#include "communicationthread.h"
#include "ctouchviewpeq.h"
#include "logging.h"

namespace {

// Centre frequencies of an EQ reset, band 1 first; each one a frequency code
// holds exactly.
const int ResetBandFreqs[31] = {20,   25,   31,   40,   50,   63,    80,    100,   125,  160,  200,
                                250,  314,  400,  500,  629,  800,   998,   1250,  1600, 2000, 2500,
                                3148, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

const char BypassSheet[] =
    "QToolButton{    border-radius:1px;    padding: 1px 2px 1px 2px;    color: rgb(220,220, 220);  "
    "  border: 1px solid rgb(220,220,220);    background-color: rgb(49, 49, 117);}QToolButton:hover{ "
    "   background-color: rgb(39, 49, 100);}";

// The crossovers a crossover-mode switch writes, in Hz; one row per channel pair.
struct CrossoverPreset
{
    // Type and slope are stored as raw codes, and the frequencies in Hz are converted to codes
    // only when writePreset copies them.
    uint8_t lowCutType, lowCutSlope;
    int lowCutHz;
    uint8_t highCutType, highCutSlope;
    int highCutHz;
};
// Indexed as Presets[mode][pair], with mode 0 for full range and 1 for three-way, the same values
// CrossoverMode takes.
const CrossoverPreset Presets[2][4] = {
    // Full range: Linkwitz, high-pass off; CH5/CH6 up to 500 Hz, CH7/CH8 up to 100 Hz.
    {{3, 0, 20, 3, 0, 20000}, {3, 0, 20, 3, 0, 20000}, {3, 0, 20, 3, 3, 500}, {3, 0, 20, 3, 3, 100}},
    // Three-way: ButterWorth -24 dB/Oct everywhere.
    {{1, 3, 2200, 1, 3, 20000}, {1, 3, 600, 1, 3, 1500}, {1, 3, 20, 1, 3, 500}, {1, 3, 20, 1, 3, 100}},
};

void writePreset(int mode)
{
    for (int ch = 0; ch < AllData::ChannelCount; ++ch) {
        // ch / 2 picks the pair row. For example, CH5 (index 4) uses row 2: in full range that is
        // a low cut at 20 Hz and a high cut at 500 Hz.
        const CrossoverPreset &p = Presets[mode][ch / 2];
        ChannelRecord &r = AllData::ChOUT[ch];
        r.LCutType = p.lowCutType;
        r.LCutSlope = p.lowCutSlope;
        r.LCutFreq = hzToCode(p.lowCutHz);
        r.HCutType = p.highCutType;
        r.HCutSlope = p.highCutSlope;
        r.HCutFreq = hzToCode(p.highCutHz);
    }
}

// The current channel's band count, within the record's 31 entries.
int currentBandCount()
{
    // The clamp keeps reset and bypass loops inside the 31-entry band arrays and ResetBandFreqs,
    // whatever BandCount holds.
    return qBound(0, AllData::ChOUT[AllData::CurrentChannel].BandCount, 31);
}

} // namespace

View_EQStaus::View_EQStaus(CTouchViewPEQ *curve, QWidget *parent)
    : QWidget(parent)
    , curve(curve)
    , ui(new Ui::View_EQStaus)
{
    ui->setupUi(this);
    refresh();
    // Connected after refresh, which sends nothing, and before the mode toggle, so the toggle's
    // frame reaches the thread.
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), communication::CommunicationThread::getInstance(),
            SLOT(WriteData(QByteArray, QByteArray)));
    // The program starts in three-way mode: the defaults hold full range.
    on_toolButton_FreqMode_clicked();
}

View_EQStaus::~View_EQStaus()
{
    delete ui;
}

void View_EQStaus::showBypass(int flag)
{
    // A non-zero flag is drawn with the highlight sheet; 0 gets the default look.
    ui->toolButton_ByPass->setStyleSheet(flag != 0 ? QString::fromLatin1(BypassSheet) : QString());
}

void View_EQStaus::showEqMode()
{
    ui->toolButton_EqMode->setText(AllData::EqModeValue == 2 ? trLabel("图示EQ") : trLabel("参量EQ"));
}

void View_EQStaus::showFreqMode()
{
    ui->toolButton_FreqMode->setText(AllData::CrossoverMode != 0 ? trLabel("三分频") : trLabel("全频模式"));
}

void View_EQStaus::giveCurveChannel()
{
    const ChannelRecord &r = AllData::ChOUT[AllData::CurrentChannel];
    curve->setParam(r, r.BandCount);
}

void View_EQStaus::refresh()
{
    // The bypass shown comes from the current channel's flag only.
    const int flag = AllData::ChOUT[AllData::CurrentChannel].EqByPassFlag;
    showBypass(flag);
    curve->setBypass(flag);
    showEqMode();
    showFreqMode();
    qCDebug(lcEditors) << "[view_eqstaus] crossover mode" << AllData::CrossoverMode;
}

void View_EQStaus::translateUI()
{
    ui->toolButton_Reset->setText(trLabel("重置EQ"));
    ui->toolButton_ByPass->setText(trLabel("直通EQ"));
    showEqMode();
    // A crossover-mode switch changes the text and moves nothing.
    reserveWidestText(ui->toolButton_FreqMode, {trLabel("三分频"), trLabel("全频模式")});
    showFreqMode();
    qCDebug(lcEditors) << "[view_eqstaus] texts set";
}

void View_EQStaus::on_toolButton_Reset_clicked()
{
    const int ch = AllData::CurrentChannel;
    const int count = currentBandCount();
    for (int b = 0; b < count; ++b) {
        ChannelRecord &r = AllData::ChOUT[ch];
        // Each band is reset and copied right away, so linked channels get exactly the values
        // written here, band by band, up to this channel's band count.
        r.BandPass[b] = 0;
        r.BandGain[b] = 120;
        r.BandQ[b] = 43;
        r.BandFreq[b] = hzToCode(ResetBandFreqs[b]);
        // r is captured by reference and already holds band b's new values when the targets copy
        // them.
        propagateToLinked(ch, [&r, b](int target) {
            ChannelRecord &t = AllData::ChOUT[target];
            t.BandPass[b] = r.BandPass[b];
            t.BandGain[b] = r.BandGain[b];
            t.BandQ[b] = r.BandQ[b];
            t.BandFreq[b] = r.BandFreq[b];
        });
    }
    giveCurveChannel();
    emit ResetEQ();
    emit CommunicationWrite(makeAck(0x08), buildFrame(FrameType::ResetChannelEq, ch));
}

void View_EQStaus::on_toolButton_ByPass_clicked()
{
    const int ch = AllData::CurrentChannel;
    ChannelRecord &r = AllData::ChOUT[ch];
    // Same convention as the channel strip: 0 turns into 127, and any other value turns into 0.
    r.EqByPassFlag = r.EqByPassFlag == 0 ? 127 : 0;
    showBypass(r.EqByPassFlag);
    curve->setBypass(r.EqByPassFlag);
    const int count = currentBandCount();
    for (int b = 0; b < count; ++b)
        r.BandPass[b] = r.EqByPassFlag;
    propagateToLinked(ch, [&r, count](int target) {
        ChannelRecord &t = AllData::ChOUT[target];
        t.EqByPassFlag = r.EqByPassFlag;
        for (int b = 0; b < count; ++b)
            t.BandPass[b] = r.BandPass[b];
    });
    // The curve gets the new band pass states too, not only the overlay.
    giveCurveChannel();
    emit CommunicationWrite(makeAck(0x09), buildFrame(FrameType::SetEqBypass, ch));
    emit EqByPass();
}

void View_EQStaus::on_toolButton_EqMode_clicked()
{
    // Only 1 and 2 are used. 1 becomes 2, and any other value, including 2, becomes 1.
    AllData::EqModeValue = AllData::EqModeValue == 1 ? 2 : 1;
    showEqMode();
    curve->redraw();
    emit EqMode();
    emit CommunicationWrite(makeAck(0x03), buildFrame(FrameType::SetEqMode, GlobalTarget));
}

void View_EQStaus::on_toolButton_FreqMode_clicked()
{
    // Any non-zero mode becomes 0, and 0 becomes 1.
    AllData::CrossoverMode = AllData::CrossoverMode == 0 ? 1 : 0;
    emit LabelChange(AllData::CrossoverMode);
    showFreqMode();
    // Overwrites the crossovers of all eight channels, linked or not, after the mode has changed.
    writePreset(AllData::CrossoverMode);
    giveCurveChannel();
    emit FreqMode();
    emit CommunicationWrite(makeAck(0x04), buildFrame(FrameType::SetCrossoverMode, GlobalTarget));
}

// Re-applies the current mode without toggling it and without writing presets, so the crossover
// values in the model stay as they are.
void View_EQStaus::FreqModeChange()
{
    emit LabelChange(AllData::CrossoverMode);
    showFreqMode();
    giveCurveChannel();
    emit FreqMode();
}
