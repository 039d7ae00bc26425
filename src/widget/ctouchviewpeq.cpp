#include "ctouchviewpeq.h"

#include "alldata.h"
#include "logging.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRadialGradient>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const double Ln10 = 2.302585092994046;
const double Ln20 = 2.995732273553991;
// ln 22 - ln 20: where the value text starts.
const double Ln22Over20 = 0.09531017980432521;

// The curve never divides by a zero Q (a Q byte of 0 can come from a state
// read or a file); below this the display uses this value.
const double MinDisplayQ = 0.3;

double toDb(double magnitude)
{
    return 20.0 * std::log(magnitude) / Ln10;
}

double displayQ(double q)
{
    return q < MinDisplayQ ? MinDisplayQ : q;
}

// Rounds to single precision, as the drawing's positions are. The volatile
// keeps the optimiser from dropping the narrowing (GCC 12 does so when it
// vectorises a pair of them).
double toSingle(double v)
{
    volatile float f = float(v);
    return f;
}

bool isBand(int id)
{
    return id >= 0 && id < CTouchViewPEQ::MaxBands;
}

// The high-pass and low-pass points, drawn as gradient dots.
bool isFilterPoint(int id)
{
    return id == 100 || id == 200;
}

// The gain and Q bytes a band reports, truncated toward zero in double
// precision: a value that came from a byte gives that byte back.
int gainByteOf(double gainDb)
{
    return int(gainDb * 10 + 120);
}

int qByteOf(double q)
{
    return int(q * 10);
}

// The frequency code a point reports: its frequency truncated to whole Hz,
// then to the step below. The value text shows that step's frequency.
int freqCodeOf(double hz)
{
    return hzToCode(int(hz));
}

int reportedHz(double hz)
{
    return codeToHz(freqCodeOf(hz));
}

} // namespace

// Every entry is one second-order section; the drawn roll-off is the
// processor's: -18 dB/Oct uses two sections, -36 dB/Oct four.
const double CTouchViewPEQ::CrossoverQTable[3][4][4] = {
    // ButterWorth
    {{0.707, 0, 0, 0}, {0.906, 0.5, 0, 0}, {1.336, 0.9, 0.5, 0}, {2.536, 0.9, 0.601, 0.51}},
    // Bessel
    {{0.577, 0, 0, 0}, {0.577, 0.577, 0, 0}, {0.577, 0.577, 0.577, 0}, {0.577, 0.577, 0.577, 0.577}},
    // Linkwitz
    {{0.5, 0, 0, 0}, {0.607, 0.507, 0, 0}, {0.7412, 0.606, 0.5412, 0}, {0.5412, 1.306, 0.5412, 1.306}},
};

CTouchViewPEQ::CTouchViewPEQ(QWidget *parent)
    : QWidget(parent)
    , pointFont(QStringLiteral("Norasi"), 10, 63)
    , infoFont(QStringLiteral("Norasi"))
    , bypassFont(QStringLiteral("Norasi"))
    , tiles({[this](QPainter &p, int id, const QPointF &pos, bool selected) { drawPoint(p, id, pos, selected); },
             [this](QPainter &p) { drawBypassText(p); }, [this](QPainter &p) { drawInfoText(p); },
             [this](const QString &text) { return infoTextRect(text); }, isFilterPoint})
{
    recordCopy.BandCount = -1;
    infoFont.setBold(true);
    infoFont.setPixelSize(20);
    bypassFont.setBold(true);
}

CTouchViewPEQ::~CTouchViewPEQ() = default;

// ---------------------------------------------------------------------------
// Mathematics

void CTouchViewPEQ::updatePlotGeometry()
{
    plotHeight = height() - 35;
    plotWidth = width() - 45;
    plotLeft = 30;
    plotTop = 10;
    yScale = plotHeight / 36.0;
    xScale = plotWidth / 3.0 / Ln10;
    zeroDbY = yScale * 12 + 10;

    // The x of every grid step.
    for (int c = FirstStep; c <= LastStep; ++c)
        stepX[c] = (std::log(gridFrequency(c, 24)) - Ln20) * xScale + plotLeft;
}

double CTouchViewPEQ::xOfFrequency(double f) const
{
    return (std::log(f) - Ln20) * xScale + plotLeft;
}

double CTouchViewPEQ::yOfLevel(double db) const
{
    return (12 - db) * yScale + plotTop;
}

double CTouchViewPEQ::gridFrequency(int c, int stepsPerOctave)
{
    const int octave = c / stepsPerOctave;
    const double f = 15.625 * double(1 << octave) * std::pow(2.0, (c % stepsPerOctave) / double(stepsPerOctave));
    return f >= 20000 ? 20000 : f;
}

