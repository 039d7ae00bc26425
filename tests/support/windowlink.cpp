/*
 * Drives the main window's connect button and ties the emulator to both transports. EmulatorLink
 * answers every USB report with the emulator and points Wi-Fi at its port; WindowLink shows the
 * window and, in connectOver, presses connect and judges the outcome by the next message the
 * dialog answerer records.
 */
#include "windowlink.h"

#include "communicationthread.h"
#include "menutitle.h"

#include <QThread>
#include <QToolButton>

using communication::CommunicationThread;

void closeLink()
{
    CommunicationThread *engine = CommunicationThread::getInstance();
    // The blocking queued call runs Close in the engine's thread and returns when it has finished;
    // it is skipped when that thread is not running, where it would never return.
    if (engine->thread()->isRunning())
        QMetaObject::invokeMethod(engine, "Close", Qt::BlockingQueuedConnection);
}

QToolButton *connectButton(MainWindow &w)
{
    return w.findChild<QToolButton *>("toolButton_connect");
}

void pressConnect(MainWindow &w, int transport)
{
    w.findChild<MenuTitle *>()->setConnectType(transport);
    connectButton(w)->click();
}

EmulatorLink::EmulatorLink()
{
    // closer is declared after emu and hid, so it is destroyed first and the link closes before
    // the responder's target goes away.
    hid.setResponder([this](const QByteArray &report) { return emu.handleReport(report); });
    pointWifiAt(emu.port());
}

WindowLink::WindowLink()
{
    window.show();
}

bool WindowLink::connectOver(int transport, int timeoutMs)
{
    // Counting from the messages already seen lets a second connect in the same test wait for its
    // own message.
    const int before = answerer.seen.size();
    pressConnect(window, transport);
    if (!answerer.waitForCount(before + 1, timeoutMs)) {
        qWarning("WindowLink: no message within %d ms of the connect", timeoutMs);
        return false;
    }
    const QString text = answerer.seen.last().text;
    if (text != QStringLiteral("数据更新完成")) {
        qWarning("WindowLink: the connect ended in \"%s\"", qPrintable(text));
        return false;
    }
    return true;
}
