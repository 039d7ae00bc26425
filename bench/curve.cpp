// Times one recompute and redraw of the response curve at the main window's
// chart size, as a drag does it on every mouse move, and a full channel load.
#include "alldata.h"
#include "ctouchviewpeq.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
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

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);
    setModelDefaults();

    // A busy channel: 31 active bands, -24 dB/Oct high-pass, -36 dB/Oct low-pass.
    ChannelRecord r = AllData::ChOUT[0];
    for (int i = 0; i < r.BandCount; ++i) {
        r.BandGain[i] = uint8_t(60 + (i * 37) % 121);
        r.BandQ[i] = uint8_t(5 + (i * 13) % 60);
    }
    r.LCutFreq = hzToCode(60);
    r.LCutType = 1;
    r.LCutSlope = 3;
    r.HCutFreq = hzToCode(8000);
    r.HCutType = 3;
    r.HCutSlope = 4;

    CTouchViewPEQ view;
    view.resize(1000, 280);
    view.show();
    view.setParam(r, r.BandCount);
    app.processEvents();

    // Warm up: glyph caches, the first layer of band 12's neighbours.
    for (int n = 0; n < 20; ++n)
        view.setPoint(12, r.BandFreq[12], r.BandQ[12], 100 + n);

    const int runs = 2000;
    std::vector<qint64> drag, load;
    drag.reserve(runs);
    load.reserve(runs / 4);
    QElapsedTimer t;
    for (int n = 0; n < runs; ++n) {
        // One move of a drag: band 12's gain changes, its area is rebuilt,
        // the total curve recomputed, the picture repainted at once.
        const int gain = 40 + (n % 160);
        t.start();
        view.setPoint(12, r.BandFreq[12], r.BandQ[12], gain);
        drag.push_back(t.nsecsElapsed());
    }
    for (int n = 0; n < runs / 4; ++n) {
        r.BandGain[3] = uint8_t(100 + n % 40);
        t.start();
        view.setParam(r, r.BandCount);
        view.repaint();
        load.push_back(t.nsecsElapsed());
    }
    printf("Response curve, 1000 x 280, 31 bands + 7 crossover sections\n");
    report("drag step (setPoint + repaint)", drag);
    report("channel load (setParam + repaint)", load);
    return 0;
}
