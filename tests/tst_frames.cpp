// The frame builder, the acknowledgement tags and the transfer chunking.
#include "alldata.h"
#include "modelreset.h"

#include <QtTest>

namespace {
// Turns the hex digits of an expected frame into bytes. A hex string split over several literals
// is joined before decoding, so the splits only group the fields for the reader.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}
} // namespace

class TestFrames : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every row of every test function, so each row starts from a reset model with its
    // defaults. The _data functions run outside it.
    void init()
    {
        resetModel();
        setModelDefaults();
    }

    void workedExamples_data();
    void workedExamples();
    void highByteValues_data();
    void highByteValues();
    void typesThatBuildNothing_data();
    void typesThatBuildNothing();
    void indexesOutsideTheModel_data();
    void indexesOutsideTheModel();
    void byteArgumentsStillBuild();
    void tags();
    void byteAtStaysInside();
    void firmwareChunking();
    void firmwareChunkStartsNextBlock();
    void importChunkingOneMode();
    void importChunkingDeviceMode();
};

void TestFrames::workedExamples_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");

    // Needed here because the rows' frames are built now, while the data function runs, and init()
    // is not called before it.
    resetModel();
    setModelDefaults();
    ChannelRecord &ch1 = AllData::ChOUT[0];
    ch1.LCutFreq = 472;
    ch1.LCutType = 1;
    ch1.LCutSlope = 3;
    // Each row's frame is built from the model as the lines above it leave it. A frame is the
    // header F0 75 8F, a length byte, the payload and a checksum. The checksum is the low byte of
    // the payload's sum: 00+02+01+D8+01+03 = 0xDF. 472 = 0x01D8 goes out high byte first.
    QTest::newRow("SetLCut CH1") << buildFrame(FrameType::SetLCut, 0, 2, 0) << hex("F0758F07000201D80103DF");
    ch1.BandQ[15] = 3;
    ch1.BandGain[15] = 120;
    ch1.BandFreq[15] = 348;
    ch1.BandPass[15] = 0;
    // The payload order is channel, the b argument, band index, Q, gain, frequency high and low
    // byte, and pass: 00 01 0F 03 78 01 5C 00. These sum to 0xE8.
    QTest::newRow("SetBand CH1 band 15") << buildFrame(FrameType::SetBand, 0, 1, 15)
                                         << hex("F0758F0900010F0378015C00E8");
    // The argument goes out after FF. FF+7F = 0x17E, and its low byte 7E is the checksum.
    QTest::newRow("open") << buildFrame(FrameType::SessionControl, 0x7F) << hex("F0758F03FF7F7E");
    QTest::newRow("close") << buildFrame(FrameType::SessionControl, 0x00) << hex("F0758F03FF00FF");
    AllData::CurrentMode = 2;
    // Both mode frames take the mode number from AllData::CurrentMode, not from an argument.
    QTest::newRow("RecallMode 2") << buildFrame(FrameType::RecallMode) << hex("F0758F03F702F9");
    // In this row the length byte is 04 while three bytes follow it, as the row's name records.
    QTest::newRow("ExportMode 2, LEN 04") << buildFrame(FrameType::ExportMode) << hex("F0758F04F302F5");
    AllData::Route[2][0] = 1;
    AllData::Route[2][3] = 8;
    // The route byte ORs the output's six entries: 1|8 = 09. The checksum is 09+05+02+09 = 0x19.
    QTest::newRow("SetRoute output 2") << buildFrame(FrameType::SetRoute, 2)
                                       << hex("F0758F0509050209"
                                              "19");
    // The gate value is the first argument: 35 = 0x23.
    QTest::newRow("SetGate 35") << buildFrame(FrameType::SetGate, 35) << hex("F0758F0409072333");
    // Eight two-byte delays, all zero here. The length is 2+16+1 = 0x13, and the checksum is only
    // 09+06.
    QTest::newRow("SetDelays all 0") << buildFrame(FrameType::SetDelays, 9, 6)
                                     << hex("F0758F130906"
                                            "00000000000000000000000000000000"
                                            "0F");
    // Hello and FirmwareEnd come out as fixed byte strings, the same ones tags() checks as
    // HelloRequest and FirmwareEndFrame.
    QTest::newRow("Hello raw") << buildFrame(FrameType::Hello) << hex("F041");
    QTest::newRow("FirmwareEnd raw") << buildFrame(FrameType::FirmwareEnd) << hex("F0758F0000");
    QTest::newRow("ReadStatePage 21") << buildFrame(FrameType::ReadStatePage, 0, 0, 21) << hex("F0758F03FC1511");
    QTest::newRow("ReadState") << buildFrame(FrameType::ReadState) << hex("F0758F03F8FFF7");
    // The checksum wraps: FB+05 = 0x100 keeps 00.
    QTest::newRow("StoreMode 5") << buildFrame(FrameType::StoreMode, 0, 0, 5) << hex("F0758F03FB0500");
    QTest::newRow("RecallModePage") << buildFrame(FrameType::RecallModePage, 3, 20) << hex("F0758F04FA031411");
    QTest::newRow("ExportModePage") << buildFrame(FrameType::ExportModePage, 1, 2) << hex("F0758F04F20102F5");
    QTest::newRow("FirmwareStart") << buildFrame(FrameType::FirmwareStart) << hex("F0758F03FE7F7D");
    QTest::newRow("FactoryReset") << buildFrame(FrameType::FactoryReset) << hex("F0758F03F97F78");
    // The channel byte is the index as given, 07, not a one-based number.
    QTest::newRow("ResetChannelEq CH8") << buildFrame(FrameType::ResetChannelEq, 7) << hex("F0758F0407087F8E");
    // The byte after the target is b+1, here 04. The value is PairLink[3], which is 0 here, so
    // 08+04+00 = 0x0C.
    QTest::newRow("SetPairLink b=3") << buildFrame(FrameType::SetPairLink, 8, 3)
                                     << hex("F0758F0408040"
                                            "00C");
}

