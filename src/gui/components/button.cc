/*
 * Draws every kind of button and turns mouse and key events into listener calls. The window skin's
 * images sit in one table shared by all buttons; the drawing code tests entries for 0xFFFF and
 * then falls back to plain boxes and lines. init and the setters derive translated text, size and
 * focusability from the kind, getroffen and infowin_event keep the pressed state, and zeichnen
 * picks the drawing helper. The low seven bits of type_bits hold the kind, the bits above them
 * decide who controls pressed.
 */
#include "button.h"

#include "../../dataobj/translator.h"
#include "../../kolevent.h"
#include "../../kolgraph16.h"
#include "../../besch/skin_besch.h"
#include "../../besch/skinverwaltung.h"
#include "../gui_frame.h"
#include "../kolwin.h"

namespace {

// The skin's images by their index in the window skin; 0xFFFF for none.
enum { SKIN_IMAGES = 36 };
uint16 skin_images[SKIN_IMAGES] = {
	0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
	0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
	0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
};

// Has no range check: the callers here pass fixed indices below SKIN_IMAGES, while get_skin_image
// checks the index it is given.
uint16 img(int i)
{
	return skin_images[i];
}

int image_width(uint16 n)
{
	int x, y, w, h;
	display_get_base_image_offset(n, x, y, w, h);
	return w;
}

int image_height(uint16 n)
{
	int x, y, w, h;
	display_get_base_image_offset(n, x, y, w, h);
	return h;
}

void draw_skin(uint16 n, int x, int y)
{
	display_color_img(n, x, y, 0, false, true);
}

// A middle image between a start end of length s and an end end of length
// e over length l, from 'start' along one axis; 'across' is the other one.
void draw_tiled_middle(uint16 middle, int start, int across, int s, int e, int l, bool horizontal)
{
	int const gap = l - s - e;
	auto at = [&](int offset) {
		if (horizontal) {
			draw_skin(middle, start + offset, across);
		}
		else {
			draw_skin(middle, across, start + offset);
		}
	};
	// Middle tiles are 64 pixels long, and the last one is set back to end exactly where the end
	// piece begins, overlapping its neighbour. With l = 200 and s = e = 10 the gap is 180: tiles
	// go to 10 and 74, then the last to 126, which ends at 190.
	if (gap >= 64) {
		int offset = s;
		for (; offset - s + 64 < gap; offset += 64) {
			at(offset);
		}
		at(l - e - 64);
		return;
	}
	// A short gap: the middle is cut where the end end begins.
	clip_dimension const saved = display_get_clip_wh();
	int const end = start + l - e;
	if (horizontal) {
		// The nearer of the gap's end and the old clip edge wins, so the caller's clip is not
		// widened. A gap that ends before the clip begins gives width 0 instead of a negative one.
		int const right = end < saved.x + saved.w ? end : saved.x + saved.w;
		display_set_clip_wh(saved.x, saved.y, right > saved.x ? right - saved.x : 0, saved.h);
	}
	else {
		int const bottom = end < saved.y + saved.h ? end : saved.y + saved.h;
		display_set_clip_wh(saved.x, saved.y, saved.w, bottom > saved.y ? bottom - saved.y : 0);
	}
	at(s);
	// The clip belongs to the display, not to this call; left narrowed, it would cut whatever is
	// drawn next.
	display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
}

} // namespace


button_t::button_t() : gui_komponente_t(true) {}


void button_t::load_skin_images()
{
	// Clearing first means that without a skin no numbers of an earlier one stay behind. Entries 0
	// to 5, 22 and 23 are skipped below and remain 0xFFFF.
	clear_skin_images();
	skin_besch_t const* const skin = skinverwaltung_t::menu_window_skin;
	if (!skin) {
		return;
	}
	for (int i = 6; i < SKIN_IMAGES; i++) {
		if (i != 22 && i != 23) {
			skin_images[i] = skin->get_bild_nr(i);
		}
	}
}


uint16 button_t::get_skin_image(int const n)
{
	return n >= 0 && n < SKIN_IMAGES ? skin_images[n] : 0xFFFF;
}


void button_t::clear_skin_images()
{
	for (uint16& n : skin_images) {
		n = 0xFFFF;
	}
}