double CTouchViewPEQ::peakingDb(double f, double f0, double q, double a)
{
    const double u = f / f0;
    const double e = 1 - u * u;
    const double n = u * a / q;
    const double k = u / (a * q);
    const double l = e * e + k * k;
    const double re = (e * e + n * k) / l;
    const double im = e * (n - k) / l;
    return toDb(std::sqrt(re * re + im * im));
}

static double secondOrderDb(double r, double q)
{
    const double e = 1 - r * r;
    const double i = r / q;
    const double s = e * e + i * i;
    return toDb(std::sqrt((e / s) * (e / s) + (i / s) * (i / s)));
}

double CTouchViewPEQ::highPassDb(double f, double fc, double q)
{
    return secondOrderDb(fc / f, q);
}

double CTouchViewPEQ::lowPassDb(double f, double fc, double q)
{
    return secondOrderDb(f / fc, q);
}

double CTouchViewPEQ::crossoverDb(double f) const
{
    double sum = 0;
    for (int k = 0; k < 4; ++k) {
        if (hpQ[k] != 0)
            sum += highPassDb(f, hpFreqHz, hpQ[k]);
        if (lpQ[k] != 0)
            sum += lowPassDb(f, lpFreqHz, lpQ[k]);
    }
    return sum;
}

// A type outside 1..3 or a slope outside 1..4 selects no row: the filter
// keeps the sections it had.
void CTouchViewPEQ::crossoverQ(int type, int slope, int filter)
{
    if (type < 1 || type > 3 || slope < 1 || slope > 4)
        return;
    double *dst = filter == 0 ? hpQ : lpQ;
    std::memcpy(dst, CrossoverQTable[type - 1][slope - 1], sizeof hpQ);
}

void CTouchViewPEQ::updateSectionQ()
{
    if (hpSlope != 0)
        crossoverQ(int(hpType), hpSlope, 0);
    else
        std::fill(hpQ, hpQ + 4, 0.0);
    if (lpSlope != 0)
        crossoverQ(int(lpType), lpSlope, 1);
    else
        std::fill(lpQ, lpQ + 4, 0.0);
}

namespace {

// The grid frequencies and their logarithms, the same for every view.
struct Grid
{
    double hz[CTouchViewPEQ::LastStep + 1];
    double ln[CTouchViewPEQ::LastStep + 1];
    Grid()
    {
        for (int c = 0; c <= CTouchViewPEQ::LastStep; ++c) {
            hz[c] = CTouchViewPEQ::gridFrequency(c, 24);
            ln[c] = std::log(hz[c]);
        }
    }
};

const Grid &grid()
{
    static const Grid g;
    return g;
}

bool sameBits(const double &a, const double &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

void CTouchViewPEQ::computeCurve()
{
    const Grid &g = grid();
    const double *x = stepX;

    // Each step's sum adds the bands in ascending order and the crossover
    // last; a band's row is recomputed only when its values changed.
    double sum[LastStep + 1] = {};
    for (int i = 0; i < bandCount; ++i) {
        const Band &band = bandTable[i];
        if (band.bypassed != 0)
            continue;
        BandResponse &row = bandResponse[i];
        if (!row.valid || !sameBits(row.freqHz, band.freqHz) || !sameBits(row.gainDb, band.gainDb) ||
            !sameBits(row.q, band.q)) {
            const double a = std::pow(10.0, band.gainDb / 40);
            const double q = displayQ(band.q);
            for (int c = FirstStep; c <= LastStep; ++c)
                row.db[c] = peakingDb(g.hz[c], band.freqHz, q, a);
            row.freqHz = band.freqHz;
            row.gainDb = band.gainDb;
            row.q = band.q;
            row.valid = true;
        }
        for (int c = FirstStep; c <= LastStep; ++c) {
            const double b = row.db[c];
            sum[c] += b;
            bandX[i][c] = x[c];
            bandY[i][c] = yOfLevel(b);
        }
    }

    CrossoverResponse &xo = crossoverResponse;
    bool xoSame = xo.valid && sameBits(xo.hpFreqHz, hpFreqHz) && sameBits(xo.lpFreqHz, lpFreqHz);
    for (int k = 0; k < 4 && xoSame; ++k)
        xoSame = sameBits(xo.hpQ[k], hpQ[k]) && sameBits(xo.lpQ[k], lpQ[k]);
    if (!xoSame) {
        for (int c = FirstStep; c <= LastStep; ++c)
            xo.db[c] = crossoverDb(g.hz[c]);
        xo.hpFreqHz = hpFreqHz;
        xo.lpFreqHz = lpFreqHz;
        std::memcpy(xo.hpQ, hpQ, sizeof hpQ);
        std::memcpy(xo.lpQ, lpQ, sizeof lpQ);
        xo.valid = true;
    }
    for (int c = FirstStep; c <= LastStep; ++c) {
        totalX[c] = x[c];
        totalY[c] = yOfLevel(sum[c] + xo.db[c]);
    }
}

// ---------------------------------------------------------------------------
// Drawing
//
// The whole picture is drawn by recompute as the layers say: grid, every
// band area in band order, the total curve, the points, then (on the shown
// picture only) the bypass text and the value text. Once a whole picture is
// shown, the tiles (CurveTiles) redraw only where its pixels change.

void CTouchViewPEQ::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, displayPixmap);
}

