/*
 * Writes goods as a named node, a version-dependent record and a unit text added last, and builds
 * the special goods from these.
 */
#include "pak_goods.h"

pak_node_t good_node(char const* name, pak_good_t const& good, uint16 version)
{
	pak_node_t node = named_node(obj_good, name);
	switch (version) {
	case 0:
		node.u16(good.value).u16(good.catg);
		break;
	case 1:
		node.version(1).u16(good.value).u16(good.catg).u16(good.speed_bonus);
		break;
	case 2:
		node.version(2).u16(good.value).u16(good.catg).u16(good.speed_bonus).u16(good.weight_per_unit);
		break;
	default:
		// The category narrows from two bytes to one here, shifting the later fields, and the
		// colour is appended.
		node.version(version).u16(good.value).u8(good.catg).u16(good.speed_bonus).u16(good.weight_per_unit).u8(good.color);
		break;
	}
	node.add(text_node(good.unit));
	return node;
}

pak_node_t good_node_raw(char const* name, uint16 first_word, uint16 catg)
{
	pak_node_t node = named_node(obj_good, name);
	// Same layout as version 0, but the caller chooses the leading word freely.
	node.u16(first_word).u16(catg);
	node.add(text_node(""));
	return node;
}

std::vector<pak_node_t> special_goods_nodes()
{
	return { good_node("Passagiere", { .value = 10, .unit = "Passagiere" }), good_node("Post", { .value = 12, .unit = "Sack" }),
	         good_node("None", { .value = 0, .unit = "" }) };
}
