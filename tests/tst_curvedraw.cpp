// The response curve's picture: grid, band areas, total curve, points, Q
// handles, value text and the "EQ BYPASS" overlay, read back as pixels.
#include "alldata.h"
#include "ctouchviewpeq.h"
#include "curveprobe.h"
#include "modelreset.h"

#include <QPainter>
#include <QtTest>

namespace {

QImage picture(CurveProbe &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool isGreen(QRgb c)
{
    return qGreen(c) > 180 && qRed(c) < 100 && qBlue(c) < 100;
}

bool isOrange(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) > 80 && qGreen(c) < 150 && qBlue(c) < 80;
}

int countPixels(const QImage &img, const QRect &area, bool (*pred)(QRgb))
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += pred(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// Single precision, out of the optimiser's reach (see the view).
double single(double v)
{
    volatile float f = float(v);
    return f;
}

const QRgb Background = qRgb(25, 25, 25);
// Where the value text's baseline starts: 22 Hz, -22 dB.
const QRect InfoTextArea(38, 330, 300, 24);

} // namespace

class TestCurveDraw : public QObject
{
    Q_OBJECT
private slots:
    void init() { resetModel(); }

    void gridAloneBeforeChannel();
    void flatChannelOnZeroDbRow();
    void bypassText();
    void bypassTextSameEveryTime();
    void bypassBeforeFirstCurveShowsGrid();
    void bandAreaStippledAndBypassed();
    void totalCurveClippedToPlot();
    void pointsPlaced();
    void qHandlesByEqMode_data();
    void qHandlesByEqMode();
    void valueText_data();
    void valueText();
    void resizeClearsSelection();
    void changesMatchFreshLoad();
    void unchangedPointDoesNothing_data();
    void unchangedPointDoesNothing();
    void pointLabelsAsDrawText_data();
    void pointLabelsAsDrawText();
};

void TestCurveDraw::gridAloneBeforeChannel()
{
    CurveProbe w;
    showCurveAt(w);
    QVERIFY(!w.gridPixmap.isNull());
    const QImage img = picture(w);
    QCOMPARE(img, w.gridPixmap.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(img.pixel(2, 200), Background);
    QCOMPARE(img.pixel(500, 145), Background); // between the 0 dB and -3 dB lines
    // A 0.8 px line on a whole pixel row shares it with the row above: the
    // white 0 dB line is brighter than the faint -3 dB line.
    auto rows = [&img](int x, int y) { return qRed(img.pixel(x, y - 1)) + qRed(img.pixel(x, y)); };
    QVERIFY(rows(500, 130) > rows(500, 160) + 60);
    QVERIFY(rows(500, 160) > 2 * 25 + 20);
    QCOMPARE(rows(500, 145), 2 * 25);
    QVERIFY(qRed(img.pixel(829, 200)) + qRed(img.pixel(830, 200)) > 2 * 25 + 100); // the 20 kHz line
    QCOMPARE(countPixels(img, img.rect(), isGreen), 0);
}

void TestCurveDraw::flatChannelOnZeroDbRow()
{
    CurveProbe w;
    showCurveAt(w);
    w.setParam(flatChannel(), 31);
    const QImage img = picture(w);
    QCOMPARE(img.pixel(2, 200), Background);
    // Between the points of bands 18 (1000 Hz) and 19 (1250 Hz) the line is clear to see.
    for (int y : {129, 130})
        QVERIFY2(isGreen(img.pixel(496, y)), qPrintable(QString::number(img.pixel(496, y), 16)));
    QVERIFY(!isGreen(img.pixel(496, 126)));
    QVERIFY(!isGreen(img.pixel(496, 134)));
    // No area: the bands are flat.
    QCOMPARE(img.pixel(496, 150), Background);
}

void TestCurveDraw::bypassText()
{
    CurveProbe w;
    showCurveAt(w);
    w.setParam(flatChannel(), 31);
    const QImage off = picture(w);
    w.setBypass(127);
    const QImage on = picture(w);
    const QRect plot(30, 10, 800, 360);
    int changed = 0;
    for (int y = 0; y < on.height(); ++y) {
        for (int x = 0; x < on.width(); ++x) {
            if (on.pixel(x, y) == off.pixel(x, y))
                continue;
            QVERIFY2(plot.contains(x, y), "the text stays in the plot");
            ++changed;
        }
    }
    QVERIFY2(changed > 5000, qPrintable(QString::number(changed))); // large, translucent letters
    w.setBypass(0);
    QCOMPARE(picture(w), off);
}

// "EQ BYPASS" comes out the same in every whole drawing at one size, also
// after the value text has been drawn in the same typeface.
void TestCurveDraw::bypassTextSameEveryTime()
{
    ChannelRecord r = flatChannel();
    r.EqByPassFlag = 127;
    CurveProbe w;
    w.setClippedDrawing(false);
    showCurveAt(w, 1111, 333);
    w.setParam(r, 31);
    const QImage first = picture(w);
    w.selectBand(17);
    w.setParam(r, 31);
    QCOMPARE(picture(w), first);
}

void TestCurveDraw::bypassBeforeFirstCurveShowsGrid()
{
    CurveProbe w;
    showCurveAt(w);
    const QImage grid = picture(w);
    w.setBypass(127);
    const QImage on = picture(w);
    QVERIFY(on != grid);
    QCOMPARE(on.pixel(2, 200), Background);
    QCOMPARE(on.pixel(30, 130), grid.pixel(30, 130));
    w.setBypass(0);
    QCOMPARE(picture(w), grid);
}

// Band 18 at +12 dB, Q 1 covers 0 dB .. +12 dB around 1 kHz with a stipple.
void TestCurveDraw::bandAreaStippledAndBypassed()
{
    ChannelRecord r = flatChannel();
    r.BandGain[17] = 240;
    CurveProbe w;
    showCurveAt(w);
    w.setParam(r, 31);
    const QRect inside(445, 80, 10, 10); // left of the band's point, under its curve
    const QImage img = picture(w);
    int tinted = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            tinted += img.pixel(x, y) != Background ? 1 : 0;
    const int total = inside.width() * inside.height();
    QVERIFY2(tinted > total / 4 && tinted < total, qPrintable(QString::number(tinted))); // stipple, not solid
    QCOMPARE(img.pixel(450, 20), Background);                                            // above the band's curve

    w.setBandBypass(17, 127);
    const QImage bypassed = picture(w);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            QCOMPARE(bypassed.pixel(x, y), Background);
    QVERIFY(w.pointMap.contains(17)); // the point stays
    w.setBandBypass(17, 0);
    QCOMPARE(picture(w), img);
}

void TestCurveDraw::totalCurveClippedToPlot()
{
    ChannelRecord r = flatChannel();
    r.HCutFreq = hzToCode(100);
    r.HCutType = 3;
    r.HCutSlope = 4;
    CurveProbe w;
    showCurveAt(w);
    w.setParam(r, 0);
    const QImage img = picture(w);
    QVERIFY(countPixels(img, QRect(31, 120, 150, 20), isGreen) > 0);   // the curve near 0 dB
    QCOMPARE(countPixels(img, QRect(0, 372, 845, 23), isGreen), 0);    // never below the plot
    QVERIFY(countPixels(img, QRect(250, 140, 200, 228), isGreen) > 0); // falling through the plot
}

void TestCurveDraw::pointsPlaced()
{
    ChannelRecord r = flatChannel();
    r.BandGain[3] = 60;
    r.BandPass[3] = 127;
    r.LCutFreq = hzToCode(80);
    r.HCutFreq = hzToCode(5000);
    CurveProbe w;
    showCurveAt(w);
    w.setParam(r, 15);
    QCOMPARE(w.pointMap.size(), 17);
    QCOMPARE(w.pointMap.value(3), QPointF(single(w.xOfFrequency(40)), single(w.yOfLevel(-6)))); // own gain, bypassed
    QCOMPARE(w.pointMap.value(100), QPointF(w.xOfFrequency(80), 250));
    QCOMPARE(w.pointMap.value(200), QPointF(w.xOfFrequency(5000), 250));
    const QImage img = picture(w);
    QVERIFY(qRed(img.pixel(int(w.xOfFrequency(80)), 250)) > 200);
    QVERIFY(isGreen(img.pixel(int(w.xOfFrequency(5000)) + 6, 250)));
}

void TestCurveDraw::qHandlesByEqMode_data()
{
    QTest::addColumn<int>("eqMode");
    QTest::addColumn<bool>("arrows");
    QTest::newRow("before state read") << 0 << true;
    QTest::newRow("parametric") << 1 << true;
    QTest::newRow("graphic") << 2 << false;
}

void TestCurveDraw::qHandlesByEqMode()
{
    QFETCH(int, eqMode);
    QFETCH(bool, arrows);
    AllData::EqModeValue = eqMode;
    ChannelRecord r = flatChannel();
    r.BandQ[17] = 3; // Q 0.3: h = 88.5
    CurveProbe w;
    showCurveAt(w);
    w.setParam(r, 31);
    w.selectBand(17);
    const QImage img = picture(w);
    const QPointF p = w.pointMap.value(17);
    QVERIFY(isGreen(img.pixel(int(p.x()) + 11, int(p.y())))); // the selection ring
    auto yellow = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 80; };
    const int n = countPixels(img, QRect(int(p.x()) - 125, int(p.y()) - 12, 250, 24), yellow);
    QCOMPARE(n > 0, arrows);
    if (arrows) {
        QCOMPARE(w.leftHandleRect, QRectF(p.x() - 88.5 - 32, p.y() - 10, 32, 20));
        QCOMPARE(w.rightHandleRect, QRectF(p.x() + 88.5, p.y() - 10, 32, 20));
        QVERIFY(qRed(img.pixel(int(p.x() + 88.5 + 10), int(p.y()))) > 200); // red fill
    } else {
        QVERIFY(w.leftHandleRect.isNull());
    }
}

void TestCurveDraw::valueText_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("band") << 5 << 472 << "F:1001  G:-3.5  Q:4.3";
    QTest::newRow("high-pass") << 100 << 0 << "F:20";
    QTest::newRow("low-pass") << 200 << 2855 << "F:20000";
}

