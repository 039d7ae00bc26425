#ifndef ROUTESETTING_H
#define ROUTESETTING_H

// The routing dialog: which of the six inputs feed each of the eight outputs.
// (For now only what the title bar creates and calls; the grid comes later.)

#include <QByteArray>
#include <QDialog>

class RouteSetting : public QDialog
{
    Q_OBJECT
public:
    explicit RouteSetting(QWidget *parent = nullptr);

    void retranslate();

signals:
    void CommunicationWrite(QByteArray ackTag, QByteArray frame);
};

#endif // ROUTESETTING_H
