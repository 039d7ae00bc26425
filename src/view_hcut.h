#ifndef VIEW_HCUT_H
#define VIEW_HCUT_H

// The low-pass (high-cut) crossover editor of the current channel.
// (Shell for now: the class, its constructor and what the main window wires.)

#include <QWidget>

class CTouchViewPEQ;

class View_HCut : public QWidget
{
    Q_OBJECT
public:
    View_HCut(CTouchViewPEQ *curve, QWidget *parent = nullptr);

    void refresh();
    void retranslate();

private:
    CTouchViewPEQ *curve;
};

#endif // VIEW_HCUT_H
