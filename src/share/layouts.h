#ifndef LAYOUTS_H
#define LAYOUTS_H

// The two bulk layouts of the model: ModeBlob (one mode, 1193 bytes) and
// StatePayload (the processor's whole state, 1211 bytes).

#include <QByteArray>

constexpr int ModeBlobSize = 1193;
constexpr int StatePayloadSize = 1211;

QByteArray serializeMode();
// All or nothing: an argument shorter than its layout leaves the model as it
// was and returns false; longer arguments load and ignore the rest.
bool loadMode(QByteArray blob);
bool loadState(QByteArray payload);

#endif // LAYOUTS_H
