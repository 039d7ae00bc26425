/*
 * Draws an animated on/off switch in one of three styles. A click or setChecked flips the state,
 * sets knobTarget from endPosition and starts the 5 ms timer. On each tick updateValue moves
 * knobPos by animStep toward the target and repaints, stopping the timer once the target is
 * reached. paintEvent draws the track, the knob at knobPos and the current state's text from these
 * fields. Every setter only stores its value and schedules a repaint.
 */
#include "switchbutton.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

SwitchButton::SwitchButton(QWidget *parent)
    : QWidget(parent)
{
    animStep = stepForWidth();
    animTimer = new QTimer(this);
    animTimer->setInterval(5);
    // While the timer runs, updateValue is called every 5 ms.
    connect(animTimer, SIGNAL(timeout()), this, SLOT(updateValue()));

    QFont f(QStringLiteral("Microsoft Yahei"), 10);
    f.setWeight(75);
    setFont(f);
    update();
}

// For a 60×30 switch: capsule gives 30 (60 − 30), the inset track gives 32 with space 2, and the
// rounded rectangle gives 30, half the width. Off is 0 in every style.
int SwitchButton::endPosition() const
{
    if (!checked)
        return 0;
    const int w = width(), h = height();
    switch (buttonStyle) {
    case StyleRoundedRect:
        return w - w / 2;
    case StyleInsetTrack:
        return w - h + space;
    case StyleCapsule:
    default:
        return w - h;
    }
}

int SwitchButton::stepForWidth() const
{
    return qMax(1, width() / 50);
}

void SwitchButton::mousePressEvent(QMouseEvent *)
{
    // Clicks emit the signal, but setChecked below does not, so setting the state from code raises
    // no checkedChanged.
    checked = !checked;
    emit checkedChanged(checked);
    animStep = stepForWidth();
    knobTarget = endPosition();
    animTimer->start();
}

void SwitchButton::setChecked(bool checked)
{
    // Setting the current state again does nothing, so no animation restarts.
    if (checked == this->checked)
        return;
    this->checked = checked;
    animStep = stepForWidth();
    knobTarget = endPosition();
    animTimer->start();
}

void SwitchButton::updateValue()
{
    // The direction follows checked. Once knobPos is no longer short of the target, the knob is
    // placed on the target and the timer stops, so a step that does not divide the distance still
    // ends exactly there.
    if (checked) {
        if (knobTarget > knobPos) {
            knobPos += animStep;
        } else {
            knobPos = knobTarget;
            animTimer->stop();
        }
    } else {
        if (knobTarget < knobPos) {
            knobPos -= animStep;
        } else {
            knobPos = knobTarget;
            animTimer->stop();
        }
    }
    update();
}

void SwitchButton::resizeEvent(QResizeEvent *)
{
    // The knob jumps to the new end, and a running animation ends there too
    // instead of heading for the old width's end.
    animStep = stepForWidth();
    knobPos = endPosition();
    knobTarget = knobPos;
    update();
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    const int w = width(), h = height();
    const int sp = space, rr = rectRadius;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Track.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(checked ? bgColorOn : bgColorOff);
    if (buttonStyle == StyleRoundedRect) {
        painter.drawRoundedRect(QRect(0, 0, w, h), rr, rr);
    } else if (buttonStyle == StyleInsetTrack) {
        painter.drawRoundedRect(QRect(sp, sp, w - 2 * sp, h - 2 * sp), rr, rr);
    } else {
        // Capsule: half circles of diameter h at each end, joined by straight top and bottom
        // edges.
        QPainterPath path;
        path.moveTo(h / 2, 0);
        path.arcTo(QRectF(0, 0, h, h), 90, 180);
        path.lineTo(w - h / 2, h);
        path.arcTo(QRectF(w - h, 0, h, h), 270, 180);
        path.lineTo(h / 2, 0);
        painter.drawPath(path);
    }
    painter.restore();

    // Knob.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(checked ? sliderColorOn : sliderColorOff);
    const int x = knobPos;
    if (buttonStyle == StyleRoundedRect) {
        painter.drawRoundedRect(QRect(x + sp, sp, w / 2 - 2 * sp, h - 2 * sp), rr, rr);
    } else if (buttonStyle == StyleInsetTrack) {
        painter.drawEllipse(QRect(x, sp / 2, h - sp, h - sp));
    } else {
        painter.drawEllipse(QRect(x + sp, sp, h - 2 * sp, h - 2 * sp));
    }
    painter.restore();

    // Text, in the half the knob has left free.
    painter.save();
    if (checked) {
        painter.setPen(textColorOn);
        painter.drawText(QRect(0, 0, w / 2 + 2 * sp, h), Qt::AlignCenter, textOn);
    } else {
        painter.setPen(textColorOff);
        painter.drawText(QRect(w / 2, 0, w / 2 - sp, h), Qt::AlignCenter, textOff);
    }
    painter.restore();
}

void SwitchButton::setButtonStyle(SwitchButton::ButtonStyle buttonStyle)
{
    this->buttonStyle = buttonStyle;
    update();
}

void SwitchButton::setBgColor(QColor bgColorOff, QColor bgColorOn)
{
    this->bgColorOff = bgColorOff;
    this->bgColorOn = bgColorOn;
    update();
}

void SwitchButton::setSliderColor(QColor sliderColorOff, QColor sliderColorOn)
{
    this->sliderColorOff = sliderColorOff;
    this->sliderColorOn = sliderColorOn;
    update();
}

void SwitchButton::setTextColor(QColor textColorOff, QColor textColorOn)
{
    this->textColorOff = textColorOff;
    this->textColorOn = textColorOn;
    update();
}

void SwitchButton::setText(QString textOff, QString textOn)
{
    this->textOff = textOff;
    this->textOn = textOn;
    update();
}

void SwitchButton::setSpace(int space)
{
    // space also moves the inset style's end position, but knobPos only picks up the change at the
    // next toggle or resize.
    this->space = space;
    update();
}

void SwitchButton::setRectRadius(int rectRadius)
{
    this->rectRadius = rectRadius;
    update();
}

void SwitchButton::setFontSize(QFont font)
{
    setFont(font);
    update();
}
