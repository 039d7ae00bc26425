// The response curve's numbers: plot geometry, frequency grid, section
// magnitudes, crossover sections and the whole curve against vectors computed
// independently (tools/curve_reference.py).
#include "alldata.h"
#include "ctouchviewpeq.h"
#include "curveprobe.h"
#include "modelreset.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <cstring>

namespace {

class Probe : public CurveProbe
{
public:
    // Converts a y pixel back to a level in dB, the inverse of yOfLevel: +12 dB sits on plotTop
    // and each dB is yScale pixels lower, so at 845 x 395 (plotTop 10, yScale 10) y 130 gives 12 -
    // 120 / 10 = 0 dB and y 370 gives -24 dB.
    double levelOfY(double y) const { return 12 - (y - plotTop) / yScale; }
};

// Reads the reference curves once per call; a file that cannot be opened gives an empty object,
// and unparsable JSON also ends as an empty object, which goldenCurves_data then reports as a
// failure.
QJsonObject loadGolden()
{
    // The directory is joined to the relative path by string-literal concatenation, so
    // VELMOR_SOURCE_DIR must be a string literal at compile time.
    QFile f(QStringLiteral(VELMOR_SOURCE_DIR "/tests/data/curve_golden.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

} // namespace

class TestCurveMath : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function and every data row, so each starts from the
    // reset model.
    void init() { resetModel(); }

    void geometry();
    void pixelMapping_data();
    void pixelMapping();
    void gridFrequency_data();
    void gridFrequency();
    void sectionLevels_data();
    void sectionLevels();
    void crossoverSections_data();
    void crossoverSections();
    void flatChannelLiesOnZeroDb_data();
    void flatChannelLiesOnZeroDb();
    void goldenCurves_data();
    void goldenCurves();
    void tooSmallComputesNothing_data();
    void tooSmallComputesNothing();
    void bandCountClamped_data();
    void bandCountClamped();
    void changesMatchFreshCurve();
};

// At 845 x 395 the plot is 800 x 360 starting at (30, 10); 360 px over the 36 dB range from +12 to
// -24 gives yScale 10, and 0 dB lies 12 dB below the top: 10 + 12 * 10 = 130.
void TestCurveMath::geometry()
{
    Probe w;
    showCurveAt(w, 845, 395);
    QCOMPARE(w.plotHeight, 360);
    QCOMPARE(w.plotWidth, 800);
    QCOMPARE(w.plotLeft, 30);
    QCOMPARE(w.plotTop, 10);
    QCOMPARE(w.yScale, 10.0);
    // xScale is pixels per natural-log unit of frequency: 800 / ln(20000 / 20) = 800 / 6.9078 =
    // 115.8119.
    QVERIFY(qAbs(w.xScale - 115.8119) < 1e-4);
    QCOMPARE(w.zeroDbY, 130.0);
}

// Rows check x against 30 + xScale * ln(f / 20), for example 1000 Hz: 30 + 115.8119 * ln(50) =
// 483.06, and y against 130 - 10 * dB.
void TestCurveMath::pixelMapping_data()
{
    QTest::addColumn<bool>("isLevel");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("pixel");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("20 Hz") << false << 20.0 << 30.0 << 1e-9;
    QTest::newRow("1000 Hz") << false << 1000.0 << 483.06 << 0.005;
    QTest::newRow("20000 Hz") << false << 20000.0 << 830.0 << 1e-9;
    // Grid step 8 is 19.686 Hz, below the 20 Hz edge, so its x falls left of plotLeft: 30 +
    // 115.8119 * ln(19.686 / 20) = 28.17.
    QTest::newRow("grid step 8") << false << CTouchViewPEQ::gridFrequency(8, 24) << 28.17 << 0.005;
    QTest::newRow("+12 dB") << true << 12.0 << 10.0 << 1e-12;
    QTest::newRow("0 dB") << true << 0.0 << 130.0 << 1e-12;
    QTest::newRow("-12 dB") << true << -12.0 << 250.0 << 1e-12;
    QTest::newRow("-24 dB") << true << -24.0 << 370.0 << 1e-12;
}

void TestCurveMath::pixelMapping()
{
    QFETCH(bool, isLevel);
    QFETCH(double, value);
    QFETCH(double, pixel);
    QFETCH(double, tolerance);
    Probe w;
    showCurveAt(w, 845, 395);
    const double got = isLevel ? w.yOfLevel(value) : w.xOfFrequency(value);
    QVERIFY2(qAbs(got - pixel) <= tolerance, qPrintable(QString::number(got, 'g', 12)));
}

// With 24 as the second argument the expected values follow 15.625 * 2^(c / 24): step 24 doubles
// to 31.25 Hz and step 152 gives 1259.92 Hz. From step 248 on, that formula would exceed 20 kHz
// (about 20158 Hz), and every row expects exactly 20000.
void TestCurveMath::gridFrequency_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("hz");
    QTest::newRow("c 0") << 0 << 15.625;
    QTest::newRow("c 8, first drawn") << 8 << 19.686;
    QTest::newRow("c 24") << 24 << 31.25;
    QTest::newRow("c 152") << 152 << 1259.92;
    QTest::newRow("c 247, last below 20 kHz") << 247 << 19584.86;
    for (int c = 248; c <= 252; ++c)
        QTest::newRow(qPrintable(QString("c %1 at the top").arg(c))) << c << 20000.0;
}

void TestCurveMath::gridFrequency()
{
    QFETCH(int, step);
    QFETCH(double, hz);
    const double f = CTouchViewPEQ::gridFrequency(step, 24);
    QVERIFY2(qAbs(f - hz) < 0.005, qPrintable(QString::number(f, 'g', 12)));
}

// kind: "peak" (f0, q, gain dB), "hp"/"lp" (one section: fc, q), "xhp"/"xlp"
// (a whole filter: fc, type, slope).
void TestCurveMath::sectionLevels_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("centre");
    QTest::addColumn<double>("p1");
    QTest::addColumn<double>("p2");
    QTest::addColumn<double>("f");
    // The expected level in dB at frequency f, within the row's tolerance.
    QTest::addColumn<double>("db");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("peak +6 Q1 at centre") << "peak" << 1000.0 << 1.0 << 6.0 << 1000.0 << 6.0 << 1e-12;
    QTest::newRow("peak +6 Q1 an octave up") << "peak" << 1000.0 << 1.0 << 6.0 << 2000.0 << 1.88 << 0.005;
    QTest::newRow("peak -12 Q0.3 at centre") << "peak" << 250.0 << 0.3 << -12.0 << 250.0 << -12.0 << 1e-12;
    QTest::newRow("peak -12 Q4.3 at centre") << "peak" << 250.0 << 4.3 << -12.0 << 250.0 << -12.0 << 1e-12;
    QTest::newRow("peak -12 Q15 at centre") << "peak" << 250.0 << 15.0 << -12.0 << 250.0 << -12.0 << 1e-12;
    QTest::newRow("peak 0 dB is flat") << "peak" << 250.0 << 2.0 << 0.0 << 90.0 << 0.0 << 1e-12;
    // A single high-pass section measured at its own fc gives 20 * log10(Q): Q 0.707 gives -3.01
    // dB and Q 0.5 gives -6.02 dB.
    QTest::newRow("hp section Q.707 at fc") << "hp" << 100.0 << 0.707 << 0.0 << 100.0 << -3.01 << 0.005;
    QTest::newRow("hp section Q.5 at fc") << "hp" << 100.0 << 0.5 << 0.0 << 100.0 << -6.02 << 0.005;
    QTest::newRow("lp section Q.5 at fc") << "lp" << 3000.0 << 0.5 << 0.0 << 3000.0 << -6.02 << 0.005;
    QTest::newRow("lp section far below fc") << "lp" << 3000.0 << 0.707 << 0.0 << 20.0 << 0.0 << 1e-3;
    QTest::newRow("ButterWorth -12 hp 100 Hz at 50") << "xhp" << 100.0 << 1.0 << 1.0 << 50.0 << -12.3 << 0.01;
    // The whole filter at fc is the sum of its sections' 20 * log10(Q). For Linkwitz -24 the
    // sections are 0.7412, 0.606 and 0.5412, which give -2.60 - 4.35 - 5.33 = -12.28 dB. For
    // Linkwitz -36, two pairs of 0.5412 and 1.306 give -6.03 dB.
    QTest::newRow("Linkwitz -24 hp at fc") << "xhp" << 500.0 << 3.0 << 3.0 << 500.0 << -12.28 << 0.005;
    QTest::newRow("Linkwitz -24 lp at fc") << "xlp" << 500.0 << 3.0 << 3.0 << 500.0 << -12.28 << 0.005;
    QTest::newRow("Linkwitz -36 hp at fc") << "xhp" << 80.0 << 3.0 << 4.0 << 80.0 << -6.03 << 0.005;
    QTest::newRow("Linkwitz -36 lp at fc") << "xlp" << 8000.0 << 3.0 << 4.0 << 8000.0 << -6.03 << 0.005;
    // A slope of 0 must give exactly 0 dB, hence the zero tolerance.
    QTest::newRow("slope off hp is 0 dB") << "xhp" << 1001.0 << 1.0 << 0.0 << 20.0 << 0.0 << 0.0;
}

