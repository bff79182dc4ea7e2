#ifndef GUI_SOUND_FRAME_H
#define GUI_SOUND_FRAME_H

#include "components/button.h"
#include "components/gui_label.h"
#include "components/scrollbar.h"
#include "gui_frame.h"

/**
 * Volumes and switches of sound effects and music, the song playing and
 * the steps to the previous and next song. Every change goes through the
 * sound layer, whose answers the checks show.
 */
class sound_frame_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr sint32 MAGIC = 10;

	sound_frame_t();

	char const* get_hilfe_datei() const override { return "sound.txt"; }
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* komp, value_t value) override;

	// The song text: its number from 1 and its title, or that none plays.
	char const* make_song_name();

	scrollbar_t& get_sound_bar() { return sound_bar; }
	scrollbar_t& get_music_bar() { return music_bar; }
	button_t& get_sound_off() { return sound_off; }
	button_t& get_music_off() { return music_off; }
	button_t& get_next_song() { return next_song; }
	button_t& get_previous_song() { return previous_song; }
	button_t& get_shuffle() { return shuffle; }
	gui_label_t& get_song_label() { return song_label; }

private:
	scrollbar_t sound_bar;
	scrollbar_t music_bar;
	gui_label_t sound_label;
	gui_label_t music_label;
	button_t sound_off;
	button_t music_off;
	button_t next_song;
	button_t previous_song;
	button_t shuffle;
	gui_label_t song_label;
	gui_label_t playing_label;
	char song_text[128];
};

#endif
