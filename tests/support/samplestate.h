#ifndef SAMPLESTATE_H
#define SAMPLESTATE_H

#include <QByteArray>

// A processor state (a StatePayload) with recognisable values. Building it
// goes through the model, which is left at its start-up defaults.
QByteArray sampleState();
// Checks (with QCOMPARE) that the model holds sampleState()'s values.
void checkSampleLoaded();

#endif // SAMPLESTATE_H
