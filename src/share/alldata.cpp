/*
 * Holds the storage of the parameter model and the plain functions around it: start-up values, the
 * channel-link walk, and the conversions between the processor's codes and the units the editors
 * show. setModelDefaults builds its band frequencies with hzToCode from InitialBandFreqs. Editors
 * write the static fields, then call propagateToLinked to copy the same fields into the linked
 * channels.
 */
#include "alldata.h"

#include <QCoreApplication>

#include <cmath>

ChannelRecord AllData::ChOUT[AllData::ChannelCount] = {};

int AllData::CurrentChannel = 0;
int AllData::MainVol = 50;
int AllData::MainMute = 0;
int AllData::PairLink[4] = {0, 0, 0, 0};
int AllData::AllLink = 0;
int AllData::CrossoverMode = 0;
int AllData::EqModeValue = 0;
int AllData::GateValue = 0;
int AllData::Route[AllData::ChannelCount][AllData::InputCount] = {};
int AllData::CurrentMode = 0;
int AllData::Language = 0;

QByteArray AllData::ModeData[AllData::ModeCount];
QByteArray AllData::PageBuffer;
int AllData::LastPage = 0;
int AllData::ChunkIndex = 0;
QByteArray AllData::ImportData;
QByteArray AllData::FirmwareData;
QByteArray AllData::FirmwareBlock;
int AllData::FirmwareBlockNo = 0;
int AllData::FirmwareChunkIndex = 0;
int AllData::FirmwareBytesSent = 0;
std::atomic<bool> AllData::UpgradeActive{false};

const int InitialBandFreqs[31] = {20,   25,   31,   40,   50,   63,    80,    100,   125,  160,  200,
                                  250,  315,  400,  500,  630,  800,   1000,  1250,  1600, 2000, 2500,
                                  3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

void setModelDefaults()
{
    AllData::EqModeValue = 0;
    AllData::CrossoverMode = 0;
    AllData::MainMute = 0;
    AllData::MainVol = 50;
    AllData::AllLink = 0;
    AllData::GateValue = 0;

    for (int i = 0; i < AllData::ChannelCount; ++i) {
        // PairLink has four entries, one per channel pair, so only the first four passes reset it.
        if (i < 4)
            AllData::PairLink[i] = 0;
        ChannelRecord &ch = AllData::ChOUT[i];
        ch.Delay = 0;
        ch.Mute = 0;
        ch.Phase = 0;
        ch.Volume = 50;
        ch.LCutFreq = 0;
        // Code 2855 is 20000 Hz on the grid (10 * 2855 - 8550).
        ch.HCutFreq = 2855;
        ch.LCutType = 3;
        ch.HCutType = 3;
        ch.LCutSlope = 0;
        ch.HCutSlope = 0;
        ch.BandCount = 31;
        // CH5 and CH6 cut at 500 Hz (code 305), CH7 and CH8 at 100 Hz (code 80), all four with
        // slope 3.
        if (i == 4 || i == 5) {
            ch.HCutFreq = hzToCode(500);
            ch.HCutSlope = 3;
        }
        if (i == 6 || i == 7) {
            ch.HCutFreq = hzToCode(100);
            ch.HCutSlope = 3;
            ch.BandCount = 15;
        }
        // Only the first BandCount bands are set, so CH7 and CH8 leave bands 16 to 31 as they
        // were.
        for (int b = 0; b < ch.BandCount; ++b) {
            ch.BandPass[b] = 0;
            ch.BandGain[b] = 120;
            ch.BandQ[b] = 3;
            ch.BandFreq[b] = hzToCode(InitialBandFreqs[b]);
        }
    }
}

void propagateToLinked(int ch, const std::function<void(int target)> &write)
{
    if (ch < 0 || ch >= AllData::ChannelCount)
        return;
    // The pair partner, whichever of the two is the base.
    if (AllData::PairLink[ch / 2] != 0)
        write(ch % 2 == 0 ? ch + 1 : ch - 1);
    // The front link: the other channels of CH1..CH4 (the partner again if it is one of them).
    if (AllData::AllLink != 0 && ch <= 3) {
        // With both links on, a partner inside CH1..CH4 is written twice, once here and once
        // above.
        for (int target = 0; target <= 3; ++target) {
            if (target != ch)
                write(target);
        }
    }
}

// The frequency grid: 1 Hz steps to 150 Hz, 2 Hz to 500, 3 Hz to 1400,
// 4 Hz to 4000 and 10 Hz above.
int codeToHz(int c)
{
    // The pieces join: code 130 is 150 Hz, 305 is 500, 605 is 1400 and 1255 is 4000.
    if (c <= 130)
        return c + 20;
    if (c <= 305)
        return 2 * c - 110;
    if (c <= 605)
        return 3 * c - 415;
    if (c <= 1255)
        return 4 * c - 1020;
    return 10 * c - 8550;
}

int hzToCode(int f)
{
    // Integer division drops a frequency between steps to the step below: 151 Hz gives code 130,
    // which is 150 Hz.
    if (f <= 150)
        return f - 20;
    if (f <= 500)
        return (f - 150) / 2 + 130;
    if (f <= 1400)
        return (f - 500) / 3 + 305;
    if (f <= 4000)
        return (f - 1400) / 4 + 605;
    return (f - 4000) / 10 + 1255;
}

// Kept in double throughout: a value with one decimal then lands exactly on
// its step.
int dbToGainByte(double db)
{
    // For example, 6.5 dB gives 65 + 120 = 185.
    return static_cast<int>(std::trunc(db * 10.0 + 120.0));
}

double gainByteToDb(uint8_t gainByte)
{
    // The inverse of dbToGainByte: byte 185 gives 6.5 dB.
    return (static_cast<int>(gainByte) - 120) / 10.0;
}

int qValueToByte(double q)
{
    // For example, Q 2.5 gives byte 25.
    return static_cast<int>(std::trunc(q * 10.0));
}

double qByteToValue(uint8_t qByte)
{
    return qByte / 10.0;
}

QString levelText(int gateValue)
{
    if (gateValue == 0)
        return QStringLiteral("OFF");
    // A value of 41 shows as "-60dB".
    return QString::number(gateValue - 101) + QStringLiteral("dB");
}

QString trLabel(const char *text)
{
    return QCoreApplication::translate("QLabel", text);
}
