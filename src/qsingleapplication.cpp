#include "qsingleapplication.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTextStream>

QSingleApplication::QSingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("kelvo"));
    setApplicationName(QStringLiteral("Vel_Mor"));
    const QString serverName = organizationName() + applicationName();

    QLocalSocket socket;
    socket.connectToServer(serverName, QIODevice::ReadWrite);
    if (socket.waitForConnected(1000)) {
        // Another instance listens: hand it our last argument and step aside.
        QTextStream stream(&socket);
        const QStringList args = arguments();
        const QString message = args.size() <= 1 ? QString() : args.last();
        stream << message;
        stream.flush();
        socket.waitForBytesWritten(30000);
        running = true;
        return;
    }

    localServer = new QLocalServer(this);
    connect(localServer, SIGNAL(newConnection()), this, SLOT(newLocalConnection()));
    // Only this user may knock.
    localServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!localServer->listen(serverName)) {
        // A crashed instance can leave its socket file behind; nobody answered
        // on it, so it is stale: remove it and listen once more.
        if (localServer->serverError() == QAbstractSocket::AddressInUseError) {
            QLocalServer::removeServer(serverName);
            localServer->listen(serverName);
        }
    }
}

void QSingleApplication::newLocalConnection()
{
    QLocalSocket *socket = localServer->nextPendingConnection();
    if (!socket)
        return;
    socket->waitForReadyRead(1000);
    QTextStream stream(socket);
    QString word;
    stream >> word; // the text is not used
    emit activateWindow();
    delete socket;
}
