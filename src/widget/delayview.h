#ifndef DELAYVIEW_H
#define DELAYVIEW_H

// The time-alignment view: the eight delays on a picture of the car, each
// in an entry beside its speaker, typed (edit mode 0) or set by dragging the
// listening position (edit mode 1). Every change sends all eight delays.

#include <QByteArray>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

class MyLineEdit;
class QPainter;

class DelayView : public QWidget
{
    Q_OBJECT
public:
    explicit DelayView(QWidget *parent = nullptr);

    // 0 delays typed in the entries (enabled), 1 set by dragging the listener.
    void setEditMode(int mode);
    // 0 ms, 1 cm, 2 inch; rewrites the texts, sends nothing.
    void setUnit(int unit);
    void updateTexts();
    void centerListener();
    // Places the listener where the circles of CH1, CH2 and CH3 meet.
    void listenerFromDelays();

    // Steps shown in a unit: three decimals, capped at the unit's range;
    // empty for an unknown unit.
    static QString delayText(int steps, int unit);
    // A typed value in a unit as steps: 0 below zero, 960 at or above the
    // unit's cap; `current` for an unknown unit.
    static int typedSteps(double value, int unit, int current);

    static constexpr int MaxSteps = 960;

signals:
    void selectCH();
    void CommunicationWrite(QByteArray ackTag, QByteArray frame);

public slots:
    void setCurrentSelect();
    void EditFinish(int ch);
    void EditWheel(int dir, int ch);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // Where one channel's speaker sits for the current picture geometry.
    struct SpeakerPlace
    {
        QPoint point; // centre of the icon
        QPoint icon;  // top-left of the 30 x 30 icon
        QPoint entry; // top-left of the entry
    };
    SpeakerPlace speakerPlace(int ch) const;

    QString delayText(int steps) const { return delayText(steps, delayUnit); }
    void drawCar(QPainter &painter);
    void layoutSpeakers(QPainter &painter);
    void drawListener(QPainter &painter);
    void drawListenerLines(QPainter &painter);
    void scalePicture();
    int longestTextRoom() const;
    void sendDelays();

    bool editsEnabled = true;
    MyLineEdit *delayEdits[8] = {};
    QMap<int, QPoint> speakerPoints;
    bool dragging = false;
    QPoint dragAnchor;
    int selectedSpeaker = 0;
    QPixmap speakerPixmap;
    QPixmap speakerPixmapSelected;
    double TotalLength = 0;
    QPixmap carPicture;
    int pictureWidth = 0;
    int pictureHeight = 0;
    int pictureX = 0;
    int pictureY = 0;
    int listenerX = 0;
    int listenerY = 0;
    int editMode = 1;
    int delayUnit = 0;
    // The width an entry needs to show the longest delay text of any unit.
    int entryRoom = 0;
};

#endif // DELAYVIEW_H
