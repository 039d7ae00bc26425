#include "view_channel.h"

#include "alldata.h"
#include "ctouchviewpeq.h"

View_Channel::View_Channel(CTouchViewPEQ *curve, QWidget *parent)
    : QWidget(parent)
    , curve(curve)
{
    refresh();
}

// Hands the current channel to the response curve.
void View_Channel::refresh()
{
    const ChannelRecord &record = AllData::ChOUT[AllData::CurrentChannel];
    curve->setParam(record, record.BandCount);
}

void View_Channel::translateUI() {}
