/*
 * Builds processor-state byte strings for the connection tests and checks the model against them.
 * sampleState and distinctModes set fields in the AllData model, serialize them with
 * serializeMode, then reset the model to its defaults before returning, so callers find it at
 * defaults. stateOfModel appends the global bytes in the same order sampleState writes them by
 * hand. checkSampleLoaded verifies, after a load, the values sampleState chose.
 */
#include "samplestate.h"

#include "alldata.h"
#include "modelreset.h"

#include <QtTest>

QByteArray sampleState()
{
    // Reset first, so only the fields set below differ from the defaults.
    resetModel();
    setModelDefaults();
    AllData::ChOUT[0].Volume = 33;
    AllData::ChOUT[0].BandGain[10] = 200;
    AllData::ChOUT[0].LCutSlope = 2;
    AllData::ChOUT[3].BandGain[4] = 150;
    AllData::ChOUT[7].Delay = 500;
    AllData::CrossoverMode = 0;
    // Only the mode part comes from the model; the global bytes after it are written by hand, so
    // they differ from what the model held.
    QByteArray s = serializeMode();
    s.append(char(61));                                // MainVol
    s.append(char(0));                                 // MainMute
    s.append(QByteArray::fromHex("01020000"));         // PairLink
    s.append(char(2));                                 // AllLink
    s.append(QByteArray::fromHex("0102040810203F00")); // Route
    s.append(char(2));                                 // EqModeValue
    s.append(char(4));                                 // CurrentMode
    s.append(char(9));                                 // GateValue
    resetModel();
    setModelDefaults();
    return s;
}

void checkSampleLoaded()
{
    QCOMPARE(AllData::ChOUT[0].Volume, 33);
    QCOMPARE(int(AllData::ChOUT[0].BandGain[10]), 200);
    QCOMPARE(int(AllData::ChOUT[0].LCutSlope), 2);
    QCOMPARE(int(AllData::ChOUT[3].BandGain[4]), 150);
    QCOMPARE(AllData::ChOUT[7].Delay, 500);
    QCOMPARE(AllData::MainVol, 61);
    QCOMPARE(AllData::Route[6][5], 1 << 5);
    QCOMPARE(AllData::CurrentMode, 4);
    QCOMPARE(AllData::GateValue, 9);
}

// The processor state that the model stands for (the StatePayload layout).
QByteArray stateOfModel()
{
    QByteArray s = serializeMode();
    s.append(char(AllData::MainVol));
    s.append(char(AllData::MainMute));
    for (int link : AllData::PairLink)
        s.append(char(link));
    s.append(char(AllData::AllLink));
    // Each route row is folded into one byte by OR-ing its input entries, which are taken as bit
    // masks; anything above the low eight bits is lost in the char cast.
    for (const auto &route : AllData::Route) {
        int mask = 0;
        for (int j = 0; j < AllData::InputCount; ++j)
            mask |= route[j];
        s.append(char(mask));
    }
    s.append(char(AllData::EqModeValue));
    s.append(char(AllData::CurrentMode));
    s.append(char(AllData::GateValue));
    return s;
}

// Six distinct modes with valid values (none holds the record marker), made
// through the model, which is left at its start-up defaults.
QList<QByteArray> distinctModes()
{
    QList<QByteArray> modes;
    // Index k touches channels k, 7−k and k+1, so each of the six modes has its own volume on
    // channel k (10 + k).
    for (int k = 0; k < 6; ++k) {
        resetModel();
        setModelDefaults();
        AllData::ChOUT[k].Volume = 10 + k;
        AllData::ChOUT[7 - k].BandGain[k] = 100 + k;
        AllData::ChOUT[k].Delay = 100 * k + 7;
        AllData::ChOUT[k + 1].HCutFreq = hzToCode(2000 + 100 * k);
        AllData::CrossoverMode = k % 2;
        modes << serializeMode();
    }
    resetModel();
    setModelDefaults();
    return modes;
}

QByteArray deviceFile(const QList<QByteArray> &modes)
{
    QByteArray file;
    for (int k = 0; k < modes.size(); ++k)
        file += QByteArray::fromHex("F0FAFF") + QByteArray(1, char(k)) + modes[k];
    return file;
}
