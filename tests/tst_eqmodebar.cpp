// The EQ mode bar: the start in three-way mode, the two crossover presets,
// EQ reset, EQ bypass, EQ mode, applying the crossover mode again, refresh
// and language changes; and the bar with the crossover editors in a
// connected main window against the processor emulator over 127.0.0.1.
#include "alldata.h"
#include "communicationthread.h"
#include "ctouchviewpeq.h"
#include "dialoganswerer.h"
#include "mainwindow.h"
#include "menutitle.h"
#include "modelreset.h"
#include "processoremulator.h"
#include "view_eqstaus.h"
#include "view_hcut.h"
#include "view_lcut.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <array>

using communication::CommunicationThread;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces that group the
// expected frames below do not end up in the bytes.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// Exposes the curve's protected recordCopy to the tests: copy() reads it on a Curve of the test's
// own, and copyOf reads it through a pointer-to-member on any CTouchViewPEQ, which is how endToEnd
// inspects the main window's chart.
class Curve : public CTouchViewPEQ
{
public:
    using Copy = RecordCopy;
    const Copy &copy() const { return recordCopy; }
    // The copy of any curve, such as the main window's.
    static const Copy &copyOf(const CTouchViewPEQ *curve) { return curve->*(&Curve::recordCopy); }
};

// The bypass button's sheet while bypass is on; the tests compare it as a whole string, so any
// change to it in the bar must be made here too, and an empty sheet means not highlighted.
const QString BypassSheet = QStringLiteral(
    "QToolButton{    border-radius:1px;    padding: 1px 2px 1px 2px;    color: rgb(220,220, 220);    border: 1px solid "
    "rgb(220,220,220);    background-color: rgb(49, 49, 117);}QToolButton:hover{    background-color: rgb(39, 49, "
    "100);}");

// LCutType, LCutSlope, LCutFreq, HCutType, HCutSlope, HCutFreq per channel.
using Filters = std::array<int, 6>;
// The filter preset of crossover mode 0, one row per output channel and in the field order of
// Filters; only the high cut slope and frequency differ between CH1–4, CH5–6 and CH7–8.
const Filters FullRange[8] = {{3, 0, 0, 3, 0, 2855}, {3, 0, 0, 3, 0, 2855}, {3, 0, 0, 3, 0, 2855},
                              {3, 0, 0, 3, 0, 2855}, {3, 0, 0, 3, 3, 305},  {3, 0, 0, 3, 3, 305},
                              {3, 0, 0, 3, 3, 80},   {3, 0, 0, 3, 3, 80}};
// The preset of crossover mode 1, which is also the state the model's defaults start in, as
// startsInThreeWayMode checks.
const Filters ThreeWay[8] = {{1, 3, 805, 1, 3, 2855}, {1, 3, 805, 1, 3, 2855}, {1, 3, 338, 1, 3, 630},
                             {1, 3, 338, 1, 3, 630},  {1, 3, 0, 1, 3, 305},    {1, 3, 0, 1, 3, 305},
                             {1, 3, 0, 1, 3, 80},     {1, 3, 0, 1, 3, 80}};

// Two overloads because the model record and the curve's copy are distinct types with the same
// field names; both pack the fields in the same order, so their results compare directly with each
// other and with the preset rows.
Filters filtersOf(const ChannelRecord &r)
{
    return {r.LCutType, r.LCutSlope, r.LCutFreq, r.HCutType, r.HCutSlope, r.HCutFreq};
}

Filters filtersOf(const Curve::Copy &r)
{
    return {r.LCutType, r.LCutSlope, r.LCutFreq, r.HCutType, r.HCutSlope, r.HCutFreq};
}

// Band codes of an EQ reset, band 1 first.
const int ResetCodes[31] = {0,   5,   11,  20,  30,  43,  60,   80,   105,  135,  155,  180,  212,  255,  305, 348,
                            405, 471, 555, 655, 755, 880, 1042, 1255, 1355, 1485, 1655, 1855, 2105, 2455, 2855};

