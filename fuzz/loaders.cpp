// The mode and state loaders on arbitrary bytes, then every editor's refresh
// and the response curve of every channel: whatever a byte holds, nothing
// may index outside an array, divide by zero or hang.
//
// Input: one selector byte (bit 0: loadMode or loadState; bits 1..3: the
// channel whose curve is drawn afterwards), then the bytes.
#include "alldata.h"
#include "ctouchviewpeq.h"
#include "fuzzwindow.h"
#include "mainwindow.h"

#include <QApplication>

namespace {
MainWindow *window = nullptr;
CTouchViewPEQ *curve = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzInitApplication(argc, argv);
    fuzzResetModel();
    window = new MainWindow;
    fuzzWarmUp(window);
    curve = new CTouchViewPEQ;
    // Small, so an input costs milliseconds; the paths are those of any size.
    curve->resize(320, 160);
    curve->grab(); // its caches too
    fuzzSettle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    fuzzResetModel();
    const QByteArray bytes = fuzzBytes(data + 1, size - 1);
    const bool loaded = (data[0] & 1) ? loadState(bytes) : loadMode(bytes);
    if (!loaded)
        return 0;
    window->refreshAll();
    const int ch = (data[0] >> 1) & 7;
    curve->setParam(AllData::ChOUT[ch], AllData::ChOUT[ch].BandCount);
    curve->grab(); // the curve is computed and drawn on demand
    fuzzSettle();
    return 0;
}
