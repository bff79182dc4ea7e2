/*
 * Decides which image a still ground object shows and keeps the registry of its kinds. Kinds are
 * first registered by name, and alles_geladen() then turns them into the sorted list whose
 * positions the objects hold as indices, so it has to run before an object is created or loaded.
 * Placing an object and each seasonal check go through calc_bild(), which recomputes the image
 * from season, height and slope. Savegames carry the kind's name, because an index shifts as soon
 * as the set of kinds changes.
 */
#include "groundobj.h"

#include <cstdio>

#include "../besch/bild_besch.h"
#include "../besch/groundobj_besch.h"
#include "../besch/reader/obj_reader.h"
#include "../boden/grund.h"
#include "../dataobj/block_pool.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../dataobj/xml_tag.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "../utils/kolassert.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "groundobj_registry.h"

stringhashtable_tpl<groundobj_besch_t*> groundobj_t::besch_names;
vector_tpl<groundobj_besch_t*> groundobj_t::groundobj_typen;

void* groundobj_t::operator new(size_t size)
{
	return block_pool_t::map_objects().take_node(size);
}


// The destructor is virtual, so deleting through a base pointer still passes the real size, the
// same one with which operator new took the node.
void groundobj_t::operator delete(void* p, size_t size)
{
	block_pool_t::map_objects().give_back_node(size, p);
}


// A null kind falls back to index 0, which exists even without any kinds, as the list then holds
// one null entry.
groundobj_t::groundobj_t(karte_t* welt, koord3d pos, groundobj_besch_t const* besch) :
	ding_t(welt, pos), groundobj_index(besch ? besch->get_index() : 0), image_nr(IMG_NONE)
{
	pool_node = true;
	calc_bild();
}


groundobj_t::groundobj_t(karte_t* welt, loadsave_t* file) : ding_t(welt), groundobj_index(0), image_nr(IMG_NONE)
{
	pool_node = true;
	rdwr(file);
}


// A kind with one image uses it all year. With two or more, the last one is the snow image, shown
// from the snow line upwards.
uint16 groundobj_t::calc_image() const
{
	groundobj_besch_t const* const besch = get_besch();
	if (!besch) {
		return IMG_NONE;
	}
	uint32 const n = besch->get_seasons();
	bool const snow = get_pos().z >= welt->get_snowline();
	uint32 k = 0;
	if (n == 2) {
		k = snow ? 1 : 0;
	}
	else if (n == 3) {
		k = snow ? 2 : (welt->get_season() == 1 ? 1 : 0);
	}
	else if (n >= 4) {
		if (snow) {
			k = n - 1;
		}
		else {
			// The year is cut into 96 eighths of a month, v running from 1 to 96, and the n - 1
			// snowless images share them evenly. With n = 5, v = 24 gives 95 / 96 = 0 and v = 25
			// gives 99 / 96 = 1, so each image lasts three months; v = 96 gives 3, which never
			// reaches the snow image 4.
			uint32 const shift = welt->get_ticks_per_world_month_shift();
			uint32 const m = (uint32)welt->get_last_month();  // 0 to 11, in years before 0 too
			uint32 const e = (shift >= 3 ? welt->get_zeit_ms() >> (shift - 3) : welt->get_zeit_ms()) & 7;
			uint32 const v = 8 * m + e + 1;
			k = ((n - 1) * v - 1) / 96;
		}
	}
	uint32 phase = 0;
	// Only kinds with 16 phases have an image per slope, the slope value being the phase. The
	// others stay at phase 0.
	if (besch->get_phases() == 16) {
		grund_t const* const gr = welt->lookup(get_pos());
		phase = gr ? (uint8)gr->get_grund_hang() : 0;
	}
	bild_besch_t const* const bild = besch->get_bild((int)k, (int)phase);
	return bild ? bild->get_nummer() : IMG_NONE;
}


void groundobj_t::calc_bild()
{
	image_nr = calc_image();
}


bool groundobj_t::check_season(long)
{
	uint16 const old = image_nr;
	calc_bild();
	if (image_nr != old) {
		mark_image_dirty(image_nr, 0);
	}
	return true;
}


// Loading sets only the kind; the image stays as it was until calc_bild() runs.
void groundobj_t::rdwr(loadsave_t* file)
{
	xml_tag_t tag(file, "groundobj_t");
	ding_t::rdwr(file);
	char name[128] = "";
	if (file->is_saving()) {
		groundobj_besch_t const* const besch = get_besch();
		snprintf(name, sizeof(name), "%s", besch ? besch->get_name() : "");
	}
	file->rdwr_str(name, sizeof(name));
	if (file->is_loading()) {
		groundobj_besch_t const* const besch = besch_names.empty() ? nullptr : besch_names.get(name);
		// An unknown kind becomes a random one, drawn in step with the other copies of the game.
		groundobj_index = besch ? besch->get_index() : (uint16)random_number(groundobj_typen.get_count());
		if (groundobj_index >= groundobj_typen.get_count()) {
			groundobj_index = 0;
		}
	}
}


// Charges the removal price to the player; an object without a kind costs nothing.
void groundobj_t::entferne(spieler_t* sp)
{
	if (groundobj_besch_t const* const besch = get_besch()) {
		spieler_t::book_unless_public(sp, -(sint64)besch->get_preis(), get_pos().get_2d(), spieler_t::COST_CONSTRUCTION);
	}
	mark_image_dirty(get_bild(), 0);
}


void groundobj_t::info(cbuffer_t& buf) const
{
	ding_t::info(buf);
	groundobj_besch_t const* const besch = get_besch();
	if (!besch) {
		return;
	}
	buf.append(translator::translate(besch->get_name()));
	if (char const* const maker = besch->get_copyright()) {
		buf.append("\n");
		buf.printf(translator::translate("Constructed by %s"), maker);
	}
	buf.append("\n");
	buf.append(translator::translate("cost for removal"));
	char money[128];
	// The price is held in hundredths of the displayed unit, so 250 is shown as 2.50.
	money_to_string(money, besch->get_preis() / 100.0, true);
	buf.append(money);
}


void groundobj_t::zeige_info()
{
	if (umgebung_t::tree_info) {
		ding_t::zeige_info();
	}
}


bool groundobj_t::register_besch(groundobj_besch_t* besch)
{
	kol_assert(besch->get_speed() == 0);
	// The old kind leaves the table before it is deleted, so no entry is left pointing to it. The
	// sorted list is not touched here, which is why alles_geladen() must follow.
	if (groundobj_besch_t* const old = besch_names.remove(besch->get_name())) {
		program_log->warning("groundobj_t::register_besch()", "Object %s was overlaid by addon!", besch->get_name());
		obj_reader_t::delete_replaced(old);
	}
	besch_names.put(besch->get_name(), besch);
	return true;
}

bool groundobj_t::alles_geladen()
{
	if (!groundobj_registry_t::list_by_name(besch_names, groundobj_typen)) {
		program_log->message("groundobj_t", "No groundobj found - feature disabled");
	}
	return true;
}

groundobj_besch_t const* groundobj_t::random_groundobj_for_climate(uint8 climate, uint8 slope)
{
	return groundobj_registry_t::pick_by_weight(groundobj_typen, [climate, slope](groundobj_besch_t const* besch) {
		return besch->is_allowed_climate(climate) && (slope == 0 || besch->get_phases() == 16);
	});
}

// Objects still on the map hold indices into this list, so they must not be asked for their kind
// until it has been filled again.
void groundobj_t::clear()
{
	besch_names.clear();
	groundobj_typen.clear();
}
