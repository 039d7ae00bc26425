#ifndef FUZZSUPPORT_H
#define FUZZSUPPORT_H

// Set-up shared by the fuzz targets: one application for the whole run, and
// the model put back to its start-up values before each input. The targets
// that need windows take their application from fuzzwindow.h instead.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Quiets the program's messages and keeps the link on loopback (offscreen
// unless a platform is set, for the targets with windows).
void fuzzPrepareEnvironment();
// fuzzPrepareEnvironment(), then creates a QCoreApplication once.
void fuzzInitCoreApplication(int *argc, char ***argv);
// Runs the posted events, deferred deletes included, so an input frees what
// it made (libFuzzer checks for leaks after any input whose allocations do
// not balance, and that check costs far more than the input).
void fuzzSettle();
// resetModel() and setModelDefaults().
void fuzzResetModel();

// Reads a fuzz input from the front: fixed-size values (0 past the end) and
// length-prefixed byte strings (cut at the end). The seed writer builds
// inputs with the same layout.
class FuzzReader
{
public:
    FuzzReader(const uint8_t *data, size_t size)
        : data(data)
        , size(size)
    {}
    bool atEnd() const { return at >= size; }
    int u8() { return at < size ? data[at++] : 0; }
    int u16() { return (u8() << 8) | u8(); }
    int u24() { return (u16() << 8) | u8(); }
    // A 16-bit length, then that many bytes (fewer at the end).
    QByteArray bytes()
    {
        const size_t wanted = size_t(u16()); // read before what is left is measured
        const size_t n = qMin(wanted, size - qMin(at, size));
        const QByteArray b(reinterpret_cast<const char *>(data + at), int(n));
        at += n;
        return b;
    }

private:
    const uint8_t *data;
    size_t size;
    size_t at = 0;
};

inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size));
}

#endif // FUZZSUPPORT_H
