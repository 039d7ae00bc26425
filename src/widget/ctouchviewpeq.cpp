#include "ctouchviewpeq.h"

CTouchViewPEQ::CTouchViewPEQ(QWidget *parent)
    : QWidget(parent)
{
}

void CTouchViewPEQ::setParam(const ChannelRecord &, int) {}
void CTouchViewPEQ::setCrossover(int, int, int) {}
void CTouchViewPEQ::setPoint(int, int, int, int) {}
void CTouchViewPEQ::setBandBypass(int, int) {}
void CTouchViewPEQ::selectBand(int) {}
void CTouchViewPEQ::setBypass(int) {}
void CTouchViewPEQ::redraw() {}
