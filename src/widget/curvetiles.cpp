#include "curvetiles.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>

// The whole picture is drawn by the view as its layers say: grid, every
// band area in band order, the total curve, the points, then (on the shown
// picture only) the bypass text and the value text. After the first whole
// drawing, a recompute compares what it is about to draw with what was drawn
// last and redraws only the tiles where pixels can change, every layer in
// the same order from the grid up, so each tile comes out as the whole
// drawing would have it, to the last bit:
// - a band area's pixels follow its outline as the rasteriser sees it, at
//   1/64 pixel: a step whose level stays in the same 1/128 pixel changes no
//   pixel of that area; the others mark the cells of their edges;
// - the total curve marks every segment whose end points changed at all
//   (the stroke's outline is computed from them);
// - a point marks its old and new box when its place, its selection or its
//   handles change; the value text its old and new box.
// Inside a tile the areas and the curve are drawn from the part of their
// outline that reaches the tile (with a margin of whole steps), which gives
// the tile's pixels of the whole outline; solid and stippled fills and the
// strokes come out the same whatever the clip. A gradient does not (see
// drawPoint), and neither would text whose outline changes between drawings
// (the view keeps the bypass text's outline).

namespace {

// Margin in pixels kept around a tile when its part of an outline is taken.
const double OutlineMargin = 4;
// Wider tiles make the rasteriser walk longer outlines for fewer pixels.
const int MaxTileWidth = 64;

long long binOf(double y)
{
    return (long long)std::floor(y * 128);
}

bool isBand(int id)
{
    return id >= 0 && id < CurveTiles::MaxBands;
}

// The band areas' fill, as the view draws them.
void setAreaStyle(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::transparent, 2));
    p.setBrush(QBrush(QColor(255, 0, 0, 60), Qt::Dense3Pattern));
}

// The pixels r of `to` from `from`, whose top left pixel is `origin` of `to`.
void copyRect(QImage &to, const QImage &from, const QRect &r, const QPoint &origin = QPoint())
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(to.scanLine(y) + r.left() * 4, from.constScanLine(y - origin.y()) + (r.left() - origin.x()) * 4,
                    size_t(r.width()) * 4);
}

} // namespace

void CurveTiles::DirtyArea::reset(const QSize &s)
{
    size = s;
    strips.assign(size_t((s.width() + StripWidth - 1) / StripWidth), {});
    tooLarge = false;
}

void CurveTiles::DirtyArea::add(double x0, double y0, double x1, double y1)
{
    if (tooLarge)
        return;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
        tooLarge = true;
        return;
    }
    const int w = size.width();
    const int h = size.height();
    const double fx0 = std::floor(std::min(x0, x1)), fx1 = std::ceil(std::max(x0, x1));
    const double fy0 = std::floor(std::min(y0, y1)), fy1 = std::ceil(std::max(y0, y1));
    if (fx1 < 0 || fy1 < 0 || fx0 >= w || fy0 >= h)
        return;
    const int ix0 = int(std::max(0.0, fx0)), ix1 = int(std::min(double(w - 1), fx1));
    const int iy0 = int(std::max(0.0, fy0)), iy1 = int(std::min(double(h - 1), fy1));
    for (int s = ix0 / StripWidth; s <= ix1 / StripWidth; ++s) {
        Box b{std::max(ix0, s * StripWidth), iy0, std::min(ix1, s * StripWidth + StripWidth - 1), iy1};
        std::vector<Box> &list = strips[size_t(s)];
        // Boxes closer than a few rows become one; merging may join others.
        const int gap = 4;
        bool merged = true;
        while (merged) {
            merged = false;
            for (size_t i = 0; i < list.size(); ++i) {
                const Box &o = list[i];
                if (o.y0 <= b.y1 + gap && b.y0 <= o.y1 + gap) {
                    b = Box{std::min(o.x0, b.x0), std::min(o.y0, b.y0), std::max(o.x1, b.x1), std::max(o.y1, b.y1)};
                    list.erase(list.begin() + long(i));
                    merged = true;
                    break;
                }
            }
        }
        list.push_back(b);
    }
}

