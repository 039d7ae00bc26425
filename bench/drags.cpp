// Parameter drags against the processor emulator over loopback: a volume
// slider dragged through 1000 steps and a curve band dragged through 1000
// moves (20 volume drags; 8 curve drags, each move of which also redraws the
// curve and the band editor's column, to stay within a few seconds). For each kind: frames the editors emitted, frames
// that reached the processor (the rest were coalesced in the engine's queue),
// and the time from the last move until the emulator holds the last value.
// Then the worst times of a long paste into each kind of entry field.
#include "alldata.h"
#include "ctouchviewpeq.h"
#include "delayview.h"
#include "mouseevents.h"
#include "view_channel.h"
#include "view_gqf.h"
#include "view_lcut.h"
#include "wifisession.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QIntValidator>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void quiet(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        fprintf(stderr, "%s\n", qPrintable(msg));
}

// CH1 as the emulator holds it, read through the model's own loader.
ChannelRecord emulatorCh1(const ProcessorEmulator &emu)
{
    ChannelRecord saved[AllData::ChannelCount];
    std::copy(std::begin(AllData::ChOUT), std::end(AllData::ChOUT), saved);
    loadState(emu.state());
    const ChannelRecord ch1 = AllData::ChOUT[0];
    std::copy(std::begin(saved), std::end(saved), AllData::ChOUT);
    return ch1;
}

struct Figures
{
    std::vector<int> sent;
    std::vector<double> settleMs;
};

// Runs `drags` drags: `drag(n)` makes one and returns the frames it emitted;
// `arrived()` tells when the emulator holds the model's last value.
Figures run(WifiSession &link, int drags, const std::function<int(int)> &drag, const std::function<bool()> &arrived,
            int *emittedTotal)
{
    Figures f;
    for (int n = 0; n < drags; ++n) {
        const int before = link.emu.receivedCount();
        *emittedTotal += drag(n);
        QElapsedTimer t;
        t.start();
        // Polled every 0.2 ms, the GUI's events handled in between.
        bool held = arrived();
        while (!held && t.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QThread::usleep(200);
            held = arrived();
        }
        if (!held) {
            fprintf(stderr, "drag %d: the emulator never held the last value\n", n);
            break;
        }
        f.settleMs.push_back(t.nsecsElapsed() / 1e6);
        // Later acknowledgements may still be on their way: let the queue run dry.
        QTest::qWait(20);
        f.sent.push_back(link.emu.receivedCount() - before);
    }
    return f;
}

void report(const char *what, Figures &f, int emitted)
{
    if (f.settleMs.empty())
        return;
    int sent = 0;
    for (int s : f.sent)
        sent += s;
    std::sort(f.settleMs.begin(), f.settleMs.end());
    printf("%-28s drags %zu  frames emitted %d  sent %d  coalesced %d  last value held after: median %.1f ms  "
           "worst %.1f ms\n",
           what, f.settleMs.size(), emitted, sent, emitted - sent, f.settleMs[f.settleMs.size() / 2],
           f.settleMs.back());
}

// The worst times of a paste of 32,767 characters (QLineEdit's most),
// digits or letters, into a focused field, from Ctrl+V to its return:
// over the field's whole text, and behind it. Each paste three times after
// an untimed one (the first paste in a font fills its glyph cache); what the
// field then holds is put back.
struct PasteTimes
{
    double overMs = 0, behindMs = 0;
};

