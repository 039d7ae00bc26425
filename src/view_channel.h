#ifndef VIEW_CHANNEL_H
#define VIEW_CHANNEL_H

// The channel strip: volume, phase, mute, channel links and the main volume.
// (Shell for now: the class, what the main window wires, and the refresh
// that hands the current channel to the response curve.)

#include <QWidget>

class CTouchViewPEQ;

class View_Channel : public QWidget
{
    Q_OBJECT
public:
    View_Channel(CTouchViewPEQ *curve, QWidget *parent = nullptr);

    void refresh();

signals:
    void selectCH();

public slots:
    void translateUI();

private:
    CTouchViewPEQ *curve;
};

#endif // VIEW_CHANNEL_H
