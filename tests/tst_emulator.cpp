// The processor emulator against the program's own frame builder and
// layouts: every parameter frame lands where loadState reads it back, and
// the requests answer and change the stored modes as the processor does.
#include "alldata.h"
#include "modelreset.h"
#include "processoremulator.h"

#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// Pads a frame to a 64-byte report with zeros. A frame of n bytes gets 64 - n zero bytes.
QByteArray pad64(const QByteArray &f)
{
    return f + QByteArray(64 - f.size(), '\0');
}

// One parameter case. set changes the model, buildFrame(type, ch, b, c) builds the frame from it,
// ack is the code the emulator must answer with, and holds checks the state read back.
struct ParamCase
{
    const char *name;
    std::function<void()> set; // writes the value into the model
    int type, ch, b, c;
    int ack;
    std::function<bool()> holds; // the model, loaded from the processor, has it
    // The processor starts from the changed model, so that what the frame
    // changes back (a reset, a bypass or mode switch) shows.
    bool fromModel = false;
};

} // namespace

// Registers the struct so QTest::addColumn can carry it as a data column.
Q_DECLARE_METATYPE(ParamCase)

class TestEmulator : public QObject
{
    Q_OBJECT
private slots:
    // Every case starts from the default model, so set only has to change what its frame sends.
    void init()
    {
        resetModel();
        setModelDefaults();
    }
    void parametersLandInState_data();
    void parametersLandInState();
    void modePagesAndRecall();
    void storeAndFactoryReset();
    void firmwareChunksAndEnd();
    void droppedAndBadFrames();
};

