// Formatted text. Besides the C conversions c d e E f g G i o s u x X (I64 or ll takes 64 bits), a format knows:
//
//   $(Name)        the value of a token; an unknown one is copied       $$ %%   a dollar or per cent sign
//   $d $u $.2f     a number grouped as the user's locale has it         $(1234) the same for a literal number
//   %.2z           an integer with two implied decimals
//   %* %, %:       the locale's decimal sign, list separator and time separator
//   %!: %!. %!,    time-code separators: between units, before non-drop frames, before drop frames
//   %&: %&.        music-time separators: between measures and beats, between beats and ticks
//
// "$" begins a conversion just as "%" does. Any other conversion is copied, and "%s" stops at 1024 characters.
// Where the library formats a caller's text with arguments of its own (an error prefix, a number format, a time
// pattern), a conversion beyond those arguments, or of another kind than the next one, takes none and is copied too.
#pragma once

#include "wrapzo/api.h"

#include <stdarg.h>

BV_BEGIN_DECLS

// Formats into `out`, which must hold the whole result, and returns its length.
int WINAPI BvVPrintF(LPSTR out, LPCSTR format, va_list arguments);
int BvPrintF(LPSTR out, LPCSTR format, ...);

// Defines a token or replaces its value (null: empty). Names ignore case. FALSE when memory ran out.
BOOL WINAPI BvPrintF_AddToken(LPCSTR name, LPCSTR value);

// Removes a token; TRUE when it existed.
BOOL WINAPI BvPrintF_DeleteToken(LPCSTR name);

BV_END_DECLS
