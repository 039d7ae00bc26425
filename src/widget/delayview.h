#ifndef DELAYVIEW_H
#define DELAYVIEW_H

// The time-alignment view: the eight delays on a picture of the car, with a
// draggable listening position.
// (Shell for now: the class, its constructor and what the main window calls.)

#include <QWidget>

class DelayView : public QWidget
{
    Q_OBJECT
public:
    explicit DelayView(QWidget *parent = nullptr);

    void setEditMode(int mode);
    void setUnit(int unit);
    void updateTexts();
    void centerListener();
    void listenerFromDelays();

signals:
    void selectCH();

public slots:
    void setCurrentSelect();
};

#endif // DELAYVIEW_H
