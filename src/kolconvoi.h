#ifndef KOLCONVOI_H
#define KOLCONVOI_H

#include "convoihandle_t.h"
#include "koltypes.h"
#include "utils/plainstring.h"

/**
 * A convoy. So far its handle, its name and the request for a new route
 * that track reservations make are here; the vehicles, the state machine
 * and the schedule join it with the convoys.
 */
class convoi_t
{
public:
	explicit convoi_t(char const* name = "");
	~convoi_t();  // unbinds the handle

	convoi_t(convoi_t const&) = delete;
	convoi_t& operator=(convoi_t const&) = delete;

	convoihandle_t self;  // bound at construction

	char const* get_name() const { return name.c_str(); }
	void set_name(char const* n) { name = n; }

	// Asks for a new route at the next step (a track on the route was removed).
	void request_new_route() { route_requested = true; }
	bool is_new_route_requested() const { return route_requested; }

private:
	plainstring name;
	bool route_requested = false;
};

#endif