void button_t::init(int const type, char const* const t, koord const p, koord const size)
{
	// Must precede set_text, which reads it: a position button shows its text as given.
	no_translate = type == BT_POSBUTTON;
	set_button_type(type);
	set_text(t);
	set_pos(p);
	set_tooltip_text(nullptr);
	// Applied last, so an explicit size wins over the one derived from kind and text; (-1, -1)
	// keeps the derived one.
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
			// 16 is the offset at which draw_checkbox starts the text, so a label 50 pixels wide
			// gives a width of 66.
			set_groesse(koord(has_text ? width_within_16_bits(proportional_string_len_width(translated_text, (size_t)-1) + 16) : (sint16)10, 10));
			break;
		}
		case BT_ROUNDBOX:
			set_groesse(koord(groesse.x, GUI_BUTTON_HEIGHT));
			break;
		case BT_BOX: case BT_SCROLLBAR_H: case BT_SCROLLBAR_V:
			break;
		default:
			// The range also spans the scrollbar kinds 8 and 9, which is why they need their own
			// case above to keep their size.
			if (kind() >= BT_ARROW_LEFT && kind() <= BT_POSBUTTON) {
				set_groesse(koord(10, 10));
			}
			break;
	}
	focusable = kind() >= BT_CHECKBOX && kind() <= BT_ROUNDBOX;
}


// Runs when the window opens and looks the texts up anew. For this the button keeps the caller's
// pointers, not copies, so those strings must outlive it.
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
	// A null text becomes an empty string so that drawing and measuring have something to read; a
	// null tooltip stays null, which zeichnen takes as no tooltip.
	translated_text = t ? (no_translate ? t : translator::translate(t)) : "";
	if (kind() == BT_CHECKBOX && translated_text && *translated_text) {
		set_groesse(koord(width_within_16_bits(proportional_string_len_width(translated_text, (size_t)-1) + 16), groesse.y));
	}
}


void button_t::set_tooltip_text(char const* const tip)
{
	tooltip = tip;
	translated_tooltip = tip ? (no_translate ? tip : translator::translate(tip)) : nullptr;
}


// This hit test has a side effect: a miss releases a plain button. Buttons with BT_STATE or
// BT_AUTOMATIC keep their state, since for them pressed is a setting and not a held mouse button.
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
	// A plain button is down while the left button is held after a press inside. A release outside
	// also gets here, so the button comes up even though the check below then returns without
	// calling the listeners.
	if (type_bits < BT_STATE && press_inside && (now_inside || left_release)) {
		pressed = ev->buttons == MOUSE_LEFT;
	}
	// Automatic buttons flip on the press, so listeners called on the release already see the new
	// state. With BT_STATE alone neither branch applies, and pressed is left to the owner.
	if (type_bits >= BT_AUTOMATIC && press_inside && ev->event_class == EVC_PRESS && ev->event_code == MOUSE_LEFT) {
		pressed = !pressed;
	}
	if (!press_inside || !now_inside) {
		return false;
	}
	if (left_release) {
		if (type_bits == BT_POSBUTTON) {
			// Listeners get a pointer to this local copy: it is valid only during the call, and a
			// listener that sets a new target does not change it meanwhile.
			koord const target = targetpos;
			call_listeners(value_t(&target));
		}
		else {
			call_listeners(value_t((long)0));
		}
	}
	else if (ev->event_class == EVC_REPEAT && ev->event_code == MOUSE_LEFT && kind() > BT_SCROLLBAR_V) {
		// A held repeat arrow fires with 1, whereas its release sends 0, so a listener can tell
		// the two apart.
		call_listeners(value_t((long)1));
	}
	return true;
}


void button_t::draw_focus_frame(int const x, int const y, int const w, int const h)
{
	display_fillbox_wh_clip(x, y, w, 1, 215, false);
	display_fillbox_wh_clip(x, y + h - 1, w, 1, 215, false);
	display_vline_wh_clip(x, y, h, 215, false);
	display_vline_wh_clip(x + w - 1, y, h, 215, false);
}


void button_t::draw_checkbox(int const x, int const y, bool const focused, uint8 const colour) const
{
	if (img(7) == 0xFFFF) {
		display_fillbox_wh_clip(x, y, 11, 11, 240, true);
		display_fillbox_wh_clip(x + 1, y + 1, 9, 9, pressed ? 232 : 230, true);
	}
	else {
		draw_skin(pressed ? img(7) : img(6), x, y);
	}
	if (text) {
		int const text_y = y + (GUI_BUTTON_HEIGHT - font_line_height) / 2;
		display_text_proportional_len_clip(x + 16, text_y, translated_text, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, colour, -1);
	}
	if (focused) {
		// The frame lies one pixel outside the box on each side: the fallback box is 11 wide,
		// hence 13.
		int const fw = img(7) == 0xFFFF ? 13 : image_width(img(7)) + 2;
		int const fh = img(7) == 0xFFFF ? 13 : image_height(img(7)) + 2;
		draw_focus_frame(x - 1, y - 1, fw, fh);
	}
}


