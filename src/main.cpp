#include "communicationthread.h"
#include "mainwindow.h"
#include "qsingleapplication.h"

#include <QTranslator>

int main(int argc, char **argv)
{
    int result = 0;
    {
        QSingleApplication app(argc, argv);
        if (app.isRunning())
            return 0;

        MainWindow window;
        QTranslator translator;
        // Installed while empty: loading the catalogue afterwards posts the
        // language change that sets every text and builds the menus.
        QCoreApplication::installTranslator(&translator);
        translator.load(QStringLiteral(":/translations/ch.qm"));
        window.setTranslator(&translator, 0);
        QObject::connect(&app, SIGNAL(activateWindow()), &window, SLOT(activateWindow()));
        window.show();
        result = app.exec();

        // Lets the engine write what the exit queued (the disconnect frame,
        // within a bounded wait), closes the link and joins the worker thread
        // while the application still exists, long before static data goes.
        communication::CommunicationThread::shutdown();
    }
    return result;
}
