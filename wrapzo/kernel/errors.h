// What the error handler keeps for the whole process.
#pragma once

namespace wrapzo {

// Drops the tables of BvErrorHandler_AddErrorTable, which a program keeps for its whole life. For tests, which share
// one process.
void forget_added_error_tables();

} // namespace wrapzo
