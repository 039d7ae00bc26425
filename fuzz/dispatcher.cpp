// The reply dispatcher: a sequence of replies, connection statuses and
// firmware acknowledgements into the main window, from an arbitrary transfer
// state. Every message is answered at once, every file dialog is cancelled.
//
// Input (FuzzReader): flags (bit 0 USB, bit 1 messages answered "确定"),
// CurrentMode, LastPage, ChunkIndex, PageBuffer, a mask of the ModeData
// entries that follow, ImportData, FirmwareData, FirmwareBlock,
// FirmwareBlockNo (16 bits), FirmwareChunkIndex, FirmwareBytesSent (24 bits);
// then events until the end: 0 a connection status (index into 3, -2, -3,
// -4), 1 a firmware chunk acknowledgement, anything else a reply payload.
#include "alldata.h"
#include "filedialogstub.h"
#include "fuzzwindow.h"
#include "mainwindow.h"
#include "promptdialog.h"

#include <QApplication>

namespace {

class FuzzWindow : public MainWindow
{
public:
    int transport = 2;

protected:
    int currentTransport() const override { return transport; }
};

FuzzWindow *window = nullptr;
int answer = 1;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzInitApplication(argc, argv);
    fuzzResetModel();
    PromptDialog::setAnswerer([](PromptDialog &) { return answer; });
    new FileDialogStub; // kept for the whole run
    window = new FuzzWindow;
    fuzzWarmUp(window);
    fuzzSettle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzReader in(data, size);
    fuzzResetModel();
    // An error ends whatever the previous input left running.
    window->CommunicationCheckout(-4);

    const int flags = in.u8();
    window->transport = (flags & 1) ? 3 : 2;
    answer = (flags & 2) ? 1 : 0;
    AllData::CurrentMode = in.u8() % 10 - 2;
    AllData::LastPage = in.u8() % 25 - 2;
    AllData::ChunkIndex = in.u8() % 42 - 1;
    AllData::PageBuffer = in.bytes();
    const int modes = in.u8();
    for (int k = 0; k < AllData::ModeCount; ++k)
        AllData::ModeData[k] = (modes >> k) & 1 ? in.bytes() : QByteArray();
    AllData::ImportData = in.bytes();
    AllData::FirmwareData = in.bytes();
    AllData::FirmwareBlock = in.bytes();
    AllData::FirmwareBlockNo = in.u16() % 302 - 1;
    AllData::FirmwareChunkIndex = in.u8() % 22 - 1;
    AllData::FirmwareBytesSent = in.u24();

    static const int statuses[] = {3, -2, -3, -4};
    while (!in.atEnd()) {
        switch (in.u8()) {
        case 0:
            window->CommunicationCheckout(statuses[in.u8() % 4]);
            break;
        case 1:
            window->UpgradeFile();
            break;
        default:
            window->CommunicationData(in.bytes());
            break;
        }
    }
    fuzzSettle();
    AllData::UpgradeActive = false;
    return 0;
}
