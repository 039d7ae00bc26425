// The parameter model's start-up defaults and the value encodings.
#include "alldata.h"
#include "modelreset.h"

#include <QtTest>

class TestModel : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs init before every test function and before every data row, so each case starts
    // from a fresh model even though the tests write straight into AllData's shared statics.
    void init() { resetModel(); }

    void defaultsPerChannel_data();
    void defaultsPerChannel();
    void defaultsBands();
    void defaultsModelWide();
    void defaultsLeaveUntouchedValues();

    void codeToHzAnchors_data();
    void codeToHzAnchors();
    void hzToCodeGrid_data();
    void hzToCodeGrid();
    void codeRoundTrip();
    void gainRoundTrip();
    void qRoundTrip();
    void truncation_data();
    void truncation();
    void levelTextCases_data();
    void levelTextCases();
    void upgradeFlagIsLockFreeAtomic();
    void linkedChannels_data();
    void linkedChannels();
};

void TestModel::defaultsPerChannel_data()
{
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("hcutFreq");
    QTest::addColumn<int>("hcutSlope");
    QTest::addColumn<int>("bandCount");
    // The high-cut codes follow the frequency grid checked below: 2855 is 20000 Hz, 305 is 500 Hz
    // and 80 is 100 Hz, since the first 130 codes step 1 Hz up from 20 Hz.
    QTest::newRow("CH1") << 0 << 2855 << 0 << 31;
    QTest::newRow("CH2") << 1 << 2855 << 0 << 31;
    QTest::newRow("CH3") << 2 << 2855 << 0 << 31;
    QTest::newRow("CH4") << 3 << 2855 << 0 << 31;
    QTest::newRow("CH5") << 4 << 305 << 3 << 31;
    QTest::newRow("CH6") << 5 << 305 << 3 << 31;
    QTest::newRow("CH7") << 6 << 80 << 3 << 15;
    QTest::newRow("CH8") << 7 << 80 << 3 << 15;
}

void TestModel::defaultsPerChannel()
{
    QFETCH(int, ch);
    QFETCH(int, hcutFreq);
    QFETCH(int, hcutSlope);
    QFETCH(int, bandCount);
    setModelDefaults();
    const ChannelRecord &r = AllData::ChOUT[ch];
    QCOMPARE(r.HCutFreq, hcutFreq);
    QCOMPARE(int(r.HCutSlope), hcutSlope);
    QCOMPARE(r.BandCount, bandCount);
    QCOMPARE(r.LCutFreq, 0);
    QCOMPARE(int(r.LCutSlope), 0);
    QCOMPARE(int(r.LCutType), 3);
    QCOMPARE(int(r.HCutType), 3);
    QCOMPARE(r.Volume, 50);
    QCOMPARE(r.Mute, 0);
    QCOMPARE(r.Phase, 0);
    QCOMPARE(r.Delay, 0);
    // Zero here comes from the reset in init, not from setModelDefaults:
    // defaultsLeaveUntouchedValues shows that a flag of 127 survives the defaults.
    QCOMPARE(int(r.EqByPassFlag), 0);
    for (int b = 0; b < 31; ++b) {
        if (b < bandCount) {
            QCOMPARE(int(r.BandGain[b]), 120);
            QCOMPARE(int(r.BandQ[b]), 3);
            QCOMPARE(int(r.BandPass[b]), 0);
        } else {
            // Bands past BandCount are never initialised.
            QCOMPARE(int(r.BandGain[b]), 0);
            QCOMPARE(int(r.BandQ[b]), 0);
            QCOMPARE(r.BandFreq[b], 0);
        }
    }
}

