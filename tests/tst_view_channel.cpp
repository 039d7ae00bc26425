// The channel strip: its form, the channel selection, volume, mute and phase
// over every kind of channel link, the main controls, the link switches and
// their copies, the channel names, and the whole road to the processor
// emulator over Wi-Fi and back after a reconnect.
#include "alldata.h"
#include "communicationthread.h"
#include "ctouchviewpeq.h"
#include "curveprobe.h"
#include "mainwindow.h"
#include "modelreset.h"
#include "samplestate.h"
#include "view_channel.h"
#include "view_eqstaus.h"
#include "view_gqf.h"
#include "view_hcut.h"
#include "view_lcut.h"
#include "wifisession.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

using communication::CommunicationThread;

namespace {

// A standard frame of three payload bytes, written out independently of the
// frame builder.
QByteArray frame3(int a, int b, int c)
{
    // Builds the 4-byte header, the three payload bytes, then the low byte of their sum. For
    // example, frame3(2, 4, 60): 2 + 4 + 60 = 0x42, giving F0758F0402043C42, the "CH3 volume 60"
    // example below.
    QByteArray f = QByteArray::fromHex("F0758F04");
    f.append(char(a));
    f.append(char(b));
    f.append(char(c));
    // Only the low byte is kept, so a sum of 0x184 would give 0x84.
    f.append(char((a + b + c) & 0xFF));
    return f;
}

// In every use here, the code equals the second payload byte of the frame sent with it: for
// instance, tag(0x05) goes with frame3(ch, 0x05, v).
QByteArray tag(int code)
{
    QByteArray t = QByteArray::fromHex("F0758F");
    t.append(char(code));
    return t;
}

// These style sheets are compared as exact strings, so any change in spacing or colour in the
// widget code fails the tests. Orange is the label of a link that is on, Current is the selected
// channel button, Muted/Sounding are Mute nonzero or zero, and Inverted/Normal are Phase nonzero
// or zero.
const QString Orange = QStringLiteral("QLabel{color:rgb(255,127,39)}");
const QString Current = QStringLiteral(
    "QToolButton{    border-radius:1px;    padding: 1px 2px 1px 2px;    color: rgb(220,220, 220);    border: 1px solid "
    "rgb(220,220,220);    background-color: rgb(49, 49, 117);}");
const QString Muted =
    QStringLiteral("QPushButton {    border-image: url(:/File/img/mute2.png);    background-color: rgb(60, 60,60,0);}");
const QString Sounding =
    QStringLiteral("QPushButton {    border-image: url(:/File/img/mute1.png);    background-color: rgb(60, 60,60,0);}");
const QString Inverted = QStringLiteral("QPushButton{background-color: rgb(60, 60,60,0);border-image: "
                                        "url(:/File/img/phase1.png);border:1px solid rgb(176,226,255);}");
const QString Normal = QStringLiteral("QPushButton{background-color: rgb(60, 60,60,0);border-image: "
                                      "url(:/File/img/phase2.png);border:1px solid rgb(176,226,255);}");

// Pair p is made up of channels 2p and 2p+1; these names fill in the object names of its combo box
// and label.
const char *const PairNames[4] = {"CH1_CH2", "CH3_CH4", "CH5_CH6", "CH7_CH8"};

// Every field of a record, so a copy that misses one shows which.
void compareRecord(const ChannelRecord &got, const ChannelRecord &want, const char *what)
{
    // Logs each field that differs, under the caller's label, and passes on the result.
    auto check = [what](bool same, const char *field) {
        if (!same)
            qWarning("%s: %s differs", what, field);
        return same;
    };
    // Uses & rather than &&, so every check runs and every differing field is logged, not only the
    // first.
    bool same = check(got.Mute == want.Mute, "Mute") & check(got.Volume == want.Volume, "Volume") &
                check(got.LCutFreq == want.LCutFreq, "LCutFreq") & check(got.LCutType == want.LCutType, "LCutType") &
                check(got.LCutSlope == want.LCutSlope, "LCutSlope") &
                check(got.HCutSlope == want.HCutSlope, "HCutSlope") & check(got.HCutFreq == want.HCutFreq, "HCutFreq") &
                check(got.HCutType == want.HCutType, "HCutType") &
                check(got.EqByPassFlag == want.EqByPassFlag, "EqByPassFlag") &
                check(!memcmp(got.BandGain, want.BandGain, sizeof got.BandGain), "BandGain") &
                check(!memcmp(got.BandQ, want.BandQ, sizeof got.BandQ), "BandQ") &
                check(!memcmp(got.BandPass, want.BandPass, sizeof got.BandPass), "BandPass") &
                check(!memcmp(got.BandFreq, want.BandFreq, sizeof got.BandFreq), "BandFreq") &
                check(got.BandCount == want.BandCount, "BandCount") & check(got.Phase == want.Phase, "Phase") &
                check(got.Delay == want.Delay, "Delay");
    // A failure here is recorded but returns only from this helper; the calling test carries on.
    QVERIFY2(same, what);
}

// Records that differ between any base and target of the link tests in
// every field, with types and slopes the curve can draw.
void fillDistinctRecords()
{
    // Every field is computed from ch. For ch 2: Volume 12, LCutType 3, LCutSlope 2, HCutSlope 4,
    // HCutType 1.
    for (int ch = 0; ch < AllData::ChannelCount; ++ch) {
        ChannelRecord &r = AllData::ChOUT[ch];
        // Channel 0 gets Mute 0 and every other channel gets a nonzero value.
        r.Mute = ch * 10;
        r.Volume = 10 + ch;
        r.LCutFreq = 100 + ch;
        // Types stay between 1 and 3 and slopes between 0 and 4.
        r.LCutType = uint8_t(1 + ch % 3);
        r.LCutSlope = uint8_t(ch % 5);
        r.HCutSlope = uint8_t((ch + 2) % 5);
        r.HCutFreq = 2000 + ch;
        r.HCutType = uint8_t(1 + (ch + 1) % 3);
        r.EqByPassFlag = uint8_t(100 + ch);
        for (int b = 0; b < 31; ++b) {
            // The largest value, for ch 7 and b % 5 = 4, is 60 + 70 + 4 = 134, which still fits in
            // uint8_t.
            r.BandGain[b] = uint8_t(60 + 10 * ch + b % 5);
            r.BandQ[b] = uint8_t(10 + 10 * ch + b % 3);
            r.BandPass[b] = uint8_t(10 * ch + b % 2);
            r.BandFreq[b] = 200 + 300 * ch + b;
        }
        // Channels 0–5 get 31 down to 26 and channels 6–7 get 15 and 14, so no two channels share
        // a count.
        r.BandCount = ch < 6 ? 31 - ch : 21 - ch;
        r.Phase = 20 + ch;
        r.Delay = 300 + ch;
    }
}

// A strip on its own curve, with a spy on what it sends.
struct Strip
{
    // Members are built in the order they are declared, so the curve exists before the strip takes
    // its address, and the spies attach to a strip that is already built.
    CTouchViewPEQ curve;
    View_Channel strip{&curve};
    QSignalSpy writes{&strip, &View_Channel::CommunicationWrite};
    QSignalSpy selected{&strip, &View_Channel::selectCH};

