#ifndef VIEW_GATE_H
#define VIEW_GATE_H

// The noise-gate dialog: an on/off switch and the threshold slider with its
// level text. It edits GateValue (0 = gate off, 1..71 = threshold) and sends
// every change at once.

#include <QByteArray>
#include <QDialog>

namespace Ui {
class View_Gate;
}

class View_Gate : public QDialog
{
    Q_OBJECT
public:
    explicit View_Gate(QWidget *parent = nullptr);
    ~View_Gate() override;

    // Sets the switch, the slider and the level text from GateValue (a
    // non-zero one becomes the kept threshold); sends nothing.
    void refresh();
    void retranslate();

signals:
    void CommunicationWrite(QByteArray ackTag, QByteArray frame);

public slots:
    void GateONOFF_SLOT(bool staus);
    void on_horizontalSlider_gate_valueChanged(int value);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sendGate(int value);

    Ui::View_Gate *ui;
    bool editsEnabled = false;
    // The last non-zero GateValue seen or set: shown while the gate is off
    // and sent when it is switched on again.
    int threshold = 1;
};

#endif // VIEW_GATE_H
