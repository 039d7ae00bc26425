// The mode and state layouts.
#include "alldata.h"
#include "modelreset.h"

#include <QtTest>

#include <cstring>

namespace {

// A blob whose every byte differs from its neighbours and many exceed 127.
QByteArray pattern(int size, int seed)
{
    QByteArray b(size, 0);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 37 + seed) & 0xFF);
    return b;
}

bool sameChannels(const ChannelRecord *a, const ChannelRecord *b)
{
    // Compares the whole ChOUT-sized array byte for byte, unused band entries included.
    return std::memcmp(a, b, sizeof(ChannelRecord) * AllData::ChannelCount) == 0;
}

} // namespace

class TestLayouts : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Each test starts from the reset model with its defaults, which give CH7 and CH8 their 15
        // bands.
        resetModel();
        setModelDefaults();
    }

    void serializeDefaults();
    void roundTripPattern();
    void channelPartOffsets_data();
    void channelPartOffsets();
    void stateModelWideOffsets();
    void stateRouteMasks_data();
    void stateRouteMasks();
    void shortArgumentsLeaveModel_data();
    void shortArgumentsLeaveModel();
    void longArgumentsIgnoreTheRest();
    void unserialisedValuesSurvive();
};

void TestLayouts::serializeDefaults()
{
    const QByteArray blob = serializeMode();
    QCOMPARE(blob.size(), ModeBlobSize);
    // Byte 0 is CH1's Volume.
    QCOMPARE(int(blob[0]), 50);
    // Offset 162 is CH1's HCutFreq, at 7 + 5×31 in a 31-band part. Here it reads 0B 27, which is
    // 2855.
    QCOMPARE(blob.mid(162, 2), QByteArray::fromHex("0B27"));
    // The last byte, 1192, is the crossover mode.
    QCOMPARE(int(blob[1192]), 0);
    // CH7's part starts at 1014 with 15 bands: HCutFreq (code 80) at 82..83.
    QCOMPARE(blob.mid(1014 + 82, 2), QByteArray::fromHex("0050"));
}

void TestLayouts::roundTripPattern()
{
    const QByteArray blob = pattern(ModeBlobSize, 11);
    // Loading and then serialising gives back the same 1193 bytes, so no byte of the blob is
    // dropped or altered.
    QVERIFY(loadMode(blob));
    QCOMPARE(serializeMode(), blob);

    ChannelRecord before[AllData::ChannelCount];
    std::memcpy(before, AllData::ChOUT, sizeof before);
    // A second round trip must leave the channel records unchanged.
    QVERIFY(loadMode(serializeMode()));
    QVERIFY(sameChannels(before, AllData::ChOUT));
}

void TestLayouts::channelPartOffsets_data()
{
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("n");
    // A channel part takes 14 + 5n bytes for n bands: 169 for CH1 to CH6 and 89 for CH7 and CH8.
    // So CH6 starts at 5×169 = 845, CH7 at 6×169 = 1014 and CH8 at 1014+89 = 1103. 1103+89 = 1192
    // leaves one byte for the crossover mode.
    QTest::newRow("CH1") << 0 << 0 << 31;
    QTest::newRow("CH6") << 5 << 845 << 31;
    QTest::newRow("CH7") << 6 << 1014 << 15;
    QTest::newRow("CH8") << 7 << 1103 << 15;
}

void TestLayouts::channelPartOffsets()
{
    QFETCH(int, ch);
    QFETCH(int, start);
    QFETCH(int, n);
    const QByteArray blob = pattern(ModeBlobSize, 3);
    QVERIFY(loadMode(blob));
    auto at = [&](int off) { return int(uint8_t(blob[start + off])); };
    // Bytes are read unsigned, and word() takes them high byte first.
    auto word = [&](int off) { return at(off) * 256 + at(off + 1); };
    const ChannelRecord &r = AllData::ChOUT[ch];
    QCOMPARE(r.Volume, at(0));
    QCOMPARE(r.Mute, at(1));
    QCOMPARE(int(r.EqByPassFlag), at(2));
    QCOMPARE(int(r.BandGain[0]), at(3));
    // The fields come family by family: n gains, n Q values, n two-byte frequencies and n pass
    // bytes, then the cut filters, phase and delay.
    QCOMPARE(int(r.BandGain[n - 1]), at(3 + n - 1));
    QCOMPARE(int(r.BandQ[0]), at(3 + n));
    QCOMPARE(r.BandFreq[0], word(3 + 2 * n));
    QCOMPARE(r.BandFreq[n - 1], word(3 + 2 * n + 2 * (n - 1)));
    QCOMPARE(int(r.BandPass[0]), at(3 + 4 * n));
    QCOMPARE(r.LCutFreq, word(3 + 5 * n));
    QCOMPARE(int(r.LCutType), at(5 + 5 * n));
    QCOMPARE(int(r.LCutSlope), at(6 + 5 * n));
    QCOMPARE(r.HCutFreq, word(7 + 5 * n));
    QCOMPARE(int(r.HCutType), at(9 + 5 * n));
    QCOMPARE(int(r.HCutSlope), at(10 + 5 * n));
    QCOMPARE(r.Phase, at(11 + 5 * n));
    QCOMPARE(r.Delay, word(12 + 5 * n));
    QCOMPARE(AllData::CrossoverMode, int(uint8_t(blob[1192])));
    // CH7 and CH8 keep their unused band entries.
    if (n == 15)
        QCOMPARE(int(r.BandGain[15]), 0);
}

