/*
 * Collects the descriptors that the registries hold, empties the registries and then frees the
 * descriptors with their texts and picture lists. The pointers must be gathered before the
 * clearing, which would lose them, and freed after it, so that no registry still refers to freed
 * memory. Sets keep a descriptor that is reachable in several ways from being freed twice.
 */
#include "pak_registry_support.h"

#include <set>

#include "bauer/vehikelbauer.h"
#include "bauer/warenbauer.h"
#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "besch/reader/crossing_reader.h"
#include "dataobj/crossing_logic.h"
#include "dings/roadsign.h"
#include "dings/wayobj.h"
#include "besch/pakset_info.h"
#include "besch/reader/obj_reader.h"
#include "besch/vehikel_besch.h"
#include "besch/baum_besch.h"
#include "besch/groundobj_besch.h"
#include "besch/skin_besch.h"
#include "besch/ware_besch.h"
#include "dings/baum.h"
#include "dings/groundobj.h"
#include "dings/wolke.h"
#include "vehicle/fussgaenger.h"
#include "vehicle/movingobj.h"
#include "vehicle/stadtauto.h"
#include "besch/stadtauto_besch.h"
#include "besch/fussgaenger_besch.h"

namespace {

// Frees a text or picture list with the lists below it; pictures belong to
// the renderer's table.
void free_owned(obj_besch_t* node)
{
	// The lists inside a two-dimensional list are not found by free_all, which looks at direct
	// children of kept descriptors, so they are freed here before their parent.
	if (node->get_node_type() == obj_imagelist2d) {
		for (uint32 i = 0; i < node->get_child_count(); i++) {
			if (obj_besch_t const* const list = node->get_child<obj_besch_t>(i)) {
				if (list->get_node_type() == obj_imagelist) {
					obj_reader_t::delete_node(const_cast<obj_besch_t*>(list));
				}
			}
		}
	}
	obj_reader_t::delete_node(node);
}

// Kept descriptors refer to each other, so everything they own is found
// before anything is freed.
void free_all(std::set<obj_besch_t const*> const& kept)
{
	// A set, because two descriptors may share a child, which must be freed once.
	std::set<obj_besch_t*> owned;
	for (obj_besch_t const* const besch : kept) {
		for (uint32 i = 0; i < besch->get_child_count(); i++) {
			obj_besch_t const* const child = besch->get_child<obj_besch_t>(i);
			// A child that is itself kept is skipped here, as the last loop frees it. Children of
			// other types, such as pictures, are left alone.
			if (child && !kept.count(child) &&
			    (child->get_node_type() == obj_text || child->get_node_type() == obj_imagelist ||
			     child->get_node_type() == obj_imagelist2d)) {
				owned.insert(const_cast<obj_besch_t*>(child));
			}
		}
	}
	for (obj_besch_t* const child : owned) {
		free_owned(child);
	}
	for (obj_besch_t const* const besch : kept) {
		obj_reader_t::delete_node(const_cast<obj_besch_t*>(besch));
	}
}

std::set<obj_besch_t const*> kept_goods()
{
	// The three special goods may also appear in the general list, where the set drops the repeat.
	// Any of them may be null if it was not read, hence the erase below.
	std::set<obj_besch_t const*> kept{ warenbauer_t::passenger_goods, warenbauer_t::mail_goods, warenbauer_t::none_goods };
	for (uint16 i = 0; i < warenbauer_t::get_waren_anzahl(); i++) {
		kept.insert(warenbauer_t::get_info(i));
	}
	kept.erase(nullptr);
	return kept;
}

std::set<obj_besch_t const*> kept_vehicles()
{
	std::set<obj_besch_t const*> kept;
	for (int wt = 0; wt < vehikelbauer_t::list_count; wt++) {
		for (vehikel_besch_t const* const besch : vehikelbauer_t::get_vehicle_list((waytype_t)wt)) {
			kept.insert(besch);
		}
	}
	return kept;
}

std::set<obj_besch_t const*> kept_traffic()
{
	std::set<obj_besch_t const*> kept;
	for (fussgaenger_besch_t const* const besch : fussgaenger_t::get_liste()) {
		kept.insert(besch);
	}
	stadtauto_t::update_timeline_list(0, false);
	for (stadtauto_besch_t const* const besch : stadtauto_t::get_usable_types()) {
		kept.insert(besch);
	}
	return kept;
}

std::set<obj_besch_t const*> kept_scenery()
{
	std::set<obj_besch_t const*> kept;
	for (auto const& entry : baum_t::get_registry()) {
		kept.insert(entry.value);
	}
	// Completing the lists first brings in objects from a set that was never finished. An empty
	// registry then holds a single null entry, which the erase at the end removes.
	groundobj_t::alles_geladen();
	movingobj_t::alles_geladen();
	for (groundobj_besch_t const* const besch : groundobj_t::get_all_besch()) {
		kept.insert(besch);
	}
	for (groundobj_besch_t const* const besch : movingobj_t::get_all_besch()) {
		kept.insert(besch);
	}
	for (skin_besch_t const* const skin : wolke_t::get_smoke_skins()) {
		kept.insert(skin);
	}
	kept.erase(nullptr);
	return kept;
}

} // namespace

void forget_registered_descriptors()
{
	// The checksums are keyed by the descriptors' own name texts, so they must go before those
	// texts are freed.
	pakset_info_t::clear();
	std::set<obj_besch_t const*> kept = kept_goods();
	kept.merge(kept_vehicles());
	// The pedestrian list is completed before kept_traffic walks it.
	fussgaenger_t::alles_geladen();
	kept.merge(kept_traffic());
	kept.merge(kept_scenery());
	fussgaenger_t::clear();
	stadtauto_t::clear();
	baum_t::clear();
	groundobj_t::clear();
	movingobj_t::clear();
	wolke_t::clear();
	warenbauer_t::clear();
	vehikelbauer_t::clear();
	free_all(kept);
	// The registries from here on are not part of kept and are emptied by their own clear
	// functions.
	tunnelbauer_t::clear_besch();
	brueckenbauer_t::clear_besch();
	wegbauer_t::clear_besch();
	wayobj_t::clear_besch();
	roadsign_t::clear_besch();
	crossing_logic_t::clear_besch();
	// The crossing reader may not be registered, in which case there is nothing to free.
	if (crossing_reader_t* const crossings = static_cast<crossing_reader_t*>(obj_reader_t::get_reader(obj_crossing))) {
		crossings->free_unused();
	}
}
