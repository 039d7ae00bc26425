/*
 * Implements the transport over a test-owned FakeLink. open counts the call and copies openResult
 * into open; writes are recorded and reads handed out only while open; lose and drop close the
 * link and then emit Error or Dropped. fakeTransportMaker records the requested type, host and
 * port and makes a new transport on each call. DetachedEngine drives an engine built from that
 * maker through invokeMethod.
 */
#include "faketransport.h"

bool FakeTransport::open()
{
    ++link->opens;
    link->open = link->openResult;
    return link->open;
}

void FakeTransport::write(const QByteArray &bytes)
{
    // Writes made while closed are discarded, so writes holds only what reached an open link.
    if (link->open)
        link->writes.append(bytes);
}

QByteArray FakeTransport::read()
{
    // Chunks that are not read stay queued for the next open.
    if (!link->open || link->reads.isEmpty())
        return QByteArray();
    return link->reads.takeFirst();
}

void FakeTransport::lose()
{
    // open is cleared before the signal, so slots reacting to Error already see isOpen() false.
    link->open = false;
    emit Error();
}

void FakeTransport::drop()
{
    link->open = false;
    emit Dropped();
}

communication::CommunicationManage::TransportMaker fakeTransportMaker(FakeLink *link, FakeTransport **made)
{
    return [link, made](int type, const QString &host, int port) -> communication::CommunicationFactory * {
        link->lastType = type;
        link->host = host;
        link->port = port;
        auto *t = new FakeTransport(link);
        if (made)
            *made = t;
        return t;
    };
}

DetachedEngine::DetachedEngine(int type, bool openOk)
{
    using communication::CommunicationThread;
    link.openResult = openOk;
    engine = CommunicationThread::createDetached(fakeTransportMaker(&link, &transport));
    checkout.reset(new QSignalSpy(engine.get(), &CommunicationThread::CommunicationCheckout));
    ready.reset(new QSignalSpy(engine.get(), &CommunicationThread::ReadyRead));
    firmware.reset(new QSignalSpy(engine.get(), &CommunicationThread::updataFile));
    QMetaObject::invokeMethod(engine.get(), "UsbNetInit", Q_ARG(int, type));
}

void DetachedEngine::write(const QByteArray &tag, const QByteArray &frame)
{
    QMetaObject::invokeMethod(engine.get(), "WriteData", Q_ARG(QByteArray, tag), Q_ARG(QByteArray, frame));
}

void DetachedEngine::tick(int n)
{
    for (int i = 0; i < n; ++i)
        QMetaObject::invokeMethod(engine.get(), "timerRead");
}

void DetachedEngine::call(const char *slot)
{
    QMetaObject::invokeMethod(engine.get(), slot);
}
