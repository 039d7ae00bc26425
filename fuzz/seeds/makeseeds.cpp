// Writes the fuzz targets' seed corpora from valid replies and files, made by
// the processor emulator and the model: velmor-fuzz-seeds FUZZ_DIR
// (rewrites FUZZ_DIR/corpus/NAME/*).
#include "alldata.h"
#include "communicationthread.h"
#include "fuzzsupport.h"
#include "processoremulator.h"
#include "samplestate.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

QString root;

void writeSeed(const QString &target, const QString &name, const QByteArray &bytes)
{
    const QString dir = root + QStringLiteral("/corpus/") + target;
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + name);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

void loaderSeeds()
{
    const QByteArray mode = ProcessorEmulator::defaultMode();
    const QByteArray state = ProcessorEmulator::defaultState();
    writeSeed("loaders", "mode-default", QByteArray(1, '\0') + mode);
    writeSeed("loaders", "state-default", QByteArray(1, '\1') + state);
    fuzzResetModel();
    writeSeed("loaders", "state-sample", QByteArray(1, '\1') + sampleState());
    // Every byte at its largest.
    writeSeed("loaders", "mode-ff", QByteArray(1, '\0') + QByteArray(ModeBlobSize, '\xff'));
    writeSeed("loaders", "state-ff", QByteArray(1, '\1') + QByteArray(StatePayloadSize, '\xff'));
}

// Writes values in the layout FuzzReader reads.
struct InputWriter
{
    QByteArray out;
    void u8(int v) { out.append(char(v & 0xFF)); }
    void u16(int v)
    {
        u8(v >> 8);
        u8(v);
    }
    void bytes(const QByteArray &b)
    {
        u16(b.size());
        out.append(b);
    }
};

// Builds a dispatcher input (the layout fuzz/dispatcher.cpp reads).
struct DispatcherInput : InputWriter
{
    // flags, then CurrentMode, LastPage and ChunkIndex as the target maps them.
    DispatcherInput(int flags, int mode, int lastPage, int chunk, const QByteArray &importData = {},
                    const QByteArray &firmware = {})
    {
        u8(flags);
        u8(mode + 2);
        u8(lastPage + 2);
        u8(chunk + 1);
        bytes({}); // PageBuffer
        u8(0);     // no ModeData
        bytes(importData);
        bytes(firmware);
        bytes({}); // FirmwareBlock
        u16(1);    // FirmwareBlockNo 0
        u8(1);     // FirmwareChunkIndex 0
        u8(0);
        u16(0); // FirmwareBytesSent 0
    }
    void status(int index)
    {
        u8(0);
        u8(index);
    }
    void firmwareAck() { u8(1); }
    void reply(const QByteArray &payload)
    {
        u8(2);
        bytes(payload);
    }
};

int sum8(const QByteArray &b)
{
    int s = 0;
    for (char c : b)
        s += uint8_t(c);
    return s & 0xFF;
}

// Payloads as the engine passes them on.
QByteArray shortReply(int code)
{
    return QByteArray(1, char(code));
}

QByteArray wholeReply(int code, const QByteArray &data)
{
    const int len = data.size() + 1;
    QByteArray p;
    p.append(char(code)).append(char(len >> 8)).append(char(len & 0xFF)).append(data).append(char(sum8(data)));
    return p;
}

QByteArray pageReply(int code, int page, const QByteArray &data)
{
    QByteArray body = QByteArray(1, char(page)) + data;
    body.append(char(sum8(body)));
    return QByteArray(1, char(code)) + QByteArray(1, char(body.size())) + body;
}

QList<QByteArray> pages(int code, const QByteArray &data, int pageSize)
{
    QList<QByteArray> out;
    for (int at = 0, page = 0; at < data.size(); at += pageSize, ++page)
        out.append(pageReply(code, page, data.mid(at, pageSize)));
    return out;
}