void TestFrames::workedExamples()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    // Comparing spaced hex strings makes a failure print both frames byte by byte.
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
}

void TestFrames::highByteValues_data()
{
    // Model values of 128 and more must travel as unsigned bytes, and the
    // checksum must add them unsigned.
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");

    resetModel();
    setModelDefaults();
    ChannelRecord &r = AllData::ChOUT[3];
    r.Mute = 127;
    r.Volume = 200;
    r.Phase = 255;
    r.EqByPassFlag = 127;
    r.LCutFreq = 2855; // 0B 27
    r.LCutType = 200;
    r.LCutSlope = 129;
    r.HCutFreq = 1000; // 03 E8
    r.HCutType = 130;
    r.HCutSlope = 250;
    r.BandQ[30] = 150;
    r.BandGain[30] = 240;
    r.BandFreq[30] = 2855;
    r.BandPass[30] = 127;
    for (int i = 0; i < 8; ++i)
        AllData::ChOUT[i].Delay = 900 + i; // 03 84 ..
    AllData::EqModeValue = 130;
    AllData::CrossoverMode = 129;
    AllData::MainVol = 200;
    AllData::MainMute = 127;
    AllData::AllLink = 140;
    AllData::PairLink[1] = 255;
    for (int j = 0; j < 6; ++j)
        AllData::Route[7][j] = 1 << j;
    AllData::CurrentMode = 200;

    QTest::newRow("SetMute") << buildFrame(FrameType::SetMute, 3)
                             << hex("F0758F040305"
                                    "7F"
                                    "87");
    QTest::newRow("SetVolume") << buildFrame(FrameType::SetVolume, 3)
                               << hex("F0758F040304"
                                      "C8"
                                      "CF");
    QTest::newRow("SetPhase") << buildFrame(FrameType::SetPhase, 3)
                              << hex("F0758F040306"
                                     "FF"
                                     "08");
    QTest::newRow("SetEqBypass") << buildFrame(FrameType::SetEqBypass, 3)
                                 << hex("F0758F040309"
                                        "7F"
                                        "8B");
    // The checksum is 03+02+0B+27+C8+81 = 0x180, which keeps 80.
    QTest::newRow("SetLCut") << buildFrame(FrameType::SetLCut, 3, 2)
                             << hex("F0758F070302"
                                    "0B27C881"
                                    "80");
    QTest::newRow("SetHCut") << buildFrame(FrameType::SetHCut, 3, 3)
                             << hex("F0758F070303"
                                    "03E882FA"
                                    "6D");
    // The checksum is 03+01+1E+96+F0+0B+27+7F = 0x259, which keeps 59.
    QTest::newRow("SetBand") << buildFrame(FrameType::SetBand, 3, 1, 30)
                             << hex("F0758F0903011E"
                                    "96F00B277F"
                                    "59");
    // Delays 900 to 907 go out as 03 84 to 03 8B in channel order. The literal's split falls
    // inside a byte's digits, and joining the strings makes it whole.
    QTest::newRow("SetDelays") << buildFrame(FrameType::SetDelays, 9, 6)
                               << hex("F0758F130906"
                                      "0384038503860387038803890"
                                      "38A038B"
                                      "63");
    QTest::newRow("SetEqMode") << buildFrame(FrameType::SetEqMode, 9)
                               << hex("F0758F040903"
                                      "82"
                                      "8E");
    QTest::newRow("SetCrossoverMode") << buildFrame(FrameType::SetCrossoverMode, 9)
                                      << hex("F0758F040904"
                                             "81"
                                             "8E");
    // Without arguments, the model-wide types go to target 09 (GlobalTarget). SetAllLink goes to
    // 08 (LinkTarget).
    QTest::newRow("SetMainVolume") << buildFrame(FrameType::SetMainVolume)
                                   << hex("F0758F040901"
                                          "C8"
                                          "D2");
    QTest::newRow("SetMainMute") << buildFrame(FrameType::SetMainMute)
                                 << hex("F0758F040902"
                                        "7F"
                                        "8A");
    QTest::newRow("SetAllLink") << buildFrame(FrameType::SetAllLink)
                                << hex("F0758F040805"
                                       "8C"
                                       "99");
    QTest::newRow("SetPairLink") << buildFrame(FrameType::SetPairLink, 8, 1)
                                 << hex("F0758F040802"
                                        "FF"
                                        "09");
    // Route[7] holds 1, 2, 4 … 32, which OR to 0x3F.
    QTest::newRow("SetRoute") << buildFrame(FrameType::SetRoute, 7)
                              << hex("F0758F05090507"
                                     "3F"
                                     "54");
    QTest::newRow("SetGate 200") << buildFrame(FrameType::SetGate, 200)
                                 << hex("F0758F040907"
                                        "C8"
                                        "D8");
    QTest::newRow("RecallMode") << buildFrame(FrameType::RecallMode)
                                << hex("F0758F03F7"
                                       "C8"
                                       "BF");
    QTest::newRow("ExportMode") << buildFrame(FrameType::ExportMode)
                                << hex("F0758F04F3"
                                       "C8"
                                       "BB");
    QTest::newRow("StoreMode 255") << buildFrame(FrameType::StoreMode, 0, 0, 255)
                                   << hex("F0758F03FB"
                                          "FF"
                                          "FA");
    // Both 300s keep only their low byte 0x2C. FA+2C+2C = 0x152, which keeps 52.
    QTest::newRow("RecallModePage 300") << buildFrame(FrameType::RecallModePage, 300, 300)
                                        << hex("F0758F04FA"
                                               "2C2C"
                                               "52");
}

