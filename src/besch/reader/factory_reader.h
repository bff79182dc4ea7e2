#ifndef BESCH_READER_FACTORY_READER_H
#define BESCH_READER_FACTORY_READER_H

#include "obj_reader.h"

class field_class_besch_t;

// The chance, in 1/10000, of at least one success in 256 tries of chance p
// (also in 1/10000), in 64-bit fixed point; 0 stays 0, 10000 and more give 10000.
uint16 convert_factory_probability(uint16 p);

// FACT: a factory kind; its tree goes to the factory builder.
class factory_reader_t : public obj_reader_t
{
public:
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	void register_obj(obj_besch_t*& slot) override;
	bool successfully_loaded() const override;
	obj_type get_type() const override { return obj_factory; }
	char const* get_type_name() const override { return "factory"; }
};

// FSMO: the smoke of a factory.
class factory_smoke_reader_t : public obj_reader_t
{
public:
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	obj_type get_type() const override { return obj_fsmoke; }
	char const* get_type_name() const override { return "factory smoke"; }
};

// FSUP: a good a factory needs.
class factory_supplier_reader_t : public obj_reader_t
{
public:
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	obj_type get_type() const override { return obj_fsupplier; }
	char const* get_type_name() const override { return "factory supplier"; }
};

// FPRO: a good a factory makes.
class factory_product_reader_t : public obj_reader_t
{
public:
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	obj_type get_type() const override { return obj_fproduct; }
	char const* get_type_name() const override { return "factory product"; }
};

// FFIE: a factory's field group. Version 1 holds one field class of its
// own, which takes over the group's children when the group is registered.
class factory_field_group_reader_t : public obj_reader_t
{
public:
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	void register_obj(obj_besch_t*& slot) override;
	obj_type get_type() const override { return obj_ffield; }
	char const* get_type_name() const override { return "factory field"; }

private:
	field_class_besch_t* incomplete_field_class = nullptr;  // of the version-1 group being read
};

// FFCL: one class of fields.
class factory_field_class_reader_t : public obj_reader_t
{
public:
	obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node) override;
	char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const override;
	obj_type get_type() const override { return obj_ffldclass; }
	char const* get_type_name() const override { return "factory field class"; }
};

#endif
