/*
 * Reports a tool's result to the local active player: null counts as success and may play the
 * tool's own sound.
 */
#include "spieler.h"

#include "../besch/sound_besch.h"
#include "../gui/news_sink.h"
#include "../kolmenu.h"
#include "../kolsound.h"
#include "../kolworld.h"

void spieler_t::tell_tool_result(werkzeug_t* const tool, koord3d, char const* const result, bool const local)
{
	if (!local || !welt || welt->get_active_player() != this) {
		return;
	}
	if (!result) {
		if (tool && tool->success_sound != -1) {
			sound_play((uint16)tool->success_sound, 255);
		}
		return;
	}
	// An empty text is a result too, but stays silent.
	if (*result) {
		sound_play((uint16)sound_besch_t::get_compatible_sound_id(10), 255);
		news_sink_t::show_timed(result);
	}
}