// A bar on its own curve, built after the model's start-up defaults.
struct Bar
{
    // Declared before the bar because members are built in declaration order and the bar is handed
    // this curve's address; the spies come after the bar so that they can attach to it.
    Curve curve;
    View_EQStaus bar{&curve};
    // Each emission carries the tag at argument 0 and the frame at argument 1, as sentOnce reads
    // them.
    QSignalSpy writes{&bar, &View_EQStaus::CommunicationWrite};
    QSignalSpy resets{&bar, &View_EQStaus::ResetEQ};
    QSignalSpy bypasses{&bar, &View_EQStaus::EqByPass};
    QSignalSpy eqModes{&bar, &View_EQStaus::EqMode};
    QSignalSpy freqModes{&bar, &View_EQStaus::FreqMode};
    QSignalSpy labels{&bar, &View_EQStaus::LabelChange};

    // Looks a button up by object name; findChild returns null when no child has that name, which
    // startsInThreeWayMode checks before any test clicks one.
    QToolButton *button(const char *name) const { return bar.findChild<QToolButton *>(QString::fromLatin1(name)); }
    QToolButton *reset() const { return button("toolButton_Reset"); }
    QToolButton *bypass() const { return button("toolButton_ByPass"); }
    QToolButton *eqMode() const { return button("toolButton_EqMode"); }
    QToolButton *freqMode() const { return button("toolButton_FreqMode"); }
    // The one frame sent since the spy began, with its tag.
    void sentOnce(const QByteArray &tag, const QByteArray &frame) const
    {
        // QCOMPARE in a void helper returns only from the helper on failure; the calling test goes
        // on running but is already marked failed.
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(0).toByteArray(), tag);
        QCOMPARE(writes.at(0).at(1).toByteArray(), frame);
    }
};

// Writes odd bands into a channel: gains, Qs, codes and some bypassed bands.
void scrambleBands(ChannelRecord &r)
{
    // Every band gets its own gain, Q and code, so a band that is wrongly kept or overwritten
    // shows in its own values; for example, band index 5 gets gain 35, which bypassOnAndOff
    // expects to survive. BandPass is 127 on bands 1, 4, 7 … (index divisible by 3).
    for (int b = 0; b < 31; ++b) {
        r.BandGain[b] = uint8_t(30 + b);
        r.BandQ[b] = uint8_t(100 + b);
        r.BandFreq[b] = 2000 + b;
        r.BandPass[b] = b % 3 == 0 ? 127 : 0;
    }
}

QString connectText(MainWindow &w)
{
    return w.findChild<QToolButton *>("toolButton_connect")->text();
}

// The connect type is set to 1 before the click; endToEnd calls this once for each connect.
void pressConnect(MainWindow &w)
{
    w.findChild<MenuTitle *>()->setConnectType(1);
    w.findChild<QToolButton *>("toolButton_connect")->click();
}

} // namespace

class TestEqModeBar : public QObject
{
    Q_OBJECT
private slots:
    // Keeps the application alive when a window closes, so one test function cannot end the event
    // loop for the ones after it.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init()
    {
        // The model is global, so each function starts from a reset followed by the start-up
        // defaults; the links, current channel and modes set by earlier functions do not carry
        // over.
        resetModel();
        setModelDefaults();
    }
    // Runs once, after the last function.
    void cleanupTestCase() { CommunicationThread::shutdown(); }

    void startsInThreeWayMode();
    void crossoverPresets_data();
    void crossoverPresets();
    void reset_data();
    void reset();
    void bypassOnAndOff();
    void eqMode_data();
    void eqMode();
    void freqModeChangeSendsNothing();
    void refreshAndLanguage();
    void endToEnd();
};

