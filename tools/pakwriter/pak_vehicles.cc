/*
 * Builds the nodes of vehicles, city cars and pedestrians. For a vehicle, add_fields writes the
 * data in the layout of the version, and vehicle_node then appends the children in a fixed order.
 * The counts of leaders, trailers and freight goods in the data tell how many of the trailing
 * references belong to each group, so both parts must come from the same lists.
 */
#include "pak_vehicles.h"

#include "pak_pictures.h"

namespace {

void add_fields(pak_node_t& node, pak_vehicle_t const& v, uint16 version)
{
	// The counts are cut to 8 bits, so a list must hold at most 255 entries for its count to match
	// its children.
	uint8 const leaders = (uint8)v.leaders.size();
	uint8 const trailers = (uint8)v.trailers.size();
	uint8 const freight_types = (uint8)v.freight_goods.size();
	// Version 0 has no version word: it starts with wt, and both counts take 16 bits.
	if (version == 0) {
		node.u16(v.wt).u16(v.zuladung).u32(v.preis).u16(v.geschw).u16((uint16)v.gewicht).u16((uint16)v.leistung);
		node.u16(v.betriebskosten).u16((uint16)(sint16)v.sound).u16(leaders).u16(trailers);
		return;
	}
	node.version(version);
	if (version <= 5) {
		node.u32(v.preis).u16(v.zuladung).u16(v.geschw).u16((uint16)v.gewicht).u16((uint16)v.leistung);
		node.u16(v.betriebskosten).u16(v.intro_date);
		if (version >= 3) {
			node.u16(v.retire_date);
		}
		node.u8((uint8)v.gear).u8(v.wt).s8(v.sound).u8(leaders).u8(trailers);
		if (version >= 2) {
			node.u8(v.engine_type);
		}
		return;
	}
	// Versions 6 to 8 widen leistung to 32 bits and gear to 16, and move engine_type ahead of the
	// counts.
	if (version <= 8) {
		node.u32(v.preis).u16(v.zuladung).u16(v.geschw).u16((uint16)v.gewicht).u32(v.leistung).u16(v.betriebskosten);
		node.u16(v.intro_date).u16(v.retire_date).u16(v.gear).u8(v.wt).s8(v.sound).u8(v.engine_type);
		if (version >= 7) {
			node.u8(v.len);
		}
		node.u8(leaders).u8(trailers);
		if (version == 8) {
			node.u8(freight_types);
		}
		return;
	}
	node.u32(v.preis).u16(v.zuladung).u16(v.aux_value_1).u16(v.geschw);
	if (version == 9) {
		node.u16((uint16)v.gewicht);
	}
	else {
		node.u32(v.gewicht);
	}
	node.u16(v.axle_load).u32(v.leistung).u16(v.betriebskosten).u16(v.aux_value_2).u16(v.intro_date).u16(v.retire_date);
	node.u16(v.gear).u8(v.wt).s8(v.sound).u8(v.engine_type).u8(v.len).u8(leaders).u8(trailers).u8(freight_types);
}

// Returns exactly one child even without images, which keeps the later children at their
// positions: in a vehicle the leaders start at child 6.
pak_node_t list_or_nothing(std::vector<pak_node_t> const& images, bool two_dimensional)
{
	if (images.empty()) {
		return xref_node(obj_imagelist, "", false);  // a null child
	}
	return two_dimensional ? imagelist2d_node(images) : imagelist_node(images);
}

} // namespace

pak_node_t vehicle_node(char const* name, pak_vehicle_t const& v, uint16 version)
{
	pak_node_t node = named_node(obj_vehicle, name);
	add_fields(node, v, version);
	// The file name ends the data, after the fields of whichever version: a length byte, then the
	// characters without a zero byte.
	if (v.sound == -2) {
		node.u8((uint8)v.sound_file.size()).bytes(v.sound_file.data(), v.sound_file.size());
	}
	node.add(xref_node(obj_good, v.freight, false));
	node.add(xref_node(obj_smoke, v.smoke, false));
	node.add(list_or_nothing(v.empty_images, false));
	// With freight_goods set, each entry of loaded_images must itself be a list node. The choice
	// looks at freight_goods alone, not at the version.
	node.add(list_or_nothing(v.loaded_images, !v.freight_goods.empty()));
	for (std::string const& leader : v.leaders) {
		node.add(xref_node(obj_vehicle, leader.c_str(), false));
	}
	for (std::string const& trailer : v.trailers) {
		node.add(xref_node(obj_vehicle, trailer.c_str(), false));
	}
	for (std::string const& good : v.freight_goods) {
		node.add(xref_node(obj_good, good.c_str(), false));
	}
	return node;
}

pak_node_t citycar_node(char const* name, pak_citycar_t const& car, uint16 version)
{
	pak_node_t node = named_node(obj_citycar, name);
	if (version == 0) {
		node.u16(car.gewichtung);
	}
	else {
		node.version(version).u16(car.gewichtung).u16(car.speed).u16(car.intro_date).u16(car.retire_date);
	}
	node.add(list_or_nothing(car.images, false));
	return node;
}

pak_node_t pedestrian_node(char const* name, uint16 first_word, std::vector<pak_node_t> images)
{
	pak_node_t node = named_node(obj_pedestrian, name);
	node.u16(first_word);
	node.add(list_or_nothing(images, false));
	return node;
}
