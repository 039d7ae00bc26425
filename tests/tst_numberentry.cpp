// The editors' numeric entries: what the shared validators let finish reads
// back as the same number; every kind of field shows the value in effect
// once editing ends; a long paste is judged in time that grows with its
// length; and the file-dialog layer's stand-in.
#include "alldata.h"
#include "ctouchviewpeq.h"
#include "delayview.h"
#include "filedialogs.h"
#include "filedialogstub.h"
#include "modelreset.h"
#include "numberentry.h"
#include "view_channel.h"
#include "view_gqf.h"
#include "view_lcut.h"

#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// The kinds of numeric field, each in its editor.
enum Kind {
    HighPass,    // the high-pass frequency of CH1, code 472 (1001 Hz)
    BandFreq,    // band 4 of CH1: frequency code 300 (490 Hz),
    BandQ,       // Q byte 20 (2)
    BandGain,    // and gain byte 130 (1 dB)
    Volume,      // the volume of CH2, 50
    MainVolume,  // the main volume, 50
    DelayMs,     // the delay of CH3, 480 steps: 10.008 ms
    DelayCm,     // or 340.272 cm
    DelayShort,  // the delay of CH4, 117 steps: 2.439 ms
    DelayOneStep // the delay of CH5, 1 step: 0.020 ms
};

// One field's editor on a window of its own, beside a field that takes the
// focus when it leaves, with a spy on the frames the editor sends.
struct Field
{
    explicit Field(Kind kind)
        : kind(kind)
    {
        resetModel();
        setModelDefaults();
        ChannelRecord &ch1 = AllData::ChOUT[0];
        ch1.LCutFreq = 472;
        ch1.BandFreq[3] = 300;
        ch1.BandQ[3] = 20;
        ch1.BandGain[3] = 130;
        AllData::ChOUT[2].Delay = 480;
        AllData::ChOUT[3].Delay = 117;
        AllData::ChOUT[4].Delay = 1;

        QWidget *editor = nullptr;
        switch (kind) {
        case HighPass:
            editor = new View_LCut(&curve);
            edit = editor->findChild<QLineEdit *>("lineEdit_Freq");
            break;
        case BandFreq:
        case BandQ:
        case BandGain: {
            editor = new View_GQF(&curve);
            const char *family = kind == BandFreq ? "Freq" : kind == BandQ ? "QValue" : "Gain";
            edit = editor->findChild<QLineEdit *>(QStringLiteral("lineEdit_%1_4").arg(family));
            break;
        }
        case Volume:
        case MainVolume:
            editor = new View_Channel(&curve);
            edit = editor->findChild<QLineEdit *>(kind == Volume ? "LineEdit_CH2_Vol" : "LineEdit_Main_Vol");
            break;
        case DelayMs:
        case DelayCm:
        case DelayShort:
        case DelayOneStep: {
            auto *delays = new DelayView;
            delays->setMinimumSize(300, 400);
            delays->setEditMode(0);
            delays->setUnit(kind == DelayCm ? 1 : 0);
            editor = delays;
            edit = delays->findChildren<QLineEdit *>().at(delayChannel());
            break;
        }
        }
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(editor);
        layout->addWidget(elsewhere);
        writes = std::make_unique<QSignalSpy>(editor, SIGNAL(CommunicationWrite(QByteArray, QByteArray)));
    }

    // The value the field stands for, as the model holds it.
    int held() const
    {
        const ChannelRecord &ch1 = AllData::ChOUT[0];
        switch (kind) {
        case HighPass:
            return ch1.LCutFreq;
        case BandFreq:
            return ch1.BandFreq[3];
        case BandQ:
            return ch1.BandQ[3];
        case BandGain:
            return ch1.BandGain[3];
        case Volume:
            return AllData::ChOUT[1].Volume;
        case MainVolume:
            return AllData::MainVol;
        case DelayMs:
        case DelayCm:
        case DelayShort:
        case DelayOneStep:
            return AllData::ChOUT[delayChannel()].Delay;
        }
        return -1;
    }

    int delayChannel() const { return kind == DelayShort ? 3 : kind == DelayOneStep ? 4 : 2; }

