#ifndef VIEW_GATE_H
#define VIEW_GATE_H

// The noise-gate dialog: the gate switch and its threshold.
// (For now only what the title bar creates and calls; the editor comes later.)

#include <QByteArray>
#include <QDialog>

class View_Gate : public QDialog
{
    Q_OBJECT
public:
    explicit View_Gate(QWidget *parent = nullptr);

    void retranslate();

signals:
    void CommunicationWrite(QByteArray ackTag, QByteArray frame);
};

#endif // VIEW_GATE_H