void TestEmulator::parametersLandInState_data()
{
    using AD = AllData;
    // The rows cover the output channel settings, the global settings, links, routes and resets.
    const QList<ParamCase> cases = {
        {"volume CH3", [] { AD::ChOUT[2].Volume = 71; }, FrameType::SetVolume, 2, 0, 0, 0x04,
         [] { return AD::ChOUT[2].Volume == 71; }},
        {"mute CH8", [] { AD::ChOUT[7].Mute = 127; }, FrameType::SetMute, 7, 0, 0, 0x05,
         [] { return AD::ChOUT[7].Mute == 127; }},
        {"phase CH7", [] { AD::ChOUT[6].Phase = 127; }, FrameType::SetPhase, 6, 0, 0, 0x06,
         [] { return AD::ChOUT[6].Phase == 127; }},
        // An EQ bypass also sets the channel's band bypass bytes, and only its own.
        {"EQ bypass CH2", [] { AD::ChOUT[1].EqByPassFlag = 127; }, FrameType::SetEqBypass, 1, 0, 0, 0x09,
         [] {
             const ChannelRecord &r = AD::ChOUT[1];
             return r.EqByPassFlag == 127 && std::all_of(r.BandPass, r.BandPass + 31, [](int p) { return p == 127; }) &&
                    AD::ChOUT[2].BandPass[0] == 0 && AD::ChOUT[0].BandPass[30] == 0;
         }},
        {"EQ bypass CH7", [] { AD::ChOUT[6].EqByPassFlag = 127; }, FrameType::SetEqBypass, 6, 0, 0, 0x09,
         [] {
             const ChannelRecord &r = AD::ChOUT[6], &next = AD::ChOUT[7];
             // Only the first 15 bands are checked here. CH8 keeps its defaults, so the bypass did
             // not spill into the next channel.
             return r.EqByPassFlag == 127 && std::all_of(r.BandPass, r.BandPass + 15, [](int p) { return p == 127; }) &&
                    next.Volume == 50 && next.Mute == 0 && next.EqByPassFlag == 0 && next.BandGain[0] == 120;
         }},
        {"EQ bypass off CH1",
         [] {
             // The processor starts with bands 3 and 30 bypassed, taken from the model. A frame
             // with the flag off must clear all 31 of them.
             AD::ChOUT[0].BandPass[3] = 127;
             AD::ChOUT[0].BandPass[30] = 127;
         },
         FrameType::SetEqBypass, 0, 0, 0, 0x09,
         [] { return std::all_of(AD::ChOUT[0].BandPass, AD::ChOUT[0].BandPass + 31, [](int p) { return p == 0; }); },
         true},
        {"high-pass CH1",
         [] {
             AD::ChOUT[0].LCutFreq = 472;
             AD::ChOUT[0].LCutType = 1;
             AD::ChOUT[0].LCutSlope = 3;
         },
         FrameType::SetLCut, 0, 2, 0, 0x02,
         [] { return AD::ChOUT[0].LCutFreq == 472 && AD::ChOUT[0].LCutType == 1 && AD::ChOUT[0].LCutSlope == 3; }},
        {"low-pass CH8",
         [] {
             AD::ChOUT[7].HCutFreq = 1500;
             AD::ChOUT[7].HCutType = 2;
             AD::ChOUT[7].HCutSlope = 4;
         },
         FrameType::SetHCut, 7, 3, 0, 0x03,
         [] { return AD::ChOUT[7].HCutFreq == 1500 && AD::ChOUT[7].HCutType == 2 && AD::ChOUT[7].HCutSlope == 4; }},
        {"band 15 of CH1",
         [] {
             AD::ChOUT[0].BandQ[15] = 43;
             AD::ChOUT[0].BandGain[15] = 87;
             AD::ChOUT[0].BandFreq[15] = 1042;
             AD::ChOUT[0].BandPass[15] = 127;
         },
         FrameType::SetBand, 0, 1, 15, 0x01,
         [] {
             const ChannelRecord &r = AD::ChOUT[0];
             return r.BandQ[15] == 43 && r.BandGain[15] == 87 && r.BandFreq[15] == 1042 && r.BandPass[15] == 127;
         }},
        {"band 14 of CH8",
         [] {
             AD::ChOUT[7].BandGain[14] = 200;
             AD::ChOUT[7].BandFreq[14] = 305;
         },
         FrameType::SetBand, 7, 1, 14, 0x01,
         [] { return AD::ChOUT[7].BandGain[14] == 200 && AD::ChOUT[7].BandFreq[14] == 305; }},
        {"delays",
         [] {
             // Channel 9 with b set to 6 sends all eight delays in one frame. Each channel's
             // value, 7, 107 and so on up to 707, must come back in its own place.
             for (int ch = 0; ch < 8; ++ch)
                 AD::ChOUT[ch].Delay = 100 * ch + 7;
         },
         FrameType::SetDelays, 9, 6, 0, 0x06,
         [] {
             for (int ch = 0; ch < 8; ++ch) {
                 if (AD::ChOUT[ch].Delay != 100 * ch + 7)
                     return false;
             }
             return true;
         }},
        {"main volume", [] { AD::MainVol = 12; }, FrameType::SetMainVolume, 0, 0, 0, 0x01,
         [] { return AD::MainVol == 12; }},
        {"main mute", [] { AD::MainMute = 127; }, FrameType::SetMainMute, 0, 0, 0, 0x02,
         [] { return AD::MainMute == 127; }},
        {"EQ mode", [] { AD::EqModeValue = 2; }, FrameType::SetEqMode, 9, 0, 0, 0x03,
         [] { return AD::EqModeValue == 2; }},
        // A crossover-mode switch also writes that mode's filters into all eight channels.
        {"crossover mode", [] { AD::CrossoverMode = 1; }, FrameType::SetCrossoverMode, 9, 0, 0, 0x04,
         [] {
             const ChannelRecord *r = AD::ChOUT;
             return AD::CrossoverMode == 1 && r[0].LCutFreq == 805 && r[1].LCutType == 1 && r[1].LCutSlope == 3 &&
                    r[2].LCutFreq == 338 && r[3].HCutFreq == 630 && r[3].HCutType == 1 && r[5].HCutFreq == 305 &&
                    r[5].LCutSlope == 3 && r[7].LCutFreq == 0 && r[7].HCutFreq == 80 && r[7].HCutSlope == 3 &&
                    r[0].HCutFreq == 2855 && r[7].BandGain[14] == 120 && r[7].Phase == 0;
         }},
        {"crossover mode full range",
         [] {
             for (ChannelRecord &r : AD::ChOUT) {
                 r.LCutFreq = 1000;
                 r.LCutType = 2;
                 r.LCutSlope = 4;
                 r.HCutFreq = 1100;
                 r.HCutType = 2;
                 r.HCutSlope = 1;
             }
         },
         FrameType::SetCrossoverMode, 9, 0, 0, 0x04,
         [] {
             const ChannelRecord *r = AD::ChOUT;
             return AD::CrossoverMode == 0 && r[0].LCutFreq == 0 && r[0].LCutType == 3 && r[0].LCutSlope == 0 &&
                    r[3].HCutFreq == 2855 && r[3].HCutSlope == 0 && r[4].HCutFreq == 305 && r[4].HCutSlope == 3 &&
                    r[6].HCutFreq == 80 && r[6].HCutType == 3 && r[7].LCutSlope == 0;
         },
         true},
        {"gate", [] {}, FrameType::SetGate, 35, 0, 0, 0x07, [] { return AD::GateValue == 35; }},
        {"route of output 6",
         [] {
             AD::Route[5][1] = 2;
             AD::Route[5][4] = 16;
         },
         FrameType::SetRoute, 5, 0, 0, 0x05,
         [] { return AD::Route[5][1] == 2 && AD::Route[5][4] == 16 && !AD::Route[5][0]; }},
        {"pair link CH5/CH6", [] { AD::PairLink[2] = 2; }, FrameType::SetPairLink, 8, 2, 0, 0x03,
         [] { return AD::PairLink[2] == 2; }},
        {"front link", [] { AD::AllLink = 3; }, FrameType::SetAllLink, 0, 0, 0, 0x05, [] { return AD::AllLink == 3; }},
        {"EQ reset CH2",
         [] {
             AD::ChOUT[1].BandGain[0] = 10;
             AD::ChOUT[1].BandQ[30] = 99;
         },
         FrameType::ResetChannelEq, 1, 0, 0, 0x08,
         [] {
             return AD::ChOUT[1].BandGain[0] == 120 && AD::ChOUT[1].BandQ[30] == 43 &&
                    AD::ChOUT[1].BandFreq[30] == 2855;
         },
         true},
    };
    QTest::addColumn<ParamCase>("pc");
    for (const ParamCase &pc : cases)
        QTest::newRow(pc.name) << pc;
}

