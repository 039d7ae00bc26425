#include "view_eqstaus.h"

View_EQStaus::View_EQStaus(CTouchViewPEQ *curve, QWidget *parent)
    : QWidget(parent)
    , curve(curve)
{}

void View_EQStaus::refresh() {}

void View_EQStaus::translateUI() {}

void View_EQStaus::FreqModeChange() {}