    // A fixed size, so curveImage() can be compared with curvePictureOf() at the same size.
    Strip() { curve.resize(400, 200); }

    template<class T>
    T *get(const QString &name) const
    {
        // findChild searches the whole subtree by object name. qFatal ends the run on a missing
        // name instead of going on to use a null pointer.
        T *w = strip.findChild<T *>(name);
        if (!w)
            qFatal("no %s", qPrintable(name));
        return w;
    }
    // Channels are 0-based here and 1-based in the names: button(2) looks up "toolButton_CH3".
    QToolButton *button(int ch) const { return get<QToolButton>(QString("toolButton_CH%1").arg(ch + 1)); }
    QSlider *slider(int ch) const { return get<QSlider>(QString("verticalSlider_CH%1_Vol").arg(ch + 1)); }
    QLineEdit *entry(int ch) const { return get<QLineEdit>(QString("LineEdit_CH%1_Vol").arg(ch + 1)); }
    QPushButton *mute(int ch) const { return get<QPushButton>(QString("pushButton_CH%1_Mute").arg(ch + 1)); }
    QPushButton *phase(int ch) const { return get<QPushButton>(QString("pushButton_CH%1_Phase").arg(ch + 1)); }
    QComboBox *pairCombo(int p) const { return get<QComboBox>(QString("comboBox_%1_Link").arg(PairNames[p])); }
    QLabel *pairLabel(int p) const { return get<QLabel>(QString("label_Link_%1").arg(PairNames[p])); }
    QComboBox *frontCombo() const { return get<QComboBox>("comboBox_All_Link"); }
    QLabel *frontLabel() const { return get<QLabel>("label_Link_All_Link"); }

    void show()
    {
        strip.show();
        // An active window is needed for focus to move, which enter() and the focus checks depend
        // on.
        QVERIFY(QTest::qWaitForWindowActive(&strip));
    }
    // Types into an entry that has the focus and presses Enter.
    void enter(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        // Focus arrives through an event, so the helper waits for it before typing.
        QTRY_VERIFY(e->hasFocus());
        e->setText(text);
        // Enter finishes the edit only when the validator accepts the text.
        QTest::keyClick(e, Qt::Key_Return);
    }
    // The sliders, entries and mute and phase pictures of every channel match the model.
    void showsModel() const
    {
        for (int ch = 0; ch < AllData::ChannelCount; ++ch) {
            const ChannelRecord &r = AllData::ChOUT[ch];
            QCOMPARE(slider(ch)->value(), r.Volume);
            QCOMPARE(entry(ch)->text(), QString::number(r.Volume));
            QCOMPARE(mute(ch)->styleSheet(), r.Mute ? Muted : Sounding);
            QCOMPARE(phase(ch)->styleSheet(), r.Phase ? Inverted : Normal);
        }
    }
    // Converted to RGB32, so the result does not depend on the format grab() returns.
    QImage curveImage() { return curve.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

void setLinks(const QList<int> &pairs, int front)
{
    // QList::value returns 0 past the end, so a shorter list turns the remaining pair links off.
    for (int p = 0; p < 4; ++p)
        AllData::PairLink[p] = pairs.value(p);
    AllData::AllLink = front;
}

// Spies on every CommunicationWrite below a main window.
struct WriteSpies
{
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    explicit WriteSpies(QObject *root)
    {
        // Looks at the root and every descendant, not only direct children.
        QList<QObject *> objects = root->findChildren<QObject *>();
        objects.prepend(root);
        for (QObject *o : objects) {
            // indexOfSignal needs the normalised signature without spaces; the SIGNAL macro below
            // is normalised by QSignalSpy.
            if (o->metaObject()->indexOfSignal("CommunicationWrite(QByteArray,QByteArray)") >= 0)
                spies.emplace_back(new QSignalSpy(o, SIGNAL(CommunicationWrite(QByteArray, QByteArray))));
        }
    }
    int count() const
    {
        int n = 0;
        // The total number of emissions across every object found.
        for (const auto &s : spies)
            n += s->count();
        return n;
    }
};

} // namespace

class TestViewChannel : public QObject
{
    Q_OBJECT
private slots:
    // Keeps the application running when a shown strip or main window closes at the end of a test.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // Stops the engine singleton that endToEnd and the main windows use.
    void cleanupTestCase() { CommunicationThread::shutdown(); }
    void init()
    {
        // Every test starts from the same default model, since AllData holds global state.
        resetModel();
        setModelDefaults();
    }