// The boxes of the strips, neighbours joined where the joint box is not
// much larger than the two (fewer, larger tiles draw faster).
QVector<QRect> CurveTiles::DirtyArea::tiles() const
{
    QVector<QRect> out;
    auto area = [](const QRect &r) { return qint64(r.width()) * r.height(); };
    for (const auto &list : strips) {
        for (const Box &b : list) {
            QRect r(QPoint(b.x0, b.y0), QPoint(b.x1, b.y1));
            bool joined = true;
            while (joined) {
                joined = false;
                for (int i = out.size() - 1; i >= 0; --i) {
                    const QRect &o = out.at(i);
                    if (o.right() < r.left() - 1)
                        continue;
                    const QRect u = o | r;
                    if (u.width() <= MaxTileWidth && area(u) <= (area(o) + area(r)) * 5 / 4 + 512) {
                        r = u;
                        out.remove(i);
                        joined = true;
                        break;
                    }
                }
            }
            out.append(r);
        }
    }
    return out;
}

CurveTiles::CurveTiles(Painters p)
    : painters(std::move(p))
{}

void CurveTiles::setEnabled(bool on)
{
    enabled = on;
    drawnValid = false;
}

void CurveTiles::resize(const QSize &s, const QRect &plotRect, double zero, const double *stepX)
{
    size = s;
    plot = plotRect;
    zeroDbY = zero;
    drawnValid = false;
    areaLayer = QImage();
    belowLayer = QImage();
    // The steps a path keeps: those whose x is strictly greater than the
    // last one kept (the 20 kHz steps after the first fall away).
    keptCount = 0;
    for (int c = FirstStep; c <= LastStep; ++c) {
        if (keptCount == 0 || stepX[c] > keptX[keptCount - 1]) {
            keptSteps[keptCount] = c;
            keptX[keptCount] = stepX[c];
            ++keptCount;
        }
    }
}

bool CurveTiles::redraw(const Scene &scene, const QImage &grid, QImage &snapshot, QImage &display)
{
    bool whole = !enabled || !drawnValid || drawnBandCount != scene.bandCount || snapshot.isNull() ||
                 areaLayer.isNull() || drawnBypass != scene.bypass;
    dirty.reset(size);
    areaDirty.reset(size);
    updateAreas(scene, !whole);

    if (!whole) {
        markCurveChange(scene.totalY);
        const QMap<int, PointLook> looks = looksOf(scene);
        for (auto it = looks.cbegin(); it != looks.cend(); ++it) {
            const auto old = drawnLooks.constFind(it.key());
            if (old == drawnLooks.cend()) {
                dirty.add(lookRect(it.value()));
            } else if (!(old.value() == it.value())) {
                dirty.add(lookRect(old.value()));
                dirty.add(lookRect(it.value()));
            }
        }
        for (auto it = drawnLooks.cbegin(); it != drawnLooks.cend(); ++it) {
            if (!looks.contains(it.key()))
                dirty.add(lookRect(it.value()));
        }
        if (scene.info != drawnInfo) {
            if (!drawnInfo.isEmpty())
                dirty.add(painters.infoTextRect(drawnInfo));
            if (!scene.info.isEmpty())
                dirty.add(painters.infoTextRect(scene.info));
        }
        const QVector<QRect> areaTiles = areaDirty.tiles();
        for (const QRect &t : areaTiles)
            dirty.add(t.left(), t.top(), t.right(), t.bottom());
        if (dirty.overflow() || areaDirty.overflow()) {
            whole = true;
        } else {
            // Past about half of the picture, one whole drawing is cheaper.
            const QVector<QRect> tiles = dirty.tiles();
            qint64 area = 0;
            for (const QRect &t : tiles)
                area += qint64(t.width()) * t.height();
            if (area * 2 > qint64(size.width()) * size.height()) {
                whole = true;
            } else {
                drawTiles(scene, grid, snapshot, display, areaTiles, tiles);
                QRegion region;
                for (const QRect &t : tiles)
                    region += t;
                changedRegion = region;
            }
        }
    }

    if (whole) {
        belowBand = -1;
        changedRegion = QRegion(QRect(QPoint(0, 0), size));
    }
    keep(scene);
    return !whole;
}

void CurveTiles::keepAreaLayer(QImage areas)
{
    areaLayer = std::move(areas);
}

void CurveTiles::overlayShown(bool bypass)
{
    // The value text is gone until the next recompute.
    drawnInfo.clear();
    drawnBypass = bypass;
    changedRegion = QRegion(QRect(QPoint(0, 0), size));
}

