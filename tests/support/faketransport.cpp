#include "faketransport.h"

bool FakeTransport::open()
{
    ++link->opens;
    link->open = link->openResult;
    return link->open;
}

void FakeTransport::write(const QByteArray &bytes)
{
    if (link->open)
        link->writes.append(bytes);
}

QByteArray FakeTransport::read()
{
    if (!link->open || link->reads.isEmpty())
        return QByteArray();
    return link->reads.takeFirst();
}

void FakeTransport::lose()
{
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
