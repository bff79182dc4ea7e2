#include "pak_readers.h"

#include "root_reader.h"
#include "text_reader.h"
#include "xref_reader.h"

void register_pak_readers()
{
	// Each reader joins this list with its descriptor, in this order:
	// TEXT, IMG, IMG1, IMG2, ROOT, XREF, SOUN, MENU, CURS, SYMB, MISC, GOOD,
	// GRND, GOBJ, WAY, WYOB, CRSS, BRDG, TUNL, SMOK, FIEL, BUIL, TILE, FACT,
	// FSUP, FPRO, FSMO, FFIE, FFCL, VHCL, SIGN, CCAR, PASS, TREE.
	static text_reader_t text_reader;
	static root_reader_t root_reader;
	static xref_reader_t xref_reader;

	obj_reader_t::register_reader(&text_reader);
	obj_reader_t::register_reader(&root_reader);
	obj_reader_t::register_reader(&xref_reader);
}
