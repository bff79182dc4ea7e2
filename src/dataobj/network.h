#ifndef DATAOBJ_NETWORK_H
#define DATAOBJ_NETWORK_H

#include "../koltypes.h"

// The port this program's network server listens on; 0 while it serves no
// game. Sockets and the commands join it with network play.
extern uint16 network_server_port;

#endif
