// The TNC commands whose setting is more than one plain number. Each gives one answer.
#pragma once

#include "terminal/tnc_request.h"

namespace kelo {

void tnc_alias(const TncRequest& request);        // #al
void tnc_baud(const TncRequest& request);         // #baud
void tnc_connect_list(const TncRequest& request); // #c
void tnc_duo_baud(const TncRequest& request);     // #db
void tnc_default_port(const TncRequest& request); // #port
void tnc_dama_slave(const TncRequest& request);   // B
void tnc_echo(const TncRequest& request);         // E
void tnc_time(const TncRequest& request);         // K
void tnc_monitor(const TncRequest& request);      // M
void tnc_digipeat(const TncRequest& request);     // R
void tnc_connect_text(const TncRequest& request); // U
void tnc_max_channels(const TncRequest& request); // Y

} // namespace kelo
