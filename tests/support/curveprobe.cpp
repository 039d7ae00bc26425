/*
 * Builds the channel records the curve tests start from, and draws or sizes curve widgets for
 * them. busyChannel and randomChannel both begin from flatChannel and overwrite its fields.
 */
#include "curveprobe.h"

#include <QRandomGenerator>
#include <QtTest>

ChannelRecord flatChannel(int bands)
{
    ChannelRecord r = {};
    r.LCutFreq = 0;
    r.HCutFreq = 2855;
    r.LCutType = r.HCutType = 1;
    for (int i = 0; i < 31; ++i) {
        r.BandFreq[i] = hzToCode(InitialBandFreqs[i]);
        r.BandGain[i] = 120;
        r.BandQ[i] = 10;
    }
    r.BandCount = bands;
    return r;
}

ChannelRecord busyChannel()
{
    ChannelRecord r = flatChannel();
    for (int i = 0; i < 31; ++i) {
        // Gains stay within 60..180 and Q bytes within 5..64; for example, band 1 gets gain 97 and
        // Q 18.
        r.BandGain[i] = uint8_t(60 + (i * 37) % 121);
        r.BandQ[i] = uint8_t(5 + (i * 13) % 60);
    }
    r.LCutFreq = hzToCode(60);
    r.LCutSlope = 3;
    r.HCutFreq = hzToCode(8000);
    r.HCutType = 3;
    r.HCutSlope = 4;
    return r;
}

ChannelRecord randomChannel(quint32 seed)
{
    QRandomGenerator rng(seed);
    // bounded(n) gives 0..n-1, so pick covers lowest..highest inclusive, and one seed always gives
    // one sequence.
    auto pick = [&rng](int lowest, int highest) { return lowest + int(rng.bounded(highest - lowest + 1)); };
    ChannelRecord r = flatChannel();
    for (int i = 0; i < 31; ++i) {
        r.BandFreq[i] = pick(0, 2855);
        r.BandGain[i] = uint8_t(pick(0, 240));
        // About one band in ten gets a Q byte of 0..2; the others get 3..150.
        r.BandQ[i] = uint8_t(pick(0, 9) == 0 ? pick(0, 2) : pick(3, 150));
        r.BandPass[i] = pick(0, 7) == 0 ? 127 : 0;
    }
    r.LCutFreq = pick(0, 2855);
    r.HCutFreq = pick(0, 2855);
    r.LCutType = uint8_t(pick(1, 3));
    r.HCutType = uint8_t(pick(1, 3));
    r.LCutSlope = uint8_t(pick(0, 4));
    r.HCutSlope = uint8_t(pick(0, 4));
    return r;
}

QImage curvePictureOf(const ChannelRecord &record, QSize size)
{
    CTouchViewPEQ alone;
    alone.resize(size);
    alone.setParam(record, record.BandCount);
    return alone.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void showCurveAt(QWidget &w, int width, int height)
{
    w.resize(width, height);
    w.show(); // delivers the pending resize event
    // QTRY_COMPARE keeps processing events and retrying until the size matches, and fails on
    // time-out.
    QTRY_COMPARE(w.size(), QSize(width, height));
}
