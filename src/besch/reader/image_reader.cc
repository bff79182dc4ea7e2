#include "image_reader.h"

#include <climits>
#include <cstring>
#include <zlib.h>

#include "../../kolgraph16_images.h"
#include "../../tpl/inthashtable_tpl.h"
#include "../../tpl/slist_tpl.h"
#include "../../utils/log.h"
#include "../bild_besch.h"

inthashtable_tpl<uint32, slist_tpl<bild_besch_t*>*>* image_reader_t::pictures = nullptr;

namespace {

char const* const who = "image_reader_t::read_node()";

// Bytes before the pixel words.
uint32 header_size(uint8 version)
{
	return version == 0 ? 12 : 10;
}

/**
 * Walks h rows of run data. Null when they fill exactly len words and no
 * row is wider than max_width; otherwise what is wrong.
 */
char const* check_rows(uint16 const* d, uint32 len, int h, int max_width)
{
	uint32 pos = 0;
	for (int row = 0; row < h; row++) {
		sint64 width = 0;  // a long row of clear runs passes any int
		while (true) {
			if ((uint64)pos + 2 > len) {
				return "its rows run past its data";
			}
			width += d[pos++];
			uint32 const n = d[pos++];
			if ((uint64)pos + n + 1 > len) {
				return "its rows run past its data";
			}
			pos += n;
			width += n;
			if (width > max_width) {
				return "a row is wider than the picture";
			}
			if (d[pos] == 0) {  // else it is the next clear run
				pos++;
				break;
			}
		}
	}
	return pos == len ? nullptr : "it has data after its last row";
}

// Applies f to the first clear-run word of every row of checked data.
template<class F> void for_each_first_run(uint16* d, int h, F f)
{
	uint16* p = d;
	for (int row = 0; row < h; row++) {
		f(*p);
		p++;
		while (true) {
			p += *p + 1;
			if (*p++ == 0) {
				break;
			}
		}
	}
}

// Old pictures counted player colours from 0x8000; they start at 0x8001 now.
void shift_player_colours(uint16* d, uint32 len)
{
	for (uint32 i = 0; i < len; i++) {
		if (d[i] >= 0x8000 && d[i] <= 0x800F) {
			d[i]++;
		}
	}
}

// Moves every row left by the smallest left margin (at most 255).
void normalise_left_margin(uint16* d, int h, sint16 x)
{
	int m = 255;
	for_each_first_run(d, h, [&m](uint16& run) { m = run < m ? run : m; });
	if (m < x) {
		program_log->warning(who, "left(%i)<x(%i) (may be intended)", m, (int)x);
	}
	for_each_first_run(d, h, [m](uint16& run) { run = (uint16)(run - m); });
}

bool same_picture(bild_besch_t const* a, bild_besch_t const* b)
{
	pic_header_t const* const p = a->get_pic();
	pic_header_t const* const q = b->get_pic();
	return p->x == q->x && p->y == q->y && p->w == q->w && p->h == q->h && p->zoomable == q->zoomable &&
	       p->len == q->len && memcmp(p->data(), q->data(), (size_t)p->len * sizeof(uint16)) == 0;
}

} // namespace

char const* image_reader_t::check_node(pak_cursor_t data, obj_node_header_t const& node) const
{
	uint8 const* const bytes = data.peek(node.size);
	if (node.size < 7 || !bytes) {
		return "is too short for a picture header";
	}
	uint8 const version = bytes[6];
	if (version > max_version) {
		program_log->error(who, "illegal versions %d", version);
		return "is of an unknown picture version";
	}
	if (node.size < header_size(version)) {
		return "is too short for a picture header";
	}
	return nullptr;
}

