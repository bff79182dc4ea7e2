#include "button.h"

#include "../../dataobj/translator.h"
#include "../../kolevent.h"
#include "../../kolgraph16.h"
#include "../gui_frame.h"
#include "../kolwin.h"

button_t::button_t() : gui_komponente_t(true) {}


void button_t::init(int const type, char const* const t, koord const p, koord const size)
{
	no_translate = type == BT_POSBUTTON;
	set_button_type(type);
	set_text(t);
	set_pos(p);
	set_tooltip_text(nullptr);
	if (size != koord(-1, -1)) {
		set_groesse(size);
	}
}


void button_t::set_button_type(int const type)
{
	type_bits = type;
	switch (kind()) {
		case BT_CHECKBOX: {
			bool const has_text = translated_text && *translated_text;
			set_groesse(koord((sint16)(has_text ? proportional_string_len_width(translated_text, (size_t)-1) + 16 : 10), 10));
			break;
		}
		case BT_ROUNDBOX:
			set_groesse(koord(groesse.x, GUI_BUTTON_HEIGHT));
			break;
		case BT_BOX: case BT_SCROLLBAR_H: case BT_SCROLLBAR_V:
			break;
		default:
			if (kind() >= BT_ARROW_LEFT && kind() <= BT_POSBUTTON) {
				set_groesse(koord(10, 10));
			}
			break;
	}
	focusable = kind() >= BT_CHECKBOX && kind() <= BT_ROUNDBOX;
}


void button_t::translate_texts()
{
	if (text) {
		translated_text = no_translate ? text : translator::translate(text);
	}
	if (tooltip) {
		translated_tooltip = no_translate ? tooltip : translator::translate(tooltip);
	}
}


void button_t::set_text(char const* const t)
{
	text = t;
	translated_text = t ? (no_translate ? t : translator::translate(t)) : "";
	if (kind() == BT_CHECKBOX && translated_text && *translated_text) {
		set_groesse(koord((sint16)(proportional_string_len_width(translated_text, (size_t)-1) + 16), groesse.y));
	}
}


void button_t::set_tooltip_text(char const* const tip)
{
	tooltip = tip;
	translated_tooltip = tip ? (no_translate ? tip : translator::translate(tip)) : nullptr;
}


bool button_t::getroffen(int const x, int const y)
{
	bool const hit = gui_komponente_t::getroffen(x, y);
	if (!hit && pressed && type_bits < BT_STATE) {
		pressed = false;
	}
	return hit;
}


bool button_t::infowin_event(event_t const* const ev)
{
	if (ev->event_class == EVC_WINDOW && ev->event_code == WIN_OPEN) {
		translate_texts();
	}
	if (ev->event_class == EVC_KEY) {
		if (ev->event_code == 32 && get_focus()) {
			call_listeners(value_t((long)0));
			return true;
		}
		return false;
	}
	if (!enabled || ev->event_class == EVC_WINDOW_RESIZE) {
		return false;
	}
	bool const press_inside = ev->press_x >= 0 && ev->press_y >= 0 && ev->press_x < groesse.x && ev->press_y < groesse.y;
	bool const now_inside = ev->pos_x >= 0 && ev->pos_y >= 0 && ev->pos_x < groesse.x && ev->pos_y < groesse.y;
	bool const left_release = ev->event_class == EVC_RELEASE && ev->event_code == MOUSE_LEFT;
	if (type_bits < BT_STATE && press_inside && (now_inside || left_release)) {
		pressed = ev->buttons == MOUSE_LEFT;
	}
	if (type_bits >= BT_AUTOMATIC && press_inside && ev->event_class == EVC_PRESS && ev->event_code == MOUSE_LEFT) {
		pressed = !pressed;
	}
	if (!press_inside || !now_inside) {
		return false;
	}
	if (left_release) {
		call_listeners(value_t((long)0));
	}
	else if (ev->event_class == EVC_REPEAT && ev->event_code == MOUSE_LEFT && kind() > BT_SCROLLBAR_V) {
		call_listeners(value_t((long)1));
	}
	return true;
}


