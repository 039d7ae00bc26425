#ifndef CURVETILES_H
#define CURVETILES_H

// Redraws the response curve's picture only in the tiles where its pixels
// can change. After each recompute the view describes the picture it is
// about to show (a Scene); the tiles compare it with the one they last saw,
// and either redraw the changed tiles of the view's pictures in place, layer
// by layer from the grid up, or tell the view to draw the whole picture. The
// view draws its own points and texts; the tiles draw the band areas and the
// total curve from the shapes they are given.

#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

class QPainter;
class QPainterPath;

class CurveTiles
{
public:
    // The grid steps the curve is evaluated at and the most bands a channel
    // has; the view takes its own from here.
    static constexpr int FirstStep = 8;
    static constexpr int LastStep = 252;
    static constexpr int MaxBands = 31;

    // The view's own drawing steps, called inside a tile's clip.
    struct Painters
    {
        std::function<void(QPainter &, int id, const QPointF &pos, bool selected)> point;
        std::function<void(QPainter &)> bypassText;
        std::function<void(QPainter &)> infoText;
        // Every pixel the value text can touch.
        std::function<QRectF(const QString &)> infoTextRect;
        // Whether a point is filled with a gradient (see drawPoint).
        std::function<bool(int id)> gradient;
    };

    // The picture a recompute is about to show.
    struct Scene
    {
        int bandCount = 0;
        // The bands whose areas were rebuilt (empty: every band below bandCount).
        const QList<int> *rebuilt = nullptr;
        // Each band's level at every grid step; null for a bypassed band (no area).
        const double *areaY[MaxBands] = {};
        const QPainterPath *areaPaths = nullptr;
        const double *totalY = nullptr;
        const QMap<int, QPointF> *points = nullptr;
        int selectedId = -1;
        // Whether the selected point has Q handles, how far out they start,
        // and whether they are drawn as being dragged.
        bool handles = false;
        double handleOffset = 0;
        bool handlesActive = false;
        bool bypass = false;
        QString info; // the value text; empty when none is drawn
    };

    explicit CurveTiles(Painters painters);

    // Off, every recompute draws the whole picture.
    void setEnabled(bool on);
    // A new widget size and plot: the next picture is drawn whole.
    void resize(const QSize &size, const QRect &plot, double zeroDbY, const double *stepX);
    // Redraws the changed tiles of snapshot and display (both kept over from
    // the last picture); false when the view is to draw the whole picture,
    // after which it hands over its band areas over the grid (keepAreaLayer).
    bool redraw(const Scene &scene, const QImage &grid, QImage &snapshot, QImage &display);
    void keepAreaLayer(QImage areas);
    // The display was set to the snapshot, with or without the bypass text
    // and without the value text.
    void overlayShown(bool bypass);
    // Where the last redraw or overlay changed pixels.
    QRegion changed() const { return changedRegion; }

private:
    // Each band's area as last built: empty (bypassed), whether it starts on
    // the first step, and its level at every grid step.
    struct AreaShape
    {
        bool empty = true;
        bool fromStep = false;
        double y[LastStep + 1] = {};
    };

    // How a point was drawn, to find the points whose pixels change.
    struct PointLook
    {
        QPointF pos;
        bool selected = false;
        bool handles = false;
        double h = 0;
        bool active = false;
        bool operator==(const PointLook &o) const
        {
            return pos == o.pos && selected == o.selected && handles == o.handles && h == o.h && active == o.active;
        }
    };

    // Where a recompute changed pixels, as tiles of vertical strips.
    class DirtyArea
    {
    public:
        static constexpr int StripWidth = 32;
        void reset(const QSize &size);
        void add(double x0, double y0, double x1, double y1);
        void add(const QRectF &r) { add(r.left(), r.top(), r.right(), r.bottom()); }
        bool overflow() const { return tooLarge; }
        QVector<QRect> tiles() const;

    private:
        struct Box
        {
            int x0, y0, x1, y1;
        };
        QSize size;
        std::vector<std::vector<Box>> strips;
        bool tooLarge = false;
    };

    void updateAreas(const Scene &scene, bool track);
    bool markAreaChange(const AreaShape &before, const AreaShape &after);
    void markCurveChange(const double *totalY);
    static QMap<int, PointLook> looksOf(const Scene &scene);
    QRectF lookRect(const PointLook &look) const;
    void drawTiles(const Scene &scene, const QImage &grid, QImage &snapshot, QImage &display,
                   const QVector<QRect> &areaTiles, const QVector<QRect> &tiles);
    void drawAreaPart(QPainter &p, int band, int from, int to) const;
    void drawCurvePart(QPainter &p, const double *totalY, int from, int to) const;
    void drawPoint(QPainter &p, QImage &snapshot, const QRect &tile, const QRectF &box, int id, const QPointF &pos,
                   bool selected) const;
    void keptRange(int left, int right, int *from, int *to) const;
    void keep(const Scene &scene);

    Painters painters;
    bool enabled = true;

    // Geometry, and the grid steps the paths use (x strictly rising).
    QSize size;
    QRect plot;
    double zeroDbY = 0;
    int keptSteps[LastStep + 1] = {};
    double keptX[LastStep + 1] = {};
    int keptCount = 0;

    AreaShape areaShapes[MaxBands];

    // What the picture shown was drawn from.
    bool drawnValid = false;
    double drawnTotalY[LastStep + 1] = {};
    int drawnBandCount = -1;
    QMap<int, PointLook> drawnLooks;
    QString drawnInfo;
    bool drawnBypass = false;

    DirtyArea dirty;
    DirtyArea areaDirty;
    QRegion changedRegion;
    // The grid with every band area drawn on it.
    QImage areaLayer;
    // The grid with the areas of the bands below belowBand (-1: none kept).
    QImage belowLayer;
    int belowBand = -1;
    // The bands whose areas the last recompute changed.
    QList<int> changedBands;
};

#endif // CURVETILES_H