void TestFrames::highByteValues()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
}

void TestFrames::typesThatBuildNothing_data()
{
    QTest::addColumn<int>("type");
    // These type numbers get an empty array from buildFrame, including a negative one and one far
    // past the listed types.
    for (int t : {10, 11, 14, 15, 30, 32, 36, -2, 1000})
        QTest::addRow("type %d", t) << t;
}

void TestFrames::typesThatBuildNothing()
{
    QFETCH(int, type);
    // The other arguments are in range, so only the type decides.
    QVERIFY(buildFrame(type, 0, 1, 2).isEmpty());
}

void TestFrames::indexesOutsideTheModel_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    // Each row names an index outside what the model holds: a channel outside 0..7, a band outside
    // 0..30, a pair link outside 0..3, a device mode outside 0..5, or an import kind other than 1
    // and 2.
    for (int t : {int(FrameType::SetMute), int(FrameType::SetVolume), int(FrameType::SetPhase),
                  int(FrameType::SetEqBypass), int(FrameType::SetLCut), int(FrameType::SetHCut),
                  int(FrameType::SetBand), int(FrameType::ResetChannelEq), int(FrameType::SetRoute)}) {
        QTest::addRow("type %d ch 8", t) << t << 8 << 1 << 0;
        QTest::addRow("type %d ch -1", t) << t << -1 << 1 << 0;
    }
    QTest::newRow("band 31") << int(FrameType::SetBand) << 0 << 1 << 31;
    QTest::newRow("band -1") << int(FrameType::SetBand) << 0 << 1 << -1;
    QTest::newRow("pair 4") << int(FrameType::SetPairLink) << 8 << 4 << 0;
    QTest::newRow("pair -1") << int(FrameType::SetPairLink) << 8 << -1 << 0;
    QTest::newRow("device import mode 6") << int(FrameType::ImportChunk) << 6 << 2 << 0;
    QTest::newRow("device import mode -1") << int(FrameType::ImportChunk) << -1 << 2 << 0;
    QTest::newRow("import kind 0") << int(FrameType::ImportChunk) << 0 << 0 << 0;
    QTest::newRow("import kind 3") << int(FrameType::ImportChunk) << 0 << 3 << 0;
}