void TestCurveDraw::valueText()
{
    QFETCH(int, id);
    QFETCH(int, code);
    QFETCH(QString, text);
    ChannelRecord r = flatChannel();
    r.LCutFreq = 40;
    r.HCutFreq = 1000;
    CurveProbe w;
    showCurveAt(w);
    w.setParam(r, 31);
    QCOMPARE(w.selectedId, -1);
    QCOMPARE(w.infoText(), QString());
    QCOMPARE(countPixels(picture(w), InfoTextArea, isOrange), 0);

    w.setPoint(id, code, 43, 85);
    QCOMPARE(w.selectedId, id);
    QCOMPARE(w.infoText(), text);
    QVERIFY(countPixels(picture(w), InfoTextArea, isOrange) > 20);

    // The bypass text hides the value text until the next change.
    w.setBypass(127);
    QCOMPARE(countPixels(picture(w), InfoTextArea, isOrange), 0);
    w.setBypass(0);
    QCOMPARE(countPixels(picture(w), InfoTextArea, isOrange), 0);
    w.redraw();
    QVERIFY(countPixels(picture(w), InfoTextArea, isOrange) > 20);
}

void TestCurveDraw::resizeClearsSelection()
{
    ChannelRecord r = flatChannel();
    r.BandGain[10] = 200;
    CurveProbe w;
    showCurveAt(w);
    w.setParam(r, 31);
    w.selectBand(10);
    QCOMPARE(w.selectedId, 10);
    showCurveAt(w, 1000, 280);
    QCOMPARE(w.selectedId, -1);
    QCOMPARE(w.displayPixmap.size(), QSize(1000, 280));
    QCOMPARE(w.pointMap.value(10), QPointF(single(w.xOfFrequency(200)), single(w.yOfLevel(8))));
    // The area follows the new size: it peaks at the band's +8 dB.
    const QImage img = picture(w);
    const int x = int(w.xOfFrequency(200)) - 16;
    auto tinted = [](QRgb c) { return c != Background; };
    QVERIFY(countPixels(img, QRect(x, int(w.yOfLevel(2)), 4, 4), tinted) > 0);
    QCOMPARE(countPixels(img, QRect(x, int(w.yOfLevel(11)), 4, 4), tinted), 0);
}

