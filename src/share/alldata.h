#ifndef ALLDATA_H
#define ALLDATA_H

// The parameter model: the program's one copy of everything the processor
// holds, kept as static values that every part reads and writes directly.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

// One output channel. Field order and widths are those of the processor's
// record; only the first BandCount band entries are meaningful.
struct ChannelRecord
{
    int32_t Mute;         // OnOffByte, 127 = muted
    int32_t Volume;       // 0..80
    int32_t LCutFreq;     // FreqCode of the high-pass filter
    uint8_t LCutType;     // FilterType
    uint8_t LCutSlope;    // FilterSlope, 0 = off
    uint8_t HCutSlope;    // FilterSlope of the low-pass filter
    int32_t HCutFreq;     // FreqCode of the low-pass filter
    uint8_t HCutType;     // FilterType
    uint8_t EqByPassFlag; // OnOffByte
    uint8_t BandGain[31]; // GainByte, 120 = 0 dB
    uint8_t BandQ[31];    // QByte, Q x 10
    uint8_t BandPass[31]; // OnOffByte, 127 = bypassed
    int32_t BandFreq[31]; // FreqCode
    int32_t BandCount;    // 31 on CH1..CH6, 15 on CH7 and CH8
    int32_t Phase;        // OnOffByte, 127 = inverted
    int32_t Delay;        // DelayStep 0..960
};

class AllData : public QObject
{
    Q_OBJECT
public:
    static constexpr int ChannelCount = 8;
    static constexpr int ModeCount = 6;
    static constexpr int InputCount = 6;

    static ChannelRecord ChOUT[ChannelCount];

    static int CurrentChannel;
    static int MainVol;
    static int MainMute;
    static int PairLink[4];
    static int AllLink;
    static int CrossoverMode;
    static int EqModeValue;
    static int GateValue;
    static int Route[ChannelCount][InputCount];
    static int CurrentMode;
    static int Language;

    // Transfer state of the multi-frame exchanges.
    static QByteArray ModeData[ModeCount];
    static QByteArray PageBuffer;
    static int LastPage;
    static int ChunkIndex;
    static QByteArray ImportData;
    static QByteArray FirmwareData;
    static QByteArray FirmwareBlock;
    static int FirmwareBlockNo;
    static int FirmwareChunkIndex;
    static int FirmwareBytesSent;
    // Written by the GUI thread, read by the protocol engine's thread.
    static std::atomic<bool> UpgradeActive;

private:
    AllData() = delete;
};

// Start-up values of the model.
void setModelDefaults();

// The channel-link rule: after an editor has written fields of channel ch,
// calls write(target) for each channel that must get the same values, in
// order: the pair partner when ch's pair is linked, then, when the front link
// is on and ch is one of CH1..CH4, every other channel of CH1..CH4 in
// ascending order. The caller copies the fields it names (never Phase or
// Delay) from ChOUT[ch] into ChOUT[target]; nothing is sent. A ch outside
// 0..7 visits nothing.
void propagateToLinked(int ch, const std::function<void(int target)> &write);

// Band centre frequencies at start-up, in Hz, band 1 first.
extern const int InitialBandFreqs[31];

// Value encodings. Pure functions: no clamping, no failure.
int codeToHz(int code);
int hzToCode(int hz);
int dbToGainByte(double db);
double gainByteToDb(uint8_t gainByte);
int qValueToByte(double q);
double qByteToValue(uint8_t qByte);
QString levelText(int gateValue);

// A text set by code, translated in the catalogues' "QLabel" context (the one
// QLabel::tr() uses), whatever class sets it.
QString trLabel(const char *text);

#include "frames.h"
#include "layouts.h"

#endif // ALLDATA_H
