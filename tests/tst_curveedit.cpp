// Pointer editing on the response curve: presses, drags and clicks sent as
// mouse events, the values reported, the selection, and the picture of a
// drag against a whole drawing of the same state.
#include "alldata.h"
#include "ctouchviewpeq.h"
#include "curveprobe.h"
#include "modelreset.h"
#include "mouseevents.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

class Probe : public CurveProbe
{
public:
    // The picture a whole drawing gives for the current state; the view's
    // own pictures are put back afterwards.
    QImage whole()
    {
        const QImage display = displayPixmap.copy();
        const QImage snapshot = snapshotPixmap.copy();
        clippedDrawing = false;
        recompute();
        const QImage picture = displayPixmap.copy();
        clippedDrawing = true;
        displayPixmap = display;
        snapshotPixmap = snapshot;
        return picture;
    }

    // The pixels the "EQ BYPASS" text touches, and one around: Qt's
    // antialiasing of that large text varies by a few grey levels from one
    // drawing to the next, whole or not, so pictures are compared outside it.
    QImage bypassTextMask()
    {
        QImage text(size(), QImage::Format_RGB32);
        text.fill(Qt::black);
        {
            QPainter p(&text);
            p.setRenderHint(QPainter::Antialiasing);
            drawBypassText(p);
        }
        QImage mask(size(), QImage::Format_Grayscale8);
        mask.fill(0);
        for (int y = 0; y < text.height(); ++y)
            for (int x = 0; x < text.width(); ++x)
                if (qRed(text.pixel(x, y)) != 0)
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (mask.valid(x + dx, y + dy))
                                mask.scanLine(y + dy)[x + dx] = 255;
        return mask;
    }
};

// The first pixel where a and b differ outside the mask (null when there is none).
QPoint firstDifference(const QImage &a, const QImage &b, const QImage &mask = QImage())
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && (mask.isNull() || mask.constScanLine(y)[x] == 0))
                return QPoint(x, y);
    return QPoint(-1, -1);
}

// A flat channel with its crossovers at 100 Hz and 10 kHz.
ChannelRecord flatCutChannel()
{
    ChannelRecord r = flatChannel();
    r.LCutFreq = hzToCode(100);
    r.HCutFreq = hzToCode(10000);
    return r;
}

// The reports as "id:code:q:gain" joined by spaces.
QString reports(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << QStringLiteral("%1:%2:%3:%4")
                   .arg(args[0].toInt())
                   .arg(args[1].toInt())
                   .arg(args[2].toInt())
                   .arg(args[3].toInt());
    return out.join(' ');
}

QPoint pointOf(Probe &w, int id)
{
    return w.pointMap.value(id).toPoint();
}

} // namespace

class TestCurveEdit : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        resetModel();
        AllData::EqModeValue = 1;
    }

    void drags_data();
    void drags();
    void pressOnEmptySpaceClearsSelection();
    void clicksCycleNearPoints();
    void formerHandleBoxSelectsPointUnderIt_data();
    void formerHandleBoxSelectsPointUnderIt();
    void bandsBeyondCountNameNoPoint();
    void tinyPlotIgnoresMoves();
    void clippedDragMatchesWholeDrawing_data();
    void clippedDragMatchesWholeDrawing();
};

