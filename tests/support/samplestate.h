#ifndef SAMPLESTATE_H
#define SAMPLESTATE_H

#include <QByteArray>
#include <QList>

// A processor state (a StatePayload) with recognisable values. Building it
// goes through the model, which is left at its start-up defaults.
QByteArray sampleState();
// Checks (with QCOMPARE) that the model holds sampleState()'s values.
void checkSampleLoaded();

// The processor state that the model stands for (the StatePayload layout).
QByteArray stateOfModel();
// Six distinct modes with valid values (none holds the record marker), made
// through the model, which is left at its start-up defaults.
QList<QByteArray> distinctModes();
// A whole-device file of these modes, as the export writes it.
QByteArray deviceFile(const QList<QByteArray> &modes);

#endif // SAMPLESTATE_H