void TestEqModeBar::startsInThreeWayMode()
{
    Bar b;
    // The bar's fixed size and the looks of its four buttons as built; the texts below are the
    // untranslated Chinese ones.
    QCOMPARE(b.bar.size(), QSize(579, 300));
    for (QToolButton *button : {b.reset(), b.bypass(), b.eqMode(), b.freqMode()}) {
        QVERIFY(button);
        QCOMPARE(button->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(button->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(button->font().family(), QStringLiteral("Arial"));
    }
    QCOMPARE(AllData::CrossoverMode, 1);
    for (int ch = 0; ch < 8; ++ch)
        QCOMPARE(filtersOf(AllData::ChOUT[ch]), ThreeWay[ch]);
    // The curve starts with CH1's filters, the first row of the three-way preset.
    QCOMPARE(filtersOf(b.curve.copy()), ThreeWay[0]);
    QCOMPARE(b.freqMode()->text(), QStringLiteral("三分频"));
    QCOMPARE(b.eqMode()->text(), QStringLiteral("参量EQ"));
    QCOMPARE(b.reset()->text(), QStringLiteral("重置EQ"));
    QCOMPARE(b.bypass()->text(), QStringLiteral("直通EQ"));
    QCOMPARE(b.bypass()->styleSheet(), QString());
}

void TestEqModeBar::crossoverPresets_data()
{
    QTest::addColumn<int>("clicks");
    QTest::newRow("one click: full range") << 1;
    QTest::newRow("two clicks: three-way") << 2;
}

// Whatever the channels held and whatever the links, each click writes the
// new mode's preset into all eight channels and sends only the mode.
void TestEqModeBar::crossoverPresets()
{
    QFETCH(int, clicks);
    Bar b;
    // The links and the current channel are set only to show that the presets ignore them: every
    // channel still gets its own row.
    AllData::PairLink[0] = 1;
    AllData::AllLink = 2;
    AllData::CurrentChannel = 2;
    // Values found in neither preset, so every compared field must have been rewritten by the
    // click.
    for (ChannelRecord &r : AllData::ChOUT) {
        r.LCutType = r.HCutType = 2;
        r.LCutSlope = r.HCutSlope = 4;
        r.LCutFreq = r.HCutFreq = 1234;
    }
    for (int k = 0; k < clicks; ++k)
        b.freqMode()->click();

    // The mode starts at 1 and each click toggles it: one click gives 0, two clicks give 1 again.
    const int mode = clicks % 2 == 1 ? 0 : 1;
    const Filters *preset = mode == 0 ? FullRange : ThreeWay;
    QCOMPARE(AllData::CrossoverMode, mode);
    for (int ch = 0; ch < 8; ++ch)
        QCOMPARE(filtersOf(AllData::ChOUT[ch]), preset[ch]);
    // The curve follows the current channel, CH3 here, so it shows the third row of the preset.
    QCOMPARE(filtersOf(b.curve.copy()), preset[2]);
    QCOMPARE(b.freqMode()->text(), mode == 0 ? QStringLiteral("全频模式") : QStringLiteral("三分频"));
    QCOMPARE(b.labels.count(), clicks);
    QCOMPARE(b.labels.last().at(0).toInt(), mode);
    QCOMPARE(b.freqModes.count(), clicks);
    // One label signal, one mode signal and one frame per click; the preset rewrites of the
    // channels send nothing more.
    QCOMPARE(b.writes.count(), clicks);
    QCOMPARE(b.writes.last().at(0).toByteArray(), makeAck(0x04));
    // The two expected frames differ only in their last two bytes.
    QCOMPARE(b.writes.last().at(1).toByteArray(), mode == 0 ? hex("F0758F04 0904 00 0D") : hex("F0758F04 0904 01 0E"));
}

void TestEqModeBar::reset_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("linked");
    QTest::addColumn<QByteArray>("frame");
    // Each row gives the current channel, the channels that must be written along with it, and the
    // one frame expected.
    QTest::newRow("CH7 linked with CH8") << 6 << QList<int>{7} << hex("F0758F04 0608 7F 8D");
    QTest::newRow("CH2, front link") << 1 << QList<int>{0, 2, 3} << hex("F0758F04 0108 7F 88");
}

// The channel's bands (15 on CH7) and the same bands of the linked channels
// go back to the reset values; the bypass flag and the crossovers stay, and
// one frame goes, for the current channel.
void TestEqModeBar::reset()
{
    QFETCH(int, current);
    QFETCH(QList<int>, linked);
    QFETCH(QByteArray, frame);
    Bar b;
    // Cleared so that sentOnce sees only the frame of the reset click.
    b.writes.clear();
    // A pair link for the CH7 row and the all-channel link for the CH2 row, matching the linked
    // lists in reset_data.
    if (current == 6)
        AllData::PairLink[3] = 1;
    else
        AllData::AllLink = 1;
    AllData::CurrentChannel = current;
    for (ChannelRecord &r : AllData::ChOUT) {
        scrambleBands(r);
        // A set bypass flag, so the check below can show that reset leaves it alone.
        r.EqByPassFlag = 127;
    }
    // A snapshot taken before the click; bands and filters that reset must not touch are compared
    // against it.
    ChannelRecord before[8];
    std::copy(AllData::ChOUT, AllData::ChOUT + 8, before);
    b.reset()->click();

    b.sentOnce(makeAck(0x08), frame);
    QCOMPARE(b.resets.count(), 1);
    // The band count comes from the current channel and is applied to the linked channels as well;
    // on CH7 it is 15, so bands 16–31 keep their scrambled values everywhere.
    const int count = AllData::ChOUT[current].BandCount;
    for (int ch = 0; ch < 8; ++ch) {
        const ChannelRecord &r = AllData::ChOUT[ch];
        const bool written = ch == current || linked.contains(ch);
        for (int band = 0; band < 31; ++band) {
            // Reset bands get gain 120, Q 43, the code from ResetCodes and no bypass; all other
            // bands must match the snapshot.
            const bool reset = written && band < count;
            const QByteArray where = QStringLiteral("CH%1 band %2").arg(ch + 1).arg(band + 1).toLatin1();
            QVERIFY2(r.BandGain[band] == (reset ? 120 : before[ch].BandGain[band]), where);
            QVERIFY2(r.BandQ[band] == (reset ? 43 : before[ch].BandQ[band]), where);
            QVERIFY2(r.BandFreq[band] == (reset ? ResetCodes[band] : before[ch].BandFreq[band]), where);
            QVERIFY2(r.BandPass[band] == (reset ? 0 : before[ch].BandPass[band]), where);
        }
        QCOMPARE(int(r.EqByPassFlag), 127);
        QCOMPARE(filtersOf(r), filtersOf(before[ch]));
    }
    // The curve must hold the reset values too: the last reset band's code and band 1's gain.
    QCOMPARE(b.curve.copy().BandFreq[count - 1], ResetCodes[count - 1]);
    QCOMPARE(int(b.curve.copy().BandGain[0]), 120);
}

// Bypass on, then off, after some bands were bypassed one by one: every band
// follows the flag each time, in the model of the channel and its partner
// and on the curve, with one frame each.
void TestEqModeBar::bypassOnAndOff()
{
    Bar b;
    b.writes.clear();
    // Pairs CH2 with CH1, which the checks show is the partner that follows; CH3 is scrambled as
    // well, as a control that must stay as it was.
    AllData::PairLink[0] = 2;
    AllData::CurrentChannel = 1;
    for (int ch : {0, 1, 2})
        scrambleBands(AllData::ChOUT[ch]);
    const ChannelRecord &r = AllData::ChOUT[1];
    // Loads CH2 into the curve first, so the curve's bands start scrambled rather than at the
    // defaults.
    b.curve.setParam(r, r.BandCount);

    struct Step
    {
        int flag;
        QByteArray frame;
        QString sheet;
    };
    // The first click turns bypass on (flag 127, highlighted sheet), the second turns it off (flag
    // 0, empty sheet), each with its own frame.
    const Step steps[] = {{127, hex("F0758F04 0109 7F 89"), BypassSheet}, {0, hex("F0758F04 0109 00 0A"), QString()}};
    for (const Step &s : steps) {
        b.writes.clear();
        b.bypass()->click();
        b.sentOnce(makeAck(0x09), s.frame);
        QCOMPARE(int(r.EqByPassFlag), s.flag);
        QCOMPARE(b.bypass()->styleSheet(), s.sheet);
        QCOMPARE(int(b.curve.copy().EqByPassFlag), s.flag);
        for (int band = 0; band < 31; ++band) {
            // Every band's bypass follows the flag, even the bands scrambled to 127 or 0; CH3
            // keeps its pattern.
            QCOMPARE(int(r.BandPass[band]), s.flag);
            QCOMPARE(int(AllData::ChOUT[0].BandPass[band]), s.flag);
            QCOMPARE(int(b.curve.copy().BandPass[band]), s.flag);
            QCOMPARE(int(AllData::ChOUT[2].BandPass[band]), band % 3 == 0 ? 127 : 0);
        }
        QCOMPARE(int(AllData::ChOUT[0].EqByPassFlag), s.flag);
        QCOMPARE(int(AllData::ChOUT[2].EqByPassFlag), 0);
        // Bypass does not touch gains: band index 5 keeps the 35 that scrambleBands gave it.
        QCOMPARE(int(r.BandGain[5]), 35);
    }
    QCOMPARE(b.bypasses.count(), 2);
}

void TestEqModeBar::eqMode_data()
{
    // The mode stepping: 0 and 2 both go to 1, and 1 goes to 2, each with its text and frame.
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("0 before the state read") << 0 << 1 << QStringLiteral("参量EQ") << hex("F0758F04 0903 01 0D");
    QTest::newRow("1 parametric") << 1 << 2 << QStringLiteral("图示EQ") << hex("F0758F04 0903 02 0E");
    QTest::newRow("2 graphic") << 2 << 1 << QStringLiteral("参量EQ") << hex("F0758F04 0903 01 0D");
}

void TestEqModeBar::eqMode()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(QString, text);
    QFETCH(QByteArray, frame);
    // Set before the bar is built, so the bar starts from this value.
    AllData::EqModeValue = before;
    Bar b;
    b.writes.clear();
    b.eqMode()->click();
    QCOMPARE(AllData::EqModeValue, after);
    QCOMPARE(b.eqMode()->text(), text);
    QCOMPARE(b.eqModes.count(), 1);
    b.sentOnce(makeAck(0x03), frame);
}