void dispatcherSeeds()
{
    const QByteArray state = ProcessorEmulator::defaultState();
    const QByteArray mode = ProcessorEmulator::defaultMode();
    const QByteArray hello = QByteArray::fromHex("F00629");

    DispatcherInput wifi(2, 0, -1, 0);
    wifi.status(0);
    wifi.reply(hello);
    wifi.reply(shortReply(0x7F));
    wifi.reply(wholeReply(0xF8, state));
    wifi.reply(wholeReply(0xF7, mode));
    wifi.reply(shortReply(0xFB));
    wifi.reply(shortReply(0xF9));
    wifi.reply(shortReply(0x00));
    writeSeed("dispatcher", "wifi-session", wifi.out);

    DispatcherInput usb(3, 0, -1, 0);
    usb.status(0);
    usb.reply(hello);
    usb.reply(shortReply(0x7F));
    for (const QByteArray &p : pages(0xFC, state, 56))
        usb.reply(p);
    for (const QByteArray &p : pages(0xFA, mode, 57))
        usb.reply(p);
    usb.status(2);
    writeSeed("dispatcher", "usb-session", usb.out);

    DispatcherInput exportUsb(3, 0, -1, 0);
    for (int m = 0; m < 6; ++m)
        for (const QByteArray &p : pages(0xF2, mode, 57))
            exportUsb.reply(p);
    writeSeed("dispatcher", "export-usb", exportUsb.out);

    DispatcherInput exportWifi(2, 0, -1, 0);
    for (int m = 0; m < 6; ++m)
        exportWifi.reply(wholeReply(0xF3, mode));
    writeSeed("dispatcher", "export-wifi", exportWifi.out);

    DispatcherInput import(2, 0, -1, 0, mode);
    for (int c = 0; c < 22; ++c)
        import.reply(shortReply(0xFD));
    for (int c = 0; c < 22; ++c)
        import.reply(shortReply(0xF1));
    writeSeed("dispatcher", "import", import.out);

    DispatcherInput firmware(3, 0, -1, 0, {}, QByteArray(2500, '\x5a'));
    firmware.reply(shortReply(0xFE));
    for (int c = 0; c < 40; ++c) {
        firmware.firmwareAck();
        if (c == 20)
            firmware.status(2); // one USB loss
    }
    writeSeed("dispatcher", "firmware", firmware.out);
}

// Parser inputs: a request in flight and the emulator's answer to it, read
// in one piece, in 64-byte pieces, or in two uneven ones; and a request in
// flight amid chatter.
void parserSeeds()
{
    struct Request
    {
        const char *name;
        int kind;
        int arg;
        QByteArray frame;
    };
    const QList<Request> requests = {
        {"state-page", 0, 3, buildFrame(FrameType::ReadStatePage, 0, 0, 3)},
        {"state", 1, 0, buildFrame(FrameType::ReadState)},
        {"mode-page", 2, 2 + 6 * 20, buildFrame(FrameType::RecallModePage, 2, 20)},
        {"mode", 3, 1, buildFrame(FrameType::RecallMode, 1)},
        {"export-page", 4, 6 * 5, buildFrame(FrameType::ExportModePage, 0, 5)},
        {"export", 5, 4, buildFrame(FrameType::ExportMode, 4)},
        {"hello", 6, 0, buildFrame(FrameType::Hello)},
        {"open", 7, 0, buildFrame(FrameType::SessionControl, 0x7F)},
        {"volume", 10, 2, buildFrame(FrameType::SetVolume, 2)},
    };
    ProcessorEmulator emu;
    for (const Request &r : requests) {
        QByteArray answer;
        for (const QByteArray &reply : emu.handleReport(r.frame))
            answer += reply;
        for (int cut : {0, 64, 7}) {
            InputWriter in;
            in.u8(0);
            in.u8(cut == 64 ? 1 : 0); // USB for the 64-byte reports
            in.u8(1);
            in.u8(r.kind);
            in.u8(r.arg);
            if (cut == 0) {
                in.u8(3);
                in.bytes(answer);
            } else {
                for (int at = 0; at < answer.size(); at += cut) {
                    in.u8(3);
                    in.bytes(answer.mid(at, cut));
                    cut = cut == 7 ? 300 : cut;
                }
            }
            in.u8(2); // a silent tick
            writeSeed("parser", QStringLiteral("%1-%2").arg(r.name).arg(cut), in.out);
        }
    }
    // Chatter that ends every read inside a reply (a hello that completes
    // nothing), on for longer than a frame in flight may be held.
    InputWriter chatter;
    chatter.u8(0);
    chatter.u8(0); // the network
    chatter.u8(1);
    chatter.u8(1); // the state request
    chatter.u8(0);
    chatter.u8(3);
    chatter.bytes(QByteArray::fromHex("F0"));
    for (int i = 0; i < communication::CommunicationThread::MaxHeldTicks + 40; ++i) {
        chatter.u8(3);
        chatter.bytes(QByteArray::fromHex("0629F0"));
    }
    writeSeed("parser", "reads-ending-inside-hellos", chatter.out);
}

// File imports: valid .kv and .allkv files, every value in its range, so
// each is taken and its download runs to the end.
void fileSeeds()
{
    fuzzResetModel();
    writeSeed("files", "kv-default", QByteArray(1, '\0') + serializeMode());
    writeSeed("files", "kv-sample", QByteArray(1, '\0') + sampleState().left(ModeBlobSize));
    writeSeed("files", "allkv-modes", QByteArray(1, '\1') + deviceFile(distinctModes()));
}

} // namespace

int main(int argc, char *argv[])
{
    fuzzInitCoreApplication(&argc, &argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: velmor-fuzz-seeds FUZZ_DIR\n";
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    loaderSeeds();
    dispatcherSeeds();
    parserSeeds();
    fileSeeds();
    return 0;
}