    const Kind kind;
    CTouchViewPEQ curve;
    QWidget window;
    QLineEdit *elsewhere = new QLineEdit(&window);
    QLineEdit *edit = nullptr;
    std::unique_ptr<QSignalSpy> writes;
};

} // namespace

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
        // A comma is the point, whatever the locale.
        QTest::newRow("comma decimal") << "4,3" << true << 4.3;
        QTest::newRow("negative comma decimal") << "-1,5" << true << -1.5;
        QTest::newRow("comma and point") << "1,5.2" << false << 0.0;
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
            // The text as the validator leaves it.
            bool ok = false;
            QCOMPARE(entryDouble(t, &ok), value);
            QVERIFY(ok);
        }
        // Only acceptable text finishes an edit of a field.
        QLineEdit edit;
        edit.setValidator(v);
        edit.setText(text);
        QCOMPARE(edit.hasAcceptableInput(), acceptable);
    }

    // The volume's range, 0..80, and the band frequency's, -99999..99999.
    // Refused text is never taken; text kept while typing may still be
    // refused when the edit ends.
    void intEntry_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("value");
        const int refused = QValidator::Invalid, kept = QValidator::Intermediate, taken = QValidator::Acceptable;
        QTest::newRow("zero") << false << "0" << taken << 0;
        QTest::newRow("leading zero") << false << "07" << taken << 7;
        QTest::newRow("top") << false << "80" << taken << 80;
        QTest::newRow("above") << false << "81" << kept << 0;
        QTest::newRow("three digits above") << false << "800" << refused << 0;
        QTest::newRow("negative") << false << "-1" << refused << 0;
        QTest::newRow("letters") << false << "ab" << refused << 0;
        // A comma or a point that groups thousands.
        QTest::newRow("1,000") << true << "1,000" << taken << 1000;
        QTest::newRow("1.000") << true << "1.000" << taken << 1000;
        QTest::newRow("-12,500") << true << "-12,500" << taken << -12500;
        QTest::newRow("99,999") << true << "99,999" << taken << 99999;
        QTest::newRow("grouped beyond the range") << true << "100,000" << refused << 0;
        QTest::newRow("grouped above the volume's range") << false << "1,000" << refused << 0;
        // Any other separator stays as typed and finishes nothing.
        QTest::newRow("decimal") << false << "7.0" << kept << 0;
        QTest::newRow("decimal comma") << false << "7,5" << kept << 0;
        QTest::newRow("group of two") << true << "1,00" << kept << 0;
        QTest::newRow("group of four") << true << "1,0000" << kept << 0;
        QTest::newRow("first group zero") << false << "0,080" << kept << 0;
        QTest::newRow("two kinds") << true << "1,000.000" << refused << 0;
        QTest::newRow("two kinds within range") << true << "1,00.0" << kept << 0;
        QTest::newRow("separator last") << true << "1," << kept << 0;
        QTest::newRow("separator first") << true << ",5" << refused << 0;
        QTest::newRow("two separators") << true << "1,,000" << refused << 0;
        QTest::newRow("sign alone") << true << "-," << refused << 0;
    }
    void intEntry()
    {
        QFETCH(bool, wide);
        QFETCH(QString, text);
        QFETCH(int, state);
        QFETCH(int, value);
        QIntValidator *v = wide ? makeIntValidator(-99999, 99999, this) : makeIntValidator(0, 80, this);
        int pos = 0;
        QString t = text;
        QCOMPARE(int(v->validate(t, pos)), state);
        QCOMPARE(t, text);
        bool ok = false;
        const int read = entryInt(text, &ok);
        if (state == QValidator::Acceptable) {
            QVERIFY(ok);
            QCOMPARE(read, value);
        }
        // Only acceptable text finishes an edit, fixed up or not.
        QLineEdit edit;
        edit.setValidator(v);
        edit.setText(text);
        QSignalSpy finished(&edit, &QLineEdit::editingFinished);
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(finished.count(), state == QValidator::Acceptable ? 1 : 0);
    }

    void fieldShowsValueInEffect_data();
    void fieldShowsValueInEffect();
    void longPaste_data();
    void longPaste();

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

