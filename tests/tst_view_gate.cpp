// The noise-gate dialog: its form, and the switch and slider end to end over
// Wi-Fi through the processor emulator, including the state read.
#include "alldata.h"
#include "dialoganswerer.h"
#include "mainwindow.h"
#include "modelreset.h"
#include "switchbutton.h"
#include "view_gate.h"
#include "wifisession.h"

#include <QLabel>
#include <QSlider>
#include <QTranslator>
#include <QtTest>

namespace {

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// Reads the switch's state without touching it.
struct SwitchState : SwitchButton
{
    static bool of(const SwitchButton *sw) { return sw->*(&SwitchState::checked); }
};

// A dialog's widgets and what they show.
struct GateWidgets
{
    explicit GateWidgets(View_Gate &dialog)
        : dialog(dialog)
    {}
    View_Gate &dialog;
    SwitchButton *sw = dialog.findChild<SwitchButton *>("widget_GateONOFF");
    QSlider *slider = dialog.findChild<QSlider *>("horizontalSlider_gate");
    QLabel *level = dialog.findChild<QLabel *>("label_Gate_Value");

    void clickSwitch() { QTest::mouseClick(sw, Qt::LeftButton, Qt::NoModifier, sw->rect().center()); }
    // Switch on or off, slider enabled, slider value, level text.
    void shows(bool on, bool enabled, int value, const QString &text) const
    {
        QCOMPARE(SwitchState::of(sw), on);
        QCOMPARE(slider->isEnabled(), enabled);
        QCOMPARE(slider->value(), value);
        QCOMPARE(level->text(), text);
    }
};

struct OwnDialog
{
    View_Gate owned;
};

// A dialog of the test's own.
struct Gate : OwnDialog, GateWidgets
{
    Gate()
        : GateWidgets(owned)
    {}
};

} // namespace

class TestViewGate : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void form();
    void switchAndSliderReachTheProcessor();
    void thresholdSurvivesReopen();
    void stateReadOpensOn();
    void stateReadsKeepThreshold();
};

void TestViewGate::init()
{
    resetModel();
    setModelDefaults();
}

