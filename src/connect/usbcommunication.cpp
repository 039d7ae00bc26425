/*
 * Carries frames over USB HID, making every hidapi call through a function table that can be
 * swapped at run time. The device is found by its vendor and product ids and opened non-blocking.
 * Each write sends exactly one 64-byte report, and each read returns at most one report. A failed
 * read closes the device and emits Error, so the owner learns of the loss through that signal
 * rather than through the empty result.
 */
#include "usbcommunication.h"

#include "logging.h"

#include <hidapi.h>

#include <atomic>

namespace communication {

namespace {

const HidApi realHidApi = {hid_open, hid_set_nonblocking, hid_write, hid_read, hid_close};
std::atomic<const HidApi *> currentHidApi{&realHidApi};

} // namespace

const HidApi &hidApi()
{
    return *currentHidApi.load();
}

void setHidApi(const HidApi *api)
{
    // A null argument restores the real hidapi table rather than leaving the pointer null.
    currentHidApi.store(api ? api : &realHidApi);
}

usbcommunication::usbcommunication(QObject *parent)
    : CommunicationFactory(parent)
{}

usbcommunication::~usbcommunication()
{
    close();
}

bool usbcommunication::open()
{
    // Calling open on a device that is already open closes it and reports failure; only the next
    // call opens it again.
    if (device) {
        close();
        return false;
    }
    device = hidApi().open(VendorId, ProductId, nullptr);
    if (!device)
        return false;
    hidApi().setNonblocking(device, 1);
    return true;
}

bool usbcommunication::isOpen()
{
    return device != nullptr;
}

void usbcommunication::close()
{
    if (!device)
        return;
    hidApi().close(device);
    device = nullptr;
}

void usbcommunication::write(const QByteArray &bytes)
{
    if (!device)
        return;
    // Exactly one report: the frame from its first byte, zero-padded to 64.
    unsigned char report[ReportSize] = {};
    // A frame longer than 64 bytes is cut at the report size.
    const int n = qMin(bytes.size(), ReportSize);
    for (int i = 0; i < n; ++i)
        report[i] = static_cast<unsigned char>(bytes.at(i));
    hidApi().write(device, report, ReportSize);
}

QByteArray usbcommunication::read()
{
    if (!device)
        return QByteArray();
    unsigned char report[ReportSize];
    // The device is non-blocking, so zero means nothing is waiting, and an empty array comes back.
    const int n = hidApi().read(device, report, ReportSize);
    if (n < 0) {
        qCDebug(lcTransport) << "[usbcommunication]"
                             << "read failed, device lost";
        close();
        emit Error();
        return QByteArray();
    }
    return QByteArray(reinterpret_cast<const char *>(report), qMin(n, ReportSize));
}

} // namespace communication