void TestFrames::indexesOutsideTheModel()
{
    QFETCH(int, type);
    QFETCH(int, ch);
    QFETCH(int, b);
    QFETCH(int, c);
    // ImportData is filled so the last check can show that a refused ImportChunk consumes none of
    // it.
    AllData::ImportData = QByteArray(100, 'x');
    QVERIFY(buildFrame(type, ch, b, c).isEmpty());
    QCOMPARE(AllData::ImportData.size(), 100);
}

void TestFrames::byteArgumentsStillBuild()
{
    // Arguments that only travel as bytes build whatever their value.
    QCOMPARE(buildFrame(FrameType::SetDelays, 8, 6).mid(4, 2), hex("0806"));
    QCOMPARE(buildFrame(FrameType::SetEqMode, 8).mid(4, 2), hex("0803"));
    QCOMPARE(buildFrame(FrameType::SetCrossoverMode, 8).mid(4, 2), hex("0804"));
    // Here the target byte is the argument as given, 09, and the second byte is b+1.
    QCOMPARE(buildFrame(FrameType::SetPairLink, 9, 0).mid(4, 2), hex("0901"));
    QCOMPARE(buildFrame(FrameType::SetGate, 0).mid(4, 3), hex("090700"));
}

void TestFrames::tags()
{
    // Acks keep only the low byte of their argument: 0x1FC gives FC, and 256+3 gives 03.
    QCOMPARE(makeAck(0x01), hex("F0758F01"));
    QCOMPARE(makeAck(0x1FC), hex("F0758FFC"));
    QCOMPARE(makeUpgradeAck(0xFF), hex("F0395FFF"));
    QCOMPARE(makeUpgradeAck(256 + 3), hex("F0395F03"));
    QCOMPARE(FrameHeader, hex("F0758F"));
    QCOMPARE(HelloRequest, hex("F041"));
    QCOMPARE(HelloReply, hex("F00629"));
    QCOMPARE(FirmwareEndFrame, hex("F0758F0000"));
    QCOMPARE(LinkTarget, 8);
    QCOMPARE(GlobalTarget, 9);
    // An empty payload still gets length 01 for its checksum, which is 00.
    QCOMPARE(makeFrame(0, QByteArray()), hex("F0758F0100"));
}

void TestFrames::byteAtStaysInside()
{
    const QByteArray reply = hex("F0FF00");
    // byteAt returns the byte as 0..255. It returns -1 for any index outside the array, including
    // any index of an empty one.
    QCOMPARE(byteAt(reply, 0), 0xF0); // unsigned
    QCOMPARE(byteAt(reply, 1), 0xFF);
    QCOMPARE(byteAt(reply, 2), 0);
    QCOMPARE(byteAt(reply, 3), -1); // past the end
    QCOMPARE(byteAt(reply, -1), -1);
    QCOMPARE(byteAt(QByteArray(), 0), -1);
}

void TestFrames::firmwareChunking()
{
    // A 2048-byte image as the firmware flow drives it: the first block is put
    // in place by the caller, the chunk index advanced before each next chunk.
    QByteArray image(2048, 0);
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7 + 200);
    AllData::FirmwareData = image;
    AllData::FirmwareBlock = AllData::FirmwareData.left(1024);
    AllData::FirmwareData.remove(0, 1024);

    QByteArray joined;
    QList<QPair<int, int>> seen;
    bool first = true;
    // The loop runs until both the unsent image and the current block are used up. Each buildFrame
    // call takes the next piece off FirmwareBlock.
    while (!AllData::FirmwareData.isEmpty() || !AllData::FirmwareBlock.isEmpty()) {
        // buildFrame does not advance the index. After a block's 18th chunk the index reaches 18,
        // and the next call, finding the block empty, starts block 1 at index 0.
        if (!first)
            AllData::FirmwareChunkIndex += 1;
        first = false;
        const QByteArray f = buildFrame(FrameType::FirmwareChunk);
        const int pieceSize = f.size() - 7;
        // 1024 = 17 × 57 + 55, so each block gives seventeen 57-byte pieces and one of 55 bytes.
        QVERIFY(pieceSize == 57 || pieceSize == 55);
        // The length counts block number, chunk index, piece and checksum: pieceSize + 3.
        QCOMPARE(uint8_t(f[3]), uint8_t(pieceSize + 3));
        QCOMPARE(uint8_t(f[4]), uint8_t(AllData::FirmwareBlockNo));
        QCOMPARE(uint8_t(f[5]), uint8_t(AllData::FirmwareChunkIndex));
        // The checksum sums bytes 4 up to the one before it as unsigned values and keeps the low
        // byte.
        int sum = 0;
        for (int i = 4; i < f.size() - 1; ++i)
            sum += uint8_t(f[i]);
        QCOMPARE(uint8_t(f.back()), uint8_t(sum));
        if (pieceSize == 57)
            QCOMPARE(f.size(), 64);
        seen.append({AllData::FirmwareBlockNo, AllData::FirmwareChunkIndex});
        joined += f.mid(6, pieceSize);
        // FirmwareBytesSent holds the total of the pieces sent so far.
        QCOMPARE(AllData::FirmwareBytesSent, joined.size());
    }
    QCOMPARE(joined, image);
    // Two blocks of 18 chunks each: seen[i] is (i/18, i%18), for example seen[20] = (1, 2).
    QCOMPARE(seen.size(), 36);
    for (int i = 0; i < 36; ++i)
        QCOMPARE(seen[i], qMakePair(i / 18, i % 18));
}

