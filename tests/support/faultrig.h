#ifndef FAULTRIG_H
#define FAULTRIG_H

// Faults injected through the processor emulator into whole traffics of the
// program: one table of the (fault, traffic) pairs that apply, and a runner
// that plays one pair end to end (main window, title bar, firmware dialog and
// the real protocol engine against the emulator, over TCP on 127.0.0.1 or
// over USB through the hidapi stand-in) and checks its outcome:
//
// - a wrong checksum once, replies byte by byte, a reply one time-out plus
//   100 ms late: no error message, the traffic completes with its own message
//   shown once, and the emulator and the program agree on what went over
//   (state read: the model equals the emulator's state; edits: the emulator
//   holds the model's last values; export: the file equals the emulator's
//   modes; import: the emulator's modes equal the file; firmware: its image
//   equals the file and the end frame reached it);
// - the connection dropped with a frame in flight, the processor silent, a
//   reply later than the give-up: "设备未响应，请检查相应的接口！" and the button
//   "连接" within the give-up time plus 2 s of the frame that went unanswered,
//   under 10 % of a core used in the 2 s after it, and then a new connection
//   from F0 41 whose state read makes the model equal the emulator's state.
//
// Each test program runs the rows of its own traffics, so ctest runs them in
// parallel:
//
//     void stateRead_data() { addFaultRows({Traffic::StateRead}); }
//     void stateRead() { QFETCH(int, row); runFaultCase(row); }

#include <QList>

enum class Fault { Dropped, Silent, ChecksumOnce, ByteByByte, DelayTimeout, DelayBeyondGiveUp };

enum class Traffic {
    StateRead,    // connect over Wi-Fi: F0 41, FF 7F, one long F8 reply
    StateReadUsb, // connect over USB: F0 41, FF 7F, 22 FC pages
    Edits,        // 1,000 parameter edits over Wi-Fi, sent as the editors send them
    DeviceExport, // SaveAllPC over Wi-Fi: six long F3 replies into a *.allkv file
    DeviceImport, // LoadAllPC over Wi-Fi: six modes of 22 F1 chunks
    ModeImport,   // LoadPC over Wi-Fi: one mode of 21 FD chunks
    Firmware,     // a 2100-byte image over USB: FE, 38 chunks, the end frame
};

struct FaultCase
{
    Traffic traffic;
    Fault fault;
    int after;      // frames of the traffic answered before the fault strikes
    int limitTicks; // engine time-out of the frame it strikes: 5, or 15 for bulk requests
    const char *name;
};

const QList<FaultCase> &faultTable();
// Adds the table's rows of these traffics to the current _data() function
// (one int column "row", the index into faultTable()).
void addFaultRows(const QList<Traffic> &traffics);
// Plays row `row` and checks it with QTest's macros.
void runFaultCase(int row);

#endif // FAULTRIG_H