void TestModel::defaultsBands()
{
    // The expected band codes, checked both as the encoding of InitialBandFreqs and as what
    // setModelDefaults stores in CH1, CH6 and, for its first 15 bands, CH8.
    const int codes[31] = {0,   5,   11,  20,  30,  43,  60,   80,   105,  135,  155,  180,  212,  255,  305, 348,
                           405, 471, 555, 655, 755, 880, 1042, 1255, 1355, 1485, 1655, 1855, 2105, 2455, 2855};
    setModelDefaults();
    for (int b = 0; b < 31; ++b) {
        QCOMPARE(hzToCode(InitialBandFreqs[b]), codes[b]);
        QCOMPARE(AllData::ChOUT[0].BandFreq[b], codes[b]);
        QCOMPARE(AllData::ChOUT[5].BandFreq[b], codes[b]);
        if (b < 15)
            QCOMPARE(AllData::ChOUT[7].BandFreq[b], codes[b]);
    }
    // Band 15 holds code 348, which reads back as 629 Hz: 500 Hz at code 305 plus 43 steps of 3
    // Hz.
    QCOMPARE(codeToHz(AllData::ChOUT[0].BandFreq[15]), 629);
}

void TestModel::defaultsModelWide()
{
    // Each value is made non-zero first, so the comparisons prove that setModelDefaults writes it
    // rather than merely leaving the reset's zero in place.
    AllData::MainVol = 3;
    AllData::MainMute = 127;
    AllData::EqModeValue = 2;
    AllData::CrossoverMode = 1;
    AllData::AllLink = 2;
    AllData::GateValue = 40;
    AllData::PairLink[3] = 1;
    setModelDefaults();
    QCOMPARE(AllData::MainVol, 50);
    QCOMPARE(AllData::MainMute, 0);
    QCOMPARE(AllData::EqModeValue, 0);
    QCOMPARE(AllData::CrossoverMode, 0);
    QCOMPARE(AllData::AllLink, 0);
    QCOMPARE(AllData::GateValue, 0);
    QCOMPARE(AllData::PairLink[3], 0);
}

void TestModel::defaultsLeaveUntouchedValues()
{
    // The defaults do not touch the values that are not listed.
    AllData::CurrentChannel = 5;
    AllData::CurrentMode = 4;
    AllData::Language = 1;
    AllData::Route[2][3] = 8;
    AllData::ChOUT[1].EqByPassFlag = 127;
    AllData::ImportData = "abc";
    setModelDefaults();
    QCOMPARE(AllData::CurrentChannel, 5);
    QCOMPARE(AllData::CurrentMode, 4);
    QCOMPARE(AllData::Language, 1);
    QCOMPARE(AllData::Route[2][3], 8);
    QCOMPARE(int(AllData::ChOUT[1].EqByPassFlag), 127);
    QCOMPARE(AllData::ImportData, QByteArray("abc"));
}

void TestModel::codeToHzAnchors_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("hz");
    // The grid's step widens at each anchor pair: 1 Hz to code 130 (150 Hz), 2 Hz to 305 (500), 3
    // Hz to 605 (1400), 4 Hz to 1255 (4000), then 10 Hz to 2855 (20000). Codes outside 0..2855
    // extend the end steps, so 3000 gives 20000 + 145 × 10 = 21450, and -20 gives 0.
    const int rows[][2] = {{0, 20},     {130, 150},  {131, 152},    {305, 500},   {306, 503},
                           {605, 1400}, {606, 1404}, {1255, 4000},  {1256, 4010}, {2855, 20000},
                           {-1, 19},    {-20, 0},    {3000, 21450}, {348, 629}};
    for (auto &r : rows)
        QTest::addRow("%d", r[0]) << r[0] << r[1];
}

void TestModel::codeToHzAnchors()
{
    QFETCH(int, code);
    QFETCH(int, hz);
    QCOMPARE(codeToHz(code), hz);
}