// Each row: the EQ mode, the point pressed, a Q and a gain byte for band 17
// (1000 Hz, at x 483), and a script of steps relative to the point:
// "p" press, "m" move with the left button held, "r" release, "P"/"M" the
// same with the right button; the reports as "id:code:q:gain".
void TestCurveEdit::drags_data()
{
    QTest::addColumn<int>("eqMode");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("qByte");
    QTest::addColumn<int>("gainByte");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    const QString edges = "p0,0 m-600,-600 m1500,1500";
    QTest::newRow("mode 0 past the edges") << 0 << 17 << 10 << 120 << edges << "17:0:10:240 17:2855:10:0";
    QTest::newRow("mode 1 past the edges") << 1 << 17 << 10 << 120 << edges << "17:0:10:240 17:2855:10:0";
    QTest::newRow("mode 2 only in gain") << 2 << 17 << 10 << 120 << edges << "17:471:10:240 17:471:10:0";
    // +3.5 dB: 35 px up; the Q byte 7 comes back as 7.
    QTest::newRow("odd Q byte kept") << 1 << 17 << 7 << 120 << "p0,0 m-600,-35"
                                     << "17:0:7:155";
    // Q 3.0: the handles start 75 px out; 10 px outwards lowers Q by 1.
    QTest::newRow("odd gain byte kept") << 1 << 17 << 30 << 123 << "p0,0 r0,0 p91,0 m101,0"
                                        << "17:471:20:123";
    QTest::newRow("left handle outwards") << 1 << 17 << 30 << 120 << "p0,0 r0,0 p-91,0 m-101,0"
                                          << "17:471:20:120";
    QTest::newRow("right handle, Q floor") << 1 << 17 << 30 << 120 << "p0,0 r0,0 p91,0 m400,0"
                                           << "17:471:3:120";
    QTest::newRow("left handle inwards, Q ceiling") << 1 << 17 << 30 << 120 << "p0,0 r0,0 p-91,0 m300,0"
                                                    << "17:471:150:120";
    QTest::newRow("right button, mode 0") << 0 << 17 << 10 << 120 << "P0,0 M10,5"
                                          << "17:471:15:120";
    QTest::newRow("right button, mode 0, Q ceiling") << 0 << 17 << 10 << 120 << "P0,0 M400,0"
                                                     << "17:471:150:120";
    QTest::newRow("right button, mode 1") << 1 << 17 << 10 << 120 << "P0,0 M10,0 M20,0"
                                          << "";
    // Each move counts from the last one: up to Q 1.5, then down to the floor.
    QTest::newRow("right button, mode 2") << 2 << 17 << 10 << 120 << "P0,0 M10,4 M-30,0"
                                          << "17:471:15:120 17:471:3:120";
    // The filter points move only sideways; past the edge they report once.
    QTest::newRow("high-pass left of the plot") << 1 << 100 << 10 << 120 << "p0,0 m-300,-50 m-310,0 m-320,30"
                                                << "100:0:0:0";
    QTest::newRow("low-pass right of the plot") << 1 << 200 << 10 << 120 << "p0,0 m400,0 m410,0"
                                                << "200:2855:0:0";
    QTest::newRow("right button on a filter point") << 0 << 100 << 10 << 120 << "P0,0 M10,0"
                                                    << "100:80:0:0";
}

void TestCurveEdit::drags()
{
    QFETCH(int, eqMode);
    QFETCH(int, id);
    QFETCH(int, qByte);
    QFETCH(int, gainByte);
    QFETCH(QString, script);
    QFETCH(QString, expected);
    setModelDefaults();
    AllData::EqModeValue = eqMode;
    ChannelRecord before[AllData::ChannelCount];
    std::memcpy(before, AllData::ChOUT, sizeof before);

    ChannelRecord r = flatCutChannel();
    r.BandQ[17] = uint8_t(qByte);
    r.BandGain[17] = uint8_t(gainByte);
    Probe w;
    showCurveAt(w);
    w.setParam(r, 31);
    const QPoint at = pointOf(w, id);
    QSignalSpy spy(&w, &CTouchViewPEQ::sigDataChange);
    for (const QString &step : script.split(' ')) {
        const QStringList xy = step.mid(1).split(',');
        const QPoint p = at + QPoint(xy[0].toInt(), xy[1].toInt());
        switch (step.at(0).toLatin1()) {
        case 'p':
            pressAt(&w, p);
            break;
        case 'P':
            pressAt(&w, p, Qt::RightButton);
            break;
        case 'm':
            moveTo(&w, p);
            break;
        case 'M':
            moveTo(&w, p, Qt::RightButton);
            break;
        case 'r':
            releaseAt(&w, p);
            break;
        }
    }
    QCOMPARE(reports(spy), expected);
    QCOMPARE(w.selectedId, id);
    // The view reports; it never writes the model.
    QVERIFY(std::memcmp(before, AllData::ChOUT, sizeof before) == 0);
}

