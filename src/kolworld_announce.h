#ifndef KOLWORLD_ANNOUNCE_H
#define KOLWORLD_ANNOUNCE_H

#include "utils/cbuffer.h"

class karte_t;

// Announcing a server to the server-list service. Status 0: the server
// starts, 1: it runs, 2: it stops.

// Appends text in form encoding: letters, digits and "-._~" as they are,
// every other byte as %XX with upper-case hex digits.
void append_form_encoded(cbuffer_t& buf, char const* text);

// The announcement's form text for a status, field by field.
void build_announcement(karte_t const* welt, int status, cbuffer_t& buf);

// Builds and posts one announcement (when announcing is switched on) and
// notes the time of it in the world.
void announce_server(karte_t* welt, int status);

#endif
