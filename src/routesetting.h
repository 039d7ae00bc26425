#ifndef ROUTESETTING_H
#define ROUTESETTING_H

// The routing dialog: a grid of 48 boxes that decides which of the six inputs
// (INA .. INF) feed each of the eight outputs (CH1 .. CH8). A click toggles
// the pair in the model and sends that output's whole input mask at once.

#include <QByteArray>
#include <QDialog>

namespace Ui {
class RouteSetting;
}

class RouteSetting : public QDialog
{
    Q_OBJECT
public:
    explicit RouteSetting(QWidget *parent = nullptr);
    ~RouteSetting() override;

    void retranslate();

signals:
    void CommunicationWrite(QByteArray ackTag, QByteArray frame);

public slots:
    // index = output * 6 + input, 0..47; anything else is ignored.
    void CheckSlot(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::RouteSetting *ui;
};

#endif // ROUTESETTING_H