void TestCurveEdit::pressOnEmptySpaceClearsSelection()
{
    Probe w;
    showCurveAt(w);
    w.setParam(flatCutChannel(), 31);
    clickAt(&w, pointOf(w, 17));
    QCOMPARE(w.selectedId, 17);
    QVERIFY(!w.infoText().isEmpty());
    QSignalSpy spy(&w, &CTouchViewPEQ::sigDataChange);
    pressAt(&w, QPoint(700, 60));
    QCOMPARE(w.selectedId, -1);
    QCOMPARE(w.infoText(), QString());
    moveTo(&w, QPoint(650, 80));
    moveTo(&w, QPoint(600, 100));
    releaseAt(&w, QPoint(600, 100));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(w.whole(), w.displayPixmap); // no value text, no selection ring
}

// Bands 4 and 5 (50 and 53 Hz) lie 7 px apart: one press finds both.
void TestCurveEdit::clicksCycleNearPoints()
{
    ChannelRecord r = flatCutChannel();
    r.BandFreq[5] = hzToCode(53);
    Probe w;
    showCurveAt(w);
    w.setParam(r, 31);
    const QPoint at = pointOf(w, 4);
    QVERIFY(qAbs(pointOf(w, 5).x() - at.x()) < 9);
    QList<int> picked;
    for (int n = 0; n < 4; ++n) {
        clickAt(&w, at);
        picked << w.selectedId;
    }
    QCOMPARE(picked, QList<int>({5, 4, 5, 4}));
    // A press and release with a move between does not cycle.
    pressAt(&w, at);
    moveTo(&w, at);
    releaseAt(&w, at);
    QCOMPARE(w.selectedId, 4);
}

// Band 17 selected with Q 1 draws its right handle over band 21's point.
// With another point selected, or in the graphic mode, no handle is drawn
// there, and a press on band 21 selects it.
void TestCurveEdit::formerHandleBoxSelectsPointUnderIt_data()
{
    QTest::addColumn<int>("eqMode");
    QTest::addColumn<bool>("selectFilter");
    QTest::addColumn<int>("code"); // reported after a move up and far left
    QTest::newRow("filter point selected") << 1 << true << 0;
    QTest::newRow("graphic mode") << 2 << false << int(hzToCode(InitialBandFreqs[21]));
}

void TestCurveEdit::formerHandleBoxSelectsPointUnderIt()
{
    QFETCH(int, eqMode);
    QFETCH(bool, selectFilter);
    QFETCH(int, code);
    Probe w;
    showCurveAt(w);
    w.setParam(flatCutChannel(), 31);
    clickAt(&w, pointOf(w, 17));
    QCOMPARE(w.selectedId, 17);
    AllData::EqModeValue = eqMode;
    if (selectFilter)
        clickAt(&w, pointOf(w, 100));
    else
        w.redraw();
    QSignalSpy spy(&w, &CTouchViewPEQ::sigDataChange);
    const QPoint band21 = pointOf(w, 21);
    pressAt(&w, band21);
    QCOMPARE(w.selectedId, 21);
    moveTo(&w, QPoint(-600, band21.y() - 20));
    QCOMPARE(reports(spy), QStringLiteral("21:%1:10:140").arg(code));
}

// A band id at or above the channel's band count names no point.
void TestCurveEdit::bandsBeyondCountNameNoPoint()
{
    Probe w;
    showCurveAt(w);
    w.setParam(flatCutChannel(), 15);
    w.selectBand(3);
    w.setPoint(20, 900, 40, 200);
    QCOMPARE(w.selectedId, 3);
    QVERIFY(!w.pointMap.contains(20));
    w.selectBand(20);
    QCOMPARE(w.selectedId, 3);
    QCOMPARE(w.whole(), w.displayPixmap);
}

// With no room for the plot there is no scale: a drag changes and reports nothing.
void TestCurveEdit::tinyPlotIgnoresMoves()
{
    Probe w;
    showCurveAt(w, 45, 35);
    w.setParam(flatCutChannel(), 31);
    w.selectBand(4);
    QCOMPARE(w.selectedId, 4);
    QSignalSpy spy(&w, &CTouchViewPEQ::sigDataChange);
    moveTo(&w, QPoint(20, 30));
    QCOMPARE(spy.count(), 0);
}

