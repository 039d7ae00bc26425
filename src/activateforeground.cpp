#include "activateforeground.h"

#include <QWidget>

#ifdef Q_OS_WIN
// The few user32/kernel32 calls needed, declared here so that no platform
// header is pulled into the program.
extern "C" {
__declspec(dllimport) void *__stdcall GetForegroundWindow(void);
__declspec(dllimport) unsigned long __stdcall GetWindowThreadProcessId(void *window, unsigned long *processId);
__declspec(dllimport) unsigned long __stdcall GetCurrentThreadId(void);
__declspec(dllimport) int __stdcall AttachThreadInput(unsigned long attach, unsigned long attachTo, int doAttach);
__declspec(dllimport) int __stdcall SetForegroundWindow(void *window);
__declspec(dllimport) void *__stdcall SetFocus(void *window);
}

void activateForeground(QWidget *window)
{
    // Windows lets only the foreground thread move the foreground, so the
    // GUI thread borrows the input state of the foreground window's thread
    // for the two calls and gives it back afterwards.
    void *hwnd = reinterpret_cast<void *>(window->winId());
    const unsigned long current = GetCurrentThreadId();
    const unsigned long foreground = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    AttachThreadInput(foreground, current, 1);
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    AttachThreadInput(foreground, current, 0);
}
#else
void activateForeground(QWidget *window)
{
    window->raise();
    window->QWidget::activateWindow();
}
#endif