void TestFrames::firmwareChunkStartsNextBlock()
{
    AllData::FirmwareData = QByteArray(1000, 'a');
    AllData::FirmwareBlockNo = 4;
    AllData::FirmwareChunkIndex = 9;
    // FirmwareBlock is empty after init, so this call loads the next block (all 1000 bytes, being
    // under 1024) and bumps the block number from 4 to 5. It restarts the index at 0 and takes the
    // first 57 bytes.
    const QByteArray f = buildFrame(FrameType::FirmwareChunk);
    QCOMPARE(AllData::FirmwareBlockNo, 5);
    QCOMPARE(int(f[4]), 5);
    QCOMPARE(int(f[5]), 0);
    QCOMPARE(AllData::FirmwareBlock.size(), 1000 - 57);
    QVERIFY(AllData::FirmwareData.isEmpty());
}

void TestFrames::importChunkingOneMode()
{
    QByteArray blob(1193, 0);
    // The bytes run from 255 down to 5, so many exceed 127.
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = char(255 - i % 251);
    AllData::ImportData = blob;
    QByteArray joined;
    for (int c = 0; c <= 20; ++c) {
        // Kind 1 reads from AllData::ImportData and shortens it with each call. The chunk index c
        // comes from the caller and goes out after FD.
        const QByteArray f = buildFrame(FrameType::ImportChunk, 0, 1, c);
        QCOMPARE(uint8_t(f[4]), uint8_t(0xFD));
        QCOMPARE(int(f[5]), c);
        const int pieceSize = f.size() - 7;
        // 1193 = 20 × 57 + 53, so chunk 20 carries the last 53 bytes.
        QCOMPARE(pieceSize, c < 20 ? 57 : 53);
        if (c < 20) {
            QCOMPARE(f.size(), 64);
            // 0x3C = 60 = 57 + 3 bytes after the length byte.
            QCOMPARE(uint8_t(f[3]), uint8_t(0x3C));
        }
        joined += f.mid(6, pieceSize);
    }
    QCOMPARE(joined, blob);
    QVERIFY(AllData::ImportData.isEmpty());
}

void TestFrames::importChunkingDeviceMode()
{
    QByteArray blob(1193, 0);
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = char(130 + i % 97);
    AllData::ModeData[5] = blob;
    AllData::ModeData[4] = "other";
    QByteArray joined;
    for (int c = 0; c <= 21; ++c) {
        // Kind 2 takes its bytes from ModeData[ch] and puts F1, the mode number and the chunk
        // index before them. That leaves one byte less room than kind 1.
        const QByteArray f = buildFrame(FrameType::ImportChunk, 5, 2, c);
        QCOMPARE(f.mid(4, 3), QByteArray::fromHex("F105") + char(c));
        const int pieceSize = f.size() - 8;
        // 1193 = 21 × 56 + 17.
        QCOMPARE(pieceSize, c < 21 ? 56 : 17);
        if (c == 21) {
            QCOMPARE(f.size(), 25);
            // 0x15 = 21 = the 17-byte piece plus F1, the mode, the index and the checksum.
            QCOMPARE(uint8_t(f[3]), uint8_t(0x15));
        } else {
            QCOMPARE(f.size(), 64);
        }
        joined += f.mid(7, pieceSize);
    }
    QCOMPARE(joined, blob);
    QVERIFY(AllData::ModeData[5].isEmpty());
    // Only the chosen mode's data is consumed.
    QCOMPARE(AllData::ModeData[4], QByteArray("other"));
}

QTEST_GUILESS_MAIN(TestFrames)
#include "tst_frames.moc"
