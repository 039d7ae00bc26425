#ifndef APPQUIT_H
#define APPQUIT_H

#include <functional>

// Runs `action` inside the application's own event loop, as main() runs the
// program, and tells whether the code it ran made the application leave that
// loop within `timeoutMs`. The loop is left either way, and a quit asked for
// is used up by it, so the tests after it run their event loops normally.
bool quitsApplication(const std::function<void()> &action, int timeoutMs = 10000);

#endif // APPQUIT_H
