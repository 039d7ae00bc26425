// The files written by the scripts in tools/ (the big Designer forms and the
// two catalogues): each script, run into an empty folder, writes exactly the
// committed files, so a hand edit of one of them cannot go unnoticed and be
// lost on the script's next run.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestGenerated : public QObject
{
    Q_OBJECT
private slots:
    void scriptWritesTheCommittedFiles_data();
    void scriptWritesTheCommittedFiles();
};

void TestGenerated::scriptWritesTheCommittedFiles_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("files"); // relative to the source folder

    QTest::newRow("routing form") << "gen_routesetting_ui.py" << QStringList{"src/routesetting.ui"};
    QTest::newRow("band editor form") << "gen_view_gqf_ui.py" << QStringList{"src/view_gqf.ui"};
    QTest::newRow("channel strip form") << "gen_view_channel_ui.py" << QStringList{"src/view_channel.ui"};
    QTest::newRow("catalogues") << "gen_catalogues.py"
                                << QStringList{"resources/translations/en.ts", "resources/translations/ch.ts"};
}

void TestGenerated::scriptWritesTheCommittedFiles()
{
    QFETCH(QString, script);
    QFETCH(QStringList, files);

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QVERIFY2(!python.isEmpty(), "python3 is not installed (tools/packages.sh lists it)");
    QTemporaryDir out;
    QVERIFY(out.isValid());

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1")); // leave tools/ as it is
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(python, {QStringLiteral(VELMOR_SOURCE_DIR "/tools/") + script, out.path()});
    QVERIFY2(run.waitForFinished(60000), qPrintable(run.errorString()));
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, run.readAll().constData());

    // Nothing but the expected files is written.
    QStringList names;
    for (const QString &file : files)
        names << QFileInfo(file).fileName();
    QStringList written = QDir(out.path()).entryList(QDir::Files);
    written.sort();
    names.sort();
    QCOMPARE(written, names);

    for (const QString &file : files) {
        QFile committed(QStringLiteral(VELMOR_SOURCE_DIR "/") + file);
        QVERIFY2(committed.open(QIODevice::ReadOnly), qPrintable(file));
        QFile generated(out.filePath(QFileInfo(file).fileName()));
        QVERIFY2(generated.open(QIODevice::ReadOnly), qPrintable(file));
        const QByteArray want = committed.readAll();
        const QByteArray got = generated.readAll();
        // The file says where it comes from, on its second line.
        QCOMPARE(want.split('\n').value(1),
                 "<!-- Written by tools/" + script.toUtf8() + "; edit the script and rerun it. -->");
        if (got != want) {
            int at = 0;
            while (at < got.size() && at < want.size() && got.at(at) == want.at(at))
                ++at;
            const int line = want.left(at).count('\n') + 1;
            QFAIL(qPrintable(QStringLiteral("%1 differs from what %2 writes, from line %3 on: rerun the script "
                                            "after editing it, never edit the file by hand")
                                 .arg(file, script)
                                 .arg(line)));
        }
    }
}

QTEST_GUILESS_MAIN(TestGenerated)
#include "tst_generated.moc"
