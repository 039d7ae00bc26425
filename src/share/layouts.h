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

// True when blob holds a whole ModeBlob (with the model's band counts) whose
// every value lies within the range the editors keep: on-off values 0 or 127,
// volume 0..80, frequency codes 0..2855, filter types 1..3 and slopes 0..4,
// gains 0..240, Q bytes 3..150, delays 0..960, crossover mode 0..1, each for
// the channel's first BandCount bands. A parameter file is refused unless
// each of its modes passes; the processor's replies are loaded unchecked.
// Reads the blob only; the model is left as it is.
bool modeValuesInRange(const QByteArray &blob);

#endif // LAYOUTS_H