// Each row edits a field that shows the value in effect: typed over a part of
// it (all of it, its first characters) or at its end, after some Backspaces;
// then Return or the focus leaving ends the edit, and the focus moves on in
// any case. The text while typing (a field never takes what its validator
// refuses, whatever it shows), the text afterwards, the value held and the
// frames sent.
void TestNumberEntry::fieldShowsValueInEffect_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("from");  // first character selected, -1 the cursor at the end
    QTest::addColumn<int>("count"); // characters selected, -1 to the end
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byReturn");
    QTest::addColumn<QString>("typing");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("frames");
    struct Selection
    {
        int from, count;
    };
    const Selection all{0, -1}, end{-1, 0};
    struct Row
    {
        const char *name;
        Kind kind;
        Selection selected;
        int backspaces;
        const char *typed;
        bool byReturn;
        const char *typing, *shown;
        int value, frames;
    };
    const Row rows[] = {
        // Taken and clamped: the value in effect, in the field's own form.
        {"high-pass taken, its code's frequency", HighPass, all, 0, "601", true, "601", "599Hz", 338, 1},
        {"high-pass clamped", HighPass, all, 0, "10", false, "10", "20Hz", 0, 1},
        {"band frequency clamped", BandFreq, all, 0, "25000", true, "25000", "20000", 2855, 1},
        {"band Q clamped", BandQ, all, 0, "16", false, "16", "15", 150, 1},
        {"band gain taken", BandGain, all, 0, "-1.5", true, "-1.5", "-1.5", 105, 1},
        {"volume taken", Volume, all, 0, "07", true, "07", "7", 7, 1},
        {"delay taken", DelayMs, all, 0, "5", true, "5", "5.004", 240, 1},
        {"delay clamped", DelayCm, all, 0, "700", false, "700", "680.000", 960, 1},
        // A decimal comma is the point in every decimal field.
        {"band gain, decimal comma", BandGain, all, 0, "1,5", true, "1.5", "1.5", 135, 1},
        {"band gain, negative decimal comma", BandGain, all, 0, "-1,5", false, "-1.5", "-1.5", 105, 1},
        {"band Q, decimal comma", BandQ, all, 0, "4,3", true, "4.3", "4.3", 43, 1},
        {"delay in ms, decimal comma", DelayMs, all, 0, "1,5", true, "1.5", "1.501", 72, 1},
        {"delay in cm, decimal comma", DelayCm, all, 0, "1,5", false, "1.5", "1.417", 2, 1},
        {"band gain, a second decimal", BandGain, end, 0, ".11", true, "1.1", "1.1", 131, 1},
        // In whole-number fields a comma or a point groups thousands; any
        // other separator is kept as typed and the edit refused.
        {"band frequency 1,000", BandFreq, all, 0, "1,000", true, "1,000", "998", hzToCode(1000), 1},
        {"band frequency 12,500", BandFreq, all, 0, "12,500", true, "12,500", "12500", hzToCode(12500), 1},
        {"band frequency 1.000", BandFreq, all, 0, "1.000", false, "1.000", "998", hzToCode(1000), 1},
        {"band frequency 20,5", BandFreq, all, 0, "20,5", true, "20,5", "490", 300, 0},
        {"band frequency 1,00", BandFreq, all, 0, "1,00", false, "1,00", "490", 300, 0},
        {"high-pass 2,5", HighPass, all, 0, "2,5", true, "2,5", "1001Hz", 472, 0},
        {"high-pass 1,000", HighPass, all, 0, "1,000", true, "1,000", "998Hz", hzToCode(1000), 1},
        {"high-pass 2,5 before its Hz", HighPass, {0, 4}, 0, "2,5", false, "2,5Hz", "1001Hz", 472, 0},
        {"high-pass 1,000 before its Hz", HighPass, {0, 4}, 0, "1,000", true, "1,000Hz", "998Hz", hzToCode(1000), 1},
        {"volume 4,5", Volume, all, 0, "4,5", true, "4,5", "50", 50, 0},
        // Refused: nothing held or sent, the value in effect shown again.
        {"high-pass beyond its range", HighPass, all, 0, "25000", true, "25000", "1001Hz", 472, 0},
        {"band Q lone sign", BandQ, all, 0, "-", true, "-", "2", 20, 0},
        {"band gain empty", BandGain, all, 1, "", false, "", "1", 130, 0},
        {"volume above 80", Volume, all, 0, "81", true, "81", "50", 50, 0},
        {"main volume above 80", MainVolume, all, 0, "99", false, "99", "50", 50, 0},
        {"main volume empty", MainVolume, all, 1, "", true, "", "50", 50, 0},
        {"delay lone sign", DelayMs, all, 0, "-", true, "-", "10.008", 480, 0},
        // A shown text its validator refuses edits like any number: digits
        // typed into it are taken, what is left of its unit is dropped once
        // the edit ends; no letter and no further digit goes behind it.
        {"high-pass after its Hz", HighPass, end, 0, "a5", true, "1001Hz", "1001Hz", 472, 0},
        {"high-pass without its Hz", HighPass, end, 2, "", true, "1001", "1001Hz", 472, 1},
        {"high-pass digits typed over", HighPass, {0, 4}, 0, "2000", true, "2000Hz", "2000Hz", hzToCode(2000), 1},
        {"high-pass digits deleted, typed again", HighPass, {0, 4}, 1, "80", true, "80Hz", "80Hz", hzToCode(80), 1},
        {"high-pass first digit typed over", HighPass, {0, 1}, 0, "2", false, "2001Hz", "2000Hz", hzToCode(2001), 1},
        {"high-pass digits and a letter", HighPass, {0, 4}, 0, "2a0", true, "20Hz", "20Hz", 0, 1},
        {"high-pass Hz alone", HighPass, {0, 4}, 1, "", true, "Hz", "1001Hz", 472, 0},
        {"band frequency first digit typed over", BandFreq, {0, 1}, 0, "3", true, "390", "390", hzToCode(390), 1},
        {"delay after its decimals", DelayMs, end, 0, "abc", true, "10.008", "10.008", 480, 0},
        {"delay a digit after its decimals", DelayMs, end, 0, "9", true, "10.008", "10.008", 480, 0},
        // The delays take as many decimals as they show, and the shown text
        // finished untouched keeps the delay as it is.
        {"delay last decimal typed over", DelayMs, {5, 1}, 0, "0", true, "10.000", "10.008", 480, 1},
        {"delay last decimal deleted", DelayShort, end, 1, "", true, "2.43", "2.418", 116, 1},
        {"delay 5.08", DelayMs, all, 0, "5.08", true, "5.08", "5.066", 243, 1},
        {"delay 1,25", DelayMs, all, 0, "1,25", false, "1.25", "1.251", 60, 1},
        {"delay a fourth decimal", DelayMs, all, 0, "1.2345", true, "1.234", "1.230", 59, 1},
        {"delay in cm with two decimals", DelayCm, all, 0, "1.42", true, "1.42", "1.417", 2, 1},
        {"delay of one step untouched, return", DelayOneStep, end, 0, "", true, "0.020", "0.020", 1, 0},
        {"delay of one step untouched, leaving", DelayOneStep, end, 0, "", false, "0.020", "0.020", 1, 0},
        {"delay without its decimals", DelayCm, end, 4, "", true, "340", "340.272", 480, 1},
        {"delay whole part typed over", DelayMs, {0, 2}, 0, "5", true, "5.008", "5.004", 240, 1},
        {"delay decimal typed over", DelayMs, {3, 1}, 0, "5", false, "10.508", "10.508", 504, 1},
    };
    for (const Row &r : rows)
        QTest::newRow(r.name) << int(r.kind) << r.selected.from << r.selected.count << r.backspaces
                              << QString::fromLatin1(r.typed) << r.byReturn << QString::fromLatin1(r.typing)
                              << QString::fromLatin1(r.shown) << r.value << r.frames;
}

