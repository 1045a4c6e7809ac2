// The desktop's key handling readied while the program is idle, before the first key.
#pragma once

class QWidget;

// On X, sends `window` itself a press and release of a key the keyboard
// map leaves empty: the toolkit reads the desktop's compose table (dead
// keys, the Compose key) at the first key it is given, which then waits
// for that. Once in the program's life. The key types nothing and reaches no other program. Not while
// a screen reader listens, which hears every key; elsewhere nothing.
void warmUpKeyboard(QWidget *window);
