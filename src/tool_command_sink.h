#ifndef TOOL_COMMAND_SINK_H
#define TOOL_COMMAND_SINK_H

class spieler_t;
class werkzeug_t;

/**
 * An observer of the tools that windows and the player select for the
 * world (karte_t::set_werkzeug). While one is set it hears every selection
 * before anything else happens to it, and may keep it from going on, so
 * tests can check which commands a window sends. Nothing is set in the game.
 */
class tool_command_sink_t
{
public:
	virtual ~tool_command_sink_t() {}
	// True: the selection ends here.
	virtual bool tool_selected(werkzeug_t* tool, spieler_t* sp) = 0;
};

// The observer, or null.
extern tool_command_sink_t* tool_command_sink;

#endif
