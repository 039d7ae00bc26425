#ifndef CONTRAST_H
#define CONTRAST_H

// Contrast of colours as drawn, by the WCAG 2 definitions: the relative
// luminance of an sRGB colour (0 black .. 1 white) and the contrast ratio of
// two colours, (lighter + 0.05) / (darker + 0.05), from 1 to 21. Text is
// readable from 4.5:1 on.

#include <QRgb>

double luminance(QRgb c);
double contrastRatio(QRgb a, QRgb b);

#endif // CONTRAST_H