void button_t::draw_roundbox(int const x, int const y, int const w, int const h) const
{
	bool const p = pressed;
	display_fillbox_wh_clip(x, y, w, 1, p ? 230 : 215, true);
	display_fillbox_wh_clip(x + 1, y + 1, w - 2, 1, p ? 240 : 233, true);
	display_fillbox_wh_clip(x + 2, y + 2, w - 2, h - 4, p ? 230 : 232, true);
	display_fillbox_wh_clip(x, y + h - 2, w, 1, p ? 232 : 230, true);
	display_fillbox_wh_clip(x, y + h - 1, w, 1, p ? 215 : 240, true);
	display_vline_wh_clip(x + w - 2, y + 1, h - 2, p ? 233 : 230, true);
	display_vline_wh_clip(x + w - 1, y + 1, h - 1, p ? 215 : 240, true);
	display_vline_wh_clip(x, y, h, p ? 230 : 215, true);
	display_vline_wh_clip(x + 1, y + 1, h - 2, p ? 240 : 233, true);
}


void button_t::zeichnen(koord const offset)
{
	if (!visible) {
		return;
	}
	int const x = offset.x + pos.x, y = offset.y + pos.y, w = groesse.x, h = groesse.y;
	int const text_y = y + (GUI_BUTTON_HEIGHT - font_line_height) / 2;
	uint8 const colour = (uint8)(enabled ? text_colour : 11);
	bool const focused = win_focus_component() == this;
	switch (kind()) {
		case BT_CHECKBOX:
			display_fillbox_wh_clip(x, y, 11, 11, 240, true);
			display_fillbox_wh_clip(x + 1, y + 1, 9, 9, pressed ? 232 : 230, true);
			if (text && *translated_text) {
				display_text_proportional_len_clip(x + 16, text_y, translated_text, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, colour, -1);
			}
			if (focused) {
				display_fillbox_wh_clip(x - 1, y - 1, 13, 1, 215, false);
				display_fillbox_wh_clip(x - 1, y + 11, 13, 1, 215, false);
				display_vline_wh_clip(x - 1, y - 1, 13, 215, false);
				display_vline_wh_clip(x + 11, y - 1, 13, 215, false);
			}
			break;
		case BT_BOX: {
			display_bevel_box_clip(x, y, w, h, pressed ? 229 : 15, pressed ? 233 : 212);
			display_fillbox_wh_clip(x + 1, y + 1, w - 2, h - 2, (uint8)background_colour, false);
			int const tw = proportional_string_len_width(translated_text, (size_t)-1);
			display_text_proportional_len_clip(x + (w > tw ? (w - tw) / 2 : 0), text_y, translated_text,
			                                   DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, colour, -1);
			break;
		}
		case BT_ROUNDBOX:
			draw_roundbox(x, y, w, h);
			display_text_proportional_len_clip(x + w / 2, text_y, translated_text, DT_ALIGN_CENTER | DT_DIRTY | DT_CLIP, colour, -1);
			break;
		case BT_ARROW_LEFT: case BT_REPEAT_LEFT:
			display_text_in_bevel_box(x, y + 5, 14, 0, pressed ? 230 : 232, 240, "<", true);
			break;
		case BT_ARROW_RIGHT: case BT_REPEAT_RIGHT: case BT_POSBUTTON:
			display_text_in_bevel_box(x, y + 5, 14, 0, pressed ? 230 : 232, 240, ">", true);
			break;
		case BT_ARROW_UP: case BT_ARROW_DOWN:
			display_text_in_bevel_box(x, y + 5, 14, 0, pressed ? 230 : 232, 240, "+", true);
			break;
		default:
			break;
	}
	if (focused && (kind() == BT_BOX || kind() == BT_ROUNDBOX)) {
		display_fillbox_wh_clip(x, y, w, 1, 215, false);
		display_fillbox_wh_clip(x, y + h - 1, w, 1, 215, false);
		display_vline_wh_clip(x, y, h, 215, false);
		display_vline_wh_clip(x + w - 1, y, h, 215, false);
	}
}
