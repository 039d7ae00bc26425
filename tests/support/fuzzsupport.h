#ifndef FUZZSUPPORT_H
#define FUZZSUPPORT_H

// Set-up shared by the fuzz targets: one offscreen QApplication for the whole
// run, and the model put back to its start-up values before each input.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Creates the application once (offscreen unless a platform is set).
void fuzzInitApplication(int *argc, char ***argv);
// resetModel() and setModelDefaults().
void fuzzResetModel();

inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size));
}

#endif // FUZZSUPPORT_H
