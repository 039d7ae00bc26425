#include "ctouchviewpeq.h"

#include "alldata.h"

#include <QDebug>
#include <QPainter>
#include <QPolygon>
#include <QRadialGradient>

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
{
    recordCopy.BandCount = -1;
}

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

void CTouchViewPEQ::computeCurve()
{
    // Band by band, each step's sum still adds the bands in ascending order
    // and the crossover last.
    double sum[LastStep + 1];
    double x[LastStep + 1];
    double f[LastStep + 1];
    for (int c = FirstStep; c <= LastStep; ++c) {
        f[c] = gridFrequency(c, 24);
        x[c] = xOfFrequency(f[c]);
        sum[c] = 0;
    }
    for (int i = 0; i < bandCount; ++i) {
        const Band &band = bandTable[i];
        if (band.bypassed != 0)
            continue;
        const double a = std::pow(10.0, band.gainDb / 40);
        const double q = displayQ(band.q);
        for (int c = FirstStep; c <= LastStep; ++c) {
            const double b = peakingDb(f[c], band.freqHz, q, a);
            sum[c] += b;
            bandX[i][c] = x[c];
            bandY[i][c] = yOfLevel(b);
        }
    }
    for (int c = FirstStep; c <= LastStep; ++c) {
        const double total = sum[c] + crossoverDb(f[c]);
        totalX[c] = x[c];
        totalY[c] = yOfLevel(total);
    }
}

// ---------------------------------------------------------------------------
// Drawing

void CTouchViewPEQ::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, displayPixmap);
}

void CTouchViewPEQ::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updatePlotGeometry();
    pointMap.clear();
    selectedId = -1;
    areaList.clear();
    areaPixmapBand = -1;
    if (!plotUsable()) {
        // Too small to hold the plot: nothing is computed or shown.
        gridPixmap = QPixmap();
        displayPixmap = QPixmap();
        snapshotPixmap = QPixmap();
        areaPixmap = QPixmap();
        return;
    }
    drawGrid();
    if (recordCopy.BandCount != -1)
        recompute();
}

void CTouchViewPEQ::drawGrid()
{
    QPixmap pm(size());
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
    displayPixmap = gridPixmap;
}

