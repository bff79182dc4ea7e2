/*
 * Gives the pak tests their surroundings: a captured log, temporary folders, recording readers,
 * and scopes that load and undo global state. A tree built in memory is turned into bytes by the
 * pak writer and handed to the reader, which passes the finished descriptors to the registered
 * readers. Recording readers share one set of the descriptors they hold, so that each is freed by
 * its own reader and not through a parent or a reference. The scopes work by construction and
 * destruction, so the order in which a test declares them decides the order of clean-up.
 */
#include "pak_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

#include "besch/obj_besch_std_name.h"
#include "besch/grund_besch.h"
#include "besch/reader/image_reader.h"
#include "besch/reader/pak_readers.h"
#include "besch/skinverwaltung.h"
#include "boden/wasser.h"
#include "kolgraph16_images.h"
#include "pak_registry_support.h"
#include "pakwriter/pak_base_set.h"
#include "dataobj/umgebung.h"

namespace {

// Every descriptor recorded while some recording reader lives; the others
// below them belong to their parents alone.
std::set<obj_besch_t const*> recorded;
// When this count falls to 0 the shared set is emptied; until then other readers still need it to
// tell their own descriptors from foreign ones.
int live_readers = 0;

std::string unique_name(char const* stem)
{
	// The process id keeps test processes running side by side apart, the counter keeps names
	// within one process apart: process 4711 gets stem4711_0, then stem4711_1.
	static std::atomic<int> counter{0};
	return std::string(testing::TempDir()) + stem + std::to_string(getpid()) + "_" + std::to_string(counter++);
}

} // namespace

log_capture_t::log_capture_t() :
	path(unique_name("kol_pak_log_")), saved_log(program_log), saved_level(umgebung_t::debug_level)
{
	umgebung_t::debug_level = 3;
	log = new log_t(path.c_str(), true, false, false, nullptr);
	program_log = log;
}

log_capture_t::~log_capture_t()
{
	// The old log goes back before the captured one is deleted, so the global pointer does not
	// refer to a deleted log.
	program_log = saved_log;
	umgebung_t::debug_level = 0;  // closing writes a message; keep it out
	delete log;
	umgebung_t::debug_level = saved_level;
	std::remove(path.c_str());
}

std::string log_capture_t::text() const
{
	// Opened anew on every call, so a check also sees what was logged since the last one.
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

temp_folder_t::temp_folder_t() : path(unique_name("kol_pak_dir_") + "/")
{
	std::filesystem::create_directories(path);
}

temp_folder_t::~temp_folder_t()
{
	// The overload with an error code reports a failed removal without a filesystem exception,
	// which would end the program if it left a destructor.
	std::error_code ignored;
	std::filesystem::remove_all(path, ignored);
}

recording_reader_t::recording_reader_t(uint32 type_, bool xref_target_) : type(type_), xref_target(xref_target_)
{
	live_readers++;
}

recording_reader_t::~recording_reader_t()
{
	for (obj_besch_t* const besch : registered) {
		free_tree(besch);
	}
	if (--live_readers == 0) {
		recorded.clear();
	}
}

void recording_reader_t::free_all()
{
	for (obj_besch_t* const besch : registered) {
		free_tree(besch);
	}
	// Erased only after all trees are freed: a later tree may still point to a descriptor freed
	// earlier, and only its entry in the set keeps free_tree() from following that pointer.
	for (obj_besch_t* const besch : registered) {
		recorded.erase(besch);
	}
	registered.clear();
}

void recording_reader_t::register_obj(obj_besch_t*& slot)
{
	registered.push_back(slot);
	recorded.insert(slot);
	if (xref_target) {
		// The cast holds only for descriptors whose child 0 is a name, so a reader made as a
		// reference target needs nodes of that shape.
		obj_besch_std_name_t const* const named = static_cast<obj_besch_std_name_t const*>(slot);
		add_xref_target(type, named->get_name(), slot);
	}
}

// Children go before their parent, because the pointers to them are read from the parent. A null
// pointer is ignored.
void recording_reader_t::free_tree(obj_besch_t* besch)
{
	if (!besch) {
		return;
	}
	// Recorded children are freed by their own readers; resolved references
	// point to recorded descriptors too.
	for (uint32 i = 0; i < besch->get_child_count(); i++) {
		obj_besch_t const* const child = besch->get_child<obj_besch_t>(i);
		if (child && !recorded.count(child)) {
			free_tree(const_cast<obj_besch_t*>(child));
		}
	}
	delete_node(besch);
}

reader_scope_t::reader_scope_t(std::vector<obj_reader_t*> readers) : test_readers(std::move(readers))
{
	register_pak_readers();
	for (obj_reader_t* const reader : test_readers) {
		obj_reader_t::register_reader(reader);
	}
}

reader_scope_t::~reader_scope_t()
{
	obj_reader_t::resolve_xrefs();  // no queued slot may outlive its test
	for (obj_reader_t* const reader : test_readers) {
		obj_reader_t::unregister_reader(reader);
	}
	register_pak_readers();
}

std::string raw_data(obj_besch_t const* besch, size_t size)
{
	// The data begins right behind the base object, hence besch + 1. The size is not checked, so
	// the caller must not ask for more than the node holds.
	return std::string(reinterpret_cast<char const*>(besch + 1), size);
}

void write_pak(std::string const& path, pak_node_t const& root, uint32 version)
{
	pak_writer_t writer;
	writer.file_version = version;
	ASSERT_TRUE(writer.write(path, root)) << path;
}

bool read_tree(pak_node_t const& root, char const* name)
{
	pak_writer_t writer;
	std::vector<uint8> const bytes = writer.to_bytes(root);
	// No bytes from the writer count as a refusal too, so false does not always come from the
	// reader.
	return !bytes.empty() && obj_reader_t::read_buffer(bytes.data(), bytes.size(), name);
}

// The initialisers run before the body reads the tree, so first_image is the number the first new
// picture will get.
base_set_scope_t::base_set_scope_t(int tile_width) :
	first_image(anz_images), saved_width(base_tile_raster_width), saved_water_ms(umgebung_t::water_animation_ms)
{
	EXPECT_TRUE(read_tree(base_set_root(tile_width), "base.pak"));
}

base_set_scope_t::~base_set_scope_t()
{
	// Queued references are settled and the descriptors, ground images and roles let go before the
	// pictures from first_image upwards are freed. The water counters return to 0, not to a saved
	// value.
	obj_reader_t::resolve_xrefs();
	forget_registered_descriptors();
	grund_besch_t::free_ground_images();
	grund_besch_t::clear_slots();
	skinverwaltung_t::clear_roles();
	display_free_all_images_above(first_image);
	image_reader_t::drop_pictures_from(first_image);
	display_set_base_raster_width(saved_width);
	umgebung_t::water_animation_ms = saved_water_ms;
	wasser_t::stage_count = 0;
	wasser_t::max_depth_row = 0;
}