void TestEmulator::parametersLandInState()
{
    QFETCH(ParamCase, pc);
    ProcessorEmulator emu(0);
    pc.set();
    // When fromModel is set, the processor's first ModeBlobSize bytes come from the changed model.
    // A frame that changes values back then has something to undo.
    if (pc.fromModel) {
        QByteArray s = emu.state();
        s.replace(0, ModeBlobSize, serializeMode());
        emu.setState(s);
    }
    const QByteArray frame = buildFrame(pc.type, pc.ch, pc.b, pc.c);
    // The exact reply is checked: one report, the ack padded to 64 bytes.
    QCOMPARE(emu.handleReport(pad64(frame)), QList<QByteArray>{pad64(makeAck(pc.ack))});
    // The model is reset before loading. holds can then only pass on what the emulator stored.
    resetModel();
    setModelDefaults();
    QVERIFY(loadState(emu.state()));
    QVERIFY(pc.holds());
    // The log holds the frame without its padding.
    QCOMPARE(emu.received(), QList<QByteArray>{frame});
}

void TestEmulator::modePagesAndRecall()
{
    ProcessorEmulator emu(0);
    QByteArray blob = ProcessorEmulator::defaultMode();
    // Every 13th byte is set to i & 0x7F, so the blob differs from the default mode.
    for (int i = 0; i < blob.size(); i += 13)
        blob[i] = char(i & 0x7F);
    emu.setMode(3, blob);
    for (int code : {0xF2, 0xFA}) {
        QByteArray collected;
        // Pages 0–19 carry 57 data bytes (LEN 59 less page and SUM) and page 20 carries 53. That
        // makes 20 × 57 + 53 = 1193 bytes in total.
        for (int page = 0; page < 21; ++page) {
            const QByteArray frame =
                buildFrame(code == 0xF2 ? FrameType::ExportModePage : FrameType::RecallModePage, 3, page);
            const QList<QByteArray> r = emu.handleReport(pad64(frame));
            QCOMPARE(r.size(), 1);
            const int len = static_cast<uint8_t>(r[0].at(4));
            QCOMPARE(len, page < 20 ? 59 : 55);
            // The reply adds six bytes around LEN. The data starts at byte 6, after the page
            // number at byte 5.
            QCOMPARE(r[0].size(), len + 6);
            QCOMPARE(int(r[0].at(5)), page);
            collected += r[0].mid(6, len - 2);
        }
        QCOMPARE(collected, blob);
        // Export reads only; recall makes the mode the current state.
        QCOMPARE(emu.state().left(ModeBlobSize) == blob, code == 0xFA);
    }
    // After recalling mode 3, the state's byte 1209 reads 3.
    QCOMPARE(int(emu.state().at(1209)), 3);
}

void TestEmulator::storeAndFactoryReset()
{
    ProcessorEmulator emu(0);
    QByteArray state = emu.state();
    // Byte 10 becomes 99, so the stored copy differs from the default mode.
    state[10] = char(99);
    emu.setState(state);
    QCOMPARE(emu.handleReport(pad64(buildFrame(FrameType::StoreMode, 0, 0, 5))),
             QList<QByteArray>{pad64(makeAck(0xFB))});
    QCOMPARE(emu.mode(5), state.left(ModeBlobSize));
    // Factory reset restores both the state and the stored mode 5.
    QCOMPARE(emu.handleReport(pad64(buildFrame(FrameType::FactoryReset))), QList<QByteArray>{pad64(makeAck(0xF9))});
    QCOMPARE(emu.state(), ProcessorEmulator::defaultState());
    QCOMPARE(emu.mode(5), ProcessorEmulator::defaultMode());
    // The default state reads back as the program's own defaults.
    for (ChannelRecord &r : AllData::ChOUT) {
        r.Volume = 0;
        r.BandGain[3] = 0;
        r.HCutFreq = 1;
    }
    AllData::CrossoverMode = 1;
    QVERIFY(loadState(emu.state()));
    const QByteArray mine = serializeMode();
    resetModel();
    setModelDefaults();
    QCOMPARE(mine, serializeMode());
}

