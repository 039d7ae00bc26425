#ifndef WINDOWLINK_H
#define WINDOWLINK_H

// The program end to end against the processor emulator. The emulator
// answers over TCP on 127.0.0.1 (the Wi-Fi transport is pointed at it) and
// over USB through the hidapi stand-in; WindowLink adds the shown main window
// and a dialog answerer for every message it shows.
//
//     WindowLink link;
//     QVERIFY(link.connectOver(WindowLink::Usb)); // connected, state read
//     ... link.emu.received() ... link.answerer.seen ...
//
// EmulatorLink alone serves tests that bring their own window or title bar.
// Both close the engine's link when they go, before the emulator and the
// stand-in it may still be using; a test's own window or stand-ins declared
// after them go first.

#include "dialoganswerer.h"
#include "hidstub.h"
#include "mainwindow.h"
#include "processoremulator.h"
#include "wifisession.h"

class QToolButton;

// Closes the engine's link in its thread and waits for it (nothing to do
// once the engine has been shut down).
void closeLink();

// Closes the link when it goes out of scope.
struct LinkCloser
{
    LinkCloser() = default;
    LinkCloser(const LinkCloser &) = delete;
    LinkCloser &operator=(const LinkCloser &) = delete;
    ~LinkCloser() { closeLink(); }
};

QToolButton *connectButton(MainWindow &w);
// Chooses the transport in the title bar (WindowLink::Usb or Wifi) and
// presses the connect button.
void pressConnect(MainWindow &w, int transport);

class EmulatorLink
{
public:
    EmulatorLink();
    EmulatorLink(const EmulatorLink &) = delete;
    EmulatorLink &operator=(const EmulatorLink &) = delete;

    ProcessorEmulator emu;
    HidStub hid; // every report answered by emu, until a test sets its own responder
    LinkCloser closer;
};

class WindowLink : public EmulatorLink
{
public:
    enum Transport { Usb = 0, Wifi = 1 };

    WindowLink();

    // Presses connect over `transport` and waits for the window's next
    // message: true when it says the state has been read ("数据更新完成");
    // otherwise a warning tells what came instead.
    bool connectOver(int transport, int timeoutMs = 60000);

    MainWindow window;
    DialogAnswerer answerer;
};

#endif // WINDOWLINK_H