// The picture drawn tile by tile during and after drags (a band crossing
// the others, its Q handle, a filter point, the graphic mode) is the whole
// drawing's to the last bit (with the EQ bypass on, outside its text), and
// the tiles repainted hold every change.
void TestCurveEdit::clippedDragMatchesWholeDrawing_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("main window's chart") << QSize(1000, 280);
    QTest::newRow("845 x 395") << QSize(845, 395);
}

void TestCurveEdit::clippedDragMatchesWholeDrawing()
{
    QFETCH(QSize, size);
    Probe w;
    showCurveAt(w, size.width(), size.height());
    w.setParam(busyChannel(), 31);
    QImage mask; // set while the bypass text is shown
    auto check = [&w, &mask](const QImage &before, const QString &what) {
        const QPoint at = firstDifference(w.displayPixmap, w.whole(), mask);
        QVERIFY2(at.x() < 0, qPrintable(QString("%1: differs at (%2, %3)").arg(what).arg(at.x()).arg(at.y())));
        const QRegion changed = w.changedRegion;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                if (before.pixel(x, y) != w.displayPixmap.pixel(x, y) && !changed.contains(QPoint(x, y)))
                    QFAIL(qPrintable(
                        QString("%1: (%2, %3) changed outside the repainted tiles").arg(what).arg(x).arg(y)));
    };
    auto drag = [&](const QString &what, const QPoint &from, int steps, Qt::MouseButtons held,
                    const std::function<QPoint(int)> &at) {
        QImage before = w.displayPixmap.copy();
        pressAt(&w, from, held == Qt::RightButton ? Qt::RightButton : Qt::LeftButton);
        check(before, what + " press");
        for (int n = 1; n <= steps && !QTest::currentTestFailed(); ++n) {
            before = w.displayPixmap.copy();
            moveTo(&w, at(n), held);
            check(before, QStringLiteral("%1 move %2").arg(what).arg(n));
        }
        before = w.displayPixmap.copy();
        releaseAt(&w, at(steps), held == Qt::RightButton ? Qt::RightButton : Qt::LeftButton);
        check(before, what + " release");
    };
    const int W = size.width(), H = size.height();
    const QPoint band12 = pointOf(w, 12);
    // Stops at the first failing drag.
    auto failed = [] { return QTest::currentTestFailed(); };
    drag("band", band12, 40, Qt::LeftButton, [&](int n) {
        return QPoint(int(W / 2 + W * 0.42 * std::sin(n * 0.09)), int(H * 0.45 + H * 0.38 * std::sin(n * 0.23)));
    });
    if (failed())
        return;
    // Band 12 stays selected; its right handle, outwards and back: Q down and up.
    QCOMPARE(w.selectedId, 12);
    const QPoint moved = pointOf(w, 12);
    const QPoint handle = moved + QPoint(int(6 * (15 - (5 + 12 * 13 % 60) / 10.0 / 1.2)) + 16, 0);
    drag("handle", handle, 12, Qt::LeftButton, [&](int n) { return handle + QPoint(n < 7 ? 6 * n : 72 - 6 * n, 0); });
    drag("low-pass", pointOf(w, 200), 12, Qt::LeftButton, [&](int n) { return pointOf(w, 200) - QPoint(15, 0); });
    if (failed())
        return;
    AllData::EqModeValue = 2;
    w.redraw();
    drag("graphic mode", pointOf(w, 20), 12, Qt::LeftButton,
         [&](int n) { return pointOf(w, 20) + QPoint(0, n % 2 ? 9 : -7); });
    if (failed())
        return;
    w.setBypass(127);
    mask = w.bypassTextMask();
    drag("bypass", pointOf(w, 25), 8, Qt::LeftButton,
         [&](int n) { return pointOf(w, 25) + QPoint(3, n % 2 ? 9 : -7); });
}

QTEST_MAIN(TestCurveEdit)
#include "tst_curveedit.moc"