void CTouchViewPEQ::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updatePlotGeometry();
    pointMap.clear();
    selectedId = -1;
    areaList.clear();
    tiles.resize(size(), QRect(plotLeft, plotTop, plotWidth, plotHeight), zeroDbY, stepX);
    if (!plotUsable()) {
        // Too small to hold the plot: nothing is computed or shown.
        gridPixmap = QImage();
        displayPixmap = QImage();
        snapshotPixmap = QImage();
        return;
    }
    drawGrid();
    if (recordCopy.BandCount != -1)
        recompute();
}

void CTouchViewPEQ::drawGrid()
{
    QImage pm(size(), QImage::Format_RGB32);
    pm.fill(QColor(25, 25, 25));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(QFont("Norasi", 8, 63));

    const QPen strong(Qt::white, 0.8);
    const QPen faint(QColor(255, 255, 255, 100), 0.8);
    const int right = plotLeft + plotWidth;

    // Level lines every 3 dB, the step added up in single precision.
    const float step = float(toSingle(3 * yScale));
    float yf = float(plotTop);
    int bottom = plotTop;
    for (int n = 12; n >= -24; n -= 3, yf += step) {
        const int y = int(yf);
        bottom = y;
        p.save();
        p.setPen(n == 12 || n == 0 || n == -24 ? strong : faint);
        p.drawLine(plotLeft, y, right, y);
        p.restore();
        if (n % 6 == 0) {
            p.save();
            p.setPen(Qt::white);
            p.drawText(QRect(5, y - 7, 20, 15), Qt::AlignCenter, QString::number(n));
            p.restore();
        }
    }

    // Frequency lines.
    auto xOf = [this](int hz) { return int(toSingle(xOfFrequency(hz))); };
    QList<int> faintFreqs; // 30..100, 200..1000, 2000..10000
    for (int decade = 10; decade <= 1000; decade *= 10)
        for (int m = decade == 10 ? 3 : 2; m <= 10; ++m)
            faintFreqs << m * decade;

    p.save();
    p.setPen(strong);
    p.drawLine(xOf(20), plotTop, xOf(20), bottom);
    p.drawLine(right, plotTop, right, bottom);
    p.setPen(faint);
    for (int hz : qAsConst(faintFreqs))
        p.drawLine(xOf(hz), plotTop, xOf(hz), bottom);
    p.restore();

    // Frequency labels, centred 15 pixels below the -24 dB line.
    static const struct
    {
        int hz;
        const char *text;
    } labels[] = {{20, "20"},   {50, "50"},   {100, "100"}, {200, "200"},   {500, "500"},
                  {1000, "1K"}, {2000, "2K"}, {5000, "5K"}, {10000, "10K"}, {20000, "20K"}};
    p.save();
    p.setPen(Qt::white);
    for (const auto &l : labels) {
        const int x = l.hz == 20000 ? right : xOf(l.hz);
        p.drawText(QRectF(x - 20, bottom + 15 - 7.5, 40, 15), Qt::AlignCenter, QString::fromLatin1(l.text));
    }
    p.restore();
    p.end();

    gridPixmap = pm;
    displayPixmap = gridPixmap.copy();
    snapshotPixmap = QImage();
}

void CTouchViewPEQ::setClippedDrawing(bool on)
{
    tiles.setEnabled(on);
}

void CTouchViewPEQ::recompute()
{
    if (gridPixmap.isNull())
        return;
    computeCurve();
    placePoints();
    // The paths the layers are drawn from: the total curve, and the band
    // areas as areaList says.
    buildTotalPath();
    if (areaList.isEmpty()) {
        for (int i = 0; i < bandCount; ++i)
            buildBandArea(i);
    } else {
        for (int band : qAsConst(areaList))
            buildBandArea(band);
    }
    if (tiles.redraw(tileScene(), gridPixmap, snapshotPixmap, displayPixmap))
        return;
    drawCurveLayer();
    drawPoints();
    snapshotPixmap = displayPixmap.copy();
    showOverlay();
    drawInfoText();
}

// The picture recompute is about to show, as the tiles compare it.
CurveTiles::Scene CTouchViewPEQ::tileScene() const
{
    CurveTiles::Scene scene;
    scene.bandCount = bandCount;
    scene.rebuilt = &areaList;
    for (int i = 0; i < MaxBands; ++i)
        scene.areaY[i] = bandTable[i].bypassed != 0 ? nullptr : bandY[i];
    scene.areaPaths = areaPaths;
    scene.totalY = totalY;
    scene.points = &pointMap;
    scene.selectedId = selectedId;
    if (isBand(selectedId) && AllData::EqModeValue != 2) {
        scene.handles = true;
        scene.handleOffset = handleOffset(selectedId);
        scene.handlesActive = leftHandleActive || rightHandleActive;
    }
    scene.bypass = recordCopy.EqByPassFlag != 0;
    scene.info = selectedId >= 0 ? infoText() : QString();
    return scene;
}