void TestNumberEntry::fieldShowsValueInEffect()
{
    QFETCH(int, kind);
    QFETCH(int, from);
    QFETCH(int, count);
    QFETCH(int, backspaces);
    QFETCH(QString, typed);
    QFETCH(bool, byReturn);
    QFETCH(QString, typing);
    QFETCH(QString, shown);
    QFETCH(int, value);
    QFETCH(int, frames);
    Field f{Kind(kind)};
    QVERIFY(f.edit);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    const QString before = f.edit->text();
    f.edit->setFocus();
    QTRY_VERIFY(f.edit->hasFocus());
    if (from < 0)
        f.edit->end(false);
    else
        f.edit->setSelection(from, count < 0 ? before.size() - from : count);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(f.edit, Qt::Key_Backspace);
    QTest::keyClicks(f.edit, typed);
    QCOMPARE(f.edit->text(), typing);

    if (byReturn) {
        QTest::keyClick(f.edit, Qt::Key_Return);
        QCOMPARE(f.edit->text(), shown);
    }
    f.elsewhere->setFocus();
    QTRY_VERIFY(f.elsewhere->hasFocus());
    QCOMPARE(f.edit->text(), shown);
    QCOMPARE(f.held(), value);
    QCOMPARE(f.writes->count(), frames);
    if (frames == 0)
        QCOMPARE(shown, before);
}

