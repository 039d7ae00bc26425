#ifndef VIEW_EQSTAUS_H
#define VIEW_EQSTAUS_H

// The EQ mode bar: EQ reset and EQ bypass of the current channel, the
// model-wide EQ mode (parametric or graphic) and the crossover mode (full
// range or three-way, which rewrites the crossovers of all eight channels).
// Each button changes the model, updates the curve, sends one frame and tells
// the other editors by a signal.

#include <QByteArray>
#include <QWidget>

class CTouchViewPEQ;

namespace Ui {
class View_EQStaus;
}

class View_EQStaus : public QWidget
{
    Q_OBJECT
public:
    View_EQStaus(CTouchViewPEQ *curve, QWidget *parent = nullptr);
    ~View_EQStaus() override;

public slots:
    // The bypass highlight, the curve's bypass overlay and the mode texts
    // from the model; sends nothing.
    void refresh();
    void translateUI();
    // Applies the current crossover mode again: signals and curve, no frame.
    void FreqModeChange();

    void on_toolButton_Reset_clicked();
    void on_toolButton_ByPass_clicked();
    void on_toolButton_EqMode_clicked();
    void on_toolButton_FreqMode_clicked();

signals:
    void ResetEQ();
    void EqByPass();
    void EqMode();
    void FreqMode();
    void LabelChange(int mode);
    void CommunicationWrite(QByteArray ackTag, QByteArray frame);

private:
    void showBypass(int flag);
    void showEqMode();
    void showFreqMode();
    void giveCurveChannel();

    CTouchViewPEQ *curve;
    Ui::View_EQStaus *ui;
};

#endif // VIEW_EQSTAUS_H