void TestCurveMath::sectionLevels()
{
    QFETCH(QString, kind);
    QFETCH(double, centre);
    QFETCH(double, p1);
    QFETCH(double, p2);
    QFETCH(double, f);
    QFETCH(double, db);
    QFETCH(double, tolerance);
    double got = 0;
    if (kind == "peak") {
        // The peak gain goes in as 10^(dB / 40), so +6 dB is passed as about 1.413 and 0 dB as
        // exactly 1.
        got = CTouchViewPEQ::peakingDb(f, centre, p1, std::pow(10.0, p2 / 40));
    } else if (kind == "hp") {
        got = CTouchViewPEQ::highPassDb(f, centre, p1);
    } else if (kind == "lp") {
        got = CTouchViewPEQ::lowPassDb(f, centre, p1);
    } else {
        Probe w;
        // A channel with no bands, loaded with a band count of 0, leaves only the one crossover
        // filter to shape crossoverDb.
        ChannelRecord r = flatChannel(0);
        const bool hp = kind == "xhp";
        (hp ? r.LCutFreq : r.HCutFreq) = hzToCode(int(centre));
        // The centre must survive the round trip through a frequency code; a row whose Hz value
        // the codes cannot hold exactly fails here before any level is measured.
        QCOMPARE(codeToHz(hp ? r.LCutFreq : r.HCutFreq), int(centre));
        (hp ? r.LCutType : r.HCutType) = uint8_t(p1);
        (hp ? r.LCutSlope : r.HCutSlope) = uint8_t(p2);
        // Called without showCurveAt: crossoverDb is read directly, so no plot size is needed.
        w.setParam(r, 0);
        got = w.crossoverDb(f);
    }
    QVERIFY2(qAbs(got - db) <= tolerance, qPrintable(QString::number(got, 'g', 12)));
}

