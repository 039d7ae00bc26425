#include "curveprobe.h"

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
    QTRY_COMPARE(w.size(), QSize(width, height));
}