PasteTimes worstPastes(QLineEdit *field)
{
    field->activateWindow();
    field->setFocus();
    QTest::qWait(20);
    const int length = 32767;
    const QString runs[] = {QStringLiteral("1234567890").repeated(length / 10 + 1).left(length),
                            QStringLiteral("Lorem ipsum dolor sit amet. ").repeated(length / 28 + 1).left(length)};
    PasteTimes worst;
    for (int n = 0; n < 4; ++n) {
        for (const QString &run : runs) {
            for (const bool over : {true, false}) {
                const QString before = field->text();
                QApplication::clipboard()->setText(run);
                if (over)
                    field->selectAll();
                else
                    field->end(false);
                QElapsedTimer t;
                t.start();
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
                double &ms = over ? worst.overMs : worst.behindMs;
                if (n > 0)
                    ms = std::max(ms, t.nsecsElapsed() / 1e6);
                field->setText(before);
            }
        }
    }
    return worst;
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);
    setModelDefaults();
    AllData::EqModeValue = 1;

    WifiSession link;
    if (!link.open()) {
        fprintf(stderr, "cannot connect to the emulator\n");
        return 1;
    }
    // The curve is drawn small so that the link, not the drawing, is measured.
    CTouchViewPEQ curve;
    curve.resize(160, 80);
    curve.show();
    View_Channel strip(&curve);
    View_GQF bands(&curve);
    strip.resize(600, 300);
    bands.resize(1043, 330);
    QTest::qWait(50);
    AllData::CurrentChannel = 0;
    strip.refresh();
    bands.refresh();

    const int drags = 20, steps = 1000;
    QSlider *slider = strip.findChild<QSlider *>(QStringLiteral("verticalSlider_CH1_Vol"));
    int emittedVolume = 0;
    Figures volume = run(
        link, drags,
        [&](int n) {
            // 1000 steps over 0..80 and back, ending on a value that differs per drag.
            int emitted = 0;
            for (int s = 0; s < steps; ++s) {
                const int v = (s + n * 7) % 160 < 80 ? (s + n * 7) % 80 : 80 - (s + n * 7) % 80;
                if (v != slider->value())
                    ++emitted;
                slider->setValue(v);
            }
            return emitted;
        },
        [&] { return emulatorCh1(link.emu).Volume == AllData::ChOUT[0].Volume; }, &emittedVolume);

    int emittedBand = 0;
    Figures band = run(
        link, 8,
        [&](int n) {
            curve.selectBand(-1);
            const ChannelRecord &r = AllData::ChOUT[0];
            const double plotWidth = curve.width() - 45, plotHeight = curve.height() - 35;
            const QPoint start(int(std::log(codeToHz(r.BandFreq[12]) / 20.0) * plotWidth / 3 / std::log(10.0) + 30),
                               int((12 - (r.BandGain[12] - 120) / 10.0) * plotHeight / 36 + 10));
            pressAt(&curve, start);
            for (int s = 0; s < steps; ++s) {
                const double phase = (s + n * 31) * 0.013;
                const QPoint at(int(curve.width() / 2 + curve.width() * 0.4 * std::sin(phase * 1.7)),
                                int(curve.height() * 0.45 + curve.height() * 0.35 * std::sin(phase * 2.9)));
                moveTo(&curve, at);
            }
            releaseAt(&curve, QPoint());
            return steps; // the band editor sends one frame per move
        },
        [&] {
            const ChannelRecord e = emulatorCh1(link.emu);
            const ChannelRecord &m = AllData::ChOUT[0];
            return e.BandGain[12] == m.BandGain[12] && e.BandFreq[12] == m.BandFreq[12];
        },
        &emittedBand);

    printf("Parameter drags against the emulator over loopback (1000 steps per drag)\n");
    report("volume slider, CH1", volume, emittedVolume);
    report("curve band 13 drag, CH1", band, emittedBand);

    // Pastes, each into a field of a shown editor that has the focus.
    AllData::ChOUT[0].LCutFreq = 472;
    View_LCut highPass(&curve);
    DelayView delays;
    delays.resize(300, 400);
    for (QWidget *editor : {static_cast<QWidget *>(&highPass), static_cast<QWidget *>(&delays),
                            static_cast<QWidget *>(&strip), static_cast<QWidget *>(&bands)})
        editor->show();
    const struct
    {
        const char *kind;
        QLineEdit *field;
    } pastes[] = {
        {"cut-off (\"1001Hz\")", highPass.findChild<QLineEdit *>(QStringLiteral("lineEdit_Freq"))},
        {"band frequency", bands.findChild<QLineEdit *>(QStringLiteral("lineEdit_Freq_4"))},
        {"band gain", bands.findChild<QLineEdit *>(QStringLiteral("lineEdit_Gain_4"))},
        {"channel volume", strip.findChild<QLineEdit *>(QStringLiteral("LineEdit_CH1_Vol"))},
        {"delay", delays.findChildren<QLineEdit *>().value(0)},
    };
    // Beside them fields with Qt's validators alone. A paste behind a text
    // that QLineEdit must cut to its most costs QLineEdit itself about that
    // much, and a run of digits Qt's QDoubleValidator keeps (it takes a
    // number too long for a double as unfinished) is laid out whole.
    QLineEdit plainInt(QStringLiteral("50")), plainDouble(QStringLiteral("1"));
    plainInt.setValidator(new QIntValidator(0, 80, &plainInt));
    plainDouble.setValidator(new QDoubleValidator(-99999, 99999, 1, &plainDouble));
    plainInt.show();
    plainDouble.show();
    printf("Paste of 32,767 digits or letters into a focused entry field, worst of 3: over its text, behind it\n");
    for (const auto &p : pastes) {
        if (!p.field) {
            fprintf(stderr, "%s: no field\n", p.kind);
            return 1;
        }
        const PasteTimes t = worstPastes(p.field);
        printf("%-38s over %5.1f ms  behind %5.1f ms\n", p.kind, t.overMs, t.behindMs);
    }
    for (QLineEdit *plain : {&plainInt, &plainDouble}) {
        const PasteTimes t = worstPastes(plain);
        printf("%-38s over %5.1f ms  behind %5.1f ms\n",
               plain == &plainInt ? "QLineEdit, QIntValidator alone" : "QLineEdit, QDoubleValidator alone", t.overMs,
               t.behindMs);
    }
    return 0;
}