void CTouchViewPEQ::repaintChanged()
{
    repaint(tiles.changed());
}

void CTouchViewPEQ::updateChanged()
{
    update(tiles.changed());
}

void CTouchViewPEQ::placePoints()
{
    auto place = [this](int id, const QPointF &pos) {
        if (pointMap.contains(id))
            return;
        pointMap.insert(id, pos);
        if (id == selectedId && (selectionRect.width() != 0 || selectionRect.height() != 0))
            selectionRect.moveCenter(pos);
    };
    for (int i = 0; i < bandCount; ++i)
        place(i, QPointF(toSingle(xOfFrequency(bandTable[i].freqHz)), toSingle(yOfLevel(bandTable[i].gainDb))));
    const double filterY = 24 * yScale + plotTop;
    place(100, QPointF(xOfFrequency(hpFreqHz), filterY));
    place(200, QPointF(xOfFrequency(lpFreqHz), filterY));
}

void CTouchViewPEQ::buildTotalPath()
{
    totalPath = QPainterPath();
    totalPath.moveTo(totalX[FirstStep], totalY[FirstStep]);
    double lastX = totalX[FirstStep];
    for (int c = FirstStep + 1; c <= LastStep; ++c) {
        if (totalX[c] > lastX) {
            totalPath.lineTo(totalX[c], totalY[c]);
            lastX = totalX[c];
        }
    }
}

void CTouchViewPEQ::buildBandArea(int band)
{
    if (!isBand(band))
        return;
    QPainterPath &path = areaPaths[band];
    path = QPainterPath();
    if (bandTable[band].bypassed != 0)
        return;
    const double *xs = bandX[band];
    const double *ys = bandY[band];
    if (ys[FirstStep] == zeroDbY) {
        path.moveTo(xs[FirstStep], ys[FirstStep]);
    } else {
        path.moveTo(plotLeft, zeroDbY);
        path.lineTo(xs[FirstStep], ys[FirstStep]);
    }
    double lastX = xs[FirstStep];
    for (int c = FirstStep + 1; c <= LastStep; ++c) {
        if (xs[c] > lastX) {
            path.lineTo(xs[c], ys[c]);
            lastX = xs[c];
        }
    }
    path.lineTo(plotLeft + plotWidth, zeroDbY);
}

// Every pixel the value text can touch.
QRectF CTouchViewPEQ::infoTextRect(const QString &text) const
{
    const QFontMetricsF fm(infoFont, &displayPixmap);
    const QPointF base(int(xScale * Ln22Over20 + plotLeft), int(34 * yScale + plotTop));
    return fm.boundingRect(text).translated(base).adjusted(-4, -4, 4, 4);
}

// The band areas and the total curve over the grid; recompute has rebuilt
// the paths that changed.
void CTouchViewPEQ::drawCurveLayer()
{
    QImage areas = gridPixmap.copy();
    {
        QPainter p(&areas);
        p.setRenderHint(QPainter::Antialiasing);
        p.save();
        p.setPen(QPen(Qt::transparent, 2));
        p.setBrush(QBrush(QColor(255, 0, 0, 60), Qt::Dense3Pattern));
        for (int i = 0; i < bandCount; ++i)
            p.drawPath(areaPaths[i]);
        p.restore();
    }

    displayPixmap = areas.copy();
    {
        QPainter p(&displayPixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.save();
        p.setPen(QPen(Qt::green, 2));
        p.setBrush(Qt::NoBrush);
        p.setClipRect(QRectF(plotLeft + 1, plotTop + 1, plotWidth, plotHeight));
        p.drawPath(totalPath);
        p.restore();
    }
    // The areas over the grid are where the tiles start from.
    tiles.keepAreaLayer(std::move(areas));
}

void CTouchViewPEQ::drawPoints()
{
    QPainter p(&displayPixmap);
    p.setRenderHint(QPainter::Antialiasing);
    for (auto it = pointMap.cbegin(); it != pointMap.cend(); ++it) {
        if (it.key() != selectedId)
            drawPoint(p, it.key(), it.value(), false);
    }
    if (selectedId != -1)
        drawPoint(p, selectedId, pointMap.value(selectedId), true);
}

// How far from a selected band's point its Q handles start: 15 pixels at
// Q 15, 88.5 at Q 0.3.
double CTouchViewPEQ::handleOffset(int band) const
{
    return 6 * toSingle(15 - bandTable[band].q / 1.2);
}

void CTouchViewPEQ::drawPoint(QPainter &p, int id, const QPointF &pos, bool selected)
{
    const double x = pos.x();
    const double y = pos.y();
    const QRectF ring(x - 9, y - 9, 18, 18);
    p.save();
    if (selected) {
        p.setPen(QPen(QColor(0, 255, 0, 255), 2));
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(x - 11.5, y - 11.5, 23, 23));
        if (isBand(id) && AllData::EqModeValue != 2) {
            p.save();
            const double h = handleOffset(id);
            leftHandleRect = QRectF(x - h - 32, y - 10, 32, 20);
            rightHandleRect = QRectF(x + h, y - 10, 32, 20);
            p.setBrush(leftHandleActive || rightHandleActive ? Qt::green : Qt::red);
            drawHandleArrow(p, int(x - h), int(y), int(x - h - 32));
            drawHandleArrow(p, int(x + h), int(y), int(x + h + 32));
            p.restore();
        }
    }
    if (isBand(id)) {
        p.setPen(QPen(QColor(255, 255, 255, 255), 1));
        p.drawEllipse(ring);
        p.setFont(pointFont);
        p.setPen(Qt::white);
        drawPointLabel(p, id, ring);
    } else if (isFilterPoint(id)) {
        QRadialGradient gradient(pos, 9);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(0.895735, id == 100 ? QColor(255, 0, 0, 255) : QColor(0, 255, 0, 255));
        gradient.setColorAt(1, QColor(0, 0, 0, 0));
        if (id == 100)
            p.setPen(QPen(QColor(0, 0, 0, 60), 1));
        else
            p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawEllipse(ring);
    }
    p.restore();
}

