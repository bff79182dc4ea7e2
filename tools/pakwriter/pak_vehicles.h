#ifndef PAKWRITER_PAK_VEHICLES_H
#define PAKWRITER_PAK_VEHICLES_H

#include <string>
#include <vector>

#include "koltypes.h"
#include "pak_node.h"

/**
 * The fields and children of a VHCL node. Each version writes the fields
 * its layout has, in their stored widths (dates as given: versions below 5
 * hold year * 16 + month, weights below version 10 tonnes).
 */
struct pak_vehicle_t
{
	uint32 preis = 100000;
	uint16 zuladung = 0;
	uint16 aux_value_1 = 0;
	uint16 geschw = 100;
	uint32 gewicht = 10;          // tonnes below version 10, kilograms from it
	uint16 axle_load = 0;
	uint32 leistung = 0;
	uint16 betriebskosten = 100;
	uint16 aux_value_2 = 0;
	uint16 intro_date = 0;
	uint16 retire_date = 0;
	uint16 gear = 64;
	uint8 wt = 1;                 // in version 0 the low byte of the first word
	uint8 len = 8;
	sint8 sound = -1;             // -2: sound_file follows
	std::string sound_file;
	uint8 engine_type = 1;

	char const* freight = "";     // child 2, a reference to a good ("": none)
	char const* smoke = "";       // child 3, a reference to a smoke skin
	std::vector<pak_node_t> empty_images;      // child 4, an IMG1 (none when empty)
	std::vector<pak_node_t> loaded_images;     // child 5: IMG1, or IMG2 lists with freight_goods
	std::vector<std::string> leaders;          // allowed vehicles in front ("": a null entry)
	std::vector<std::string> trailers;         // allowed vehicles behind
	std::vector<std::string> freight_goods;    // goods of the freight image columns (version 8 on)
};

// A VHCL node in version 0 to 10 (others write version 10's fields).
pak_node_t vehicle_node(char const* name, pak_vehicle_t const& v, uint16 version = 10);

// The fields of a CCAR node: speed in sixteenths of km/h, dates as stored
// (version 1: year * 16 + month).
struct pak_citycar_t
{
	uint16 gewichtung = 1;
	uint16 speed = 800;
	uint16 intro_date = 1900 * 12;
	uint16 retire_date = 2999 * 12;
	std::vector<pak_node_t> images = {};  // child 2, by direction (none when empty)
};

// A CCAR node in version 1 or 2; version 0 writes the weight as the first word only.
pak_node_t citycar_node(char const* name, pak_citycar_t const& car, uint16 version = 2);

// A PASS node whose first word is given as it stands (below 0x8000: the weight).
pak_node_t pedestrian_node(char const* name, uint16 first_word, std::vector<pak_node_t> images = {});

#endif