    void form();
    void refreshShowsModelAndSendsNothing();
    void channelSelection();
    void linkedEdits_data();
    void linkedEdits();
    void phaseIsNeverCopied();
    void mainControlsTouchNoChannel();
    void frameExamples();
    void volumeEntry_data();
    void volumeEntry();
    void linkSwitch_data();
    void linkSwitch();
    void otherBaseCopiesBack();
    void channelNames_data();
    void channelNames();
    void languageSwitchKeepsLinks();
    void loadRenamesChannelsWithDelaySet();
    void copyShowsInTheOtherEditors();
    void endToEnd();
};

void TestViewChannel::form()
{
    Strip s;
    QCOMPARE(s.strip.size(), QSize(1012, 249));
    // The main entry's validator is the reference; each channel entry must return this very
    // pointer.
    auto *validator = s.get<QLineEdit>("LineEdit_Main_Vol")->validator();
    QVERIFY(validator);
    for (int ch = 0; ch < 8; ++ch) {
        QCOMPARE(s.slider(ch)->minimum(), 0);
        QCOMPARE(s.slider(ch)->maximum(), 80);
        QCOMPARE(s.slider(ch)->pageStep(), 1);
        // One validator for all nine entries.
        QCOMPARE(s.entry(ch)->validator(), validator);
    }
    QCOMPARE(s.get<QSlider>("verticalSlider_Main_Vol")->maximum(), 80);
    // The front combo has five items and each pair combo three: off, then one base per channel it
    // can take.
    QCOMPARE(s.frontCombo()->count(), 5);
    for (int p = 0; p < 4; ++p) {
        QCOMPARE(s.pairCombo(p)->count(), 3);
        // The styled popup of every link combo.
        QVERIFY(s.pairCombo(p)->view()->itemDelegate()->inherits("ItemDelegate"));
    }
    QVERIFY(s.frontCombo()->view()->itemDelegate()->inherits("ItemDelegate"));
    // The form's own texts until translateUI() first runs.
    QCOMPARE(s.button(0)->text(), QStringLiteral("前左全频 CH1"));
    // These are the texts from the form itself, since translateUI() has not run yet.
    QCOMPARE(s.pairLabel(1)->text(), QStringLiteral("CH3,CH4 联调："));
    // Built from the defaults: CH1 current, nothing sent.
    QCOMPARE(s.button(0)->styleSheet(), Current);
    s.showsModel();
    QCOMPARE(s.writes.count(), 0);
}

void TestViewChannel::refreshShowsModelAndSendsNothing()
{
    Strip s;
    // A load: different values everywhere, links set, CH6 current.
    fillDistinctRecords();
    for (int ch = 0; ch < 8; ++ch) {
        // Channels 1, 2, 4, 5 and 7 end up muted and the odd channels inverted.
        AllData::ChOUT[ch].Mute = ch % 3 ? 127 : 0;
        AllData::ChOUT[ch].Phase = ch % 2 ? 127 : 0;
    }
    // Pair 0 is based on its second channel, pair 2 on its first, and the front link uses item 3.
    setLinks({2, 0, 1, 0}, 3);
    AllData::MainVol = 33;
    AllData::MainMute = 127;
    AllData::CurrentChannel = 5;
    ChannelRecord before[8];
    // A snapshot used to show that refresh, with links on, copies nothing between channels.
    std::copy(std::begin(AllData::ChOUT), std::end(AllData::ChOUT), before);

    s.strip.refresh();
    s.showsModel();
    for (int ch = 0; ch < 8; ++ch) {
        QCOMPARE(s.button(ch)->styleSheet(), ch == 5 ? Current : QString());
        // A load never repeats the copies.
        compareRecord(AllData::ChOUT[ch], before[ch], "after refresh");
    }
    const QList<int> links{2, 0, 1, 0};
    for (int p = 0; p < 4; ++p) {
        QCOMPARE(s.pairCombo(p)->currentIndex(), links[p]);
        QCOMPARE(s.pairLabel(p)->styleSheet(), links[p] ? Orange : QString());
    }
    QCOMPARE(s.frontCombo()->currentIndex(), 3);
    QCOMPARE(s.frontLabel()->styleSheet(), Orange);
    QCOMPARE(s.get<QSlider>("verticalSlider_Main_Vol")->value(), 33);
    QCOMPARE(s.get<QLineEdit>("LineEdit_Main_Vol")->text(), QStringLiteral("33"));
    QCOMPARE(s.get<QPushButton>("pushButton_Main_Mute")->styleSheet(), Muted);
    // The curve shows the current channel, CH6.
    QCOMPARE(s.curveImage(), curvePictureOf(AllData::ChOUT[5], s.curve.size()));
    QCOMPARE(s.writes.count(), 0);
    QCOMPARE(s.selected.count(), 0);

    // The next load without links takes the orange away again.
    setLinks({0, 0, 0, 0}, 0);
    s.strip.refresh();
    for (int p = 0; p < 4; ++p)
        QCOMPARE(s.pairLabel(p)->styleSheet(), QString());
    QCOMPARE(s.frontLabel()->styleSheet(), QString());
    QCOMPARE(s.writes.count(), 0);
}

void TestViewChannel::channelSelection()
{
    Strip s;
    fillDistinctRecords();
    s.strip.refresh();
    // The click sets the current channel, emits selectCH once, gives only that button the Current
    // style and redraws the curve for CH3.
    QTest::mouseClick(s.button(2), Qt::LeftButton);
    QCOMPARE(AllData::CurrentChannel, 2);
    QCOMPARE(s.selected.count(), 1);
    for (int ch = 0; ch < 8; ++ch)
        QCOMPARE(s.button(ch)->styleSheet(), ch == 2 ? Current : QString());
    QCOMPARE(s.curveImage(), curvePictureOf(AllData::ChOUT[2], s.curve.size()));

    // The current channel's button again: refreshed and announced again.
    AllData::ChOUT[2].Volume = 66;
    QTest::mouseClick(s.button(2), Qt::LeftButton);
    QCOMPARE(s.selected.count(), 2);
    QCOMPARE(s.slider(2)->value(), 66);
    QCOMPARE(s.writes.count(), 0);
}

// Columns: pairs holds the state of each pair link (0 off, 1 base on the first channel, 2 base on
// the second); ch is the channel edited; changed lists the channels expected to take the new
// value.
void TestViewChannel::linkedEdits_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QList<int>>("pairs");
    QTest::addColumn<int>("front");
    QTest::addColumn<int>("ch");
    QTest::addColumn<QList<int>>("changed");
    struct Row
    {
        const char *name;
        QList<int> pairs;
        int front, ch;
        QList<int> changed;
    };
    const QList<Row> rows = {
        {"CH1/CH2 base CH1, CH1", {1, 0, 0, 0}, 0, 0, {0, 1}},
        {"CH1/CH2 base CH2, CH1", {2, 0, 0, 0}, 0, 0, {0, 1}},
        {"CH3/CH4 and front, CH3", {0, 1, 0, 0}, 1, 2, {0, 1, 2, 3}},
        {"front, CH5", {0, 0, 0, 0}, 1, 4, {4}},
        {"CH5/CH6 and front, CH6", {0, 0, 1, 0}, 2, 5, {4, 5}},
        {"CH7/CH8 base CH8, CH8", {0, 0, 0, 2}, 0, 7, {6, 7}},
        {"none, CH8", {0, 0, 0, 0}, 0, 7, {7}},
    };
    // The control name goes in front of each row name, so the 21 rows have unique names.
    for (const char *control : {"slider", "entry", "mute"}) {
        for (const Row &r : rows)
            QTest::newRow(qPrintable(QString("%1: %2").arg(control, r.name)))
                << QString(control) << r.pairs << r.front << r.ch << r.changed;
    }
}

// Volume and mute are copied to the linked channels, whose widgets follow;
// only the edited channel's frame is sent.
void TestViewChannel::linkedEdits()
{
    QFETCH(QString, control);
    QFETCH(QList<int>, pairs);
    QFETCH(int, front);
    QFETCH(int, ch);
    QFETCH(QList<int>, changed);
    // Links are set before the strip is built, so it starts with them.
    setLinks(pairs, front);
    Strip s;
    s.show();

    if (control == "mute") {
        for (int round = 1; round <= 2; ++round) {
            QTest::mouseClick(s.mute(ch), Qt::LeftButton);
            // The first click mutes (127) and the second unmutes (0); each click sends one frame.
            const int value = round == 1 ? 127 : 0;
            for (int c = 0; c < 8; ++c)
                QCOMPARE(AllData::ChOUT[c].Mute, changed.contains(c) ? value : 0);
            s.showsModel();
            QCOMPARE(s.writes.count(), round);
            QCOMPARE(s.writes.last().at(0).toByteArray(), tag(0x05));
            // The frame carries the edited channel only; the copies on linked channels are never
            // sent.
            QCOMPARE(s.writes.last().at(1).toByteArray(), frame3(ch, 0x05, value));
        }
    } else {
        if (control == "slider")
            s.slider(ch)->setValue(30);
        else
            s.enter(s.entry(ch), "30");
        for (int c = 0; c < 8; ++c)
            QCOMPARE(AllData::ChOUT[c].Volume, changed.contains(c) ? 30 : 50);
        s.showsModel();
        QCOMPARE(s.writes.count(), 1);
        QCOMPARE(s.writes[0].at(0).toByteArray(), tag(0x04));
        QCOMPARE(s.writes[0].at(1).toByteArray(), frame3(ch, 0x04, 30));
    }
    for (int c = 0; c < 8; ++c)
        QCOMPARE(AllData::ChOUT[c].Phase, 0);
    QCOMPARE(s.selected.count(), 0);
}

void TestViewChannel::phaseIsNeverCopied()
{
    setLinks({1, 2, 1, 1}, 1);
    Strip s;
    // Every link is on. Each channel's phase toggles alone, and two clicks on each of three
    // channels make 6 frames.
    for (int ch : {0, 1, 5}) {
        QTest::mouseClick(s.phase(ch), Qt::LeftButton);
        for (int c = 0; c < 8; ++c)
            QCOMPARE(AllData::ChOUT[c].Phase, c == ch ? 127 : 0);
        QCOMPARE(s.phase(ch)->styleSheet(), Inverted);
        QCOMPARE(s.writes.last().at(0).toByteArray(), tag(0x06));
        QCOMPARE(s.writes.last().at(1).toByteArray(), frame3(ch, 0x06, 0x7F));
        QTest::mouseClick(s.phase(ch), Qt::LeftButton);
        QCOMPARE(AllData::ChOUT[ch].Phase, 0);
        QCOMPARE(s.phase(ch)->styleSheet(), Normal);
        QCOMPARE(s.writes.last().at(1).toByteArray(), frame3(ch, 0x06, 0));
    }
    QCOMPARE(s.writes.count(), 6);
    s.showsModel();
}

void TestViewChannel::mainControlsTouchNoChannel()
{
    setLinks({1, 1, 1, 1}, 1);
    fillDistinctRecords();
    Strip s;
    s.show();
    ChannelRecord before[8];
    std::copy(std::begin(AllData::ChOUT), std::end(AllData::ChOUT), before);
    auto *slider = s.get<QSlider>("verticalSlider_Main_Vol");
    auto *entry = s.get<QLineEdit>("LineEdit_Main_Vol");
    auto *mute = s.get<QPushButton>("pushButton_Main_Mute");

    slider->setValue(60);
    QCOMPARE(AllData::MainVol, 60);
    QCOMPARE(entry->text(), QStringLiteral("60"));
    // "045" is accepted, stored as 45 and shown again as "45". Enter also takes the focus away.
    s.enter(entry, "045");
    QCOMPARE(AllData::MainVol, 45);
    QCOMPARE(slider->value(), 45);
    QCOMPARE(entry->text(), QStringLiteral("45"));
    QVERIFY(!entry->hasFocus());
    QTest::mouseClick(mute, Qt::LeftButton);
    QCOMPARE(AllData::MainMute, 127);
    QCOMPARE(mute->styleSheet(), Muted);
    QTest::mouseClick(mute, Qt::LeftButton);
    QCOMPARE(AllData::MainMute, 0);
    QCOMPARE(mute->styleSheet(), Sounding);

    // The main controls send 9 as the channel byte, with code 1 for volume and 2 for mute.
    const QList<QByteArray> frames{frame3(9, 1, 60), frame3(9, 1, 45), frame3(9, 2, 0x7F), frame3(9, 2, 0)};
    const QList<int> codes{0x01, 0x01, 0x02, 0x02};
    QCOMPARE(s.writes.count(), frames.size());
    for (int k = 0; k < frames.size(); ++k) {
        QCOMPARE(s.writes[k].at(0).toByteArray(), tag(codes[k]));
        QCOMPARE(s.writes[k].at(1).toByteArray(), frames[k]);
    }
    // Even with every link on, the main controls change no channel record.
    for (int ch = 0; ch < 8; ++ch)
        compareRecord(AllData::ChOUT[ch], before[ch], "after the main controls");
    s.showsModel();
}

void TestViewChannel::frameExamples()
{
    struct Example
    {
        const char *what;
        std::function<void(Strip &)> act;
        const char *tag, *frame;
    };
    const QList<Example> examples = {
        {"mute CH1", [](Strip &s) { QTest::mouseClick(s.mute(0), Qt::LeftButton); }, "F0758F05", "F0758F0400057F84"},
        {"main volume 50",
         [](Strip &s) {
             // Setting 49 first makes sure setValue(50) is a change, which QSlider needs before it
             // emits valueChanged; clear() then drops the frame sent for 49.
             s.get<QSlider>("verticalSlider_Main_Vol")->setValue(49);
             s.writes.clear();
             s.get<QSlider>("verticalSlider_Main_Vol")->setValue(50);
         },
         "F0758F01", "F0758F040901323C"},
        {"CH3 volume 60", [](Strip &s) { s.slider(2)->setValue(60); }, "F0758F04", "F0758F0402043C42"},
        {"CH1/CH2 base CH1", [](Strip &s) { s.pairCombo(0)->setCurrentIndex(1); }, "F0758F01", "F0758F040801010A"},
        {"front link base CH2", [](Strip &s) { s.frontCombo()->setCurrentIndex(2); }, "F0758F05", "F0758F040805020F"},
    };
    for (const Example &e : examples) {
        // A fresh model and strip for each example, so each one produces exactly one write.
        resetModel();
        setModelDefaults();
        Strip s;
        e.act(s);
        QVERIFY2(s.writes.count() == 1, e.what);
        QCOMPARE(s.writes[0].at(0).toByteArray(), QByteArray::fromHex(e.tag));
        QCOMPARE(s.writes[0].at(1).toByteArray(), QByteArray::fromHex(e.frame));
    }
}

void TestViewChannel::volumeEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored"); // -1: the edit never finishes
    QTest::newRow("leading zero") << "07" << 7;
    QTest::newRow("top") << "80" << 80;
    // Above 80, negative, letters, a grouping comma and empty text: the validator refuses all of
    // them.
    QTest::newRow("above") << "81" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("letters") << "ab" << -1;
    QTest::newRow("grouped") << "0,080" << -1;
    QTest::newRow("empty") << "" << -1;
}