// A paste of 32,767 characters, QLineEdit's most, into a focused field: over
// its whole text, before a cut-off's "Hz" or behind the text. Then Return
// and the focus leaving. What the paste leaves in the field, what it shows
// afterwards, the value held and the frames sent.
void TestNumberEntry::longPaste_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("left"); // a null text: the pasted text whole
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("frames");
    const int length = 32767;
    const QString digits = QStringLiteral("1234567890").repeated(length / 10 + 1).left(length);
    const QString letters = QStringLiteral("Lorem ipsum dolor sit amet. ").repeated(length / 28 + 1).left(length);
    // A number a validator takes, however long: leading zeros.
    const QString zeros = QString(length - 2, QLatin1Char('0')) + QStringLiteral("80");
    const QString highPass = QStringLiteral("1001Hz"), volume = QStringLiteral("50");
    QTest::newRow("high-pass, digits over all")
        << int(HighPass) << 0 << 6 << digits << highPass << highPass << 472 << 0;
    QTest::newRow("high-pass, digits before Hz")
        << int(HighPass) << 0 << 4 << digits << highPass << highPass << 472 << 0;
    QTest::newRow("high-pass, digits behind") << int(HighPass) << 6 << 0 << digits << highPass << highPass << 472 << 0;
    QTest::newRow("high-pass, letters over all")
        << int(HighPass) << 0 << 6 << letters << highPass << highPass << 472 << 0;
    QTest::newRow("high-pass, letters before Hz")
        << int(HighPass) << 0 << 4 << letters << highPass << highPass << 472 << 0;
    QTest::newRow("high-pass, a long 80 over all")
        << int(HighPass) << 0 << 6 << zeros << QString() << "80Hz" << hzToCode(80) << 1;
    // A volume's text left as it was still finishes the edit, and the volume
    // held is sent once.
    QTest::newRow("volume, digits over all") << int(Volume) << 0 << 2 << digits << volume << volume << 50 << 1;
    QTest::newRow("volume, digits behind") << int(Volume) << 2 << 0 << digits << volume << volume << 50 << 1;
    QTest::newRow("volume, letters over all") << int(Volume) << 0 << 2 << letters << volume << volume << 50 << 1;
    QTest::newRow("volume, letters behind") << int(Volume) << 2 << 0 << letters << volume << volume << 50 << 1;
    QTest::newRow("volume, a long 80 over all") << int(Volume) << 0 << 2 << zeros << QString() << "80" << 80 << 1;
}

void TestNumberEntry::longPaste()
{
    QFETCH(int, kind);
    QFETCH(int, from);
    QFETCH(int, count);
    QFETCH(QString, pasted);
    QFETCH(QString, left);
    QFETCH(QString, shown);
    QFETCH(int, value);
    QFETCH(int, frames);
    Field f{Kind(kind)};
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.edit->setFocus();
    QTRY_VERIFY(f.edit->hasFocus());
    f.edit->setSelection(from, count);
    QApplication::clipboard()->setText(pasted);
    const qint64 judgedBefore = entryCharactersJudged();
    QTest::keyClick(f.edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.edit->text(), left.isNull() ? pasted : left);

    QTest::keyClick(f.edit, Qt::Key_Return);
    f.elsewhere->setFocus();
    QTRY_VERIFY(f.elsewhere->hasFocus());
    // Judging the paste costs work that grows with its length, not with its
    // square (which froze the window for seconds).
    const qint64 judged = entryCharactersJudged() - judgedBefore;
    QVERIFY2(judged <= 20 * qint64(pasted.size()), qPrintable(QStringLiteral("%1 characters judged").arg(judged)));
    QCOMPARE(f.edit->text(), shown);
    QCOMPARE(f.held(), value);
    QCOMPARE(f.writes->count(), frames);
    if (frames == 1 && kind == Volume)
        QCOMPARE(f.writes->at(0).at(1).toByteArray(), buildFrame(FrameType::SetVolume, 1));
}

QTEST_MAIN(TestNumberEntry)
#include "tst_numberentry.moc"
