// The convers commands with which a user describes himself and chooses what he is shown, and how.
#pragma once

#include "convers/command_table.h"

namespace kelo {

// away [text]: without a text the user is back.
Ending cvs_cmd_away(cvs_conn& user, CvsScanner arguments);

// personal [text | @]: sets or deletes the personal text, and stores it with the width and the character sets.
Ending cvs_cmd_personal(cvs_conn& user, CvsScanner arguments);

// filter, notify [[+|-]name ...]: change or show a list. A sign holds for the names after it too.
Ending cvs_cmd_filter(cvs_conn& user, CvsScanner arguments);
Ending cvs_cmd_notify(cvs_conn& user, CvsScanner arguments);

// charset [in [out]]
Ending cvs_cmd_charset(cvs_conn& user, CvsScanner arguments);

// prompt [abcd]: the prompts of a private conversation and otherwise, then the second and the first lead character.
Ending cvs_cmd_prompt(cvs_conn& user, CvsScanner arguments);

// width [columns]
Ending cvs_cmd_width(cvs_conn& user, CvsScanner arguments);

// These two switch on what is off, and off what is on.
Ending cvs_cmd_beep(cvs_conn& user, CvsScanner arguments);
Ending cvs_cmd_verbose(cvs_conn& user, CvsScanner arguments);

} // namespace kelo