// Each row lists the Q of up to four sections for a filter type (1 to 3) and slope (1 to 4);
// unused sections are 0.
void TestCurveMath::crossoverSections_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slope");
    QTest::addColumn<QVector<double>>("sections");
    using V = QVector<double>;
    QTest::newRow("ButterWorth -12") << 1 << 1 << V{0.707, 0, 0, 0};
    QTest::newRow("ButterWorth -18") << 1 << 2 << V{0.906, 0.5, 0, 0};
    QTest::newRow("ButterWorth -24") << 1 << 3 << V{1.336, 0.9, 0.5, 0};
    QTest::newRow("ButterWorth -36") << 1 << 4 << V{2.536, 0.9, 0.601, 0.51};
    QTest::newRow("Bessel -12") << 2 << 1 << V{0.577, 0, 0, 0};
    QTest::newRow("Bessel -18") << 2 << 2 << V{0.577, 0.577, 0, 0};
    QTest::newRow("Bessel -24") << 2 << 3 << V{0.577, 0.577, 0.577, 0};
    QTest::newRow("Bessel -36") << 2 << 4 << V{0.577, 0.577, 0.577, 0.577};
    QTest::newRow("Linkwitz -12") << 3 << 1 << V{0.5, 0, 0, 0};
    QTest::newRow("Linkwitz -18") << 3 << 2 << V{0.607, 0.507, 0, 0};
    QTest::newRow("Linkwitz -24") << 3 << 3 << V{0.7412, 0.606, 0.5412, 0};
    QTest::newRow("Linkwitz -36") << 3 << 4 << V{0.5412, 1.306, 0.5412, 1.306};
    QTest::newRow("slope off") << 1 << 0 << V{0, 0, 0, 0};
    // No row selected: the sections set before (ButterWorth -24) stay.
    QTest::newRow("type 0 keeps") << 0 << 2 << V{1.336, 0.9, 0.5, 0};
    QTest::newRow("type 4 keeps") << 4 << 1 << V{1.336, 0.9, 0.5, 0};
    QTest::newRow("slope 5 keeps") << 2 << 5 << V{1.336, 0.9, 0.5, 0};
}

