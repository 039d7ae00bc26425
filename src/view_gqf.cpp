#include "view_gqf.h"

View_GQF::View_GQF(CTouchViewPEQ *curve, QWidget *parent)
    : QWidget(parent)
    , curve(curve)
{}

void View_GQF::refresh() {}

void View_GQF::retranslate() {}

void View_GQF::EqMode() {}

void View_GQF::updataview() {}
