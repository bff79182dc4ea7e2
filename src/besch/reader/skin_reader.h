#ifndef BESCH_READER_SKIN_READER_H
#define BESCH_READER_SKIN_READER_H

#include "../skinverwaltung.h"
#include "obj_reader.h"

/**
 * The six skin node types: raw nodes (a name, a copyright and a picture
 * list as children) that differ only in their code, name and kind. Kinds 1
 * to 4 go to the role tables of skinverwaltung_t; field and smoke skins
 * (kind 0) become reference targets.
 */
class skin_reader_t : public obj_reader_t
{
public:
	void register_obj(obj_besch_t*& slot) override;
	bool successfully_loaded() const override;

	virtual skinverwaltung_t::skintyp_t get_skintype() const = 0;
};

class menuskin_reader_t : public skin_reader_t
{
public:
	obj_type get_type() const override { return obj_menu; }
	char const* get_type_name() const override { return "menu"; }
	skinverwaltung_t::skintyp_t get_skintype() const override { return skinverwaltung_t::menu; }
};

class cursorskin_reader_t : public skin_reader_t
{
public:
	obj_type get_type() const override { return obj_cursor; }
	char const* get_type_name() const override { return "cursor"; }
	skinverwaltung_t::skintyp_t get_skintype() const override { return skinverwaltung_t::cursor; }
};

class symbolskin_reader_t : public skin_reader_t
{
public:
	obj_type get_type() const override { return obj_symbol; }
	char const* get_type_name() const override { return "symbol"; }
	skinverwaltung_t::skintyp_t get_skintype() const override { return skinverwaltung_t::symbol; }
};

class miscimages_reader_t : public skin_reader_t
{
public:
	obj_type get_type() const override { return obj_misc; }
	char const* get_type_name() const override { return "misc"; }
	skinverwaltung_t::skintyp_t get_skintype() const override { return skinverwaltung_t::misc; }
};

class fieldskin_reader_t : public skin_reader_t
{
public:
	obj_type get_type() const override { return obj_field; }
	char const* get_type_name() const override { return "field"; }
	skinverwaltung_t::skintyp_t get_skintype() const override { return skinverwaltung_t::nothing; }
};

class smoke_reader_t : public skin_reader_t
{
public:
	obj_type get_type() const override { return obj_smoke; }
	char const* get_type_name() const override { return "smoke"; }
	skinverwaltung_t::skintyp_t get_skintype() const override { return skinverwaltung_t::nothing; }
};

#endif