// CH2 with the CH1/CH2 link on. Enter takes the focus from the entry, so
// moving it on later sends no second frame; text the validator refuses
// finishes neither on Enter nor on the focus loss.
void TestViewChannel::volumeEntry()
{
    QFETCH(QString, text);
    QFETCH(int, stored);
    // Base on CH1, so an accepted edit of CH2 is copied onto CH1.
    AllData::PairLink[0] = 1;
    Strip s;
    s.show();
    QLineEdit *e = s.entry(1);
    s.enter(e, text);
    // An accepted Enter takes the focus away; refused text keeps it.
    QCOMPARE(e->hasFocus(), stored < 0);
    // The focus moves on (to a widget that sends nothing on its own).
    QWidget *elsewhere = s.get<QSlider>("verticalSlider_Main_Vol");
    elsewhere->setFocus();
    QTRY_VERIFY(elsewhere->hasFocus());

    if (stored < 0) {
        QCOMPARE(s.writes.count(), 0);
        QCOMPARE(AllData::ChOUT[0].Volume, 50);
        QCOMPARE(AllData::ChOUT[1].Volume, 50);
        QCOMPARE(s.slider(1)->value(), 50);
        return;
    }
    QCOMPARE(AllData::ChOUT[1].Volume, stored);
    QCOMPARE(AllData::ChOUT[0].Volume, stored);
    QCOMPARE(e->text(), QString::number(stored));
    s.showsModel();
    QCOMPARE(s.writes.count(), 1);
    // Only CH2's frame is sent, carrying the stored value.
    QCOMPARE(s.writes[0].at(1).toByteArray(), frame3(1, 0x04, stored));
}