void TestLayouts::stateModelWideOffsets()
{
    QByteArray state = pattern(StatePayloadSize, 1);
    const char wide[] = {char(201), 127, 1, 2, 0, 1, 3, 4, 0x20, 1, 2, 4, 8, 16, 32, char(0x80), 2, 5, 71};
    // The state payload repeats the mode layout up to 1192 and adds model-wide bytes from there:
    // crossover mode, main volume, main mute and four pair links. Then come all-link, eight route
    // masks at 1200..1207, EQ mode, current mode and the gate at 1210.
    std::memcpy(state.data() + 1192, wide, sizeof wide);
    QVERIFY(loadState(state));
    QCOMPARE(AllData::CrossoverMode, 201);
    QCOMPARE(AllData::MainVol, 127);
    QCOMPARE(AllData::MainMute, 1);
    QCOMPARE(AllData::PairLink[0], 2);
    QCOMPARE(AllData::PairLink[1], 0);
    QCOMPARE(AllData::PairLink[2], 1);
    QCOMPARE(AllData::PairLink[3], 3);
    QCOMPARE(AllData::AllLink, 4);
    QCOMPARE(AllData::Route[0][5], 32);
    QCOMPARE(AllData::Route[3][2], 4);
    // Output 3's mask is 04, so only bit 2 is set.
    QCOMPARE(AllData::Route[3][1], 0);
    QCOMPARE(AllData::EqModeValue, 2);
    QCOMPARE(AllData::CurrentMode, 5);
    QCOMPARE(AllData::GateValue, 71);
}

void TestLayouts::stateRouteMasks_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QList<int>>("row");
    QTest::newRow("05") << 0x05 << QList<int>{1, 0, 4, 0, 0, 0};
    QTest::newRow("none") << 0x00 << QList<int>{0, 0, 0, 0, 0, 0};
    QTest::newRow("all six") << 0x3F << QList<int>{1, 2, 4, 8, 16, 32};
    // Each set bit j of a mask becomes Route[o][j] = 1<<j, and each clear bit becomes 0. Bits 6
    // and 7 have no entry.
    QTest::newRow("bits 6, 7 dropped") << 0xC2 << QList<int>{0, 2, 0, 0, 0, 0};
}

void TestLayouts::stateRouteMasks()
{
    QFETCH(int, mask);
    QFETCH(QList<int>, row);
    QByteArray state(StatePayloadSize, 0);
    // 1200 is output 0's route mask.
    state[1200] = char(mask);
    QVERIFY(loadState(state));
    for (int j = 0; j < 6; ++j)
        QCOMPARE(AllData::Route[0][j], row[j]);
}

void TestLayouts::shortArgumentsLeaveModel_data()
{
    QTest::addColumn<bool>("state");
    QTest::addColumn<int>("size");
    QTest::newRow("mode empty") << false << 0;
    QTest::newRow("mode one short") << false << ModeBlobSize - 1;
    QTest::newRow("mode one byte") << false << 1;
    QTest::newRow("state empty") << true << 0;
    QTest::newRow("state one short") << true << StatePayloadSize - 1;
    // A mode-sized blob is too short for a state.
    QTest::newRow("state a mode's size") << true << ModeBlobSize;
}

void TestLayouts::shortArgumentsLeaveModel()
{
    QFETCH(bool, state);
    QFETCH(int, size);
    ChannelRecord before[AllData::ChannelCount];
    std::memcpy(before, AllData::ChOUT, sizeof before);
    AllData::MainVol = 33;
    AllData::CrossoverMode = 1;
    const QByteArray arg = pattern(size, 9);
    // A too-short argument is refused, and nothing is written, not even the part that would fit.
    QCOMPARE(state ? loadState(arg) : loadMode(arg), false);
    QVERIFY(sameChannels(before, AllData::ChOUT));
    QCOMPARE(AllData::MainVol, 33);
    QCOMPARE(AllData::CrossoverMode, 1);
}

void TestLayouts::longArgumentsIgnoreTheRest()
{
    QByteArray blob = pattern(ModeBlobSize + 1, 5);
    QVERIFY(loadMode(blob));
    // Only the first ModeBlobSize bytes are read, and the extra byte is not kept.
    QCOMPARE(serializeMode(), blob.left(ModeBlobSize));
    AllData::MainVol = 7;
    QVERIFY(loadMode(blob));
    QCOMPARE(AllData::MainVol, 7); // a mode carries no model-wide values but the crossover mode

    QByteArray state = pattern(StatePayloadSize + 10, 5);
    // 1210 is the gate's offset. The bytes after it are ignored.
    state[1210] = 42;
    QVERIFY(loadState(state));
    QCOMPARE(AllData::GateValue, 42);
}

void TestLayouts::unserialisedValuesSurvive()
{
    AllData::CurrentChannel = 6;
    AllData::Language = 1;
    AllData::ChOUT[7].BandQ[20] = 99;
    AllData::ImportData = "keep";
    // Values with no place in the state layout keep theirs: the current channel, the language,
    // CH8's band count and its bands past 15, and the import data.
    QVERIFY(loadState(pattern(StatePayloadSize, 2)));
    QCOMPARE(AllData::CurrentChannel, 6);
    QCOMPARE(AllData::Language, 1);
    QCOMPARE(AllData::ChOUT[7].BandCount, 15);
    QCOMPARE(int(AllData::ChOUT[7].BandQ[20]), 99);
    QCOMPARE(AllData::ImportData, QByteArray("keep"));
}

QTEST_GUILESS_MAIN(TestLayouts)
#include "tst_layouts.moc"
