#ifndef SWITCHBUTTON_H
#define SWITCHBUTTON_H

// A drawn on/off switch: a track with a knob that slides right when the
// switch turns on and back left when it turns off, moved by a 5 ms timer.
// A click (any mouse button) toggles it and emits checkedChanged.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QTimer;

class SwitchButton : public QWidget
{
    Q_OBJECT
public:
    enum ButtonStyle {
        StyleRoundedRect = 0, // rounded track, knob a rounded rectangle of half the width
        StyleCapsule = 1,     // capsule track, round knob inside it
        StyleInsetTrack = 2,  // track inset by `space`, round knob taller than the track
    };

    explicit SwitchButton(QWidget *parent = nullptr);

signals:
    void checkedChanged(bool checked);

public slots:
    void updateValue();
    void setChecked(bool checked);
    void setButtonStyle(SwitchButton::ButtonStyle buttonStyle);
    void setBgColor(QColor bgColorOff, QColor bgColorOn);
    void setSliderColor(QColor sliderColorOff, QColor sliderColorOn);
    void setTextColor(QColor textColorOff, QColor textColorOn);
    void setText(QString textOff, QString textOn);
    void setSpace(int space);
    void setRectRadius(int rectRadius);
    void setFontSize(QFont font);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // Knob offset from its leftmost place when the switch rests in its state.
    int endPosition() const;
    // Pixels per tick: a fiftieth of the width, at least 1 so a narrow switch
    // still arrives.
    int stepForWidth() const;

    bool checked = false;
    ButtonStyle buttonStyle = StyleCapsule;
    QColor bgColorOff{190, 190, 190};
    QColor bgColorOn{209, 233, 255};
    QColor sliderColorOff{80, 80, 80};
    QColor sliderColorOn{100, 184, 255};
    QColor textColorOff{255, 255, 255};
    QColor textColorOn{10, 10, 10};
    QString textOff;
    QString textOn;
    int space = 2;
    int rectRadius = 5;
    int animStep = 1;
    int knobPos = 0;
    int knobTarget = 0;
    QTimer *animTimer = nullptr;
};

#endif // SWITCHBUTTON_H