// Runs the check on the high-pass (0) and then the low-pass (1) filter, each in a fresh Probe.
void TestCurveMath::crossoverSections()
{
    QFETCH(int, type);
    QFETCH(int, slope);
    QFETCH(QVector<double>, sections);
    for (int filter = 0; filter < 2; ++filter) {
        Probe w;
        // Sets ButterWorth -24 first, so a type or slope the second call rejects shows up as these
        // sections left in place.
        w.setCrossover(filter, 1, 3);
        w.setCrossover(filter, type, slope);
        const double *got = filter == 0 ? w.hpQ : w.lpQ;
        const double *other = filter == 0 ? w.lpQ : w.hpQ;
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(got[k], sections[k]);
            // Exact comparisons show that setting one filter leaves the other filter's sections at
            // 0 and stores the table's literals unchanged.
            QCOMPARE(other[k], 0.0);
        }
    }
}

// With every band bypassed or flat and both filters off, the total curve
// lies exactly on the 0 dB row at every step.
void TestCurveMath::flatChannelLiesOnZeroDb_data()
{
    QTest::addColumn<int>("bands");
    QTest::addColumn<int>("passByte");
    QTest::newRow("31 bypassed") << 31 << 127;
    QTest::newRow("31 flat") << 31 << 0;
    QTest::newRow("15 flat") << 15 << 0;
    QTest::newRow("no bands") << 0 << 0;
}

void TestCurveMath::flatChannelLiesOnZeroDb()
{
    QFETCH(int, bands);
    QFETCH(int, passByte);
    ChannelRecord r = flatChannel(bands);
    for (int i = 0; i < 31; ++i) {
        r.BandPass[i] = uint8_t(passByte);
        // A pass byte of 127 bypasses the band. Gain byte 120 is 0 dB and each step of 10 is 1 dB,
        // so 240 is +12 dB.
        if (passByte)
            r.BandGain[i] = 240; // would show if it were not bypassed
    }
    Probe w;
    showCurveAt(w, 845, 395);
    w.setParam(r, bands);
    // The comparison is exact, so any stray section must contribute precisely 0 dB, not merely
    // close to it.
    for (int c = CTouchViewPEQ::FirstStep; c <= CTouchViewPEQ::LastStep; ++c)
        QCOMPARE(w.totalY[c], w.zeroDbY);
    // The steps at 20 kHz share one x.
    for (int c = 249; c <= 252; ++c)
        QCOMPARE(w.totalX[c], w.totalX[248]);
    // Steps 248 to 252 all clamp to 20 kHz and share one x, while step 247 (19584.86 Hz) stays
    // strictly left of them.
    QVERIFY(w.totalX[247] < w.totalX[248]);
}