void button_t::draw_roundbox(int const x, int const y, int const w, int const h) const
{
	bool const p = pressed;
	// The skin images are tiled in width only, so any height but the standard one uses the drawn
	// version. Pressed exchanges light and dark edges: the outer top and left go from 215 to 230,
	// the outer bottom and right from 240 to 215.
	if (img(12) == 0xFFFF || h != GUI_BUTTON_HEIGHT) {
		display_fillbox_wh_clip(x, y, w, 1, p ? 230 : 215, true);
		display_fillbox_wh_clip(x + 1, y + 1, w - 2, 1, p ? 240 : 233, true);
		display_fillbox_wh_clip(x + 2, y + 2, w - 2, h - 4, p ? 230 : 232, true);
		display_fillbox_wh_clip(x, y + h - 2, w, 1, p ? 232 : 230, true);
		display_fillbox_wh_clip(x, y + h - 1, w, 1, p ? 215 : 240, true);
		display_vline_wh_clip(x + w - 2, y + 1, h - 2, p ? 233 : 230, true);
		display_vline_wh_clip(x + w - 1, y + 1, h - 1, p ? 215 : 240, true);
		display_vline_wh_clip(x, y, h, p ? 230 : 215, true);
		display_vline_wh_clip(x + 1, y + 1, h - 2, p ? 240 : 233, true);
		return;
	}
	// Images 12 to 14 are the normal set and 15 to 17 the pressed one, each in the order left,
	// right, middle.
	uint16 const left = img(p ? 15 : 12), right = img(p ? 16 : 13), middle = img(p ? 17 : 14);
	int const rw = image_width(right);
	draw_skin(left, x, y);
	draw_skin(right, x + w - rw, y);
	draw_tiled_middle(middle, x, y, image_width(left), rw, w, true);
}


void button_t::display_posbutton(int const x, int const y, bool const pressed)
{
	if (img(11) == 0xFFFF) {
		display_text_in_bevel_box(x, y + 5, 14, 0, pressed ? 230 : 232, 240, ">", true);
		return;
	}
	draw_skin(img(pressed ? 11 : 10), x, y);
}


void button_t::draw_arrow(int const x, int const y) const
{
	// The pressed image directly follows the normal one, so only the normal index is chosen here.
	// Both right arrows and the position button keep 10, the same pair that display_posbutton
	// uses.
	int normal = 10;
	char const* label = ">";
	switch (kind()) {
		case BT_ARROW_LEFT: case BT_REPEAT_LEFT: normal = 8; label = "<"; break;
		case BT_ARROW_UP: normal = 18; label = "+"; break;
		case BT_ARROW_DOWN: normal = 20; label = "+"; break;
		default: break;
	}
	if (img(normal + 1) == 0xFFFF) {
		display_text_in_bevel_box(x, y + 5, 14, 0, pressed ? 230 : 232, 240, label, true);
		return;
	}
	draw_skin(img(pressed ? normal + 1 : normal), x, y);
}