void TestViewChannel::linkSwitch_data()
{
    QTest::addColumn<int>("pair"); // 4: the front link
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("base");
    QTest::addColumn<QList<int>>("targets");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("code");
    // For pair p, code is p + 1, and the front link uses 5. The frame carries 8, the code and the
    // combo index. Front index i bases on channel i - 1.
    QTest::newRow("CH1/CH2 base CH2") << 0 << 2 << 1 << QList<int>{0} << frame3(8, 1, 2) << 1;
    QTest::newRow("CH1/CH2 base CH1") << 0 << 1 << 0 << QList<int>{1} << frame3(8, 1, 1) << 1;
    QTest::newRow("CH5/CH6 base CH6") << 2 << 2 << 5 << QList<int>{4} << frame3(8, 3, 2) << 3;
    QTest::newRow("CH7/CH8 base CH7") << 3 << 1 << 6 << QList<int>{7} << frame3(8, 4, 1) << 4;
    QTest::newRow("front base CH3") << 4 << 3 << 2 << QList<int>{0, 1, 3} << frame3(8, 5, 3) << 5;
    QTest::newRow("front base CH1") << 4 << 1 << 0 << QList<int>{1, 2, 3} << frame3(8, 5, 1) << 5;
}

// On: the base's record but Phase and Delay onto the targets, shown at once,
// one link frame. Off: no copy, the normal label colour, the frame with 0.
void TestViewChannel::linkSwitch()
{
    QFETCH(int, pair);
    QFETCH(int, index);
    QFETCH(int, base);
    QFETCH(QList<int>, targets);
    QFETCH(QByteArray, frame);
    QFETCH(int, code);
    fillDistinctRecords();
    // A pair link outside the switch, which the front link must leave alone.
    AllData::PairLink[2] = pair == 4 ? 1 : 0;
    // The current channel is the first target: the curve shows the copy.
    AllData::CurrentChannel = targets[0];
    Strip s;
    ChannelRecord before[8];
    std::copy(std::begin(AllData::ChOUT), std::end(AllData::ChOUT), before);
    // Used to check that the front switch leaves every pair link as it was.
    const QList<int> linksBefore{AllData::PairLink[0], AllData::PairLink[1], AllData::PairLink[2],
                                 AllData::PairLink[3]};
    QComboBox *combo = pair == 4 ? s.frontCombo() : s.pairCombo(pair);
    QLabel *label = pair == 4 ? s.frontLabel() : s.pairLabel(pair);

    combo->setCurrentIndex(index);
    QCOMPARE(pair == 4 ? AllData::AllLink : AllData::PairLink[pair], index);
    for (int ch = 0; ch < 8; ++ch) {
        // Targets take the base's whole record but keep their own Phase and Delay.
        ChannelRecord want = before[ch];
        if (targets.contains(ch)) {
            want = before[base];
            want.Phase = before[ch].Phase;
            want.Delay = before[ch].Delay;
        }
        compareRecord(AllData::ChOUT[ch], want, qPrintable(QString("CH%1").arg(ch + 1)));
    }
    if (pair == 4) {
        for (int p = 0; p < 4; ++p)
            QCOMPARE(AllData::PairLink[p], linksBefore[p]);
    }
    QCOMPARE(label->styleSheet(), Orange);
    s.showsModel();
    QCOMPARE(s.curveImage(), curvePictureOf(AllData::ChOUT[targets[0]], s.curve.size()));
    // The other editors are told to show the copy.
    QCOMPARE(s.selected.count(), 1);
    QCOMPARE(s.writes.count(), 1);
    QCOMPARE(s.writes[0].at(0).toByteArray(), tag(code));
    QCOMPARE(s.writes[0].at(1).toByteArray(), frame);

    // When the link is switched off, nothing is copied back: the records stay as linked, the label
    // style clears, selectCH is not emitted again and the frame carries 0.
    ChannelRecord linked[8];
    std::copy(std::begin(AllData::ChOUT), std::end(AllData::ChOUT), linked);
    combo->setCurrentIndex(0);
    QCOMPARE(pair == 4 ? AllData::AllLink : AllData::PairLink[pair], 0);
    for (int ch = 0; ch < 8; ++ch)
        compareRecord(AllData::ChOUT[ch], linked[ch], "after off");
    QCOMPARE(label->styleSheet(), QString());
    QCOMPARE(s.selected.count(), 1);
    QCOMPARE(s.writes.count(), 2);
    QCOMPARE(s.writes[1].at(0).toByteArray(), tag(code));
    QCOMPARE(s.writes[1].at(1).toByteArray(), frame3(8, code, 0));
}