void CurveTiles::keep(const Scene &scene)
{
    drawnValid = true;
    std::memcpy(drawnTotalY, scene.totalY, sizeof drawnTotalY);
    drawnBandCount = scene.bandCount;
    drawnLooks = looksOf(scene);
    drawnInfo = scene.info;
    drawnBypass = scene.bypass;
}

// Takes the shapes of the rebuilt areas; while tracking, each band below the
// band count whose area changed marks where.
void CurveTiles::updateAreas(const Scene &scene, bool track)
{
    changedBands.clear();
    auto take = [&](int band) {
        if (!isBand(band))
            return;
        const AreaShape before = areaShapes[band];
        AreaShape &shape = areaShapes[band];
        shape.empty = true;
        if (const double *ys = scene.areaY[band]) {
            shape.empty = false;
            shape.fromStep = ys[FirstStep] == zeroDbY;
            std::memcpy(shape.y, ys, sizeof shape.y);
        }
        if (track && band < scene.bandCount && markAreaChange(before, shape))
            changedBands.append(band);
    };
    if (scene.rebuilt->isEmpty()) {
        for (int i = 0; i < scene.bandCount; ++i)
            take(i);
    } else {
        for (int band : *scene.rebuilt)
            take(band);
    }
}

// Marks the cells of every edge of a band's area that moved as the
// rasteriser sees it; an area that appears or goes marks all of it.
bool CurveTiles::markAreaChange(const AreaShape &before, const AreaShape &after)
{
    if (before.empty && after.empty)
        return false;
    bool changed = false;
    const double m = 2;
    const double right = plot.left() + plot.width();
    auto wholeShape = [&](const AreaShape &s) {
        changed = true;
        double lo = zeroDbY, hi = zeroDbY;
        for (int k = 0; k < keptCount; ++k) {
            lo = std::min(lo, s.y[keptSteps[k]]);
            hi = std::max(hi, s.y[keptSteps[k]]);
        }
        areaDirty.add(std::min(keptX[0], double(plot.left())) - m, lo - m, right + m, hi + m);
    };
    if (before.empty != after.empty) {
        wholeShape(before.empty ? after : before);
        return true;
    }
    auto changedAt = [&](int k) {
        const int c = keptSteps[k];
        return binOf(before.y[c]) != binOf(after.y[c]);
    };
    auto segment = [&](double xa, double ya0, double ya1, double xb, double yb0, double yb1) {
        changed = true;
        areaDirty.add(std::min(xa, xb) - m, std::min(std::min(ya0, ya1), std::min(yb0, yb1)) - m, std::max(xa, xb) + m,
                      std::max(std::max(ya0, ya1), std::max(yb0, yb1)) + m);
    };
    const int first = keptSteps[0];
    const int last = keptSteps[keptCount - 1];
    // The start: on the first step, or from (plotLeft, 0 dB) to it.
    if (before.fromStep != after.fromStep || changedAt(0))
        segment(keptX[0], before.y[first], after.y[first], plot.left(), zeroDbY, zeroDbY);
    for (int k = 1; k < keptCount; ++k) {
        if (changedAt(k - 1) || changedAt(k)) {
            const int a = keptSteps[k - 1], b = keptSteps[k];
            segment(keptX[k - 1], before.y[a], after.y[a], keptX[k], before.y[b], after.y[b]);
        }
    }
    // The end: from the last step down to (plotLeft + plotWidth, 0 dB).
    if (changedAt(keptCount - 1))
        segment(keptX[keptCount - 1], before.y[last], after.y[last], right, zeroDbY, zeroDbY);
    return changed;
}

// Marks every segment of the total curve whose end points changed, with the
// stroke's width and joins around it, inside the curve's clip.
void CurveTiles::markCurveChange(const double *totalY)
{
    const double m = 3;
    const QRectF clip(plot.left() + 1, plot.top() + 1, plot.width(), plot.height());
    auto changedAt = [&](int k) {
        const int c = keptSteps[k];
        return std::memcmp(&drawnTotalY[c], &totalY[c], sizeof(double)) != 0;
    };
    for (int k = 1; k < keptCount; ++k) {
        if (!changedAt(k - 1) && !changedAt(k))
            continue;
        const int a = keptSteps[k - 1], b = keptSteps[k];
        const double y0 = std::min(std::min(drawnTotalY[a], totalY[a]), std::min(drawnTotalY[b], totalY[b]));
        const double y1 = std::max(std::max(drawnTotalY[a], totalY[a]), std::max(drawnTotalY[b], totalY[b]));
        if (!std::isfinite(y0) || !std::isfinite(y1)) {
            dirty.add(clip);
            continue;
        }
        const QRectF r = QRectF(QPointF(keptX[k - 1] - m, y0 - m), QPointF(keptX[k] + m, y1 + m)) & clip;
        if (!r.isEmpty())
            dirty.add(r);
    }
}

