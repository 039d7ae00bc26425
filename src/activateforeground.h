#ifndef ACTIVATEFOREGROUND_H
#define ACTIVATEFOREGROUND_H

class QWidget;

// Forces a top-level window into the foreground and gives it the keyboard
// focus, even when another application owns the foreground.
void activateForeground(QWidget *window);

#endif // ACTIVATEFOREGROUND_H