// Changing bands one at a time gives the same picture as loading the changed
// channel afresh and selecting the last band changed.
void TestCurveDraw::changesMatchFreshLoad()
{
    ChannelRecord r = flatChannel();
    r.BandGain[4] = 170;
    r.BandGain[9] = 80;
    CurveProbe w;
    showCurveAt(w);
    w.setParam(r, 31);
    auto fresh = [&r](int selected) {
        CurveProbe v;
        showCurveAt(v);
        v.setParam(r, 31);
        v.selectBand(selected);
        return picture(v);
    };
    struct Step
    {
        int band, code, q, gain, pass;
    };
    const Step steps[] = {
        {9, 200, 20, 200, 0}, {9, 210, 20, 60, 0}, {4, 90, 7, 230, 0}, {9, 210, 20, 60, 127}, {4, 95, 7, 10, 0},
    };
    for (const Step &s : steps) {
        if (s.pass != r.BandPass[s.band]) {
            r.BandPass[s.band] = uint8_t(s.pass);
            w.setBandBypass(s.band, s.pass);
            w.selectBand(s.band);
        } else {
            r.BandFreq[s.band] = s.code;
            r.BandQ[s.band] = uint8_t(s.q);
            r.BandGain[s.band] = uint8_t(s.gain);
            w.setPoint(s.band, s.code, s.q, s.gain);
        }
        QCOMPARE(w.selectedId, s.band);
        QVERIFY2(picture(w) == fresh(s.band), qPrintable(QString("after band %1").arg(s.band)));
    }
}

