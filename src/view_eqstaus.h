#ifndef VIEW_EQSTAUS_H
#define VIEW_EQSTAUS_H

// The EQ mode bar: EQ reset, EQ bypass, EQ mode and crossover mode.
// (Shell for now: the class, its constructor and what the main window wires.)

#include <QWidget>

class CTouchViewPEQ;

class View_EQStaus : public QWidget
{
    Q_OBJECT
public:
    View_EQStaus(CTouchViewPEQ *curve, QWidget *parent = nullptr);

    void refresh();

signals:
    void ResetEQ();
    void FreqMode();
    void EqMode();
    void EqByPass();
    void LabelChange(int mode);

public slots:
    void translateUI();
    void FreqModeChange();

private:
    CTouchViewPEQ *curve;
};

#endif // VIEW_EQSTAUS_H
