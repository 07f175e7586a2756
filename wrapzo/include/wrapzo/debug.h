// The debug trace and sound events.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

#define BV_DEBUG_TO_FILE 2

// Writes a text to the file or device "LogToFilePath" of win.ini's [Debug] section (default COM1).
// Any other mode draws it in a box at the bottom of the screen.
void WINAPI BvDebugString(LPCSTR text, BOOL new_line, int mode);

#define BV_BEEP_EXCLAMATION 1
#define BV_BEEP_ASTERISK 2
#define BV_BEEP_QUESTION 3
#define BV_BEEP_DONE 4

// Starts a sound event; any other kind is the system's default sound.
BOOL WINAPI BvBeep(int kind);

BV_END_DECLS
