#ifndef VIEW_LCUT_H
#define VIEW_LCUT_H

// The high-pass (low-cut) crossover editor of the current channel.
// (Shell for now: the class, its constructor and what the main window wires.)

#include <QWidget>

class CTouchViewPEQ;

class View_LCut : public QWidget
{
    Q_OBJECT
public:
    View_LCut(CTouchViewPEQ *curve, QWidget *parent = nullptr);

    void refresh();
    void retranslate();

private:
    CTouchViewPEQ *curve;
};

#endif // VIEW_LCUT_H
