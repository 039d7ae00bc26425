// Pointer editing on the response curve: presses, drags and clicks sent as
// mouse events, the values reported, the selection, and the picture drawn
// by tiles against a whole drawing of the same operations.
#include "alldata.h"
#include "ctouchviewpeq.h"
#include "curveprobe.h"
#include "modelreset.h"
#include "mouseevents.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

namespace {

class Probe : public CurveProbe
{
public:
    // The region the paint events since the last call have covered.
    QRegion takePainted() { return std::exchange(painted, QRegion()); }

    // The picture a whole drawing gives for the current state; the view's
    // own pictures are put back afterwards.
    QImage whole()
    {
        const QImage display = displayPixmap.copy();
        const QImage snapshot = snapshotPixmap.copy();
        setClippedDrawing(false);
        recompute();
        const QImage picture = displayPixmap.copy();
        setClippedDrawing(true);
        displayPixmap = display;
        snapshotPixmap = snapshot;
        return picture;
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        painted += event->region();
        CurveProbe::paintEvent(event);
    }

private:
    QRegion painted;
};

// The first pixel where a and b differ outside the mask (null when there is none).
QPoint firstDifference(const QImage &a, const QImage &b, const QImage &mask = QImage())
{
    const size_t bytes = size_t(a.width()) * 4;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        if (std::memcmp(pa, pb, bytes) == 0)
            continue;
        for (int x = 0; x < a.width(); ++x)
            if (pa[x] != pb[x] && (mask.isNull() || mask.constScanLine(y)[x] == 0))
                return QPoint(x, y);
    }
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
    void tileDrawingMatchesWhole_data();
    void tileDrawingMatchesWhole();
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

namespace {

// Two curves fed the same operations: one draws by tiles where pixels can
// change, keeping its layers from one operation to the next, the other
// draws the whole picture every time.
class TwinCurves
{
public:
    TwinCurves()
    {
        whole.setClippedDrawing(false);
        resize(1000, 280, QStringLiteral("size 1000 280"));
    }

    // Runs one operation of a script on both curves (see tileDrawingMatchesWhole_data);
    // `where` heads the messages of a failure.
    void run(const QString &step, const QString &where = QString())
    {
        const QString op = where + step;
        const QStringList w = step.split(' ', Qt::SkipEmptyParts);
        const QString &name = w.at(0);
        auto arg = [&w](int i) { return w.at(i).toInt(); };
        if (name == "size") {
            resize(arg(1), arg(2), op);
        } else if (name == "load") {
            ChannelRecord r = w.at(1).startsWith("busy")   ? busyChannel()
                              : w.at(1).startsWith("rand") ? randomChannel(quint32(w.at(2).toUInt()))
                                                           : flatChannel();
            if (w.at(1).endsWith("15"))
                r.BandCount = 15;
            both([&](Probe &c) { c.setParam(r, r.BandCount); }, op);
        } else if (name == "mode") {
            AllData::EqModeValue = arg(1);
            both([](Probe &c) { c.redraw(); }, op);
        } else if (name == "bypass") {
            both([&](Probe &c) { c.setBypass(arg(1)); }, op);
        } else if (name == "point") {
            both([&](Probe &c) { c.setPoint(arg(1), arg(2), arg(3), arg(4)); }, op);
        } else if (name == "pass") {
            both([&](Probe &c) { c.setBandBypass(arg(1), arg(2)); }, op);
        } else if (name == "select") {
            both([&](Probe &c) { c.selectBand(arg(1)); }, op);
        } else if (name == "cross") {
            both([&](Probe &c) { c.setCrossover(arg(1), arg(2), arg(3)); }, op);
        } else if (name == "press" || name == "rpress" || name == "handle" || name == "pressat") {
            button = name == "rpress" ? Qt::RightButton : Qt::LeftButton;
            if (name == "handle") {
                const QRectF box = w.at(1) == "L" ? tiled.leftHandleRect : tiled.rightHandleRect;
                pressed = box.center().toPoint();
            } else if (name == "pressat") {
                pressed = QPoint(arg(1), arg(2));
            } else {
                pressed = tiled.pointMap.value(arg(1)).toPoint();
            }
            at = pressed;
            both([this](Probe &c) { pressAt(&c, pressed, button); }, op);
        } else if (name == "moves") {
            const int count = arg(2);
            for (int n = 1; n <= count && !QTest::currentTestFailed(); ++n) {
                at = along(w.at(1), n, count);
                both([this](Probe &c) { moveTo(&c, at, button); }, QStringLiteral("%1, move %2").arg(op).arg(n));
            }
        } else if (name == "by") {
            at += QPoint(arg(1), arg(2));
            both([this](Probe &c) { moveTo(&c, at, button); }, op);
        } else if (name == "release") {
            both([this](Probe &c) { releaseAt(&c, at, button); }, op);
        } else {
            QFAIL(qPrintable("unknown operation " + op));
        }
    }

private:
    void resize(int width, int height, const QString &what)
    {
        for (Probe *c : {&tiled, &whole})
            showCurveAt(*c, width, height);
        compare(what);
    }