void TestModel::hzToCodeGrid_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("code");
    // hzToCode rounds down to the step that holds the frequency. For example, 1000 Hz lies between
    // 998 Hz (code 471) and 1001 Hz, so it maps to 471, while 151 stays at 130.
    const int rows[][2] = {{20, 0},      {150, 130},   {151, 130},    {152, 131},   {500, 305},
                           {502, 305},   {503, 306},   {1400, 605},   {1404, 606},  {4000, 1255},
                           {4009, 1255}, {4010, 1256}, {20000, 2855}, {630, 348},   {1000, 471},
                           {10, -10},    {19, -1},     {0, -20},      {20010, 2856}};
    for (auto &r : rows)
        QTest::addRow("%d Hz", r[0]) << r[0] << r[1];
}

void TestModel::hzToCodeGrid()
{
    QFETCH(int, hz);
    QFETCH(int, code);
    QCOMPARE(hzToCode(hz), code);
}

void TestModel::codeRoundTrip()
{
    int prevHz = codeToHz(0) - 1;
    for (int c = 0; c <= 2855; ++c) {
        const int hz = codeToHz(c);
        // A strictly rising grid means no two codes share a frequency, which the exact reverse
        // mapping in the next check depends on.
        QVERIFY2(hz > prevHz, qPrintable(QString("grid not increasing at %1").arg(c)));
        prevHz = hz;
        QCOMPARE(hzToCode(hz), c);
    }
}

void TestModel::gainRoundTrip()
{
    for (int b = 0; b <= 240; ++b) {
        // Gain bytes 0..240 are tenths of a dB around byte 120, so 0 is -12 dB and 240 is +12 dB.
        QCOMPARE(dbToGainByte(gainByteToDb(uint8_t(b))), b);
        // As typed by a user with one decimal.
        const double typed = QString::number(gainByteToDb(uint8_t(b)), 'f', 1).toDouble();
        QCOMPARE(dbToGainByte(typed), b);
    }
}

void TestModel::qRoundTrip()
{
    // Q bytes cover the whole 0..255 range as tenths, so byte 33 reads as 3.3.
    for (int b = 0; b <= 255; ++b) {
        QCOMPARE(qValueToByte(qByteToValue(uint8_t(b))), b);
        const double typed = QString::number(qByteToValue(uint8_t(b)), 'f', 1).toDouble();
        QCOMPARE(qValueToByte(typed), b);
    }
}

void TestModel::truncation_data()
{
    QTest::addColumn<bool>("gain");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("byte");
    QTest::newRow("-12 dB") << true << -12.0 << 0;
    QTest::newRow("0 dB") << true << 0.0 << 120;
    QTest::newRow("+12 dB") << true << 12.0 << 240;
    // These rows pin down how values between steps are cut. Gain 0.05 dB gives 120, not 121, and Q
    // 0.75 gives 7, so the part past one decimal is dropped rather than rounded. -3.3 dB gives 120
    // - 33 = 87.
    QTest::newRow("-0.1 dB") << true << -0.1 << 119;
    QTest::newRow("0.05 dB") << true << 0.05 << 120;
    QTest::newRow("-3.3 dB") << true << -3.3 << 87;
    QTest::newRow("+3.3 dB") << true << 3.3 << 153;
    QTest::newRow("Q 0.3") << false << 0.3 << 3;
    QTest::newRow("Q 0.7") << false << 0.7 << 7;
    QTest::newRow("Q 3.3") << false << 3.3 << 33;
    QTest::newRow("Q 15") << false << 15.0 << 150;
    QTest::newRow("Q 0.75") << false << 0.75 << 7;
}

void TestModel::truncation()
{
    QFETCH(bool, gain);
    QFETCH(double, value);
    QFETCH(int, byte);
    QCOMPARE(gain ? dbToGainByte(value) : qValueToByte(value), byte);
}

void TestModel::levelTextCases_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("off") << 0 << "OFF";
    // Values from 1 up read as value - 101 dB, so 1 is -100dB, 101 is 0dB and 105 is 4dB. Only 0
    // reads as OFF.
    QTest::newRow("lowest") << 1 << "-100dB";
    QTest::newRow("highest") << 71 << "-30dB";
    QTest::newRow("zero level") << 101 << "0dB";
    QTest::newRow("positive") << 105 << "4dB";
}

