/*
 * Creates one QApplication for the window targets, kept running when windows close, and warms up a
 * main window by sizing, refreshing and rendering it once.
 */
#include "fuzzwindow.h"

#include "mainwindow.h"

#include <QApplication>

void fuzzInitApplication(int *argc, char ***argv)
{
    fuzzPrepareEnvironment();
    static QApplication *app = nullptr;
    if (!app)
        app = new QApplication(*argc, *argv);
    QApplication::setQuitOnLastWindowClosed(false);
}

void fuzzWarmUp(MainWindow *window)
{
    window->resize(1200, 800);
    window->refreshAll();
    window->grab();
}
