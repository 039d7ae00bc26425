// velmor-emulator: the processor emulator as a program a person can point
// the tool at. Listens on 127.0.0.1 only.
//
//   velmor-emulator --port 8080
//   VELMOR_WIFI_HOST=127.0.0.1 VELMOR_WIFI_PORT=8080 velmor
#include "processoremulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Processor emulator, listening on 127.0.0.1"));
    parser.addHelpOption();
    // The default of 0 lets the server choose any free port; the port actually bound is read back
    // from the emulator and printed below.
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port (0 = any free port)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(portOption);
    parser.process(app);

    bool ok = false;
    const int port = parser.value(portOption).toInt(&ok);
    QTextStream err(stderr);
    // toInt sets ok to false for text that isn't a number, and the range check keeps the cast to
    // quint16 from wrapping. Bad arguments exit with 2 and a failed listen with 1.
    if (!ok || port < 0 || port > 65535) {
        err << "velmor-emulator: bad port " << parser.value(portOption) << "\n";
        return 2;
    }
    ProcessorEmulator emulator(static_cast<quint16>(port));
    if (!emulator.isListening()) {
        err << "velmor-emulator: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // Prints the bound port, which differs from the requested one when 0 was given, then runs the
    // event loop that serves the clients.
    QTextStream(stdout) << "listening on 127.0.0.1:" << emulator.port() << Qt::endl;
    return app.exec();
}
