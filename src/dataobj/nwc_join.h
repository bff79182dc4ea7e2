#ifndef DATAOBJ_NWC_JOIN_H
#define DATAOBJ_NWC_JOIN_H

/**
 * A client's request to join the server's game. Only the record of a join
 * in progress is here; the request and its answer join with the sockets.
 */
class nwc_join_t
{
public:
	static bool is_pending() { return pending_join_client != -1; }
	static int pending_join_client;  // the joining client's connection; -1 for none
};

#endif
