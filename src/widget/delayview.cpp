#include "delayview.h"

DelayView::DelayView(QWidget *parent)
    : QWidget(parent)
{}

void DelayView::setEditMode(int) {}
void DelayView::setUnit(int) {}
void DelayView::updateTexts() {}
void DelayView::centerListener() {}
void DelayView::listenerFromDelays() {}
void DelayView::setCurrentSelect() {}