    // The pointer's place at move n of a path of `count` moves, relative to
    // the press or across the plot.
    QPoint along(const QString &path, int n, int count) const
    {
        const double W = tiled.width(), H = tiled.height();
        if (path == "sweep") // across the plot, over the other bands
            return QPoint(int(W / 2 + W * 0.42 * std::sin(n * 0.09)), int(H * 0.45 + H * 0.38 * std::sin(n * 0.23)));
        if (path == "edges") // beyond every edge of the widget
            return QPoint(int(W / 2 + W * 0.7 * std::sin(n * 0.15)), int(H / 2 + H * 0.7 * std::cos(n * 0.11)));
        if (path == "wiggle")
            return pressed + QPoint(3 * (n % 5) - 6, n % 2 ? 9 : -7);
        if (path == "outback")
            return pressed + QPoint(n <= count / 2 ? 6 * n : 6 * (count - n), 0);
        if (path == "creep")
            return pressed - QPoint(n, 0);
        if (path == "left")
            return pressed - QPoint(15 * n, n % 3);
        if (path == "right")
            return pressed + QPoint(15 * n, n % 3);
        qWarning() << "unknown path" << path;
        return pressed;
    }

    void both(const std::function<void(Probe &)> &f, const QString &what)
    {
        const QImage before = tiled.displayPixmap.copy();
        tiled.takePainted();
        f(tiled);
        f(whole);
        compare(what);
        // Every pixel that changed reaches the screen: the tiled curve paints
        // a region that holds it, at once or at the next round of events.
        QCoreApplication::processEvents();
        const QRegion painted = tiled.takePainted();
        if (!QTest::currentTestFailed() && before.size() == tiled.displayPixmap.size()) {
            QImage inPainted(before.size(), QImage::Format_Grayscale8);
            inPainted.fill(0);
            {
                QPainter p(&inPainted);
                p.setClipRegion(painted);
                p.fillRect(inPainted.rect(), Qt::white);
            }
            const QPoint d = firstDifference(before, tiled.displayPixmap, inPainted);
            if (d.x() >= 0)
                QFAIL(qPrintable(
                    QString("%1: (%2, %3) changed outside the painted region").arg(what).arg(d.x()).arg(d.y())));
        }
    }

    // The two pictures are equal to the bit.
    void compare(const QString &what)
    {
        QVERIFY2(tiled.pointMap == whole.pointMap && tiled.selectedId == whole.selectedId,
                 qPrintable(what + ": the points part"));
        const QImage &a = tiled.displayPixmap, &b = whole.displayPixmap;
        if (a == b)
            return;
        QVERIFY2(a.size() == b.size(), qPrintable(what + ": the pictures' sizes part"));
        const QPoint d = firstDifference(a, b);
        if (d.x() >= 0)
            QFAIL(qPrintable(QString("%1: the tiled picture differs at (%2, %3): %4, whole %5")
                                 .arg(what)
                                 .arg(d.x())
                                 .arg(d.y())
                                 .arg(a.pixel(d), 0, 16)
                                 .arg(b.pixel(d), 0, 16)));
    }

