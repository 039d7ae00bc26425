// The editors' numeric entries: what the shared validators let finish reads
// back as the same number; and the file-dialog layer's stand-in.
#include "filedialogs.h"
#include "filedialogstub.h"
#include "numberentry.h"

#include <QDir>
#include <QLineEdit>
#include <QtTest>

class TestNumberEntry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A comma locale as default must not leak into the entries.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void doubleEntry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("acceptable");
        QTest::addColumn<double>("value");
        QTest::newRow("one decimal") << "4.3" << true << 4.3;
        QTest::newRow("negative") << "-12" << true << -12.0;
        QTest::newRow("limit") << "99999" << true << 99999.0;
        QTest::newRow("comma decimal") << "4,3" << false << 0.0;
        QTest::newRow("grouped") << "1,000" << false << 0.0;
        QTest::newRow("two decimals") << "1.25" << false << 0.0;
        QTest::newRow("beyond") << "100000" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("lone sign") << "-" << false << 0.0;
        QTest::newRow("exponent") << "1e3" << false << 0.0;
    }
    void doubleEntry()
    {
        QFETCH(QString, text);
        QFETCH(bool, acceptable);
        QFETCH(double, value);
        QDoubleValidator *v = makeDoubleValidator(-99999, 99999, 1, this);
        int pos = 0;
        QString t = text;
        QCOMPARE(v->validate(t, pos) == QValidator::Acceptable, acceptable);
        if (acceptable) {
            bool ok = false;
            QCOMPARE(entryDouble(text, &ok), value);
            QVERIFY(ok);
        }
        // Only acceptable text finishes an edit of a field.
        QLineEdit edit;
        edit.setValidator(v);
        edit.setText(text);
        QCOMPARE(edit.hasAcceptableInput(), acceptable);
    }

    void intEntry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("acceptable");
        QTest::addColumn<int>("value");
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("leading zero") << "07" << true << 7;
        QTest::newRow("top") << "80" << true << 80;
        QTest::newRow("above") << "81" << false << 0;
        QTest::newRow("negative") << "-1" << false << 0;
        QTest::newRow("grouped") << "0,080" << false << 0;
        QTest::newRow("letters") << "ab" << false << 0;
        QTest::newRow("decimal") << "7.0" << false << 0;
    }
    void intEntry()
    {
        QFETCH(QString, text);
        QFETCH(bool, acceptable);
        QFETCH(int, value);
        QIntValidator *v = makeIntValidator(0, 80, this);
        int pos = 0;
        QString t = text;
        QCOMPARE(v->validate(t, pos) == QValidator::Acceptable, acceptable);
        if (acceptable) {
            bool ok = false;
            QCOMPARE(entryInt(text, &ok), value);
            QVERIFY(ok);
        }
    }

    void fileDialogStub()
    {
        const FileDialogs::Api *real = &FileDialogs::api();
        {
            FileDialogStub files;
            QVERIFY(&FileDialogs::api() != real);
            files.queue("/tmp/a.kv");
            QCOMPARE(FileDialogs::openFileName(nullptr, "c", QDir::tempPath(), "f(*.kv)"), QString("/tmp/a.kv"));
            QCOMPARE(FileDialogs::saveFileName(nullptr, "s", "data", "f(*.kv)", "kv"), QString());
            const auto calls = files.calls();
            QCOMPARE(calls.size(), 2);
            QVERIFY(!calls[0].save);
            QCOMPARE(calls[0].dir, QDir(QDir::tempPath()).absolutePath());
            QVERIFY(calls[1].save);
            QCOMPARE(calls[1].caption, QString("s"));
            QCOMPARE(calls[1].defaultSuffix, QString("kv"));
        }
        // Gone with the stub: the real dialogs are back.
        QCOMPARE(&FileDialogs::api(), real);
    }
};

QTEST_MAIN(TestNumberEntry)
#include "tst_numberentry.moc"
