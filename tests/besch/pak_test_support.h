#ifndef TESTS_BESCH_PAK_TEST_SUPPORT_H
#define TESTS_BESCH_PAK_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "besch/reader/obj_reader.h"
#include "pakwriter/pak_node.h"
#include "pakwriter/pak_writer.h"
#include "utils/log.h"

// The program log redirected to a file for one test, messages included.
class log_capture_t
{
public:
	log_capture_t();
	~log_capture_t();

	std::string text() const;  // everything logged so far
	bool contains(std::string const& part) const { return text().find(part) != std::string::npos; }

private:
	std::string path;
	log_t* log;
	log_t* saved_log;
	uint8 saved_level;
};

// A fresh folder for one test, removed with everything in it afterwards.
class temp_folder_t
{
public:
	temp_folder_t();
	~temp_folder_t();

	std::string const& get() const { return path; }   // ends in '/'
	std::string file(std::string const& name) const { return path + name; }

private:
	std::string path;
};

// A reader of its own type that keeps the raw data and records every
// descriptor it registers; it frees them, with their subtrees, at the end.
// Optionally it is a reference target under its type (by child 0's name).
class recording_reader_t : public obj_reader_t
{
public:
	explicit recording_reader_t(uint32 type, bool xref_target = false);
	~recording_reader_t() override;

	void register_obj(obj_besch_t*& slot) override;
	obj_type get_type() const override { return (obj_type)type; }
	char const* get_type_name() const override { return "recorded"; }

	std::vector<obj_besch_t*> registered;

	// Frees what this reader recorded, when no other recorded descriptor
	// refers to it, and starts afresh.
	void free_all();

	// Frees a descriptor and everything below it that no recording reader holds.
	static void free_tree(obj_besch_t* besch);

private:
	uint32 const type;
	bool const xref_target;
};

// Registers the node readers of the program and the given test readers for
// one test, and at its end resolves what is still queued and takes the test
// readers out again. Declare the test readers before the scope.
class reader_scope_t
{
public:
	explicit reader_scope_t(std::vector<obj_reader_t*> test_readers = {});
	~reader_scope_t();

private:
	std::vector<obj_reader_t*> test_readers;
};

// The least object data that passes the completion checks (the ground
// textures, the required skins and the special goods) loaded for one test;
// forgotten again afterwards with its pictures, which must be the last ones
// registered, and with every descriptor the registries kept meanwhile.
// Declare it inside a reader_scope_t.
class base_set_scope_t
{
public:
	explicit base_set_scope_t(int tile_width = 16);
	~base_set_scope_t();

	uint16 get_first_image() const { return first_image; }

private:
	uint16 first_image;
	sint16 saved_width;
	uint32 saved_water_ms;
};

// Reads a tree as a pak file from memory; false when it is refused.
bool read_tree(pak_node_t const& root, char const* name = "test.pak");

// The bytes of a raw descriptor's data (what follows the base record).
std::string raw_data(obj_besch_t const* besch, size_t size);

// Writes a tree as a pak file of the given version.
void write_pak(std::string const& path, pak_node_t const& root, uint32 version = 1003);

#endif
