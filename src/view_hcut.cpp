#include "view_hcut.h"

View_HCut::View_HCut(CTouchViewPEQ *curve, QWidget *parent)
    : QWidget(parent)
    , curve(curve)
{}

void View_HCut::refresh() {}

void View_HCut::retranslate() {}