void button_t::draw_scrollbar_piece(int const x, int const y, int const w, int const h) const
{
	bool const horizontal = kind() == BT_SCROLLBAR_H;
	if (img(32) != 0xFFFF) {
		if (img(26) == 0xFFFF) {
			return;
		}
		// Each set of three runs start, end, middle: a pressed horizontal piece takes 24, 25 and
		// 26, a normal vertical one 33, 34 and 35.
		int const first = horizontal ? (pressed ? 24 : 27) : (pressed ? 30 : 33);
		uint16 const start = img(first), end = img(first + 1), middle = img(first + 2);
		if (horizontal) {
			int const ew = image_width(end);
			draw_skin(start, x, y);
			draw_skin(end, x + w - ew, y);
			draw_tiled_middle(middle, x, y, image_width(start), ew, w, true);
		}
		else {
			int const eh = image_height(end);
			draw_skin(start, x, y);
			draw_skin(end, x, y + h - eh);
			// Along the vertical axis y is the running coordinate, so it is passed before x.
			draw_tiled_middle(middle, y, x, image_height(start), eh, h, false);
		}
		return;
	}
	// Marks the whole piece for redrawing once; the calls below therefore pass false for their own
	// dirty flag.
	mark_rect_dirty_clip(x, y, x + w - 1, y + h - 1);
	if (!pressed) {
		display_fillbox_wh_clip(x + 1, y + 1, w - 3, h - 3, 232, false);
		display_vline_wh_clip(x + w - 3, y + h - 5, 2, 230, false);
		display_fillbox_wh_clip(x + w - 5, y + h - 3, 3, 1, 230, false);
		display_vline_wh_clip(x + 1, y + 2, h - 5, 233, false);
		display_fillbox_wh_clip(x + 1, y + 1, w - 4, 1, 233, false);
		display_vline_wh_clip(x + w - 2, y + 1, h - 3, 229, false);
		display_fillbox_wh_clip(x + 1, y + h - 2, w - 2, 1, 229, false);
		display_vline_wh_clip(x, y + 1, h - 2, 215, false);
		display_fillbox_wh_clip(x, y, w - 1, 1, 215, false);
		display_vline_wh_clip(x + w - 1, y, h, 240, false);
		display_fillbox_wh_clip(x, y + h - 1, w, 1, 240, false);
	}
	else {
		display_fillbox_wh_clip(x + 2, y + 2, w - 3, h - 3, 230, false);
		display_vline_wh_clip(x + 2, y + 3, 2, 229, false);
		display_fillbox_wh_clip(x + 2, y + 2, 3, 1, 229, false);
		display_vline_wh_clip(x + 1, y + 2, h - 3, 240, false);
		display_fillbox_wh_clip(x + 1, y + 1, w - 2, 1, 240, false);
		display_vline_wh_clip(x + w - 2, y + 3, h - 5, 231, false);
		display_fillbox_wh_clip(x + 3, y + h - 2, w - 4, 1, 231, false);
		display_vline_wh_clip(x, y + 1, h - 2, 229, false);
		display_fillbox_wh_clip(x, y, w - 1, 1, 229, false);
		display_vline_wh_clip(x + w - 1, y, h, 215, false);
		display_fillbox_wh_clip(x, y + h - 1, w, 1, 215, false);
	}
}


void button_t::zeichnen(koord const offset)
{
	if (!visible) {
		return;
	}
	int const x = offset.x + pos.x, y = offset.y + pos.y, w = groesse.x, h = groesse.y;
	// Centred in the standard height, not in h, so on a taller button the text stays near the top.
	int const text_y = y + (GUI_BUTTON_HEIGHT - font_line_height) / 2;
	uint8 const colour = (uint8)(enabled ? text_colour : 11);
	bool const focused = win_focus_component() == this;
	switch (kind()) {
		case BT_CHECKBOX:
			draw_checkbox(x, y, focused, colour);
			break;
		case BT_BOX: {
			display_bevel_box_clip(x, y, w, h, pressed ? 229 : 15, pressed ? 233 : 212);
			display_fillbox_wh_clip(x + 1, y + 1, w - 2, h - 2, (uint8)background_colour, false);
			int const tw = proportional_string_len_width(translated_text, (size_t)-1);
			// Centred by hand so that a text wider than the box starts at its left edge: with w =
			// 60 and tw = 40 it begins at 10, with tw = 80 at 0.
			display_text_proportional_len_clip(x + (w > tw ? (w - tw) / 2 : 0), text_y, translated_text,
			                                   DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, colour, -1);
			if (focused) {
				draw_focus_frame(x, y, w, h);
			}
			break;
		}
		case BT_ROUNDBOX:
			draw_roundbox(x, y, w, h);
			display_text_proportional_len_clip(x + w / 2, text_y, translated_text, DT_ALIGN_CENTER | DT_DIRTY | DT_CLIP, colour, -1);
			if (focused) {
				// The same condition under which draw_roundbox uses the skin; the frame then
				// follows the image's real height.
				bool const skinned = img(12) != 0xFFFF && h == GUI_BUTTON_HEIGHT;
				draw_focus_frame(x, y, w, skinned ? image_height(img(13)) : h);
			}
			break;
		case BT_ARROW_LEFT: case BT_ARROW_RIGHT: case BT_ARROW_UP: case BT_ARROW_DOWN:
		case BT_REPEAT_LEFT: case BT_REPEAT_RIGHT: case BT_POSBUTTON:
			draw_arrow(x, y);
			break;
		case BT_SCROLLBAR_H: case BT_SCROLLBAR_V:
			draw_scrollbar_piece(x, y, w, h);
			break;
		default:
			break;
	}
	// Subtracting the offset puts the mouse in the same coordinates as pos. Because getroffen can
	// release the button, drawing one that has a tooltip may also change its pressed state.
	if (translated_tooltip && getroffen(get_mouse_x() - offset.x, get_mouse_y() - offset.y)) {
		win_register_tooltip(get_mouse_x() + 16, y + h + 12, translated_tooltip, this);
	}
}
