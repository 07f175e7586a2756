// The text of the file-properties sheet.
#pragma once

#include "kernel/kernel_strings.h"
#include "kernel/properties/component.h"
#include "wrapzo/messages.h"

namespace wrapzo {

// The format of a line that goes on from the one above.
constexpr const char* further_line = "\t\t%s";

template <typename... Arguments>
void add_line(HWND edit, Text format, Arguments... arguments)
{
    BvMEditPrintF(edit, kernel_text(format), arguments...);
}

// Fills an edit control with all that can be found out about the file, and releases the record's file object.
void describe_file(HWND edit, const tPBVFILEPROPINFO& info);

// Adds the number of a file object's streams and the lines of each. `tempo` is null when the file has no such data.
void describe_streams(HWND edit, void* file, const TempoRecord* tempo);

} // namespace wrapzo