void CTouchViewPEQ::recompute()
{
    if (gridPixmap.isNull())
        return;
    computeCurve();
    placePoints();
    drawCurveLayer();
    drawPoints();
    snapshotPixmap = displayPixmap;
    showOverlay();
    drawInfoText();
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

void CTouchViewPEQ::drawCurveLayer()
{
    buildTotalPath();
    if (areaList.isEmpty()) {
        for (int i = 0; i < bandCount; ++i)
            buildBandArea(i);
    } else {
        for (int band : qAsConst(areaList))
            buildBandArea(band);
    }

    const QBrush areaBrush(QColor(255, 0, 0, 60), Qt::Dense3Pattern);
    auto drawAreas = [&](QPainter &p, int from, int to, int skip) {
        p.save();
        p.setPen(QPen(Qt::transparent, 2));
        p.setBrush(areaBrush);
        for (int i = from; i < to; ++i) {
            if (i != skip)
                p.drawPath(areaPaths[i]);
        }
        p.restore();
    };

    // While one band changes (a drag), the other bands' areas stay as they
    // are: they are kept drawn on the grid in areaPixmap, and only the
    // changing band's area is drawn over them. The stipples are one colour,
    // so the order they are laid in does not matter.
    const int single = areaList.size() == 1 && isBand(areaList.first()) ? areaList.first() : -1;
    if (single < 0 || single >= bandCount) {
        areaPixmapBand = -1;
        displayPixmap = gridPixmap;
        QPainter p(&displayPixmap);
        p.setRenderHint(QPainter::Antialiasing);
        drawAreas(p, 0, bandCount, -1);
    } else {
        if (areaPixmapBand != single || areaPixmap.size() != gridPixmap.size()) {
            areaPixmap = gridPixmap;
            QPainter p(&areaPixmap);
            p.setRenderHint(QPainter::Antialiasing);
            drawAreas(p, 0, bandCount, single);
            areaPixmapBand = single;
        }
        displayPixmap = areaPixmap;
        QPainter p(&displayPixmap);
        p.setRenderHint(QPainter::Antialiasing);
        drawAreas(p, single, single + 1, -1);
    }

    QPainter p(&displayPixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.setPen(QPen(Qt::green, 2));
    p.setBrush(Qt::NoBrush);
    p.setClipRect(QRectF(plotLeft + 1, plotTop + 1, plotWidth, plotHeight));
    p.drawPath(totalPath);
    p.restore();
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
            const double h = 6 * toSingle(15 - bandTable[id].q / 1.2);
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
        p.drawText(ring, Qt::AlignCenter, QString::number(id + 1));
    } else if (id == 100 || id == 200) {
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
    displayPixmap = snapshotPixmap.isNull() ? gridPixmap : snapshotPixmap;
    if (recordCopy.EqByPassFlag != 0)
        drawBypassText();
}

void CTouchViewPEQ::drawBypassText()
{
    if (displayPixmap.isNull())
        return;
    QPainter p(&displayPixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font("Norasi");
    font.setBold(true);
    font.setPixelSize(qMax(1, int(12 * yScale)));
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 100));
    p.drawText(QRect(plotLeft, plotTop, plotWidth, plotHeight), Qt::AlignCenter, QStringLiteral("EQ BYPASS"));
}

// The selected point's values: "F:1001  G:-3.5  Q:4.3" for a band, "F:20" for a filter.
QString CTouchViewPEQ::infoText() const
{
    if (isBand(selectedId)) {
        const Band &band = bandTable[selectedId];
        return QStringLiteral("F:") + QString::number(int(band.freqHz)) + QStringLiteral("  G:") +
               QString::number(band.gainDb, 'f', 1) + QStringLiteral("  Q:") + QString::number(band.q, 'f', 1);
    }
    if (selectedId == 100)
        return QStringLiteral("F:") + QString::number(int(hpFreqHz));
    if (selectedId == 200)
        return QStringLiteral("F:") + QString::number(int(lpFreqHz));
    return QString();
}

void CTouchViewPEQ::drawInfoText()
{
    if (selectedId < 0)
        return;
    const QString text = infoText();
    if (text.isEmpty())
        return;
    QPainter p(&displayPixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font("Norasi");
    font.setBold(true);
    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(QColor(197, 115, 33, 255));
    // Baseline at 22 Hz, -22 dB: the lower left of the plot.
    p.drawText(QPoint(int(xScale * Ln22Over20 + plotLeft), int(34 * yScale + plotTop)), text);
}

// ---------------------------------------------------------------------------
// Operations the editors drive the view with

void CTouchViewPEQ::setParam(const ChannelRecord &record, int count)
{
    qDebug() << "[ctouchviewpeq] setParam";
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
    update();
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
    repaint();
}

void CTouchViewPEQ::setPoint(int id, int freqCode, int qByte, int gainByte)
{
    areaList.clear();
    if (isBand(id)) {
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
    repaint();
}

void CTouchViewPEQ::setBandBypass(int band, int passByte)
{
    if (isBand(band)) {
        recordCopy.BandPass[band] = uint8_t(passByte);
        bandTable[band].bypassed = uint8_t(passByte);
    }
    areaList = {band};
    recompute();
    update();
}

void CTouchViewPEQ::selectBand(int band)
{
    hitList.clear();
    areaList.append(band);
    selectedId = band;
    pointMap.remove(band);
    recompute();
    repaint();
}

void CTouchViewPEQ::setBypass(int flag)
{
    recordCopy.EqByPassFlag = uint8_t(flag);
    showOverlay();
    repaint();
}

void CTouchViewPEQ::redraw()
{
    recompute();
    update();
}
