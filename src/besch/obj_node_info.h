#ifndef BESCH_OBJ_NODE_INFO_H
#define BESCH_OBJ_NODE_INFO_H

#include "../koltypes.h"

// The four letters of a node type as a little-endian number: the first
// letter is the lowest byte, as the letters stand in the file.
constexpr uint32 make_obj_type(char a, char b, char c, char d)
{
	return (uint32)(uint8)a | (uint32)(uint8)b << 8 | (uint32)(uint8)c << 16 | (uint32)(uint8)d << 24;
}

// The node types of pak files, one reader each.
enum obj_type : uint32 {
	obj_bridge        = make_obj_type('B', 'R', 'D', 'G'),
	obj_building      = make_obj_type('B', 'U', 'I', 'L'),
	obj_citycar       = make_obj_type('C', 'C', 'A', 'R'),
	obj_crossing      = make_obj_type('C', 'R', 'S', 'S'),
	obj_cursor        = make_obj_type('C', 'U', 'R', 'S'),
	obj_factory       = make_obj_type('F', 'A', 'C', 'T'),
	obj_ffldclass     = make_obj_type('F', 'F', 'C', 'L'),
	obj_ffield        = make_obj_type('F', 'F', 'I', 'E'),
	obj_field         = make_obj_type('F', 'I', 'E', 'L'),
	obj_fproduct      = make_obj_type('F', 'P', 'R', 'O'),
	obj_fsmoke        = make_obj_type('F', 'S', 'M', 'O'),
	obj_fsupplier     = make_obj_type('F', 'S', 'U', 'P'),
	obj_groundobj     = make_obj_type('G', 'O', 'B', 'J'),
	obj_good          = make_obj_type('G', 'O', 'O', 'D'),
	obj_ground        = make_obj_type('G', 'R', 'N', 'D'),
	obj_image         = make_obj_type('I', 'M', 'G', 0),
	obj_imagelist     = make_obj_type('I', 'M', 'G', '1'),
	obj_imagelist2d   = make_obj_type('I', 'M', 'G', '2'),
	obj_menu          = make_obj_type('M', 'E', 'N', 'U'),
	obj_misc          = make_obj_type('M', 'I', 'S', 'C'),
	obj_pedestrian    = make_obj_type('P', 'A', 'S', 'S'),
	obj_root          = make_obj_type('R', 'O', 'O', 'T'),
	obj_roadsign      = make_obj_type('S', 'I', 'G', 'N'),
	obj_smoke         = make_obj_type('S', 'M', 'O', 'K'),
	obj_sound         = make_obj_type('S', 'O', 'U', 'N'),
	obj_symbol        = make_obj_type('S', 'Y', 'M', 'B'),
	obj_text          = make_obj_type('T', 'E', 'X', 'T'),
	obj_tile          = make_obj_type('T', 'I', 'L', 'E'),
	obj_tree          = make_obj_type('T', 'R', 'E', 'E'),
	obj_tunnel        = make_obj_type('T', 'U', 'N', 'L'),
	obj_vehicle       = make_obj_type('V', 'H', 'C', 'L'),
	obj_way           = make_obj_type('W', 'A', 'Y', 0),
	obj_wayobj        = make_obj_type('W', 'Y', 'O', 'B'),
	obj_xref          = make_obj_type('X', 'R', 'E', 'F'),
};

// The letters of a type code in file order, for "%.4s" in log lines.
struct obj_type_letters_t
{
	char letters[5];

	explicit obj_type_letters_t(uint32 type)
	{
		for (int i = 0; i < 4; i++) {
			letters[i] = (char)(type >> (8 * i));
		}
		letters[4] = 0;
	}
	char const* get() const { return letters; }
};

// A node's header as the readers get it.
struct obj_node_header_t
{
	obj_type type;     // node type code
	uint16 children;   // number of child nodes after the data
	uint32 size;       // data bytes; the large size when one was given
};

#endif
