// Times the response curve at the main window's chart size: a pointer drag
// (each left-button move from sending the event to its return, recompute and
// repaint included), one drag step through setPoint, and a full channel load.
#include "alldata.h"
#include "ctouchviewpeq.h"
#include "curveprobe.h"
#include "mouseevents.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

void quiet(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type != QtDebugMsg)
        fprintf(stderr, "%s\n", qPrintable(msg));
}

void report(const char *what, std::vector<qint64> &ns)
{
    std::sort(ns.begin(), ns.end());
    const double median = ns[ns.size() / 2] / 1000.0;
    const double p99 = ns[ns.size() * 99 / 100] / 1000.0;
    const double worst = ns.back() / 1000.0;
    printf("%-34s runs %zu  median %.1f us  p99 %.1f us  worst %.1f us\n", what, ns.size(), median, p99, worst);
}

// Where band 12 sits: the widget's x of its frequency and y of its gain.
QPoint bandPoint(const ChannelRecord &r, int band, const QSize &size)
{
    const double plotWidth = size.width() - 45, plotHeight = size.height() - 35;
    const double x = std::log(codeToHz(r.BandFreq[band]) / 20.0) * plotWidth / 3 / std::log(10.0) + 30;
    const double y = (12 - (r.BandGain[band] - 120) / 10.0) * plotHeight / 36 + 10;
    return QPoint(int(std::lround(x)), int(std::lround(y)));
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);
    setModelDefaults();
    AllData::EqModeValue = 1;

    // A busy channel: 31 active bands, -24 dB/Oct high-pass, -36 dB/Oct low-pass.
    ChannelRecord r = busyChannel();

    const QSize size(1000, 280);
    CTouchViewPEQ view;
    view.resize(size);
    view.show();
    view.setParam(r, r.BandCount);
    app.processEvents();

    // A drag of band 12: 1000 left-button moves across the plot, changing
    // gain and frequency and crossing the other bands.
    const int moves = 1000;
    std::vector<qint64> drag;
    drag.reserve(moves);
    QElapsedTimer t;
    pressAt(&view, bandPoint(r, 12, size));
    for (int n = 0; n < moves; ++n) {
        const double phase = n * 0.013;
        const QPoint at(int(size.width() / 2 + size.width() * 0.42 * std::sin(phase * 1.7)),
                        int(size.height() * 0.45 + size.height() * 0.38 * std::sin(phase * 2.9)));
        t.start();
        moveTo(&view, at);
        drag.push_back(t.nsecsElapsed());
    }
    releaseAt(&view, QPoint());

    const int runs = 2000;
    std::vector<qint64> step, load;
    step.reserve(runs);
    load.reserve(runs / 4);
    view.setParam(r, r.BandCount);
    for (int n = 0; n < runs; ++n) {
        // One step as an editor gives it: band 12's gain changes.
        const int gain = 40 + (n % 160);
        t.start();
        view.setPoint(12, r.BandFreq[12], r.BandQ[12], gain);
        step.push_back(t.nsecsElapsed());
    }
    for (int n = 0; n < runs / 4; ++n) {
        r.BandGain[3] = uint8_t(100 + n % 40);
        t.start();
        view.setParam(r, r.BandCount);
        view.repaint();
        load.push_back(t.nsecsElapsed());
    }
    printf("Response curve, 1000 x 280, 31 bands + 7 crossover sections\n");
    report("pointer drag, per move", drag);
    report("drag step (setPoint + repaint)", step);
    report("channel load (setParam + repaint)", load);
    return 0;
}
