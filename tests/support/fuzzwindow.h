#ifndef FUZZWINDOW_H
#define FUZZWINDOW_H

// Set-up of the fuzz targets that drive the main window: a QApplication in
// place of fuzzsupport.h's QCoreApplication, and a window drawn once.

#include "fuzzsupport.h"

class MainWindow;

// fuzzPrepareEnvironment(), then creates a QApplication once.
void fuzzInitApplication(int *argc, char ***argv);
// Sizes a main window as the program shows it and draws it once. Fonts, style
// and pixmap caches are made on first use and kept: made before the first
// input, they are not taken for its leaks.
void fuzzWarmUp(MainWindow *window);

#endif // FUZZWINDOW_H