// How every point is drawn: its place, whether it is the selected one, and
// the selected band's Q handles.
QMap<int, CurveTiles::PointLook> CurveTiles::looksOf(const Scene &scene)
{
    QMap<int, PointLook> looks;
    for (auto it = scene.points->cbegin(); it != scene.points->cend(); ++it) {
        PointLook look;
        look.pos = it.value();
        look.selected = it.key() == scene.selectedId;
        if (look.selected && scene.handles) {
            look.handles = true;
            look.h = scene.handleOffset;
            look.active = scene.handlesActive;
        }
        looks.insert(it.key(), look);
    }
    // A selected id without a place is drawn at (0, 0).
    if (scene.selectedId != -1 && !scene.points->contains(scene.selectedId)) {
        PointLook look;
        look.selected = true;
        looks.insert(scene.selectedId, look);
    }
    return looks;
}

// Every pixel a point can touch: its ring (and label), the selection ring,
// the Q handles; with a margin for antialiasing.
QRectF CurveTiles::lookRect(const PointLook &look) const
{
    const double r = look.selected ? 15 : 13;
    QRectF box(look.pos.x() - r, look.pos.y() - r, 2 * r, 2 * r);
    if (look.handles) {
        const double reach = look.h + 32 + 3;
        box |= QRectF(look.pos.x() - reach, look.pos.y() - 13, 2 * reach, 26);
    }
    return box;
}

// The kept steps [from, to] whose outline covers the columns left..right
// with the margin: the first at or left of it, the last at or right of it.
void CurveTiles::keptRange(int left, int right, int *from, int *to) const
{
    const double lo = left - OutlineMargin;
    const double hi = right + 1 + OutlineMargin;
    const double *begin = keptX, *end = keptX + keptCount;
    // Last kept x <= lo.
    const double *a = std::upper_bound(begin, end, lo);
    *from = a == begin ? 0 : int(a - begin) - 1;
    // First kept x >= hi.
    const double *b = std::lower_bound(begin, end, hi);
    *to = b == end ? keptCount - 1 : int(b - begin);
}

// Band area between kept steps from and to; where the part ends inside the
// outline, it is closed by vertical edges down to 0 dB outside the tile.
void CurveTiles::drawAreaPart(QPainter &p, int band, int from, int to) const
{
    const AreaShape &s = areaShapes[band];
    QPointF pts[LastStep + 6];
    int n = 0;
    if (from == 0) {
        if (!s.fromStep)
            pts[n++] = QPointF(plot.left(), zeroDbY);
    } else {
        pts[n++] = QPointF(keptX[from], zeroDbY);
    }
    for (int k = from; k <= to; ++k)
        pts[n++] = QPointF(keptX[k], s.y[keptSteps[k]]);
    if (to == keptCount - 1)
        pts[n++] = QPointF(plot.left() + plot.width(), zeroDbY);
    else
        pts[n++] = QPointF(keptX[to], zeroDbY);
    p.drawPolygon(pts, n, Qt::OddEvenFill);
}

void CurveTiles::drawCurvePart(QPainter &p, const double *totalY, int from, int to) const
{
    QPointF pts[LastStep + 1];
    int n = 0;
    for (int k = from; k <= to; ++k)
        pts[n++] = QPointF(keptX[k], totalY[keptSteps[k]]);
    p.drawPolyline(pts, n);
}

// One point inside a tile (the painter's clip), from its look's box. Qt
// works a gradient's colours out step by step along each row of pixels it
// fills, so a clip that starts a row inside a point filled with one changes
// the last bits of its colours: such a point, when the tile cuts it, is drawn
// whole on a copy of its box and copied back inside the tile.
void CurveTiles::drawPoint(QPainter &p, QImage &snapshot, const QRect &tile, const QRectF &box, int id,
                           const QPointF &pos, bool selected) const
{
    const QRect whole = box.toAlignedRect() & QRect(QPoint(0, 0), size);
    if (!painters.gradient(id) || tile.contains(whole)) {
        painters.point(p, id, pos, selected);
        return;
    }
    QImage part = snapshot.copy(whole);
    {
        QPainter q(&part);
        q.setRenderHint(QPainter::Antialiasing);
        q.translate(-whole.topLeft());
        painters.point(q, id, pos, selected);
    }
    copyRect(snapshot, part, whole & tile, whole.topLeft());
}

