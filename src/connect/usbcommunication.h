#ifndef USBCOMMUNICATION_H
#define USBCOMMUNICATION_H

#include "communicationfactory.h"

#include <cstddef>

struct hid_device_;
typedef struct hid_device_ hid_device;

namespace communication {

// The five hidapi calls the USB transport makes. They default to the real
// hidapi; tests install a stand-in with setHidApi().
struct HidApi
{
    hid_device *(*open)(unsigned short vendorId, unsigned short productId, const wchar_t *serial);
    int (*setNonblocking)(hid_device *device, int nonblock);
    int (*write)(hid_device *device, const unsigned char *data, size_t length);
    int (*read)(hid_device *device, unsigned char *data, size_t length);
    void (*close)(hid_device *device);
};

const HidApi &hidApi();
// Replaces the table; a null argument puts the real hidapi back.
void setHidApi(const HidApi *api);

// USB HID: one 64-byte report per message, opened non-blocking.
class usbcommunication : public CommunicationFactory
{
    Q_OBJECT
public:
    static constexpr unsigned short VendorId = 0x2E3C;
    static constexpr unsigned short ProductId = 0xAF01;
    static constexpr int ReportSize = 64;

    explicit usbcommunication(QObject *parent = nullptr);
    ~usbcommunication() override;

    bool open() override;
    bool isOpen() override;
    void close() override;
    void write(const QByteArray &bytes) override;
    QByteArray read() override;

signals:
    void Error();

private:
    hid_device *device = nullptr;
};

} // namespace communication

#endif // USBCOMMUNICATION_H