// One row per entry in the file's "channels" array, named by its "name" field; fewer than 10
// entries counts as a broken file.
void TestCurveMath::goldenCurves_data()
{
    QTest::addColumn<QJsonObject>("channel");
    const QJsonObject golden = loadGolden();
    QVERIFY2(!golden.isEmpty(), "tests/data/curve_golden.json missing or unreadable");
    const QJsonArray channels = golden.value("channels").toArray();
    QVERIFY(channels.size() >= 10);
    for (const QJsonValue &c : channels)
        QTest::newRow(qPrintable(c.toObject().value("name").toString())) << c.toObject();
}

// The file is read again for each row because the data function passes only the channel object.
void TestCurveMath::goldenCurves()
{
    QFETCH(QJsonObject, channel);
    const QJsonObject golden = loadGolden();
    const QJsonArray freqs = golden.value("freqs").toArray();
    const int first = CTouchViewPEQ::FirstStep;
    // "freqs" holds one frequency for each step from FirstStep to LastStep, indexed as c - first.
    QCOMPARE(freqs.size(), CTouchViewPEQ::LastStep - first + 1);

    // Zero-initialised, so bands beyond those listed in the file keep code 0, gain byte 0, Q byte
    // 0 and pass byte 0.
    ChannelRecord r = {};
    const int count = channel.value("bandCount").toInt();
    const QJsonArray bands = channel.value("bands").toArray();
    for (int i = 0; i < bands.size(); ++i) {
        // Each band entry is [frequency code, gain byte, Q byte, pass byte]; "lcut" and "hcut" are
        // [frequency code, type, slope].
        const QJsonArray b = bands[i].toArray();
        r.BandFreq[i] = b[0].toInt();
        r.BandGain[i] = uint8_t(b[1].toInt());
        r.BandQ[i] = uint8_t(b[2].toInt());
        r.BandPass[i] = uint8_t(b[3].toInt());
    }
    const QJsonArray lcut = channel.value("lcut").toArray();
    const QJsonArray hcut = channel.value("hcut").toArray();
    r.LCutFreq = lcut[0].toInt();
    r.LCutType = uint8_t(lcut[1].toInt());
    r.LCutSlope = uint8_t(lcut[2].toInt());
    r.HCutFreq = hcut[0].toInt();
    r.HCutType = uint8_t(hcut[1].toInt());
    r.HCutSlope = uint8_t(hcut[2].toInt());
    r.BandCount = count;

    Probe w;
    showCurveAt(w, 845, 395);
    w.setParam(r, count);

    const QJsonArray total = channel.value("total").toArray();
    const QJsonObject bandDb = channel.value("bandDb").toObject();
    for (int c = first; c <= CTouchViewPEQ::LastStep; ++c) {
        const double f = freqs[c - first].toDouble();
        // The widget's grid frequency must match the file's to a relative 1e-9, and each step's x
        // must be xOfFrequency of it, before any level is compared.
        QVERIFY(qAbs(CTouchViewPEQ::gridFrequency(c, 24) - f) <= 1e-9 * f);
        QVERIFY(qAbs(w.totalX[c] - w.xOfFrequency(f)) < 1e-9);
        const double want = total[c - first].toDouble();
        const double got = w.levelOfY(w.totalY[c]);
        QVERIFY2(qAbs(got - want) < 1e-6,
                 qPrintable(QString("step %1: %2 dB, expected %3").arg(c).arg(got, 0, 'g', 12).arg(want, 0, 'g', 12)));
        // "bandDb" keys are band indices as strings; every band listed is checked at every step
        // and shares the total curve's x.
        for (auto it = bandDb.begin(); it != bandDb.end(); ++it) {
            const int i = it.key().toInt();
            const double bandWant = it.value().toArray()[c - first].toDouble();
            QVERIFY2(qAbs(w.levelOfY(w.bandY[i][c]) - bandWant) < 1e-6,
                     qPrintable(QString("band %1 step %2").arg(i).arg(c)));
            QCOMPARE(w.bandX[i][c], w.totalX[c]);
        }
    }
}