void TestEqModeBar::freqModeChangeSendsNothing()
{
    Bar b;
    b.writes.clear();
    for (int mode : {0, 1}) {
        AllData::CrossoverMode = mode;
        AllData::CurrentChannel = 4;
        // A marker for the current channel, CH5: FreqModeChange must neither overwrite it in the
        // model nor leave anything else on the curve.
        AllData::ChOUT[4].LCutFreq = 777;
        b.labels.clear();
        b.freqModes.clear();
        // Called directly rather than through a click: it emits one label and one mode signal and
        // sets the text from the mode in the model, but does not change the mode or send a frame.
        b.bar.FreqModeChange();
        QCOMPARE(b.labels.count(), 1);
        QCOMPARE(b.labels.at(0).at(0).toInt(), mode);
        QCOMPARE(b.freqModes.count(), 1);
        QCOMPARE(b.freqMode()->text(), mode == 0 ? QStringLiteral("全频模式") : QStringLiteral("三分频"));
        QCOMPARE(AllData::CrossoverMode, mode);
        QCOMPARE(AllData::ChOUT[4].LCutFreq, 777);
        QCOMPARE(b.curve.copy().LCutFreq, 777);
    }
    QCOMPARE(b.writes.count(), 0);
}

// Channel switches and language changes set the highlight, the overlay and
// the texts from the model and send nothing.
void TestEqModeBar::refreshAndLanguage()
{
    Bar b;
    b.writes.clear();
    AllData::ChOUT[3].EqByPassFlag = 127;
    AllData::EqModeValue = 2;
    AllData::CrossoverMode = 0;
    // Moves on and off CH4, the only bypassed channel, so the highlight must be both set and
    // cleared by refresh.
    for (int ch : {3, 0, 3, 7}) {
        AllData::CurrentChannel = ch;
        const ChannelRecord &r = AllData::ChOUT[ch];
        b.curve.setParam(r, r.BandCount); // as the channel strip does first
        b.bar.refresh();
        const bool on = r.EqByPassFlag != 0;
        QCOMPARE(b.bypass()->styleSheet(), on ? BypassSheet : QString());
        QCOMPARE(b.curve.copy().EqByPassFlag != 0, on);
    }
    QCOMPARE(b.eqMode()->text(), QStringLiteral("图示EQ"));
    QCOMPARE(b.freqMode()->text(), QStringLiteral("全频模式"));

    // The English translation comes from the resources; translateUI picks the texts of the modes
    // now in the model, graphic EQ and full range.
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/translations/en.qm")));
    QCoreApplication::installTranslator(&english);
    b.bar.translateUI();
    QCOMPARE(b.reset()->text(), QStringLiteral("EQ RESET"));
    QCOMPARE(b.bypass()->text(), QStringLiteral("EQ Bypass"));
    QCOMPARE(b.eqMode()->text(), QStringLiteral("GEQ Mode"));
    QCOMPARE(b.freqMode()->text(), QStringLiteral("Full Range"));
    AllData::EqModeValue = 1;
    AllData::CrossoverMode = 1;
    // After a mode change, refresh must pick the translated texts of the new modes.
    b.bar.refresh();
    QCOMPARE(b.eqMode()->text(), QStringLiteral("PEQ Mode"));
    QCOMPARE(b.freqMode()->text(), QStringLiteral("Crossover"));
    QCoreApplication::removeTranslator(&english);
    // With the translator removed, translateUI brings back the Chinese texts, now for three-way
    // mode.
    b.bar.translateUI();
    QCOMPARE(b.reset()->text(), QStringLiteral("重置EQ"));
    QCOMPARE(b.freqMode()->text(), QStringLiteral("三分频"));
    QCOMPARE(b.writes.count(), 0);
}

