/*
 * Shows the sound layer's volumes, mute switches and current song, and passes the player's changes
 * on to it. The constructor fills the controls from the layer's present state, action_triggered
 * calls the layer for the control that was used, and zeichnen renews the song's name on each draw.
 * The window keeps no settings of its own apart from what its controls show.
 */
#include "sound_frame.h"

#include <cstdio>

#include "../dataobj/translator.h"
#include "../kolgraph16_text.h"
#include "../kolsound.h"
#include "../utils/cbuffer.h"
#include "../utils/unicode.h"

namespace {

void place_bar(scrollbar_t& bar, sint16 const y, int const offset)
{
	bar.set_pos(koord(10, y));
	bar.set_groesse(koord(255, 10));
	// A knob of 32 in 287 runs over the offsets 0..255.
	bar.set_knob_size(32, 287);
	// The knob's offset is the volume itself, so action_triggered can pass a bar's number on
	// without converting it.
	bar.set_knob_offset(offset);
	bar.set_scroll_discrete(false);
}

} // namespace


sound_frame_t::sound_frame_t() :
	gui_frame_t(translator::translate("Sound settings")),
	sound_bar(scrollbar_t::horizontal),
	music_bar(scrollbar_t::horizontal),
	sound_label("Sound volume:", 240, ALIGN_LEFT),
	music_label("Music volume:", 240, ALIGN_LEFT),
	song_label(nullptr, 240, ALIGN_LEFT),
	playing_label("Currently playing:", 240, ALIGN_LEFT)
{
	song_text[0] = 0;
	// The text lies in the window's own song_text, so it lasts as long as the label that shows it.
	song_label.set_text_pointer(make_song_name());

	sound_label.set_pos(koord(10, 10));
	add_komponente(&sound_label);
	place_bar(sound_bar, 22, sound_get_global_volume());
	sound_bar.add_listener(this);
	add_komponente(&sound_bar);
	sound_off.init(button_t::BT_CHECKBOX | button_t::BT_STATE, "mute sound", koord(10, 36));
	sound_off.pressed = sound_get_mute();
	sound_off.add_listener(this);
	add_komponente(&sound_off);

	music_label.set_pos(koord(10, 58));
	add_komponente(&music_label);
	place_bar(music_bar, 70, midi_get_volume());
	music_bar.add_listener(this);
	add_komponente(&music_bar);
	music_off.init(button_t::BT_CHECKBOX | button_t::BT_STATE, "disable midi", koord(10, 84));
	music_off.pressed = midi_get_mute();
	music_off.add_listener(this);
	add_komponente(&music_off);

	playing_label.set_pos(koord(10, 106));
	add_komponente(&playing_label);
	previous_song.init(button_t::BT_ARROW_LEFT, "", koord(10, 118));
	previous_song.add_listener(this);
	add_komponente(&previous_song);
	next_song.init(button_t::BT_ARROW_RIGHT, "", koord(24, 118));
	next_song.add_listener(this);
	add_komponente(&next_song);
	song_label.set_pos(koord(42, 118));
	add_komponente(&song_label);
	shuffle.init(button_t::BT_CHECKBOX | button_t::BT_STATE, "shuffle midis", koord(10, 130));
	shuffle.pressed = midi_get_shuffle();
	shuffle.add_listener(this);
	add_komponente(&shuffle);

	set_fenstergroesse(koord(276, 164));
}


char const* sound_frame_t::make_song_name()
{
	// A negative number means that there is no song to name. Songs count from 0 in the music layer
	// and from 1 in the text, so song 0 is shown as "1 - " and its title.
	int const n = midi_get_current();
	if (n < 0) {
		snprintf(song_text, sizeof(song_text), "%s", "Music playing disabled/not available");
	}
	else {
		cbuffer_t full;
		full.printf("%d - %s", n + 1, midi_get_title(n));
		if (display_get_unicode()) {
			// Not half a character at the end of the label.
			utf8_copy_fitting(song_text, sizeof(song_text), full.get_str());
		}
		else {
			snprintf(song_text, sizeof(song_text), "%s", full.get_str());
		}
	}
	return song_text;
}


void sound_frame_t::zeichnen(koord const pos, koord const size)
{
	// The music layer changes songs by itself; the label follows.
	song_label.set_translated_text(make_song_name());
	gui_frame_t::zeichnen(pos, size);
}


bool sound_frame_t::action_triggered(gui_action_creator_t* const komp, value_t const value)
{
	if (komp == &next_song || komp == &previous_song) {
		// The old song is stopped before another is chosen, and the name is made last, so that the
		// label shows the song the music layer reports after the step.
		midi_stop();
		if (komp == &next_song) {
			midi_next();
		}
		else {
			midi_previous();
		}
		check_midi();
		song_label.set_translated_text(make_song_name());
	}
	else if (komp == &shuffle) {
		midi_set_shuffle(!midi_get_shuffle());
		shuffle.pressed = midi_get_shuffle();
	}
	else if (komp == &sound_off) {
		// The check still shows the old state, so its opposite is requested. It is then set from
		// the layer's answer and stays as it was if the layer did not follow.
		sound_set_mute(!sound_off.pressed);
		sound_off.pressed = sound_get_mute();
	}
	else if (komp == &music_off) {
		midi_set_mute(!music_off.pressed);
		music_off.pressed = midi_get_mute();
	}
	else if (komp == &sound_bar) {
		sound_set_global_volume(value.number);
	}
	else if (komp == &music_bar) {
		midi_set_volume(value.number);
	}
	return true;
}
