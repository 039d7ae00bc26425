/*
 * Connects the engine singleton to a local ProcessorEmulator over Wi-Fi for tests. The constructor
 * points the transport at the emulator's port through environment variables; open emits
 * CommunicationStart on the EngineSender and waits for CommunicationCheckout; readState sends a
 * read request, waits for the state reply among ReadyRead emissions and loads it into the model.
 * The destructor asks the engine to close and waits for deviceConnected to clear.
 */
#include "wifisession.h"

#include "alldata.h"
#include "communicationthread.h"

#include <QSignalSpy>
#include <QTest>

using communication::CommunicationThread;

void pointWifiAt(quint16 port)
{
    // Process-wide environment, so the setting also holds for later sessions in the same test
    // program.
    qputenv("VELMOR_WIFI_HOST", "127.0.0.1");
    qputenv("VELMOR_WIFI_PORT", QByteArray::number(port));
}

WifiSession::WifiSession()
{
    // Loopback only, whatever the environment says.
    pointWifiAt(emu.port());
}

WifiSession::~WifiSession()
{
    emit sender.ThreadClose();
    if (!QTest::qWaitFor([] { return !CommunicationThread::deviceConnected.load(); }, 5000))
        qWarning("WifiSession: the link did not close");
}

bool WifiSession::open()
{
    // Refuses when the emulator is not listening or the host has been changed since construction.
    if (!emu.isListening() || qgetenv("VELMOR_WIFI_HOST") != "127.0.0.1")
        return false;
    QSignalSpy checkout(CommunicationThread::getInstance(), &CommunicationThread::CommunicationCheckout);
    emit sender.CommunicationStart(2);
    if (!QTest::qWaitFor([&] { return !checkout.isEmpty(); }, 10000))
        return false;
    // Succeeds only if the first checkout's argument is 3 and the engine reports a device.
    return checkout.at(0).at(0).toInt() == 3 && CommunicationThread::deviceConnected.load();
}

bool WifiSession::readState()
{
    QSignalSpy ready(CommunicationThread::getInstance(), &CommunicationThread::ReadyRead);
    sender.send(FrameType::ReadState);
    auto stateReply = [&] {
        for (const QList<QVariant> &args : ready) {
            const QByteArray reply = args.at(0).toByteArray();
            // Other replies are skipped; the first whose first byte is 0xF8 is taken, and its
            // first three bytes are dropped before loadState.
            if (!reply.isEmpty() && static_cast<uint8_t>(reply.at(0)) == 0xF8)
                return reply;
        }
        return QByteArray();
    };
    if (!QTest::qWaitFor([&] { return !stateReply().isEmpty(); }, 15000))
        return false;
    return loadState(stateReply().mid(3));
}