// In a connected main window, no links set: a crossover-mode click, a slider
// move and a bypass click arrive as exactly their three frames, the
// processor makes the rewrites itself, and after a reconnect the editors
// show the same values.
void TestEqModeBar::endToEnd()
{
    ProcessorEmulator emu;
    QVERIFY(emu.isListening());
    qputenv("VELMOR_WIFI_HOST", "127.0.0.1");
    // The emulator's host and port, set before the main window is built.
    qputenv("VELMOR_WIFI_PORT", QByteArray::number(emu.port()));
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *bar = w.findChild<View_EQStaus *>();
    auto *highPass = w.findChild<View_LCut *>();
    auto *lowPass = w.findChild<View_HCut *>();
    auto *curve = w.findChild<CTouchViewPEQ *>("widget_Chart");
    QVERIFY(bar && highPass && lowPass && curve);
    auto child = [](QWidget *parent, const char *name) { return parent->findChild<QWidget *>(name); };
    auto *slider = static_cast<QSlider *>(child(highPass, "horizontalSlider_Freq"));
    auto *freqModeButton = static_cast<QToolButton *>(child(bar, "toolButton_FreqMode"));
    auto *bypassButton = static_cast<QToolButton *>(child(bar, "toolButton_ByPass"));

    // The editors as they should come back: filters of CH1, the two mode buttons.
    auto shown = [&] {
        const auto combo = [&](QWidget *e, const char *n) {
            return static_cast<QComboBox *>(child(e, n))->currentIndex();
        };
        const auto text = [&](QWidget *e) { return static_cast<QLineEdit *>(child(e, "lineEdit_Freq"))->text(); };
        // The order: high-pass type, slope, slider and text; low-pass type, slope and text; the
        // crossover button's text; whether the bypass button is highlighted.
        return QStringList{QString::number(combo(highPass, "comboBox_Type")),
                           QString::number(combo(highPass, "comboBox_slope")),
                           QString::number(slider->value()),
                           text(highPass),
                           QString::number(combo(lowPass, "comboBox_Type")),
                           QString::number(combo(lowPass, "comboBox_slope")),
                           text(lowPass),
                           freqModeButton->text(),
                           bypassButton->styleSheet().isEmpty() ? "plain" : "highlight"};
    };

    // Records each message box the window shows; the first one must be the notice that the data
    // update is complete.
    DialogAnswerer answerer;
    pressConnect(w);
    QVERIFY(answerer.waitForCount(1, 30000));
    QCOMPARE(answerer.seen[0].text, QStringLiteral("数据更新完成"));
    // The defaults have mode 1, so the 0 here came from the processor's state read.
    QCOMPARE(AllData::CrossoverMode, 0);
    // Cleared so that only the three edits below count.
    emu.clearReceived();

    freqModeButton->click();
    slider->setValue(472);
    bypassButton->click();
    QVERIFY(emu.waitForReceived(3, 10000));
    // A further wait, so that any frame beyond the three would also have arrived before the
    // comparison.
    QTest::qWait(200);
    const QList<QByteArray> expected = {hex("F0758F04 0904 01 0E"), hex("F0758F07 0002 01D8 01 03 DF"),
                                        hex("F0758F04 0009 7F 88")};
    QCOMPARE(emu.received(), expected);
    // Slider position 472 shows as 1001Hz; the crossover click also moved the editors to
    // three-way, and the bypass click highlighted the button.
    const QStringList edited = shown();
    QCOMPARE(edited,
             (QStringList{"0", "3", "472", "1001Hz", "0", "3", "20000Hz", QStringLiteral("三分频"), "highlight"}));

    // Disconnect, put the model back to its defaults, reconnect.
    w.findChild<QToolButton *>("toolButton_connect")->click();
    QVERIFY(answerer.waitForCount(2, 10000));
    QCOMPARE(answerer.seen[1].text, QStringLiteral("连接断开"));
    QTRY_VERIFY_WITH_TIMEOUT(!CommunicationThread::deviceConnected, 10000);
    // Putting the model back to its defaults and refreshing makes the editors differ from the
    // edited state, so the match after the reconnect must come from the processor.
    setModelDefaults();
    w.refreshAll();
    QVERIFY(shown() != edited);
    pressConnect(w);
    QVERIFY(answerer.waitForCount(3, 30000));
    QCOMPARE(answerer.seen[2].text, QStringLiteral("数据更新完成"));
    QCOMPARE(connectText(w), QStringLiteral("断开"));

    // Only three frames were sent, so the bypassed bands and the three-way filters of CH2–8 were
    // rewritten by the processor and read back on reconnect.
    QCOMPARE(shown(), edited);
    // What the processor rewrote itself: the band bypasses of CH1 and the
    // three-way filters of the other channels.
    for (int band = 0; band < 31; ++band) {
        QCOMPARE(int(AllData::ChOUT[0].BandPass[band]), 127);
        QCOMPARE(int(Curve::copyOf(curve).BandPass[band]), 127);
        QCOMPARE(int(AllData::ChOUT[1].BandPass[band]), 0);
    }
    for (int ch = 1; ch < 8; ++ch)
        QCOMPARE(filtersOf(AllData::ChOUT[ch]), ThreeWay[ch]);
    // A blocking queued call runs Close in the communication object's thread and returns only when
    // it has finished; it must not be made from that same thread.
    QMetaObject::invokeMethod(CommunicationThread::getInstance(), "Close", Qt::BlockingQueuedConnection);
}

// Builds the application object the widgets need and runs the private slots in order; the moc
// include is needed because the class is declared in this .cpp file.
QTEST_MAIN(TestEqModeBar)
#include "tst_eqmodebar.moc"