// Width 45 or less, or height 35 or less, leaves no plot: nothing is computed
// or drawn, and loading a channel then is harmless.
void TestCurveMath::tooSmallComputesNothing_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("45 wide") << QSize(45, 395) << false;
    QTest::newRow("35 high") << QSize(845, 35) << false;
    QTest::newRow("10 x 10") << QSize(10, 10) << false;
    QTest::newRow("46 x 36") << QSize(46, 36) << true;
}

void TestCurveMath::tooSmallComputesNothing()
{
    QFETCH(QSize, size);
    QFETCH(bool, drawn);
    // Sets the channel before the widget is shown, then again and with redraw and setBypass once
    // the tiny size is in place; none of these may draw anything or leave non-finite coordinates.
    Probe w;
    ChannelRecord r = flatChannel(31);
    r.BandGain[4] = 200;
    w.setParam(r, 31);
    showCurveAt(w, size.width(), size.height());
    w.setParam(r, 31);
    w.redraw();
    w.setBypass(127);
    // A null grid or display pixmap is the sign that no plot was drawn; 46 x 36 is the smallest
    // size that gets one.
    QCOMPARE(!w.gridPixmap.isNull(), drawn);
    QCOMPARE(!w.displayPixmap.isNull(), drawn);
    for (int c = CTouchViewPEQ::FirstStep; c <= CTouchViewPEQ::LastStep; ++c) {
        QVERIFY(std::isfinite(w.totalX[c]));
        QVERIFY(std::isfinite(w.totalY[c]));
    }
    // Growing again draws the channel.
    showCurveAt(w, 845, 395);
    // Polled, because the drawing after growing can arrive through queued events rather than
    // within showCurveAt.
    QTRY_VERIFY(!w.displayPixmap.isNull());
    QCOMPARE(w.plotWidth, 800);
    // Step 40 is 15.625 * 2^(40 / 24) = 49.6 Hz, next to the band with gain byte 200 (+8 dB).
    QVERIFY(w.levelOfY(w.totalY[40]) > 7); // band 5: +8 dB at 50 Hz
}

void TestCurveMath::bandCountClamped_data()
{
    // The given band count is clamped into 0..31: -5 becomes 0, and 32 or 1000 become 31.
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("used");
    QTest::newRow("-5") << -5 << 0;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("15") << 15 << 15;
    QTest::newRow("31") << 31 << 31;
    QTest::newRow("32") << 32 << 31;
    QTest::newRow("1000") << 1000 << 31;
}

void TestCurveMath::bandCountClamped()
{
    QFETCH(int, given);
    QFETCH(int, used);
    ChannelRecord r = flatChannel(31);
    for (int i = 0; i < 31; ++i)
        r.BandGain[i] = 130; // +1 dB each
    Probe w;
    showCurveAt(w, 845, 395);
    w.setParam(r, given);
    // Every band gets +1 dB at Q 1, passed as 10^(1 / 40), so the expected total is the plain sum
    // of the first `used` bands' peaks. The flat channel's filters must add nothing, or the 1e-9
    // match fails.
    QCOMPARE(int(w.bandCount), used);
    // Exactly the first `used` bands make up the curve.
    for (int c : {8, 60, 120, 200, 248}) {
        const double f = CTouchViewPEQ::gridFrequency(c, 24);
        double want = 0;
        for (int i = 0; i < used; ++i)
            want += CTouchViewPEQ::peakingDb(f, codeToHz(r.BandFreq[i]), 1.0, std::pow(10.0, 0.025));
        QVERIFY2(qAbs(w.levelOfY(w.totalY[c]) - want) < 1e-9, qPrintable(QString("step %1").arg(c)));
    }
}

