#ifndef CURVEPROBE_H
#define CURVEPROBE_H

// The response curve with the state its tests read made public, and the
// channels and the size those tests start from.

#include "alldata.h"
#include "ctouchviewpeq.h"

#include <QImage>

class CurveProbe : public CTouchViewPEQ
{
public:
    using Copy = RecordCopy;
    // The channel fields the curve was last given.
    const Copy &copy() const { return recordCopy; }
    // The copy of any curve, such as the main window's.
    static const Copy &copyOf(const CTouchViewPEQ *curve) { return curve->*(&CurveProbe::recordCopy); }

    // Plot geometry and mathematics.
    using CTouchViewPEQ::bandCount;
    using CTouchViewPEQ::bandX;
    using CTouchViewPEQ::bandY;
    using CTouchViewPEQ::crossoverDb;
    using CTouchViewPEQ::hpQ;
    using CTouchViewPEQ::lpQ;
    using CTouchViewPEQ::plotHeight;
    using CTouchViewPEQ::plotLeft;
    using CTouchViewPEQ::plotTop;
    using CTouchViewPEQ::plotWidth;
    using CTouchViewPEQ::recordCopy;
    using CTouchViewPEQ::totalX;
    using CTouchViewPEQ::totalY;
    using CTouchViewPEQ::xOfFrequency;
    using CTouchViewPEQ::xScale;
    using CTouchViewPEQ::yOfLevel;
    using CTouchViewPEQ::yScale;
    using CTouchViewPEQ::zeroDbY;

    // Pictures and points.
    using CTouchViewPEQ::displayPixmap;
    using CTouchViewPEQ::drawPointLabel;
    using CTouchViewPEQ::gridPixmap;
    using CTouchViewPEQ::infoText;
    using CTouchViewPEQ::leftHandleRect;
    using CTouchViewPEQ::pointMap;
    using CTouchViewPEQ::rightHandleRect;
    using CTouchViewPEQ::selectedId;
    using CTouchViewPEQ::setClippedDrawing;
    using CTouchViewPEQ::snapshotPixmap;
};

// A channel whose first `bands` bands count, all 31 flat (0 dB, Q byte 10,
// active) at their start-up frequencies, and type 1 crossovers at 20 Hz and
// 20 kHz with no slope: nothing to draw but the flat line.
ChannelRecord flatChannel(int bands = 31);

// 31 active bands of varied gain and Q, a -24 dB/Oct high-pass at 60 Hz and a
// -36 dB/Oct low-pass at 8 kHz: a channel that exercises every section.
ChannelRecord busyChannel();

// A channel of random bands (frequency, gain, Q and bypass; now and then a
// Q byte below the least a drag gives) and random crossovers, the same for
// the same seed.
ChannelRecord randomChannel(quint32 seed);

// The picture of a curve drawn alone at `size` with `record` (in RGB32), to
// compare with a curve that should show that channel.
QImage curvePictureOf(const ChannelRecord &record, QSize size);

// Shows the widget at width x height and waits until it has that size. A
// curve shown at 845 x 395 has its plot at 30..830 x 10..370, 10 px per dB,
// 0 dB at y 130.
void showCurveAt(QWidget &w, int width = 845, int height = 395);

#endif // CURVEPROBE_H
