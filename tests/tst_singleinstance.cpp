// Single instance: this test program is itself a first instance (its
// application object is the program's own); further starts of the real
// program hand over their last argument and exit, and a socket file left
// behind by a killed instance does not stop a new first instance.
#include "alldata.h"
#include "communicationthread.h"
#include "dialoganswerer.h"
#include "mainwindow.h"
#include "modelreset.h"
#include "qsingleapplication.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString ServerName = QStringLiteral("kelvoVel_Mor");

QString programPath()
{
    return QStringLiteral(VELMOR_BINARY_DIR "/velmor");
}

// Starts the program with its temporary directory (where the local server's
// socket lives) and working directory set to `dir`.
void startProgram(QProcess &p, const QString &dir, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), dir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(programPath(), args);
}

bool exitsWithZero(QProcess &p)
{
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(30000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool serverAnswers(const QString &path)
{
    QLocalSocket s;
    s.connectToServer(path);
    return s.waitForConnected(1000);
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void init() { resetModel(); }
    void cleanupTestCase() { communication::CommunicationThread::shutdown(); }

    void laterStartRestoresMinimisedWindow_data();
    void laterStartRestoresMinimisedWindow();
    void secondStartSendsLastArgument_data();
    void secondStartSendsLastArgument();
    void staleSocketFileIsReplaced();
};

void TestSingleInstance::laterStartRestoresMinimisedWindow_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("three arguments") << QStringList{"one", "two", "three"};
    QTest::newRow("no argument") << QStringList{};
}

void TestSingleInstance::laterStartRestoresMinimisedWindow()
{
    QFETCH(QStringList, args);
    auto *app = qobject_cast<QSingleApplication *>(qApp);
    QVERIFY(app);
    QVERIFY(!app->isRunning());
    MainWindow w;
    connect(app, SIGNAL(activateWindow()), &w, SLOT(activateWindow()));
    QSignalSpy knocks(app, &QSingleApplication::activateWindow);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showMinimized();
    QCOMPARE(w.windowState(), Qt::WindowMinimized);

    // The later start shares this program's temporary directory.
    QProcess second;
    startProgram(second, QDir::tempPath(), args);
    QTRY_COMPARE_WITH_TIMEOUT(knocks.size(), 1, 30000);
    QVERIFY(exitsWithZero(second));
    QCOMPARE(w.windowState(), Qt::WindowNoState);
    QVERIFY(w.isVisible());
}

void TestSingleInstance::secondStartSendsLastArgument_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("received");
    QTest::newRow("three arguments") << QStringList{"a", "b", "last"} << QByteArray("last");
    QTest::newRow("last with blanks") << QStringList{"x", "two words"} << QByteArray("two words");
    QTest::newRow("no argument") << QStringList{} << QByteArray();
}

void TestSingleInstance::secondStartSendsLastArgument()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, received);
    // A stand-in first instance in a directory of its own.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QLocalServer server;
    QVERIFY(server.listen(dir.filePath(ServerName)));
    QProcess second;
    startProgram(second, dir.path(), args);
    QVERIFY(server.waitForNewConnection(30000));
    QLocalSocket *socket = server.nextPendingConnection();
    QByteArray text;
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning || (text += socket->readAll()) == received, 30000);
    QVERIFY(exitsWithZero(second));
    text += socket->readAll();
    QCOMPARE(text, received);
}

void TestSingleInstance::staleSocketFileIsReplaced()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString socketPath = dir.filePath(ServerName);

    // A first instance that dies without cleaning up leaves its socket file.
    QProcess crashed;
    startProgram(crashed, dir.path(), {});
    QTRY_VERIFY_WITH_TIMEOUT(serverAnswers(socketPath), 30000);
    crashed.kill();
    QVERIFY(crashed.waitForFinished(30000));
    QVERIFY(QFile::exists(socketPath));
    QVERIFY(!serverAnswers(socketPath));

    // The next start becomes the first instance and listens again ...
    QProcess first;
    startProgram(first, dir.path(), {});
    QTRY_VERIFY_WITH_TIMEOUT(serverAnswers(socketPath), 30000);
    QCOMPARE(first.state(), QProcess::Running);
    // ... so that a later start hands over and exits.
    QProcess later;
    startProgram(later, dir.path(), {"file"});
    QVERIFY(exitsWithZero(later));
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    QVERIFY(first.waitForFinished(30000));
}

int main(int argc, char **argv)
{
    // ctest gives this program a temporary directory of its own, so it is the
    // first instance there.
    QSingleApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