// Changing one value at a time gives, to the last bit, the curve of loading
// the changed channel afresh.
void TestCurveMath::changesMatchFreshCurve()
{
    // Starts from a channel with two boosted or cut bands and a high-pass slope, then applies each
    // step both to r and, through the matching setter, to w.
    ChannelRecord r = flatChannel(31);
    r.BandGain[4] = 170;
    r.BandGain[9] = 80;
    r.LCutSlope = 2;
    Probe w;
    showCurveAt(w, 845, 395);
    w.setParam(r, 31);
    // Step fields per op: Band uses index, frequency code, Q byte and gain byte. HighPass and
    // LowPass use a frequency code, sent as points 100 and 200. Filter uses filter, type and
    // slope. Bypass uses band and pass byte.
    enum Op { Band, HighPass, LowPass, Filter, Bypass };
    struct Step
    {
        Op op;
        int a, b, c, d;
    };
    const Step steps[] = {
        {Band, 4, 300, 7, 170},  {Band, 4, 300, 7, 30},  {Band, 9, 1500, 90, 80}, {Filter, 0, 3, 3, 0},
        {LowPass, 900, 0, 0, 0}, {Bypass, 4, 127, 0, 0}, {Band, 9, 1500, 2, 80},  {Bypass, 4, 0, 0, 0},
        {HighPass, 40, 0, 0, 0}, {Filter, 1, 2, 4, 0},   {Band, 4, 300, 0, 240},
    };
    for (const Step &s : steps) {
        switch (s.op) {
        case Band:
            r.BandFreq[s.a] = s.b;
            r.BandQ[s.a] = uint8_t(s.c);
            r.BandGain[s.a] = uint8_t(s.d);
            w.setPoint(s.a, s.b, s.c, s.d);
            break;
        case HighPass:
            r.LCutFreq = s.a;
            w.setPoint(100, s.a, 0, 0);
            break;
        case LowPass:
            r.HCutFreq = s.a;
            w.setPoint(200, s.a, 0, 0);
            break;
        case Filter:
            (s.a == 0 ? r.LCutType : r.HCutType) = uint8_t(s.b);
            (s.a == 0 ? r.LCutSlope : r.HCutSlope) = uint8_t(s.c);
            w.setCrossover(s.a, s.b, s.c);
            break;
        case Bypass:
            r.BandPass[s.a] = uint8_t(s.b);
            w.setBandBypass(s.a, s.b);
            break;
        }
        // A new widget loaded with the edited record is the reference. memcmp demands bit-equal
        // doubles, so an incremental update must compute exactly as a full load does.
        Probe fresh;
        showCurveAt(fresh, 845, 395);
        fresh.setParam(r, 31);
        // Each band's row holds entries for steps 0 through LastStep, so n doubles are compared
        // per band.
        const int n = CTouchViewPEQ::LastStep + 1;
        QVERIFY(std::memcmp(w.totalY, fresh.totalY, sizeof w.totalY) == 0);
        for (int i = 0; i < 31; ++i) {
            // Only bands not bypassed are compared, because w and fresh are not required to agree
            // on a bypassed band's row.
            if (r.BandPass[i] == 0)
                QVERIFY2(std::memcmp(w.bandY[i], fresh.bandY[i], n * sizeof(double)) == 0,
                         qPrintable(QString::number(i)));
        }
    }
}

QTEST_MAIN(TestCurveMath)
#include "tst_curvemath.moc"