// Choosing the other base copies again, the other way.
void TestViewChannel::otherBaseCopiesBack()
{
    fillDistinctRecords();
    Strip s;
    s.pairCombo(0)->setCurrentIndex(2);
    // The first switch copied CH2 onto CH1, so CH1 now has CH2's volume, 10 + 1 = 11.
    QCOMPARE(AllData::ChOUT[0].Volume, 11);
    AllData::ChOUT[0].Volume = 77;
    AllData::ChOUT[0].BandGain[3] = 201;
    // Switching straight to base CH1 copies CH1's edited values onto CH2, while CH2 keeps its own
    // Phase of 20 + 1.
    s.pairCombo(0)->setCurrentIndex(1);
    QCOMPARE(AllData::ChOUT[1].Volume, 77);
    QCOMPARE(int(AllData::ChOUT[1].BandGain[3]), 201);
    QCOMPARE(AllData::ChOUT[1].Phase, 21);
    QCOMPARE(s.slider(1)->value(), 77);
    QCOMPARE(s.writes.count(), 2);
    // The second frame is the pair-0 link with index 1.
    QCOMPARE(s.writes[1].at(1).toByteArray(), frame3(8, 1, 1));
}

void TestViewChannel::channelNames_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("labels"); // front, then the pairs
    // Items 0–2 of the CH1/CH2 combo, then item 4 of the front combo.
    QTest::addColumn<QStringList>("items");  // the CH1/CH2 combo's, then the front combo's last
    QTest::addColumn<QString>("main");
    const QStringList plain{"CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7", "CH8"};
    const QStringList zhLabels{"整车联调：", "CH1,CH2联调：", "CH3,CH4联调：", "CH5,CH6联调：", "CH7,CH8联调："};
    const QStringList enLabels{"Front Link:", "CH1,CH2 Link：", "CH3,CH4 Link：", "CH5,CH6 Link：", "CH7,CH8 Link："};
    const QStringList zhItems{"关", "以CH1为基准", "以CH2为基准", "以CH4为基准"};
    const QStringList enItems{"OFF", "Base on CH1", "Base on CH2", "Base on CH4"};
    QTest::newRow("zh full range") << "ch" << 0 << plain << zhLabels << zhItems << "主音量";
    QTest::newRow("zh three-way") << "ch" << 1
                                  << QStringList{"前左高频 CH1",   "前右高频 CH2",   "前左中频 CH3", "前右中频 CH4",
                                                 "前左中低频 CH5", "前右中低频 CH6", "左超低 CH7",   "右超低 CH8"}
                                  << zhLabels << zhItems << "主音量";
    QTest::newRow("en full range") << "en" << 0 << plain << enLabels << enItems << "Main";
    QTest::newRow("en three-way") << "en" << 1 << QStringList{"FL Tweeter",  "FR Tweeter", "FL Midrange", "FR Midrange",
                                                              "FL  Midbass", "FR Midbass", "L Subwoofer", "R Subwoofer"}
                                  << enLabels << enItems << "Main";
}

