#include "logging.h"

// Defined here, below every user, so that each library above can log.
Q_LOGGING_CATEGORY(lcLink, "velmor.link")
Q_LOGGING_CATEGORY(lcTransport, "velmor.transport")
Q_LOGGING_CATEGORY(lcMain, "velmor.main")
Q_LOGGING_CATEGORY(lcTitle, "velmor.title")
Q_LOGGING_CATEGORY(lcCurve, "velmor.curve")
Q_LOGGING_CATEGORY(lcBands, "velmor.bands")
Q_LOGGING_CATEGORY(lcEditors, "velmor.editors")
Q_LOGGING_CATEGORY(lcDelay, "velmor.delay")
