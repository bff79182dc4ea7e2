#ifndef BESCH_READER_IMAGE_READER_H
#define BESCH_READER_IMAGE_READER_H

#include "obj_reader.h"

class bild_besch_t;
template<class K, class V> class inthashtable_tpl;
template<class T> class slist_tpl;

/**
 * IMG: a picture in run-length form, versions 0 to 3. Each new picture is
 * registered with the renderer at once; an identical picture read again
 * (found by the Adler-32 sum of its words, then compared) yields the first
 * descriptor and its number. A picture whose data does not fit its header is kept without
 * data and without number (0xFFFF), with an error naming what is wrong.
 */
class image_reader_t : public obj_reader_t
{
public:
	static constexpr uint32 max_version = 3;

	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	obj_type get_type() const override { return obj_image; }
	char const* get_type_name() const override { return "image"; }

	// Forgets and frees the registered pictures numbered first or higher, for
	// a test or a reload; the renderer must have freed those numbers already.
	static void drop_pictures_from(uint16 first);

private:
	// The registered childless pictures by Adler-32 sum, the earliest first
	// (pictures of one sum but other words follow it); made on first use.
	static inthashtable_tpl<uint32, slist_tpl<bild_besch_t*>*>* pictures;
};

#endif