void CurveTiles::drawTiles(const Scene &scene, const QImage &grid, QImage &snapshot, QImage &display,
                           const QVector<QRect> &areaTiles, const QVector<QRect> &tiles)
{
    const QRect curveClip(plot.left() + 1, plot.top() + 1, plot.width(), plot.height());

    // The grid with every band area, where an area changed: all areas in
    // band order from the grid up.
    // While one band alone changes (a drag), the bands below it are kept
    // drawn on the grid: its tiles start from there.
    int firstBand = 0;
    const QImage *base = &grid;
    if (changedBands.size() == 1 && !areaTiles.isEmpty()) {
        const int band = changedBands.first();
        if (belowBand != band || belowLayer.size() != grid.size()) {
            belowLayer = grid.copy();
            QPainter p(&belowLayer);
            setAreaStyle(p);
            for (int i = 0; i < band; ++i)
                p.drawPath(scene.areaPaths[i]);
            belowBand = band;
        }
        firstBand = band;
        base = &belowLayer;
    } else if (!changedBands.isEmpty()) {
        belowBand = -1;
    }
    if (!areaTiles.isEmpty()) {
        QPainter p(&areaLayer);
        setAreaStyle(p);
        for (const QRect &tile : areaTiles) {
            copyRect(areaLayer, *base, tile);
            p.setClipRect(tile);
            int from = 0, to = 0;
            keptRange(tile.left(), tile.right(), &from, &to);
            const double top = tile.top() - 1, bottom = tile.bottom() + 2;
            for (int i = firstBand; i < scene.bandCount; ++i) {
                const AreaShape &s = areaShapes[i];
                if (s.empty)
                    continue;
                double lo = zeroDbY, hi = zeroDbY;
                for (int k = from; k <= to; ++k) {
                    lo = std::min(lo, s.y[keptSteps[k]]);
                    hi = std::max(hi, s.y[keptSteps[k]]);
                }
                if (hi < top || lo > bottom)
                    continue;
                drawAreaPart(p, i, from, to);
            }
        }
    }

    // The curve and the points over it.
    const QMap<int, PointLook> looks = looksOf(scene);
    {
        QPainter p(&snapshot);
        p.setRenderHint(QPainter::Antialiasing);
        for (const QRect &tile : tiles) {
            copyRect(snapshot, areaLayer, tile);
            const QRect c = tile & curveClip;
            if (!c.isEmpty()) {
                int from = 0, to = 0;
                keptRange(c.left(), c.right(), &from, &to);
                p.save();
                p.setClipRect(c);
                p.setPen(QPen(Qt::green, 2));
                p.setBrush(Qt::NoBrush);
                drawCurvePart(p, scene.totalY, from, to);
                p.restore();
            }
            p.setClipRect(tile);
            for (auto it = scene.points->cbegin(); it != scene.points->cend(); ++it) {
                const QRectF box = lookRect(looks.value(it.key()));
                if (it.key() != scene.selectedId && box.intersects(tile))
                    drawPoint(p, snapshot, tile, box, it.key(), it.value(), false);
            }
            if (scene.selectedId != -1) {
                const QRectF box = lookRect(looks.value(scene.selectedId));
                if (box.intersects(tile))
                    drawPoint(p, snapshot, tile, box, scene.selectedId, scene.points->value(scene.selectedId), true);
            }
        }
    }

    const QRectF infoRect = scene.info.isEmpty() ? QRectF() : painters.infoTextRect(scene.info);
    QPainter p(&display);
    p.setRenderHint(QPainter::Antialiasing);
    for (const QRect &tile : tiles) {
        copyRect(display, snapshot, tile);
        p.setClipRect(tile);
        if (scene.bypass && tile.intersects(plot))
            painters.bypassText(p);
        if (!scene.info.isEmpty() && infoRect.intersects(tile))
            painters.infoText(p);
    }
}
