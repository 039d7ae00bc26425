// tools/withemulator.sh, which `./run --emulator` runs: it starts the
// processor emulator on a free port of 127.0.0.1, hands the address to the
// program it starts and stops the emulator when that program ends, however
// it ends. A small shell script stands in for the program: it writes what it
// was given, says hello to the emulator at the address it was handed and
// ends as its row says.
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

class TestRunEmulator : public QObject
{
    Q_OBJECT
private slots:
    void emulatorLivesAsLongAsTheProgram_data();
    void emulatorLivesAsLongAsTheProgram();
};

namespace {

const char *const StandIn = R"sh(#!/bin/bash
out=$STANDIN_OUT
{
    echo "host=$VELMOR_WIFI_HOST"
    echo "port=$VELMOR_WIFI_PORT"
    echo "args=$*"
    # The hello F0 41; the processor answers F0 06 29 (in one padded reply).
    if exec 3<>"/dev/tcp/$VELMOR_WIFI_HOST/$VELMOR_WIFI_PORT"; then
        printf '\xf0\x41' >&3
        echo "hello=$(timeout 10 head -c 3 <&3 | od -An -tx1 | tr -d ' \n')"
        exec 3<&-
    fi
} >"$out"
case "$STANDIN_END" in
    signal) kill -TERM $$ ;;
    *) exit "$STANDIN_END" ;;
esac
)sh";

QMap<QString, QString> readFacts(const QString &path)
{
    QMap<QString, QString> facts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            facts.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return facts;
}

} // namespace

void TestRunEmulator::emulatorLivesAsLongAsTheProgram_data()
{
    QTest::addColumn<QString>("end"); // how the stand-in ends
    QTest::addColumn<int>("status");  // what the script then returns
    QTest::newRow("program exits normally") << "0" << 0;
    QTest::newRow("program fails") << "3" << 3;
    QTest::newRow("program killed") << "signal" << 128 + 15;
}

void TestRunEmulator::emulatorLivesAsLongAsTheProgram()
{
    QFETCH(QString, end);
    QFETCH(int, status);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString standIn = dir.filePath(QStringLiteral("velmor"));
    {
        QFile file(standIn);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(StandIn);
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QString out = dir.filePath(QStringLiteral("facts"));

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("STANDIN_OUT"), out);
    env.insert(QStringLiteral("STANDIN_END"), end);
    // Whatever the caller had, the program is pointed at the emulator.
    env.insert(QStringLiteral("VELMOR_WIFI_HOST"), QStringLiteral("192.0.2.1"));
    env.insert(QStringLiteral("VELMOR_WIFI_PORT"), QStringLiteral("1"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral(VELMOR_SOURCE_DIR "/tools/withemulator.sh"),
              {QStringLiteral(VELMOR_EMULATOR_PATH), standIn, QStringLiteral("one"), QStringLiteral("two words")});
    QVERIFY2(run.waitForFinished(60000), qPrintable(run.errorString()));
    const QByteArray said = run.readAll();
    QVERIFY2(run.exitStatus() == QProcess::NormalExit, said.constData());
    QVERIFY2(run.exitCode() == status, said.constData());

    const QMap<QString, QString> facts = readFacts(out);
    QCOMPARE(facts.value("host"), QStringLiteral("127.0.0.1"));
    bool portOk = false;
    const int port = facts.value("port").toInt(&portOk);
    QVERIFY2(portOk && port > 0 && port < 65536, qPrintable(facts.value("port")));
    QCOMPARE(facts.value("args"), QStringLiteral("one two words"));
    // The emulator listened on that port while the program ran ...
    QCOMPARE(facts.value("hello"), QStringLiteral("f00629"));
    QVERIFY2(said.contains("127.0.0.1:" + QByteArray::number(port)), said.constData());

    // ... and is gone once the script has returned.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(port));
    QVERIFY(!probe.waitForConnected(3000));
    QCOMPARE(probe.error(), QAbstractSocket::ConnectionRefusedError);
}

QTEST_GUILESS_MAIN(TestRunEmulator)
#include "tst_runemulator.moc"
