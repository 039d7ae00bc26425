#include "samplestate.h"

#include "alldata.h"
#include "modelreset.h"

#include <QtTest>

QByteArray sampleState()
{
    resetModel();
    setModelDefaults();
    AllData::ChOUT[0].Volume = 33;
    AllData::ChOUT[0].BandGain[10] = 200;
    AllData::ChOUT[0].LCutSlope = 2;
    AllData::ChOUT[3].BandGain[4] = 150;
    AllData::ChOUT[7].Delay = 500;
    AllData::CrossoverMode = 0;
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
