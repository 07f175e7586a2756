// Why the last system call failed.
#pragma once

namespace kelo {

// The error number that the last failed call into os/ left behind.
int os_errno();

// Puts back an error number that was taken before, for a caller that must do more before its own caller asks why.
void os_errno_restore(int error);

// The system's text for an error number.
const char* os_error_text(int error = os_errno());

} // namespace kelo