namespace {

// Lays out `layout` as one line the way drawText does in a rectangle, and
// gives its height, its natural width and its advance.
QTextLine layOutOneLine(QTextLayout &layout, Qt::LayoutDirection direction, double *height, double *width,
                        double *advance)
{
    layout.setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    *height = line.height();
    *width = line.naturalTextWidth();
    layout.endLayout();
    *advance = line.horizontalAdvance();
    return line;
}

} // namespace

// The band number centred in the point's square, as drawText with
// Qt::AlignCenter places it (a single line: centred on its advance and its
// height, clipped to the square when it does not fit), from a layout made
// once instead of on every drawing.
void CTouchViewPEQ::drawPointLabel(QPainter &p, int band, const QRectF &ring)
{
    if (!(p.font() == pointLabelFont)) {
        pointLabelFont = p.font();
        for (auto &label : pointLabels)
            label.layout.reset();
    }
    PointLabel &label = pointLabels[band];
    if (!label.layout) {
        label.layout.reset(new QTextLayout(QString::number(band + 1), pointLabelFont));
        layOutOneLine(*label.layout, p.layoutDirection(), &label.height, &label.width, &label.advance);
    }
    const double yoff = (ring.height() - label.height) / 2;
    const QRectF bounds(ring.x() + (ring.width() - label.width) / 2, ring.y() + yoff, label.width, label.height);
    const bool clip = !ring.contains(bounds);
    if (clip) {
        p.save();
        p.setClipRect(ring, Qt::IntersectClip);
    }
    label.layout->lineAt(0).draw(&p, QPointF(ring.x() + (ring.width() - label.advance) / 2, ring.y() + yoff));
    if (clip)
        p.restore();
}

// A horizontal arrow from its inner end (x0, y0) to its tip (x1, y0): a
// 20-pixel head and a shaft 8 pixels thick, in the painter's current brush.
void CTouchViewPEQ::drawHandleArrow(QPainter &p, int x0, int y0, int x1)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::yellow, 1));
    const bool leftward = x1 < x0;
    const int base = leftward ? x1 + 20 : x1 - 20;
    // The leftward arrow's lower edges sit one pixel higher.
    const int below = leftward ? 1 : 0;
    const QPolygon head({QPoint(x1, y0), QPoint(base, y0 - 10), QPoint(base, y0 + 10 - below)});
    const QPolygon shaft(
        {QPoint(base, y0 - 4), QPoint(x0, y0 - 4), QPoint(x0, y0 + 4 - below), QPoint(base, y0 + 4 - below)});
    p.drawPolygon(head);
    p.drawPolygon(shaft);
    p.restore();
}

void CTouchViewPEQ::showOverlay()
{
    // Before the first computation there is no snapshot: the grid stands in.
    displayPixmap = (snapshotPixmap.isNull() ? gridPixmap : snapshotPixmap).copy();
    if (recordCopy.EqByPassFlag != 0)
        drawBypassText();
}

