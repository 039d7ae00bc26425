#include "view_channel.h"

View_Channel::View_Channel(CTouchViewPEQ *curve, QWidget *parent)
    : QWidget(parent)
    , curve(curve)
{}

void View_Channel::refresh() {}

void View_Channel::translateUI() {}
