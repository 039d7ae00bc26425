#ifndef ENGINESENDER_H
#define ENGINESENDER_H

#include <QByteArray>
#include <QObject>

// Stands for the program's senders and its main window: its signals are
// connected to the protocol engine singleton as the program connects them.
class EngineSender : public QObject
{
    Q_OBJECT
public:
    EngineSender();

    // Queues a frame with the tag of `code`.
    void sendFrame(const QByteArray &frame, int code);
    // Queues the frame of a type with the tag it is answered by: a request by
    // its command code, a parameter frame (and FF) by byte 5; or `tagCode`.
    void send(int type, int ch = 0, int b = 0, int c = 0, int tagCode = -1);

signals:
    void CommunicationWrite(QByteArray ackTag, QByteArray frame);
    void CommunicationStart(int type);
    void ThreadClose();
};

#endif // ENGINESENDER_H
