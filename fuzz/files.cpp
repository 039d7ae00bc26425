// The one-mode and whole-device parameter file imports on arbitrary file
// content: the title bar reads the file the (stand-in) file dialog names and
// refuses it unless its size, record markers and values are right; a file it
// takes is loaded and refreshed, and the download runs to its end, each chunk
// answered at once. Every frame sent must be a well-formed frame of at most
// 64 bytes.
//
// Input: one selector byte (even: a .kv import, odd: a .allkv import), then
// the file's content.
#include "alldata.h"
#include "communicationthread.h"
#include "filedialogstub.h"
#include "fuzzwindow.h"
#include "mainwindow.h"
#include "menutitle.h"
#include "promptdialog.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

MainWindow *window = nullptr;
MenuTitle *title = nullptr;
FileDialogStub *files = nullptr;
QTemporaryDir *dir = nullptr;
QList<QByteArray> sent;

void checkFrame(const QByteArray &frame)
{
    if (frame.size() > 64 || frame.size() < 5 || !frame.startsWith(FrameHeader))
        std::abort();
    const int len = uint8_t(frame.at(3));
    if (frame.size() != 4 + len)
        std::abort();
    int sum = 0;
    for (int i = 4; i < frame.size() - 1; ++i)
        sum += uint8_t(frame.at(i));
    if ((sum & 0xFF) != uint8_t(frame.at(frame.size() - 1)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzInitApplication(argc, argv);
    fuzzResetModel();
    PromptDialog::setAnswerer([](PromptDialog &) { return 1; });
    files = new FileDialogStub;
    dir = new QTemporaryDir;
    window = new MainWindow;
    title = window->findChild<MenuTitle *>();
    // Frames are recorded here instead of reaching the engine.
    const auto record = [](QByteArray, QByteArray frame) { sent.append(frame); };
    QObject::disconnect(title, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), nullptr, nullptr);
    QObject::disconnect(window, SIGNAL(CommunicationWrite(QByteArray, QByteArray)), nullptr, nullptr);
    QObject::connect(title, &MenuTitle::CommunicationWrite, record);
    QObject::connect(window, &MainWindow::CommunicationWrite, record);
    fuzzWarmUp(window);
    fuzzSettle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    fuzzResetModel();
    const bool whole = data[0] & 1;
    const QString name = dir->filePath(whole ? QStringLiteral("in.allkv") : QStringLiteral("in.kv"));
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    }
    communication::CommunicationThread::deviceConnected = true;
    sent.clear();
    files->queue(name);
    if (whole)
        title->LoadAllPC();
    else
        title->LoadPC();
    // Answer every chunk until the download ends (21 per mode).
    const QByteArray ack(1, char(whole ? 0xF1 : 0xFD));
    for (int i = 0; i < 6 * 23 && AllData::CurrentMode < AllData::ModeCount; ++i) {
        const int before = sent.size();
        window->CommunicationData(ack);
        if (!whole && sent.size() == before)
            break;
    }
    for (const QByteArray &frame : sent)
        checkFrame(frame);
    communication::CommunicationThread::deviceConnected = false;
    fuzzSettle();
    return 0;
}
