#include "pak_registry_support.h"

#include <set>

#include "bauer/warenbauer.h"
#include "bauer/wegbauer.h"
#include "besch/pakset_info.h"
#include "besch/reader/obj_reader.h"
#include "besch/ware_besch.h"

namespace {

void free_all(std::set<obj_besch_t const*> const& kept)
{
	for (obj_besch_t const* const besch : kept) {
		obj_reader_t::delete_unkept_tree(const_cast<obj_besch_t*>(besch));
	}
}

std::set<obj_besch_t const*> kept_goods()
{
	std::set<obj_besch_t const*> kept{ warenbauer_t::passenger_goods, warenbauer_t::mail_goods, warenbauer_t::none_goods };
	for (uint16 i = 0; i < warenbauer_t::get_waren_anzahl(); i++) {
		kept.insert(warenbauer_t::get_info(i));
	}
	kept.erase(nullptr);
	return kept;
}

} // namespace

void forget_registered_descriptors()
{
	pakset_info_t::clear();
	std::set<obj_besch_t const*> const goods = kept_goods();
	warenbauer_t::clear();
	free_all(goods);
	wegbauer_t::clear_besch();
}