void CTouchViewPEQ::drawBypassText()
{
    if (displayPixmap.isNull())
        return;
    QPainter p(&displayPixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawBypassText(p);
}

// "EQ BYPASS" centred in the plot, as drawText with Qt::AlignCenter places
// it, filled from its outline. The outline is taken once per size: the one
// Qt gives for these large letters changes by a little once the value text
// has been drawn in the same typeface, and every drawing of the text (whole
// or in a tile) is to give the same pixels.
void CTouchViewPEQ::drawBypassText(QPainter &p)
{
    const int pixelSize = qMax(1, int(12 * yScale));
    const QRect plot(plotLeft, plotTop, plotWidth, plotHeight);
    if (bypassOutline.pixelSize != pixelSize || bypassOutline.plot != plot) {
        bypassFont.setPixelSize(pixelSize);
        const QString text = QStringLiteral("EQ BYPASS");
        QTextLayout layout(text, bypassFont);
        double height = 0, width = 0, advance = 0;
        const QTextLine line = layOutOneLine(layout, p.layoutDirection(), &height, &width, &advance);
        const double yoff = (plot.height() - height) / 2;
        bypassOutline.outline = QPainterPath();
        bypassOutline.outline.addText(QPointF(plot.x() + (plot.width() - advance) / 2, plot.y() + yoff + line.ascent()),
                                      bypassFont, text);
        bypassOutline.clipped =
            !QRectF(plot).contains(QRectF(plot.x() + (plot.width() - width) / 2, plot.y() + yoff, width, height));
        bypassOutline.pixelSize = pixelSize;
        bypassOutline.plot = plot;
    }
    p.save();
    if (bypassOutline.clipped)
        p.setClipRect(plot, Qt::IntersectClip);
    p.fillPath(bypassOutline.outline, QColor(255, 255, 255, 100));
    p.restore();
}

// The selected point's values: "F:1001  G:-3.5  Q:4.3" for a band, "F:20" for a filter.
// Frequency, gain and Q are shown as the steps a drag reports, so that the
// text names the value the editors show and the processor is sent.
QString CTouchViewPEQ::infoText() const
{
    if (isBand(selectedId)) {
        const Band &band = bandTable[selectedId];
        const double gainStep = (gainByteOf(band.gainDb) - 120) / 10.0;
        const double qStep = qByteOf(band.q) / 10.0;
        return QStringLiteral("F:") + QString::number(reportedHz(band.freqHz)) + QStringLiteral("  G:") +
               QString::number(gainStep, 'f', 1) + QStringLiteral("  Q:") + QString::number(qStep, 'f', 1);
    }
    if (selectedId == 100)
        return QStringLiteral("F:") + QString::number(reportedHz(hpFreqHz));
    if (selectedId == 200)
        return QStringLiteral("F:") + QString::number(reportedHz(lpFreqHz));
    return QString();
}

void CTouchViewPEQ::drawInfoText()
{
    if (selectedId < 0 || infoText().isEmpty())
        return;
    QPainter p(&displayPixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawInfoText(p);
}

void CTouchViewPEQ::drawInfoText(QPainter &p)
{
    p.save();
    p.setFont(infoFont);
    p.setPen(QColor(197, 115, 33, 255));
    // Baseline at 22 Hz, -22 dB: the lower left of the plot.
    p.drawText(QPoint(int(xScale * Ln22Over20 + plotLeft), int(34 * yScale + plotTop)), infoText());
    p.restore();
}

// ---------------------------------------------------------------------------
// Operations the editors drive the view with

void CTouchViewPEQ::setParam(const ChannelRecord &record, int count)
{
    qCDebug(lcCurve) << "[ctouchviewpeq] setParam";
    recordCopy.LCutFreq = record.LCutFreq;
    recordCopy.LCutType = record.LCutType;
    recordCopy.LCutSlope = record.LCutSlope;
    recordCopy.HCutSlope = record.HCutSlope;
    recordCopy.HCutFreq = record.HCutFreq;
    recordCopy.HCutType = record.HCutType;
    recordCopy.EqByPassFlag = record.EqByPassFlag;
    std::memcpy(recordCopy.BandGain, record.BandGain, sizeof recordCopy.BandGain);
    std::memcpy(recordCopy.BandQ, record.BandQ, sizeof recordCopy.BandQ);
    std::memcpy(recordCopy.BandPass, record.BandPass, sizeof recordCopy.BandPass);
    std::memcpy(recordCopy.BandFreq, record.BandFreq, sizeof recordCopy.BandFreq);
    recordCopy.BandCount = record.BandCount;

    hpFreqHz = codeToHz(recordCopy.LCutFreq);
    lpFreqHz = codeToHz(recordCopy.HCutFreq);
    hpType = recordCopy.LCutType;
    lpType = recordCopy.HCutType;
    hpSlope = recordCopy.LCutSlope;
    lpSlope = recordCopy.HCutSlope;
    // The band table holds 31 bands at most.
    bandCount = qBound(0, count, int(MaxBands));
    for (int i = 0; i < bandCount; ++i) {
        Band &band = bandTable[i];
        band.freqHz = codeToHz(recordCopy.BandFreq[i]);
        band.gainDb = (recordCopy.BandGain[i] - 120) / 10.0;
        band.q = recordCopy.BandQ[i] / 10.0;
        band.bypassed = recordCopy.BandPass[i];
    }

    pointMap.clear();
    areaList.clear();
    hitList.clear();
    selectedId = -1;
    updateSectionQ();
    recompute();
    updateChanged();
}

void CTouchViewPEQ::setCrossover(int filter, int type, int slope)
{
    if (filter == 0) {
        recordCopy.LCutSlope = uint8_t(slope);
        hpSlope = slope;
        recordCopy.LCutType = uint8_t(type);
        hpType = type;
    } else if (filter == 1) {
        recordCopy.HCutSlope = uint8_t(slope);
        lpSlope = slope;
        recordCopy.HCutType = uint8_t(type);
        lpType = type;
    }
    updateSectionQ();
    recompute();
    repaintChanged();
}

// A band id at or above the channel's band count names no point: like any
// other such id it only redraws.
void CTouchViewPEQ::setPoint(int id, int freqCode, int qByte, int gainByte)
{
    areaList.clear();
    if (isBand(id) && id < bandCount) {
        if (gainByte == recordCopy.BandGain[id] && qByte == recordCopy.BandQ[id] && freqCode == recordCopy.BandFreq[id])
            return;
        recordCopy.BandGain[id] = uint8_t(gainByte);
        recordCopy.BandQ[id] = uint8_t(qByte);
        recordCopy.BandFreq[id] = freqCode;
        Band &band = bandTable[id];
        band.gainDb = (gainByte - 120) / 10.0;
        band.q = qByte / 10.0;
        band.freqHz = codeToHz(freqCode);
        hitList.clear();
        areaList = {id};
        selectedId = id;
        pointMap.remove(id);
    } else if (id == 100 || id == 200) {
        int32_t &stored = id == 100 ? recordCopy.LCutFreq : recordCopy.HCutFreq;
        if (freqCode == stored)
            return;
        stored = freqCode;
        (id == 100 ? hpFreqHz : lpFreqHz) = codeToHz(freqCode);
        hitList.clear();
        selectedId = id;
        pointMap.remove(id);
    }
    recompute();
    repaintChanged();
}

void CTouchViewPEQ::setBandBypass(int band, int passByte)
{
    if (isBand(band)) {
        recordCopy.BandPass[band] = uint8_t(passByte);
        bandTable[band].bypassed = uint8_t(passByte);
    }
    areaList = {band};
    recompute();
    updateChanged();
}

// A band the channel does not have has no point: nothing is selected.
void CTouchViewPEQ::selectBand(int band)
{
    if (band >= 0 && band < bandCount) {
        hitList.clear();
        areaList.append(band);
        selectedId = band;
        pointMap.remove(band);
    }
    recompute();
    repaintChanged();
}

void CTouchViewPEQ::setBypass(int flag)
{
    recordCopy.EqByPassFlag = uint8_t(flag);
    showOverlay();
    tiles.overlayShown(recordCopy.EqByPassFlag != 0);
    repaint();
}

void CTouchViewPEQ::redraw()
{
    recompute();
    updateChanged();
}

// ---------------------------------------------------------------------------
// Pointer editing

// Every point in the 18 x 18 square around (x, y), in ascending id order; an
// empty map leaves the list as it was.
void CTouchViewPEQ::hitTest(int x, int y)
{
    if (pointMap.isEmpty())
        return;
    hitList.clear();
    const QRectF box(x - 9, y - 9, 18, 18);
    for (auto it = pointMap.cbegin(); it != pointMap.cend(); ++it) {
        if (box.contains(it.value()))
            hitList.append(it.key());
    }
}

// Selects the last id of the hit list (the one drawn on top) and moves it
// to the front, so that repeated clicks walk down the list.
void CTouchViewPEQ::pick()
{
    if (hitList.isEmpty()) {
        selectedId = -1;
        selectionRect = QRectF();
        hitList.clear();
        return;
    }
    selectedId = hitList.last();
    hitList.move(hitList.size() - 1, 0);
    const QPointF at = pointMap.value(selectedId);
    selectionRect = QRectF(at.x() - 11.5, at.y() - 11.5, 23, 23);
}

// The Q handles are drawn (and can be pressed) for a selected band outside
// the graphic mode, which fixes Q.
bool CTouchViewPEQ::handlesShown() const
{
    return selectedId >= 0 && selectedId < bandCount && AllData::EqModeValue != 2;
}

// The frequency under x, limited to the plot's 20 Hz .. 20 kHz.
double CTouchViewPEQ::frequencyOfX(int x) const
{
    if (x <= plotLeft)
        return 20;
    if (x < plotLeft + plotWidth)
        return std::pow(2.71828, (x - plotLeft) / xScale + Ln20);
    return 20000;
}

void CTouchViewPEQ::mousePressEvent(QMouseEvent *event)
{
    const int x = event->pos().x();
    const int y = event->pos().y();
    moved = false;
    pressX = x;
    pressY = y;
    if (selectionRect.width() != 0 || selectionRect.height() != 0) {
        const QPointF at(x, y);
        if (handlesShown() && leftHandleRect.contains(at)) {
            leftHandleActive = true;
            rightHandleActive = false;
            recompute();
            updateChanged();
            return;
        }
        if (handlesShown() && rightHandleRect.contains(at)) {
            leftHandleActive = false;
            rightHandleActive = true;
            recompute();
            updateChanged();
            return;
        }
        if (selectionRect.contains(at)) {
            pressedOnSelected = true;
            return;
        }
    }
    hitTest(x, y);
    pick();
    leftHandleActive = false;
    rightHandleActive = false;
    recompute();
    updateChanged();
    pressedOnSelected = false;
}

namespace {

double clampQ(double q)
{
    if (q < 0.3)
        return 0.3;
    if (q > 15)
        return 15;
    return q;
}

} // namespace

void CTouchViewPEQ::mouseMoveEvent(QMouseEvent *event)
{
    moved = true;
    if (selectedId == -1)
        return;
    // Too small a plot has no scale to turn positions into values.
    if (!plotUsable())
        return;
    hitList.clear();
    const int x = event->pos().x();
    const int y = event->pos().y();
    const bool band = selectedId >= 0 && selectedId < bandCount;
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons == Qt::RightButton) {
        // The right-button Q drag works in the graphic mode and before the
        // first state read; the parametric mode has the handles instead.
        if (AllData::EqModeValue == 1)
            return;
        if (band) {
            leftHandleActive = rightHandleActive = true;
            Band &b = bandTable[selectedId];
            b.q = clampQ(b.q + (x - pressX) * 0.5 / 10);
        }
    } else if (buttons == Qt::LeftButton) {
        if (leftHandleActive) {
            if (band)
                bandTable[selectedId].q = clampQ(bandTable[selectedId].q - (pressX - x) / 10);
        } else if (rightHandleActive) {
            if (band)
                bandTable[selectedId].q = clampQ(bandTable[selectedId].q - (x - pressX) / 10);
        } else if (selectedId < 100) {
            Band &b = bandTable[selectedId];
            b.gainDb = qBound(-12.0, 12 - (y - plotTop) / yScale, 12.0);
            if (AllData::EqModeValue != 2)
                b.freqHz = frequencyOfX(x);
        } else if (selectedId == 100 || selectedId == 200) {
            double &current = selectedId == 100 ? hpFreqHz : lpFreqHz;
            const double f = frequencyOfX(x);
            if ((f == 20 && current == 20) || (f == 20000 && current == 20000))
                return;
            current = f;
        }
    }
    pressX = x;
    pressY = y;
    pointMap.remove(selectedId);
    if (band)
        areaList = {selectedId};
    recompute();
    repaintChanged();

    if (band) {
        const Band &b = bandTable[selectedId];
        const int freqCode = freqCodeOf(b.freqHz);
        const int gainByte = gainByteOf(b.gainDb);
        const int qByte = qByteOf(b.q);
        recordCopy.BandFreq[selectedId] = freqCode;
        recordCopy.BandGain[selectedId] = uint8_t(gainByte);
        recordCopy.BandQ[selectedId] = uint8_t(qByte);
        emit sigDataChange(selectedId, freqCode, uint8_t(qByte), uint8_t(gainByte));
    } else if (selectedId == 100) {
        const int freqCode = freqCodeOf(hpFreqHz);
        recordCopy.LCutFreq = freqCode;
        emit sigDataChange(100, freqCode, 0, 0);
    } else if (selectedId == 200) {
        const int freqCode = freqCodeOf(lpFreqHz);
        recordCopy.HCutFreq = freqCode;
        emit sigDataChange(200, freqCode, 0, 0);
    }
}

void CTouchViewPEQ::mouseReleaseEvent(QMouseEvent *event)
{
    const int x = event->pos().x();
    const int y = event->pos().y();
    leftHandleActive = false;
    rightHandleActive = false;
    recompute();
    updateChanged();
    if (moved || !pressedOnSelected)
        return;
    if (!selectionRect.contains(QPointF(x, y)))
        return;
    if (!hitList.isEmpty()) {
        // A click on the selected point: the next lower id found under it.
        selectedId = hitList.last();
        hitList.move(hitList.size() - 1, 0);
    } else {
        hitTest(x, y);
        if (!hitList.isEmpty() && selectedId == hitList.last())
            hitList.move(hitList.size() - 1, 0);
        pick();
    }
    recompute();
    updateChanged();
}
