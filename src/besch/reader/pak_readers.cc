/*
 * Builds one reader object per pak node type and enters its address in the loader's table, from
 * which nodes are later dispatched by type. The work is done in two passes: first the objects are
 * constructed, then they are registered in the same sequence. The readers work together only
 * through that table and the slots the loader hands them, so nothing here connects one to another.
 */
#include "pak_readers.h"

#include "bridge_reader.h"
#include "building_reader.h"
#include "citycar_reader.h"
#include "crossing_reader.h"
#include "factory_reader.h"
#include "good_reader.h"
#include "ground_reader.h"
#include "groundobj_reader.h"
#include "image_reader.h"
#include "imagelist2d_reader.h"
#include "imagelist_reader.h"
#include "pedestrian_reader.h"
#include "roadsign_reader.h"
#include "root_reader.h"
#include "skin_reader.h"
#include "sound_reader.h"
#include "text_reader.h"
#include "tree_reader.h"
#include "tunnel_reader.h"
#include "vehicle_reader.h"
#include "way_obj_reader.h"
#include "way_reader.h"
#include "xref_reader.h"

void register_pak_readers()
{
	// Each reader joins this list with its descriptor, in this order:
	// TEXT, IMG, IMG1, IMG2, ROOT, XREF, SOUN, MENU, CURS, SYMB, MISC, GOOD,
	// GRND, GOBJ, WAY, WYOB, CRSS, BRDG, TUNL, SMOK, FIEL, BUIL, TILE, FACT,
	// FSUP, FPRO, FSMO, FFIE, FFCL, VHCL, SIGN, CCAR, PASS, TREE.
	static text_reader_t text_reader;
	// These are function-local statics because register_reader is given bare addresses: an
	// automatic object would be gone on return and leave the table pointing at dead storage. They
	// are constructed on the first call only. At program exit they are destroyed in reverse order,
	// the road-sign reader first and the text reader last.
	static image_reader_t image_reader;
	static imagelist_reader_t imagelist_reader;
	static imagelist2d_reader_t imagelist2d_reader;
	static root_reader_t root_reader;
	static xref_reader_t xref_reader;
	static sound_reader_t sound_reader;
	static menuskin_reader_t menuskin_reader;
	static cursorskin_reader_t cursorskin_reader;
	static symbolskin_reader_t symbolskin_reader;
	static miscimages_reader_t miscimages_reader;
	static good_reader_t good_reader;
	static ground_reader_t ground_reader;
	static smoke_reader_t smoke_reader;
	static fieldskin_reader_t fieldskin_reader;
	static vehicle_reader_t vehicle_reader;
	static citycar_reader_t citycar_reader;
	static pedestrian_reader_t pedestrian_reader;
	static tree_reader_t tree_reader;
	static groundobj_reader_t groundobj_reader;
	static way_reader_t way_reader;
	static building_reader_t building_reader;
	static tile_reader_t tile_reader;
	static factory_reader_t factory_reader;
	static factory_supplier_reader_t factory_supplier_reader;
	static factory_product_reader_t factory_product_reader;
	static factory_smoke_reader_t factory_smoke_reader;
	static factory_field_group_reader_t factory_field_group_reader;
	static factory_field_class_reader_t factory_field_class_reader;
	static way_obj_reader_t way_obj_reader;
	static crossing_reader_t crossing_reader;
	static bridge_reader_t bridge_reader;
	static tunnel_reader_t tunnel_reader;
	static roadsign_reader_t roadsign_reader;

	// A table entry is keyed by the reader's get_type(), so two classes returning the same type
	// would leave only the later one in use. A new node type needs both a static above and a call
	// here; the object alone is never consulted. A repeated call enters the same addresses again.
	obj_reader_t::register_reader(&text_reader);
	obj_reader_t::register_reader(&image_reader);
	obj_reader_t::register_reader(&imagelist_reader);
	obj_reader_t::register_reader(&imagelist2d_reader);
	obj_reader_t::register_reader(&root_reader);
	obj_reader_t::register_reader(&xref_reader);
	obj_reader_t::register_reader(&sound_reader);
	// The menu, cursor, symbol and misc readers share skin_reader_t's register_obj, which hands
	// their skins to the role tables.
	obj_reader_t::register_reader(&menuskin_reader);
	obj_reader_t::register_reader(&cursorskin_reader);
	obj_reader_t::register_reader(&symbolskin_reader);
	obj_reader_t::register_reader(&miscimages_reader);
	obj_reader_t::register_reader(&good_reader);
	obj_reader_t::register_reader(&ground_reader);
	// Smoke and field skins run through that same register_obj but take its other branch, as their
	// kind is "nothing": they become targets that other nodes refer to by name.
	obj_reader_t::register_reader(&smoke_reader);
	obj_reader_t::register_reader(&fieldskin_reader);
	obj_reader_t::register_reader(&vehicle_reader);
	obj_reader_t::register_reader(&citycar_reader);
	obj_reader_t::register_reader(&pedestrian_reader);
	obj_reader_t::register_reader(&tree_reader);
	obj_reader_t::register_reader(&groundobj_reader);
	obj_reader_t::register_reader(&way_reader);
	obj_reader_t::register_reader(&building_reader);
	obj_reader_t::register_reader(&tile_reader);
	obj_reader_t::register_reader(&factory_reader);
	obj_reader_t::register_reader(&factory_supplier_reader);
	obj_reader_t::register_reader(&factory_product_reader);
	obj_reader_t::register_reader(&factory_smoke_reader);
	obj_reader_t::register_reader(&factory_field_group_reader);
	obj_reader_t::register_reader(&factory_field_class_reader);
	obj_reader_t::register_reader(&way_obj_reader);
	obj_reader_t::register_reader(&crossing_reader);
	obj_reader_t::register_reader(&bridge_reader);
	obj_reader_t::register_reader(&tunnel_reader);
	obj_reader_t::register_reader(&roadsign_reader);
}
