#ifndef DATAOBJ_SCHEDULE_EDITORS_H
#define DATAOBJ_SCHEDULE_EDITORS_H

#include "../koltypes.h"
#include "../tpl/vector_tpl.h"

class karte_t;

// The server's record of which client put a convoy into schedule input.
// A schedule editor opens on the copy that asked for it only, and only
// closing it hands the schedule back: when that client goes, nobody can,
// and the convoy would wait on every copy for ever. The server then ends
// the editing itself, as a command that every copy carries out alike.
class schedule_editors_t
{
public:
	// After a convoy command of client_id has run on the server: a convoy
	// it put into schedule input is noted as that client's, or, when the
	// client went before its command's step, released at once.
	static void note_command(karte_t* welt, char const* param, uint32 client_id);

	// client_id has left: each convoy still in its schedule input keeps the
	// schedule as it stands, on every copy.
	static void release(karte_t* welt, uint32 client_id);

	// The clients are gone with their world.
	static void forget_all() { editors.clear(); }

	static uint32 get_count() { return editors.get_count(); }

private:
	struct editor_t
	{
		uint16 convoy_id = 0;
		uint32 client_id = 0;
	};
	static vector_tpl<editor_t> editors;
};

#endif
