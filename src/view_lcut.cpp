#include "view_lcut.h"

View_LCut::View_LCut(CTouchViewPEQ *curve, QWidget *parent)
    : QWidget(parent)
    , curve(curve)
{}

void View_LCut::refresh() {}

void View_LCut::retranslate() {}