void TestModel::levelTextCases()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(levelText(value), text);
}

void TestModel::upgradeFlagIsLockFreeAtomic()
{
    QVERIFY(AllData::UpgradeActive.is_lock_free());
    // QCOMPARE compares doubles fuzzily, so the tenths 87 and 153 must equal -3.3 and +3.3 only to
    // within floating-point tolerance.
    QCOMPARE(gainByteToDb(87), -3.3);
    QCOMPARE(gainByteToDb(153), 3.3);
}

// The channels the link rule writes, in order, for the link settings and the
// edited channel.
void TestModel::linkedChannels_data()
{
    QTest::addColumn<QVector<int>>("pairs");
    QTest::addColumn<int>("front");
    QTest::addColumn<int>("ch");
    QTest::addColumn<QVector<int>>("visited");
    const QVector<int> off{0, 0, 0, 0};
    // A pair entry links its channel pair, and AllLink links the four front channels. The partner
    // of the edited pair comes first, then every other front channel in ascending order. A channel
    // can appear twice, as in the pair-and-front rows, and edits outside CH1 to CH8 visit nothing.
    QTest::newRow("no links") << off << 0 << 0 << QVector<int>();
    QTest::newRow("CH1/CH2 on CH1") << QVector<int>{1, 0, 0, 0} << 0 << 0 << QVector<int>{1};
    QTest::newRow("CH1/CH2 on CH2, CH1 the base") << QVector<int>{1, 0, 0, 0} << 0 << 1 << QVector<int>{0};
    QTest::newRow("CH3/CH4 on CH4, CH4 the base") << QVector<int>{0, 2, 0, 0} << 0 << 3 << QVector<int>{2};
    QTest::newRow("other pair linked") << QVector<int>{0, 1, 0, 0} << 0 << 0 << QVector<int>();
    QTest::newRow("CH7/CH8 on CH8") << QVector<int>{0, 0, 0, 1} << 0 << 7 << QVector<int>{6};
    QTest::newRow("front on CH1") << off << 1 << 0 << QVector<int>{1, 2, 3};
    QTest::newRow("front on CH3, CH4 the base") << off << 4 << 2 << QVector<int>{0, 1, 3};
    QTest::newRow("pair and front on CH1") << QVector<int>{1, 0, 0, 0} << 1 << 0 << QVector<int>{1, 1, 2, 3};
    QTest::newRow("pair and front on CH4") << QVector<int>{0, 2, 0, 0} << 3 << 3 << QVector<int>{2, 0, 1, 2};
    QTest::newRow("front does not reach CH5") << QVector<int>{0, 0, 1, 0} << 1 << 4 << QVector<int>{5};
    QTest::newRow("channel below range") << QVector<int>{1, 1, 1, 1} << 1 << -1 << QVector<int>();
    QTest::newRow("channel above range") << QVector<int>{1, 1, 1, 1} << 1 << 8 << QVector<int>();
}

void TestModel::linkedChannels()
{
    QFETCH(QVector<int>, pairs);
    QFETCH(int, front);
    QFETCH(int, ch);
    QFETCH(QVector<int>, visited);
    // PairLink has one entry per pair of neighbouring channels, CH1/CH2 through CH7/CH8. init's
    // reset has already cleared every other link setting.
    for (int i = 0; i < 4; ++i)
        AllData::PairLink[i] = pairs[i];
    AllData::AllLink = front;
    QVector<int> seen;
    // The callback records each target in the order it is called, so the comparison checks both
    // the order and any repeats, not just the set of channels.
    propagateToLinked(ch, [&seen](int target) { seen.append(target); });
    QCOMPARE(seen, visited);
}

QTEST_GUILESS_MAIN(TestModel)
#include "tst_model.moc"