void TestViewGate::form()
{
    Gate g;
    QVERIFY(g.sw && g.slider && g.level);
    QCOMPARE(g.dialog.minimumSize(), QSize(406, 117));
    QCOMPARE(g.dialog.maximumSize(), QSize(406, 117));
    QVERIFY(!g.dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    QCOMPARE(g.slider->minimum(), 1);
    QCOMPARE(g.slider->maximum(), 71);
    QCOMPARE(g.slider->pageStep(), 1);
    // Built with GateValue 0: off, the slider disabled at its lowest.
    g.shows(false, false, 1, "-100dB");

    g.dialog.retranslate();
    QCOMPARE(g.dialog.windowTitle(), QStringLiteral("噪声门"));
    QTranslator english;
    QVERIFY(english.load(":/translations/en.qm"));
    QCoreApplication::installTranslator(&english);
    g.dialog.retranslate();
    QCOMPARE(g.dialog.windowTitle(), QString("Gate"));
    QCOMPARE(g.dialog.findChild<QLabel *>("label_Title")->text(), QStringLiteral("GateSW："));
    QCOMPARE(g.dialog.findChild<QLabel *>("label")->text(), QStringLiteral("GateLevel："));
    QCoreApplication::removeTranslator(&english);
}

// The switch shows the model and the model follows the switch: on stores
// and sends the kept threshold, off stores and sends 0.
void TestViewGate::switchAndSliderReachTheProcessor()
{
    WifiSession link;
    QVERIFY(link.open());
    Gate g;
    QSignalSpy writes(&g.dialog, &View_Gate::CommunicationWrite);
    g.dialog.show();
    g.shows(false, false, 1, "-100dB");
    QCOMPARE(writes.count(), 0);

    auto gateByte = [&link] { return int(static_cast<uint8_t>(link.emu.state().at(1210))); };
    struct Step
    {
        const char *what;
        int slider; // 0: click the switch instead
        QByteArray frame;
        int gate;
        bool on, enabled;
        int value;
        QString text;
    };
    const QList<Step> steps = {
        {"on", 0, hex("F0758F0409070111"), 1, true, true, 1, "-100dB"},
        {"slider to 35", 35, hex("F0758F0409072333"), 35, true, true, 35, "-66dB"},
        {"off", 0, hex("F0758F0409070010"), 0, false, false, 35, "-66dB"},
        {"on again", 0, hex("F0758F0409072333"), 35, true, true, 35, "-66dB"},
        {"slider to 71", 71, hex("F0758F0409074757"), 71, true, true, 71, "-30dB"},
        {"off again", 0, hex("F0758F0409070010"), 0, false, false, 71, "-30dB"},
    };
    for (int k = 0; k < steps.size(); ++k) {
        const Step &s = steps[k];
        if (s.slider)
            g.slider->setValue(s.slider);
        else
            g.clickSwitch();
        QVERIFY2(link.emu.waitForReceived(k + 1), s.what);
        QCOMPARE(link.emu.received().at(k), s.frame);
        QCOMPARE(writes.at(k).at(0).toByteArray(), makeAck(0x07));
        QCOMPARE(AllData::GateValue, s.gate);
        QCOMPARE(gateByte(), s.gate);
        g.shows(s.on, s.enabled, s.value, s.text);
    }

    // GateValue is 0 now: the dialog reopens off at the kept threshold.
    g.dialog.hide();
    g.dialog.show();
    g.shows(false, false, 71, "-30dB");
    QCOMPARE(writes.count(), steps.size());
}

// A threshold set, the gate switched off, the dialog closed and opened
// again: switching on sends that threshold, not the lowest one.
void TestViewGate::thresholdSurvivesReopen()
{
    WifiSession link;
    QVERIFY(link.open());
    Gate g;
    g.dialog.show();
    g.clickSwitch();
    g.slider->setValue(51);
    g.clickSwitch();
    QVERIFY(link.emu.waitForReceived(3));
    QCOMPARE(AllData::GateValue, 0);
    g.dialog.hide();

    g.dialog.show();
    g.shows(false, false, 51, "-50dB");
    g.clickSwitch();
    QVERIFY(link.emu.waitForReceived(4));
    QCOMPARE(link.emu.received().at(3), hex("F0758F0409073343"));
    QCOMPARE(AllData::GateValue, 51);
    g.shows(true, true, 51, "-50dB");
}

void TestViewGate::stateReadOpensOn()
{
    WifiSession link;
    QVERIFY(link.open());
    Gate g;
    QSignalSpy writes(&g.dialog, &View_Gate::CommunicationWrite);
    g.dialog.show();
    g.dialog.hide();

    QByteArray state = ProcessorEmulator::defaultState();
    state[1210] = char(35);
    link.emu.setState(state);
    QVERIFY(link.readState());
    QCOMPARE(AllData::GateValue, 35);
    g.dialog.show();
    g.shows(true, true, 35, "-66dB");

    AllData::GateValue = 50;
    g.dialog.refresh();
    g.shows(true, true, 50, "-51dB");
    QCOMPARE(writes.count(), 0);
    QCOMPARE(link.emu.receivedCount(), 1); // the state request only

    // Switching off from the state read sends 0.
    g.clickSwitch();
    QVERIFY(link.emu.waitForReceived(2));
    QCOMPARE(link.emu.received().at(1), hex("F0758F0409070010"));
    QCOMPARE(AllData::GateValue, 0);
}

// A state read with the gate on gives the threshold to the dialog even while
// it is closed; a later read with the gate off keeps it for the next switch-on.
void TestViewGate::stateReadsKeepThreshold()
{
    MainWindow w;
    DialogAnswerer answerer;
    auto *gate = w.findChild<View_Gate *>();
    QVERIFY(gate);
    GateWidgets g(*gate);
    QSignalSpy writes(gate, &View_Gate::CommunicationWrite);
    auto readState = [&](int gateByte) {
        QByteArray state = ProcessorEmulator::defaultState();
        state[1210] = char(gateByte);
        const int len = state.size() + 1;
        const QByteArray reply = QByteArray("\xF8", 1) + char(len >> 8) + char(len & 0xFF) + state + '\x5A';
        const int shown = answerer.seen.size();
        w.CommunicationData(reply);
        QCOMPARE(answerer.seen.size(), shown + 1);
        QCOMPARE(AllData::GateValue, gateByte);
    };
    readState(35);
    readState(0);

    g.dialog.show();
    g.shows(false, false, 35, "-66dB");
    QCOMPARE(writes.count(), 0);
    g.clickSwitch();
    QCOMPARE(writes.count(), 1);
    QCOMPARE(writes[0].at(1).toByteArray(), hex("F0758F0409072333"));
    QCOMPARE(AllData::GateValue, 35);
}

QTEST_MAIN(TestViewGate)
#include "tst_view_gate.moc"
