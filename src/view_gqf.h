#ifndef VIEW_GQF_H
#define VIEW_GQF_H

// The band editor: frequency, Q, gain and bypass of every band of the current channel.
// (Shell for now: the class, its constructor and what the main window wires.)

#include <QWidget>

class CTouchViewPEQ;

class View_GQF : public QWidget
{
    Q_OBJECT
public:
    View_GQF(CTouchViewPEQ *curve, QWidget *parent = nullptr);

    void refresh();
    void retranslate();

signals:
    void GeqStaus();

public slots:
    void EqMode();
    void updataview();

private:
    CTouchViewPEQ *curve;
};

#endif // VIEW_GQF_H
