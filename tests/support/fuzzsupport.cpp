/*
 * Shared set-up for the fuzz targets: a message handler that passes only fatal and critical
 * messages to stderr, an environment held to loopback, one QCoreApplication for the whole process,
 * and the clean-up run between inputs.
 */
#include "fuzzsupport.h"

#include "alldata.h"
#include "modelreset.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
// The program's diagnostic lines would cost more than the input itself.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type == QtFatalMsg || type == QtCriticalMsg)
        fprintf(stderr, "%s\n", qPrintable(msg));
}
} // namespace

void fuzzPrepareEnvironment()
{
    qInstallMessageHandler(quietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Loopback only, whatever the caller's environment says.
    qputenv("VELMOR_WIFI_HOST", "127.0.0.1");
    if (qEnvironmentVariableIsEmpty("VELMOR_WIFI_PORT"))
        qputenv("VELMOR_WIFI_PORT", "9");
}

void fuzzInitCoreApplication(int *argc, char ***argv)
{
    fuzzPrepareEnvironment();
    static QCoreApplication *app = nullptr;
    // The static pointer makes later calls no-ops, so a target can call this for every input
    // without creating a second application.
    if (!app)
        app = new QCoreApplication(*argc, *argv);
}

void fuzzSettle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void fuzzResetModel()
{
    resetModel();
    setModelDefaults();
}