// setPoint with the values the view already holds neither selects nor draws;
// a changed value selects the point and draws.
void TestCurveDraw::unchangedPointDoesNothing_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("q");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("newCode");
    QTest::newRow("band") << 3 << int(hzToCode(InitialBandFreqs[3])) << 10 << 120 << 300;
    QTest::newRow("high-pass") << 100 << 0 << 0 << 0 << 40;
    QTest::newRow("low-pass") << 200 << 2855 << 0 << 0 << 2000;
}

void TestCurveDraw::unchangedPointDoesNothing()
{
    QFETCH(int, id);
    QFETCH(int, code);
    QFETCH(int, q);
    QFETCH(int, gain);
    QFETCH(int, newCode);
    CurveProbe w;
    showCurveAt(w);
    w.setParam(flatChannel(), 31);
    w.selectBand(7);
    const qint64 picture = w.displayPixmap.cacheKey();
    w.setPoint(id, code, q, gain);
    QCOMPARE(w.selectedId, 7);
    QCOMPARE(w.displayPixmap.cacheKey(), picture);
    w.setPoint(id, newCode, q, gain);
    QCOMPARE(w.selectedId, id);
    QVERIFY(w.displayPixmap.cacheKey() != picture);
}

// The band numbers come from layouts made once; they must be the pixels of
// drawText centring the number in the point's square, also where a large
// font no longer fits the square and is clipped to it.
void TestCurveDraw::pointLabelsAsDrawText_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::newRow("the points' font") << 10;
    QTest::newRow("clipped to the square") << 30;
}

void TestCurveDraw::pointLabelsAsDrawText()
{
    QFETCH(int, pointSize);
    const QFont font(QStringLiteral("Norasi"), pointSize, 63);
    CurveProbe w;
    QPixmap want(1000, 60);
    want.fill(Background);
    QPixmap got = want.copy();
    auto square = [](int band) { return QRectF(10 + band * 31.37, 20.25 + (band % 4) * 0.3, 18, 18); };
    {
        QPainter p(&want);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font);
        p.setPen(Qt::white);
        for (int band = 0; band < CTouchViewPEQ::MaxBands; ++band)
            p.drawText(square(band), Qt::AlignCenter, QString::number(band + 1));
    }
    {
        QPainter p(&got);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font);
        p.setPen(Qt::white);
        for (int pass = 0; pass < 2; ++pass) { // the second pass draws from the kept layouts
            if (pass == 1)
                p.fillRect(got.rect(), Background);
            for (int band = 0; band < CTouchViewPEQ::MaxBands; ++band)
                w.drawPointLabel(p, band, square(band));
        }
    }
    QCOMPARE(got.toImage(), want.toImage());
}

QTEST_MAIN(TestCurveDraw)
#include "tst_curvedraw.moc"
