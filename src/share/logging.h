#ifndef LOGGING_H
#define LOGGING_H

// The program's diagnostic output, one logging category per area. Every
// category writes its debug lines by default, as Qt's own do; QT_LOGGING_RULES
// silences any of them, for example "velmor.curve.debug=false", or all with
// "velmor.*.debug=false".
//
//   velmor.link       the protocol engine: drops, resends, give-ups, bytes read, replies
//   velmor.transport  the USB and TCP transports: opened, lost
//   velmor.main       the main window: the watchdog, every reply dispatched
//   velmor.title      the title bar: parameter files read and written
//   velmor.curve      the response-curve view
//   velmor.bands      the band editor: key presses on its fields
//   velmor.editors    the crossover editors, the EQ mode bar and the channel strip
//   velmor.delay      the delay view: typed values, the car picture's geometry

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLink)
Q_DECLARE_LOGGING_CATEGORY(lcTransport)
Q_DECLARE_LOGGING_CATEGORY(lcMain)
Q_DECLARE_LOGGING_CATEGORY(lcTitle)
Q_DECLARE_LOGGING_CATEGORY(lcCurve)
Q_DECLARE_LOGGING_CATEGORY(lcBands)
Q_DECLARE_LOGGING_CATEGORY(lcEditors)
Q_DECLARE_LOGGING_CATEGORY(lcDelay)

#endif // LOGGING_H