    Probe tiled;
    Probe whole;
    QPoint pressed;
    QPoint at;
    Qt::MouseButton button = Qt::LeftButton;
};

// A random script of `steps` steps in the language of
// tileDrawingMatchesWhole_data (an operation or one move of a path each),
// the same for the same seed: loads of random channels (31 and 15 bands),
// EQ modes, the EQ bypass, point and band-bypass edits, selections,
// crossovers, sizes, and presses on points, handles and anywhere, with
// either button, followed by moves (now and then far past the edges) and a
// release.
QStringList randomScript(quint32 seed, int steps)
{
    QRandomGenerator rng(seed);
    auto pick = [&rng](int lowest, int highest) { return lowest + int(rng.bounded(highest - lowest + 1)); };
    QStringList ops;
    int count = 0;
    auto add = [&](const QString &op, int stepsTaken = 1) {
        ops << op;
        count += stepsTaken;
    };
    auto pointId = [&pick] {
        const int r = pick(0, 9);
        return r == 0 ? 100 : r == 1 ? 200 : pick(0, 30);
    };
    auto load = [&] {
        static const char *const kinds[] = {"busy", "flat", "rand", "rand"};
        add(QStringLiteral("load %1%2 %3").arg(kinds[pick(0, 3)]).arg(pick(0, 2) == 0 ? "15" : "").arg(rng.generate()));
    };
    int width = 1000, height = 280;
    load();
    while (count < steps) {
        const int r = pick(0, 99);
        if (r < 3) {
            const bool tiny = pick(0, 5) == 0;
            width = tiny ? pick(1, 80) : pick(200, 1300);
            height = tiny ? pick(1, 60) : pick(100, 500);
            add(QStringLiteral("size %1 %2").arg(width).arg(height));
        } else if (r < 8) {
            load();
        } else if (r < 12) {
            add(QStringLiteral("mode %1").arg(pick(0, 2)));
        } else if (r < 15) {
            add(QStringLiteral("bypass %1").arg(pick(0, 1) * 127));
        } else if (r < 25) {
            const int id = pointId();
            if (id < 100)
                add(QStringLiteral("point %1 %2 %3 %4").arg(id).arg(pick(0, 2855)).arg(pick(3, 150)).arg(pick(0, 240)));
            else
                add(QStringLiteral("point %1 %2 0 0").arg(id).arg(pick(0, 2855)));
        } else if (r < 30) {
            add(QStringLiteral("pass %1 %2").arg(pick(0, 30)).arg(pick(0, 1) * 127));
        } else if (r < 35) {
            add(QStringLiteral("select %1").arg(pick(0, 30)));
        } else if (r < 40) {
            add(QStringLiteral("cross %1 %2 %3").arg(pick(0, 1)).arg(pick(1, 3)).arg(pick(0, 4)));
        } else {
            const int kind = pick(0, 9);
            if (kind < 6)
                add(QStringLiteral("press %1").arg(pointId()));
            else if (kind == 6)
                add(QStringLiteral("rpress %1").arg(pointId()));
            else if (kind < 9)
                add(QStringLiteral("handle %1").arg(kind == 7 ? "L" : "R"));
            else
                add(QStringLiteral("pressat %1 %2").arg(pick(0, width)).arg(pick(0, height)));
            // One of the paths, or steps of a few pixels with now and then a
            // jump; no move makes a click.
            if (pick(0, 2) == 0) {
                static const char *const paths[] = {"sweep", "edges", "wiggle", "outback", "left", "right", "creep"};
                const int moves = pick(1, 60);
                add(QStringLiteral("moves %1 %2").arg(paths[pick(0, 6)]).arg(moves), moves);
            } else {
                for (int n = pick(0, 30); n > 0; --n) {
                    if (pick(0, 14) == 0)
                        add(QStringLiteral("by %1 %2").arg(pick(-900, 900)).arg(pick(-400, 400)));
                    else
                        add(QStringLiteral("by %1 %2").arg(pick(-12, 12)).arg(pick(-12, 12)));
                }
            }
            add(QStringLiteral("release"));
        }
    }
    return ops;
}

} // namespace

// Each row a script of operations, separated by ";":
//   size W H             both curves shown at W x H
//   load KIND [SEED]     setParam with the channel busy, flat or rand (randomChannel(SEED));
//                        KIND15: only its first 15 bands count
//   mode N               EqModeValue = N, then redraw
//   bypass F, point ID CODE Q GAIN, pass BAND BYTE, select BAND, cross FILTER TYPE SLOPE
//                        setBypass, setPoint, setBandBypass, selectBand, setCrossover
//   press ID, rpress ID  left or right button down on the point
//   pressat X Y          left button down at (X, Y)
//   handle L|R           left button down on the selected band's left or right Q handle
//   moves PATH N         N moves with that button held (paths: see TwinCurves::along)
//   by DX DY             one move, DX and DY from the last one
//   release              the button up where the last move went
// After every operation and every move the tiled picture is the whole one's.
// The rows named "seed N" are random scripts (randomScript); more of them
// run by hand with VELMOR_TILE_SEEDS=FIRST-LAST (or one seed) and
// VELMOR_TILE_STEPS=N, the steps of each (250 unless given).
void TestCurveEdit::tileDrawingMatchesWhole_data()
{
    QTest::addColumn<QString>("script");
    const QStringList seeds = qEnvironmentVariable("VELMOR_TILE_SEEDS").split('-', Qt::SkipEmptyParts);
    const int steps =
        qEnvironmentVariableIsSet("VELMOR_TILE_STEPS") ? qEnvironmentVariableIntValue("VELMOR_TILE_STEPS") : 250;
    if (!seeds.isEmpty()) {
        const quint32 first = seeds.first().toUInt(), last = seeds.last().toUInt();
        for (quint32 seed = first; seed >= first && seed <= last; ++seed)
            QTest::addRow("seed %u", seed) << randomScript(seed, steps).join(';');
        return;
    }
    QTest::newRow("band drags over the others")
        << "load busy; press 12; moves sweep 90; release; press 20; moves sweep 40; release;"
           "press 12; moves wiggle 30; release; press 3; moves edges 60; release";
    QTest::newRow("handles and filter points")
        << "load busy; press 12; release; handle R; moves outback 30; release; handle L; moves outback 30; release;"
           "press 200; moves left 40; release; press 100; moves right 40; release; press 100; moves left 10; release;"
           "press 200; moves edges 30; release; press 12; moves sweep 20; release";
    // The second move redraws the low-pass point in two tiles, split where
    // the colours of its gradient come out otherwise when a clip starts the
    // rows there.
    QTest::newRow("filter point split by tiles") << "size 1155 439; load busy; press 200; by -166 0; by -1 0; release";
    QTest::newRow("15 bands, loads and edits between drags")
        << "load busy15; press 5; moves sweep 40; release; load busy; press 5; moves sweep 40; release;"
           "load busy15; pass 3 127; point 7 300 40 200; select 9; press 9; moves wiggle 20; release;"
           "pass 3 0; cross 1 2 1; press 9; moves sweep 30; release; load flat15; press 2; moves sweep 30; release;"
           "load flat; press 20; moves edges 40; release";
    QTest::newRow("EQ modes")
        << "load busy; mode 0; rpress 12; moves outback 30; release; press 12; moves sweep 30; release;"
           "mode 2; press 20; moves wiggle 30; release; rpress 20; moves outback 20; release;"
           "mode 1; press 20; release; handle R; moves outback 20; release; mode 2; press 20; moves sweep 30; release";
    // The value text first drawn after "EQ BYPASS", which stays in part.
    QTest::newRow("EQ bypass")
        << "load busy; bypass 127; press 25; moves sweep 40; release; press 25; release; handle L;"
           "moves outback 20; release; bypass 0; press 25; moves sweep 30; release; bypass 127; point 4 200 30 60;"
           "press 200; moves left 20; release";
    QTest::newRow("resizes")
        << "size 845 395; load busy; press 12; moves sweep 40; release; size 1000 280; press 12; moves sweep 40;"
           "release; size 611 203; press 8; moves sweep 40; release; size 40 30; select 8; size 845 395;"
           "select 12; press 12; moves edges 30; release";
    // Seed 358 splits the low-pass point between tiles as above.
    for (quint32 seed : {1u, 2u, 358u})
        QTest::addRow("seed %u", seed) << randomScript(seed, steps).join(';');
}

void TestCurveEdit::tileDrawingMatchesWhole()
{
    QFETCH(QString, script);
    TwinCurves curves;
    const QStringList ops = script.split(';', Qt::SkipEmptyParts);
    for (int i = 0; i < ops.size(); ++i) {
        curves.run(ops.at(i).trimmed(), QStringLiteral("op %1: ").arg(i));
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_MAIN(TestCurveEdit)
#include "tst_curveedit.moc"
