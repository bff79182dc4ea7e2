/*
 * Finds the image numbers of a bridge's pieces and maps direction masks to those pieces. The
 * static functions turn a mask into a piece; the background and foreground lookups turn a piece
 * into a picture by adding fixed offsets to the first image child. Both leave the choice between
 * snow and summer to get_bild.
 */
#include "bruecke_besch.h"

#include "../dataobj/ribi.h"
#include "../utils/checksum.h"
#include "skin_besch.h"

skin_besch_t const* bruecke_besch_t::get_cursor() const
{
	return skin_besch_t::cursor_child(this, first_image_child + 2);
}

char const* bruecke_besch_t::get_name() const
{
	skin_besch_t const* const cursor = get_cursor();
	return cursor ? cursor->get_name() : "";
}

uint16 bruecke_besch_t::get_bild(uint32 summer, uint32 winter, img_t kind, uint8 snow) const
{
	if (snow && number_seasons == 1) {
		bildliste_besch_t const* const list = get_child<bildliste_besch_t>(winter);
		uint16 const nr = list ? list->get_bild_nr(kind) : 0xFFFF;
		// A missing snow list or an empty entry falls through to the summer picture, so the piece
		// still shows.
		if (nr != 0xFFFF) {
			return nr;
		}
	}
	bildliste_besch_t const* const list = get_child<bildliste_besch_t>(summer);
	return list ? list->get_bild_nr(kind) : 0xFFFF;
}

uint16 bruecke_besch_t::get_hintergrund(img_t kind, uint8 snow) const
{
	// With first_image_child 2, the summer list is child 2 and the snow list child 5.
	return get_bild(first_image_child, first_image_child + 3, kind, snow);
}

uint16 bruecke_besch_t::get_vordergrund(img_t kind, uint8 snow) const
{
	return get_bild(first_image_child + 1, first_image_child + 4, kind, snow);
}

bruecke_besch_t::img_t bruecke_besch_t::get_segment(uint8 ribi)
{
	// Only bits are tested: north and east together give NS_Segment, and an empty mask gives
	// OW_Segment.
	return ribi & (ribi_t::north | ribi_t::south) ? NS_Segment : OW_Segment;
}

int bruecke_besch_t::get_start(uint8 ribi)
{
	// The whole mask must match, so 0 or north and south together give -1; test for that before
	// using the result as an img_t.
	switch (ribi) {
		case ribi_t::north: return N_Start;
		case ribi_t::east: return O_Start;
		case ribi_t::south: return S_Start;
		case ribi_t::west: return W_Start;
		default: return -1;
	}
}

int bruecke_besch_t::get_ramp(uint8 ribi)
{
	switch (ribi) {
		case ribi_t::north: return N_Rampe;
		case ribi_t::east: return O_Rampe;
		case ribi_t::south: return S_Rampe;
		case ribi_t::west: return W_Rampe;
		default: return -1;
	}
}

bruecke_besch_t::img_t bruecke_besch_t::get_pillar_img(uint8 ribi)
{
	return ribi & (ribi_t::north | ribi_t::south) ? NS_Pillar : OW_Pillar;
}

void bruecke_besch_t::calc_checksum(checksum_t* chk) const
{
	// The name, number_seasons and the pictures stay out, so bridges that differ only in these
	// give the same sum.
	chk->input((sint32)topspeed);
	chk->input(price);
	chk->input(maintenance);
	chk->input(wtyp);
	chk->input(pillars);
	chk->input(pillars_asymmetric);
	chk->input(max_length);
	chk->input(max_height);
	chk->input(intro);
	chk->input(retire);
}