void TestViewChannel::channelNames()
{
    QFETCH(QString, catalogue);
    QFETCH(int, mode);
    QFETCH(QStringList, names);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, items);
    QFETCH(QString, main);
    QTranslator translator;
    QVERIFY(translator.load(QString(":/translations/%1.qm").arg(catalogue)));
    // The translator is installed only around translateUI(); the texts it set stay after it is
    // removed.
    QCoreApplication::installTranslator(&translator);
    // The mode is set before the strip is built and translated; mode 1 gives each channel a name
    // of its own.
    AllData::CrossoverMode = mode;
    Strip s;
    s.strip.translateUI();
    QCoreApplication::removeTranslator(&translator);
    for (int ch = 0; ch < 8; ++ch)
        QCOMPARE(s.button(ch)->text(), names[ch]);
    QCOMPARE(s.frontLabel()->text(), labels[0]);
    for (int p = 0; p < 4; ++p)
        QCOMPARE(s.pairLabel(p)->text(), labels[p + 1]);
    QCOMPARE(s.pairCombo(0)->itemText(0), items[0]);
    QCOMPARE(s.pairCombo(0)->itemText(1), items[1]);
    QCOMPARE(s.pairCombo(0)->itemText(2), items[2]);
    QCOMPARE(s.frontCombo()->itemText(4), items[3]);
    QCOMPARE(s.get<QToolButton>("toolButton_Main")->text(), main);
    QCOMPARE(s.writes.count(), 0);
}

// A retranslation refills the combos from the model and neither copies nor sends.
void TestViewChannel::languageSwitchKeepsLinks()
{
    setLinks({1, 2, 0, 1}, 4);
    fillDistinctRecords();
    Strip s;
    ChannelRecord before[8];
    std::copy(std::begin(AllData::ChOUT), std::end(AllData::ChOUT), before);
    QTranslator english;
    QVERIFY(english.load(":/translations/en.qm"));
    QCoreApplication::installTranslator(&english);
    s.strip.translateUI();
    QCoreApplication::removeTranslator(&english);
    // Item 2 of pair 1 reads "Base on CH4", showing that the combo was refilled at the index it
    // had.
    QCOMPARE(s.pairCombo(1)->currentText(), QStringLiteral("Base on CH4"));
    const QList<int> links{1, 2, 0, 1};
    for (int p = 0; p < 4; ++p)
        QCOMPARE(s.pairCombo(p)->currentIndex(), links[p]);
    QCOMPARE(s.frontCombo()->currentIndex(), 4);
    for (int ch = 0; ch < 8; ++ch)
        compareRecord(AllData::ChOUT[ch], before[ch], "after a language switch");
    QCOMPARE(s.writes.count(), 0);
    QCOMPARE(s.selected.count(), 0);
    // Still live afterwards.
    s.pairCombo(2)->setCurrentIndex(1);
    QCOMPARE(s.writes.count(), 1);
}

// A load with a delay set brings the other crossover mode: the channels take
// its names, and nothing is sent.
void TestViewChannel::loadRenamesChannelsWithDelaySet()
{
    MainWindow w;
    auto *strip = w.findChild<View_Channel *>();
    auto name = [strip](int ch) {
        return strip->findChild<QToolButton *>(QString("toolButton_CH%1").arg(ch + 1))->text();
    };
    WriteSpies spies(&w);
    AllData::ChOUT[3].Delay = 120;
    // 0, then 1, then 0 again, so names must change both ways on a load.
    for (int mode : {0, 1, 0}) {
        AllData::CrossoverMode = mode;
        w.refreshAll();
        QCOMPARE(name(0), mode ? QStringLiteral("前左高频 CH1") : QStringLiteral("CH1"));
        QCOMPARE(name(7), mode ? QStringLiteral("右超低 CH8") : QStringLiteral("CH8"));
    }
    QCOMPARE(spies.count(), 0);
}