obj_besch_t* image_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const& node)
{
	uint8 const version = data.peek(7)[6];  // the file check saw the header
	sint16 x, y, w, h;
	uint32 len;
	uint8 zoomable;
	if (version == 0) {
		x = decode_uint8(data);
		w = decode_uint8(data);
		y = decode_uint8(data);
		h = decode_uint8(data);
		len = decode_uint32(data) & 0xFFFF;
		data.skip(2);
		zoomable = decode_uint8(data);
		data.skip(1);
	}
	else {
		x = decode_sint16(data);
		y = decode_sint16(data);
		if (version < 3) {
			w = decode_uint8(data);
			h = decode_uint8(data);
			decode_uint8(data);  // the version
			len = decode_uint16(data);
		}
		else {
			w = decode_sint16(data);
			decode_uint8(data);  // the version
			h = decode_sint16(data);
			len = (node.size - 10) / 2;
		}
		zoomable = decode_uint8(data);
	}
	uint32 const words = (node.size - header_size(version)) / 2;

	char const* why = nullptr;
	if (w < 0 || h < 0) {
		why = "its size is negative";
	}
	else if (version < 3 && (uint64)len * 2 != node.size - header_size(version)) {
		why = "its length disagrees with its data";
	}
	else if (h == 0 && len > 0) {
		why = "it has data but no rows";
	}

	bild_besch_t* const besch = bild_besch_t::create(why ? 0 : len);
	pic_header_t* const pic = besch->get_pic();
	pic->x = x;
	pic->y = y;
	pic->w = w;
	pic->h = h;
	pic->zoomable = zoomable;
	if (!why && len > 0) {
		uint16* const d = pic->data();
		for (uint32 i = 0; i < len; i++) {
			d[i] = decode_uint16(data);
		}
		// The shift may change a count word too, so the rows are walked after it.
		if (version == 0) {
			shift_player_colours(d, len);
		}
		why = check_rows(d, len, h, INT_MAX);
		if (!why) {
			if (version <= 1) {
				normalise_left_margin(d, h, x);
			}
			why = check_rows(d, len, h, w);
		}
	}
	program_log->message(who, "version=%d x=%d y=%d w=%d h=%d len=%u", version, x, y, w, h, len);
	if (why) {
		program_log->error(who, "refusing a picture of version %d (%dx%d, %u words, %u in the node): %s; it gets no image number",
		                   version, w, h, len, words, why);
		pic->len = 0;
		return besch;
	}
	if (pic->len == 0) {
		return besch;
	}

	uint32 const sum = (uint32)adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<Bytef const*>(pic->data()),
	                                   (uInt)(pic->len * sizeof(uint16)));
	if (!pictures) {
		pictures = new inthashtable_tpl<uint32, slist_tpl<bild_besch_t*>*>();
	}
	// Only childless pictures are shared: the loader gives the returned
	// descriptor this node's child array.
	if (node.children == 0) {
		slist_tpl<bild_besch_t*>* same_sum = pictures->get(sum);
		if (!same_sum) {
			same_sum = new slist_tpl<bild_besch_t*>();
			pictures->put(sum, same_sum);
		}
		for (bild_besch_t* const earlier : *same_sum) {
			if (same_picture(earlier, besch)) {
				delete besch;
				return earlier;
			}
		}
		same_sum->append(besch);
	}
	besch->register_image();
	return besch;
}

void image_reader_t::drop_pictures_from(uint16 first)
{
	if (!pictures) {
		return;
	}
	slist_tpl<uint32> emptied;
	for (auto const& entry : *pictures) {
		slist_tpl<bild_besch_t*> kept;
		for (bild_besch_t* const bild : *entry.value) {
			if (bild->get_nummer() != IMG_LEER && bild->get_nummer() >= first) {
				delete_node(bild);
			}
			else {
				kept.append(bild);
			}
		}
		entry.value->clear();
		entry.value->append_list(kept);
		if (entry.value->empty()) {
			emptied.insert(entry.key);
		}
	}
	for (uint32 const sum : emptied) {
		delete pictures->remove(sum);
	}
}
