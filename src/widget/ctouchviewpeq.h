#ifndef CTOUCHVIEWPEQ_H
#define CTOUCHVIEWPEQ_H

// The response-curve view of the current channel: the equaliser bands as
// analog peaking sections and the two crossover filters as cascades of
// second-order sections, summed and drawn on a log-frequency / dB plot.
// The view keeps its own copy of the channel; it never writes the model.

#include "curvetiles.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <memory>

struct ChannelRecord;
class QPainter;
class QTextLayout;

class CTouchViewPEQ : public QWidget
{
    Q_OBJECT
public:
    explicit CTouchViewPEQ(QWidget *parent = nullptr);
    ~CTouchViewPEQ() override;

    void setParam(const ChannelRecord &record, int bandCount);
    void setCrossover(int filter, int type, int slope);
    void setPoint(int id, int freqCode, int qByte, int gainByte);
    void setBandBypass(int band, int passByte);
    void selectBand(int band);
    void setBypass(int flag);
    void redraw();

    // Magnitudes in dB of the sections the curve is built from.
    static double gridFrequency(int c, int stepsPerOctave);
    static double peakingDb(double f, double f0, double q, double a);
    static double highPassDb(double f, double fc, double q);
    static double lowPassDb(double f, double fc, double q);

    // Section Q values per filter type (row 1..3) and slope (column 1..4); 0 = no section.
    static const double CrossoverQTable[3][4][4];

    // Grid steps the curve is evaluated at (24 per octave, 19.7 Hz .. 20 kHz).
    static constexpr int FirstStep = CurveTiles::FirstStep;
    static constexpr int LastStep = CurveTiles::LastStep;
    static constexpr int MaxBands = CurveTiles::MaxBands;

signals:
    void sigDataChange(int id, int freqCode, int qByte, int gainByte);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    struct Band
    {
        double freqHz;
        double gainDb;
        double q;
        uint8_t bypassed; // non-zero: contributes nothing
    };

    // The channel fields the view was last given, with the record's widths.
    struct RecordCopy
    {
        int32_t LCutFreq;
        uint8_t LCutType;
        uint8_t LCutSlope;
        uint8_t HCutSlope;
        int32_t HCutFreq;
        uint8_t HCutType;
        uint8_t EqByPassFlag;
        uint8_t BandGain[MaxBands];
        uint8_t BandQ[MaxBands];
        uint8_t BandPass[MaxBands];
        int32_t BandFreq[MaxBands];
        int32_t BandCount; // -1: no channel given yet
    };

    // Mathematics.
    void updatePlotGeometry();
    bool plotUsable() const { return plotWidth > 0 && plotHeight > 0; }
    double xOfFrequency(double f) const;
    double yOfLevel(double db) const;
    double crossoverDb(double f) const;
    void crossoverQ(int type, int slope, int filter);
    void updateSectionQ();
    void computeCurve();

    // Drawing.
    void drawGrid();
    void recompute();
    void placePoints();
    void drawCurveLayer();
    void buildTotalPath();
    void buildBandArea(int band);
    void drawPoints();
    void drawPoint(QPainter &p, int id, const QPointF &pos, bool selected);
    void drawHandleArrow(QPainter &p, int x0, int y0, int x1);
    void drawPointLabel(QPainter &p, int band, const QRectF &ring);
    void showOverlay();
    void drawBypassText();
    void drawBypassText(QPainter &p);
    void drawInfoText();
    void drawInfoText(QPainter &p);
    QString infoText() const;

    // Pointer editing.
    void hitTest(int x, int y);
    void pick();
    bool handlesShown() const;
    double frequencyOfX(int x) const;

    // Drawing by tiles where pixels change (CurveTiles). Switched off, every
    // recompute draws the whole picture; the pictures are the same to the bit.
    void setClippedDrawing(bool on);
    CurveTiles::Scene tileScene() const;
    double handleOffset(int band) const;
    QRectF infoTextRect(const QString &text) const;
    void repaintChanged();
    void updateChanged();

    // Plot geometry.
    double yScale = 0;
    double xScale = 0;
    double zeroDbY = 0;
    int32_t plotHeight = 0;
    int32_t plotWidth = 0;
    int32_t plotLeft = 0;
    int32_t plotTop = 0;

    QMap<int, QPointF> pointMap;

    // Curve tables, indexed by grid step; rows of bandX/bandY are bands.
    double totalX[LastStep + 1] = {};
    double totalY[LastStep + 1] = {};
    double bandX[32][LastStep + 1] = {};
    double bandY[32][LastStep + 1] = {};

    double pressX = 0;
    double pressY = 0;

    QRectF leftHandleRect;
    QRectF rightHandleRect;
    QRectF selectionRect;
    QList<int> hitList;
    QList<int> areaList;
    int32_t selectedId = -1;
    bool leftHandleActive = false;
    bool rightHandleActive = false;
    bool moved = false;
    bool pressedOnSelected = false;

    double hpQ[4] = {};
    double lpQ[4] = {};
    Band bandTable[MaxBands] = {};
    double hpFreqHz = 0;
    double lpFreqHz = 0;
    double hpType = 0;
    double lpType = 0;
    int32_t hpSlope = 0;
    int32_t lpSlope = 0;
    int32_t bandCount = 0;

    RecordCopy recordCopy = {};

    QPainterPath areaPaths[MaxBands];
    QPainterPath totalPath;
    // Kept as images (the pixels are changed in place where they change).
    QImage gridPixmap;
    QImage displayPixmap;
    QImage snapshotPixmap;

    QFont pointFont;
    QFont infoFont;
    QFont bypassFont;

    // The band numbers laid out once, in the font the painter resolved, and
    // drawn where centring them in the point's square puts them.
    struct PointLabel
    {
        std::unique_ptr<QTextLayout> layout;
        double width = 0;
        double height = 0;
        double advance = 0;
    };
    PointLabel pointLabels[MaxBands];
    QFont pointLabelFont;

    // "EQ BYPASS" as an outline, for the plot and pixel size it was laid out
    // for, and whether it is clipped to the plot (it does not fit).
    struct BypassOutline
    {
        QPainterPath outline;
        QRect plot;
        int pixelSize = 0;
        bool clipped = false;
    };
    BypassOutline bypassOutline;

    // Each band's own response in dB at every grid step, kept with the band
    // values it was computed from, and the crossover sum likewise: a change
    // of one band computes one row, and the sums come out the same.
    struct BandResponse
    {
        double freqHz;
        double gainDb;
        double q;
        bool valid;
        double db[LastStep + 1];
    };
    struct CrossoverResponse
    {
        double hpFreqHz;
        double lpFreqHz;
        double hpQ[4];
        double lpQ[4];
        bool valid;
        double db[LastStep + 1];
    };
    BandResponse bandResponse[MaxBands] = {};
    CrossoverResponse crossoverResponse = {};

    // x of every grid step.
    double stepX[LastStep + 1] = {};

    CurveTiles tiles;
};

#endif // CTOUCHVIEWPEQ_H