// A link copy onto the current channel shows at once in the band editor,
// the crossover editors and the EQ mode bar; only the link frame is sent, and
// a band field finished afterwards keeps the copied value on both channels.
void TestViewChannel::copyShowsInTheOtherEditors()
{
    MainWindow w;
    ChannelRecord &base = AllData::ChOUT[1];
    // The base is CH2 and the current channel is CH1, so switching the link to index 2 copies onto
    // the channel the editors show.
    base.LCutFreq = hzToCode(300);
    base.LCutType = 2;
    base.LCutSlope = 4;
    base.HCutFreq = hzToCode(5000);
    base.HCutType = 1;
    base.HCutSlope = 2;
    base.EqByPassFlag = 127;
    base.BandGain[4] = 180;
    base.BandQ[4] = 50;
    base.BandFreq[4] = hzToCode(250);
    AllData::CurrentChannel = 0;
    w.refreshAll();
    auto *strip = w.findChild<View_Channel *>();
    auto *highPass = w.findChild<View_LCut *>();
    auto *lowPass = w.findChild<View_HCut *>();
    auto *bypass = w.findChild<View_EQStaus *>()->findChild<QToolButton *>("toolButton_ByPass");
    auto *bands = w.findChild<View_GQF *>();
    QVERIFY(strip && highPass && lowPass && bypass && bands);
    auto field = [bands](View_GQF::Family family) { return qobject_cast<QLineEdit *>(bands->bandWidget(family, 4)); };
    // Before the copy, CH1's band 4 gain shows 0.
    QCOMPARE(field(View_GQF::Family::Gain)->text(), QStringLiteral("0"));
    QVERIFY(bypass->styleSheet().isEmpty());
    WriteSpies spies(&w);

    strip->findChild<QComboBox *>("comboBox_CH1_CH2_Link")->setCurrentIndex(2);
    QCOMPARE(highPass->findChild<QLineEdit *>("lineEdit_Freq")->text(), QStringLiteral("300Hz"));
    // The type combo index is the stored type minus 1 (2 gives 1, and 1 gives 0); the slope index
    // equals the stored slope.
    QCOMPARE(highPass->findChild<QComboBox *>("comboBox_Type")->currentIndex(), 1);
    QCOMPARE(highPass->findChild<QComboBox *>("comboBox_slope")->currentIndex(), 4);
    QCOMPARE(lowPass->findChild<QLineEdit *>("lineEdit_Freq")->text(), QStringLiteral("5000Hz"));
    QCOMPARE(lowPass->findChild<QComboBox *>("comboBox_Type")->currentIndex(), 0);
    QCOMPARE(lowPass->findChild<QComboBox *>("comboBox_slope")->currentIndex(), 2);
    QVERIFY(!bypass->styleSheet().isEmpty());
    // Gain code 180 shows as 6, Q code 50 as 5 and frequency code 250 Hz as 250.
    QCOMPARE(field(View_GQF::Family::Gain)->text(), QStringLiteral("6"));
    QCOMPARE(field(View_GQF::Family::Q)->text(), QStringLiteral("5"));
    QCOMPARE(field(View_GQF::Family::Freq)->text(), QStringLiteral("250"));
    QCOMPARE(spies.count(), 1);

    // The gain field loses the focus: it writes what it shows, the copy.
    emit field(View_GQF::Family::Gain)->editingFinished();
    QCOMPARE(int(AllData::ChOUT[0].BandGain[4]), 180);
    QCOMPARE(int(AllData::ChOUT[1].BandGain[4]), 180);
}

// Over Wi-Fi to the emulator: a linked volume edit and a link switch arrive
// as exactly their frames, the processor follows its links as the program
// does, and after a reconnect the strip shows the same values.
void TestViewChannel::endToEnd()
{
    // Linked records that agree: CH1 and CH2 alike but for phase and delay.
    fillDistinctRecords();
    for (ChannelRecord &r : AllData::ChOUT) {
        r.Mute = 0;
        r.EqByPassFlag = 0;
        r.Phase = 0;
        // The difference between &r and the start of the array is the channel index: channels 0–5
        // get 31 bands and 6–7 get 15.
        r.BandCount = &r - AllData::ChOUT < 6 ? 31 : 15;
        for (uint8_t &pass : r.BandPass)
            pass = 0;
    }
    // CH2 is a copy of CH1 apart from Delay and Phase, the state an active CH1/CH2 link keeps.
    AllData::ChOUT[1] = AllData::ChOUT[0];
    AllData::ChOUT[1].Delay = 77;
    AllData::ChOUT[1].Phase = 127;
    setLinks({1, 0, 0, 0}, 0);
    // The state is taken from the model, then the model is reset, so readState has to bring back
    // every value from the emulator.
    const QByteArray start = stateOfModel();
    resetModel();
    setModelDefaults();

    WifiSession link;
    link.emu.setState(start);
    QVERIFY(link.open());
    QVERIFY(link.readState());
    QCOMPARE(stateOfModel(), start);
    // Only the frames sent by the strip are counted from here on.
    link.emu.clearReceived();
    Strip s;

    s.slider(1)->setValue(33);
    // Waiting after each action keeps the frames in a known order.
    QVERIFY(link.emu.waitForReceived(1));
    s.frontCombo()->setCurrentIndex(3);
    QVERIFY(link.emu.waitForReceived(2));
    // The phase stays with its channel on both sides, every link on.
    QTest::mouseClick(s.phase(0), Qt::LeftButton);
    QVERIFY(link.emu.waitForReceived(3));
    // An extra 200 ms, so any stray frame would show up in the comparison below.
    QTest::qWait(200);
    // Exactly three frames: CH2's volume 33 (the copy onto CH1 is not sent), the front link based
    // on CH3 (index 3), and CH1's phase.
    QCOMPARE(link.emu.received(), (QList<QByteArray>{frame3(1, 4, 33), frame3(8, 5, 3), frame3(0, 6, 0x7F)}));
    // The front link copied CH3 onto CH1, so their volumes match.
    QCOMPARE(AllData::ChOUT[0].Volume, AllData::ChOUT[2].Volume);
    // The processor holds what the program shows.
    QCOMPARE(link.emu.state(), stateOfModel());
    const QByteArray shown = stateOfModel();
    QList<int> volumes;
    for (int ch = 0; ch < 8; ++ch)
        volumes << s.slider(ch)->value();

    // Reconnect and read again into a fresh model.
    emit link.sender.ThreadClose();
    QTRY_VERIFY_WITH_TIMEOUT(!CommunicationThread::deviceConnected.load(), 5000);
    resetModel();
    setModelDefaults();
    // Refreshing with the defaults first means the values checked below must come from the second
    // read, not from widgets left as they were.
    s.strip.refresh();
    QVERIFY(link.open());
    QVERIFY(link.readState());
    s.strip.refresh();
    QCOMPARE(stateOfModel(), shown);
    for (int ch = 0; ch < 8; ++ch)
        QCOMPARE(s.slider(ch)->value(), volumes[ch]);
    s.showsModel();
    // The pair and front links come back from the processor's state.
    QCOMPARE(s.pairCombo(0)->currentIndex(), 1);
    QCOMPARE(s.frontCombo()->currentIndex(), 3);
    QCOMPARE(s.frontLabel()->styleSheet(), Orange);
}

// Builds a full QApplication, which the widgets need.
QTEST_MAIN(TestViewChannel)
#include "tst_view_channel.moc"