void TestEmulator::firmwareChunksAndEnd()
{
    ProcessorEmulator emu(0);
    QCOMPARE(emu.handleReport(pad64(buildFrame(FrameType::FirmwareStart))), QList<QByteArray>{pad64(makeAck(0xFE))});
    QVERIFY(emu.inFirmwareMode());
    // 1100 bytes are split into a first block of 1024 and a remainder of 76, matching the globals
    // that buildFrame reads.
    AllData::FirmwareData = QByteArray(1100, '\x5A');
    AllData::FirmwareBlock = AllData::FirmwareData.left(1024);
    AllData::FirmwareData.remove(0, 1024);
    int chunks = 0;
    // buildFrame consumes FirmwareBlock and FirmwareData as it builds each chunk, which is what
    // ends this loop. The index is raised before every chunk but the first.
    while (!AllData::FirmwareBlock.isEmpty() || !AllData::FirmwareData.isEmpty()) {
        if (chunks)
            ++AllData::FirmwareChunkIndex;
        const QByteArray chunk = buildFrame(FrameType::FirmwareChunk);
        // Each chunk is acked with the current block number.
        QCOMPARE(emu.handleReport(pad64(chunk)), QList<QByteArray>{pad64(makeUpgradeAck(AllData::FirmwareBlockNo))});
        ++chunks;
    }
    // The 1100 bytes need exactly 20 chunks. The end frame is acked with 0xFF, and the image
    // equals the bytes sent.
    QCOMPARE(chunks, 20);
    QCOMPARE(emu.handleReport(pad64(FirmwareEndFrame)), QList<QByteArray>{pad64(makeUpgradeAck(0xFF))});
    QVERIFY(emu.firmwareEnded());
    QVERIFY(!emu.inFirmwareMode());
    QCOMPARE(emu.firmwareImage(), QByteArray(1100, '\x5A'));
}

void TestEmulator::droppedAndBadFrames()
{
    ProcessorEmulator emu(0);
    // The first hello is swallowed and the second answered.
    emu.dropNext(1);
    QVERIFY(emu.handleReport(pad64(HelloRequest)).isEmpty());
    QCOMPARE(emu.handleReport(pad64(HelloRequest)), QList<QByteArray>{pad64(HelloReply)});
    QByteArray bad = buildFrame(FrameType::SetVolume, 0);
    // Raising the last byte breaks the checksum. The frame gets no answer but is still logged,
    // making three frames received.
    bad[bad.size() - 1] = char(bad.at(bad.size() - 1) + 1);
    QVERIFY(emu.handleReport(pad64(bad)).isEmpty());
    QCOMPARE(emu.receivedCount(), 3); // all logged
    emu.corruptNextChecksum();
    const QByteArray page = emu.handleReport(pad64(buildFrame(FrameType::ReadStatePage, 0, 0, 0))).value(0);
    QCOMPARE(page.size(), 64);
    int sum = 0;
    // The page's checksum byte 62 must differ from the low 8 bits of the sum of bytes 5 to 61.
    for (int i = 5; i < 62; ++i)
        sum += static_cast<uint8_t>(page.at(i));
    QVERIFY((sum & 0xFF) != static_cast<uint8_t>(page.at(62)));

    // Silent after one more frame: answered, then logged but neither applied nor answered.
    emu.clearReceived();
    // One more frame is answered. The next is logged but neither applied, since the state does not
    // take the 9, nor answered.
    emu.setSilentAfter(1);
    QCOMPARE(emu.handleReport(pad64(HelloRequest)), QList<QByteArray>{pad64(HelloReply)});
    AllData::ChOUT[0].Volume = 9;
    QVERIFY(emu.handleReport(pad64(buildFrame(FrameType::SetVolume, 0))).isEmpty());
    QVERIFY(emu.state().at(0) != char(9));
    QCOMPARE(emu.receivedCount(), 2);
    // -1 lifts the silence, and the hello is answered again.
    emu.setSilentAfter(-1);
    QCOMPARE(emu.handleReport(pad64(HelloRequest)), QList<QByteArray>{pad64(HelloReply)});
}

// No widgets are involved, so a core application is enough.
QTEST_GUILESS_MAIN(TestEmulator)
#include "tst_emulator.moc"
