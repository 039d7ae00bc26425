#ifndef COMMUNICATIONTHREAD_H
#define COMMUNICATIONTHREAD_H

// The protocol engine: a singleton in its own worker thread that queues the
// frames of every sender, sends them one at a time against their
// acknowledgement tags, polls the transport and parses the replies.
// (Interface only for now; the device link fills it in.)

#include <QByteArray>
#include <QObject>

#include <atomic>

namespace communication {

class CommunicationThread : public QObject
{
    Q_OBJECT
public:
    static CommunicationThread *getInstance();
    // Closes the link and stops and joins the worker thread; called once at
    // program exit, before static data is destroyed.
    static void shutdown();

    // TransportType of the last open attempt: 2 network, 3 USB, -1 before the first.
    int transportType() const { return transportKind.load(); }

    // A transport is open; written by the worker, read by the GUI.
    static std::atomic<bool> deviceConnected;

signals:
    void CommunicationCheckout(int num);
    void ReadyRead(QByteArray payload);
    void updataFile();

public slots:
    void Close();

private slots:
    void UsbNetInit(int type);
    void reStart();
    void DataWrite();
    void OnWrite();
    void timerRead();
    void WriteData(QByteArray flag, QByteArray data);
    void IOWrite(QByteArray data);

private:
    CommunicationThread();
    std::atomic<int> transportKind{-1};
};

} // namespace communication

#endif // COMMUNICATIONTHREAD_H
