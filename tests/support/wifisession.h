#ifndef WIFISESSION_H
#define WIFISESSION_H

// A processor emulator on 127.0.0.1 with the program's engine singleton
// connected to it over Wi-Fi, for tests of editors and dialogs end to end:
// what they emit reaches the engine through their own connections and
// arrives in emu's log and state.
//
//     WifiSession link;
//     QVERIFY(link.open());
//     ... QVERIFY(link.emu.waitForReceived(1)); ...
//
// The destructor closes the link and waits until the engine reports it closed.

#include "enginesender.h"
#include "processoremulator.h"

// Points the program's Wi-Fi transport at 127.0.0.1:port.
void pointWifiAt(quint16 port);

class WifiSession
{
public:
    WifiSession();
    ~WifiSession();
    WifiSession(const WifiSession &) = delete;
    WifiSession &operator=(const WifiSession &) = delete;

    // Points the transport at the emulator and opens the link; false when it
    // did not open within a few seconds.
    bool open();
    // Reads the processor's whole state (one long reply) into the model.
    bool readState();

    ProcessorEmulator emu;
    EngineSender sender;
};

#endif // WIFISESSION_H
