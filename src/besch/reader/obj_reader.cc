#include "obj_reader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "../../kolmem.h"
#include "../../tpl/inthashtable_tpl.h"
#include "../../tpl/ptrhashtable_tpl.h"
#include "../../tpl/slist_tpl.h"
#include "../../tpl/stringhashtable_tpl.h"
#include "../../utils/log.h"
#include "../../utils/plain_file.h"
#include "../../utils/searchfolder.h"
#include "../../kolgraph16.h"
#include "../../loadingscreen.h"
#include "../../kolgraph16_prims.h"
#include "../../utils/cbuffer.h"
#include "../grund_besch.h"
#include "../skinverwaltung.h"
#include "../xref_besch.h"

inthashtable_tpl<uint32, obj_reader_t*>* obj_reader_t::readers = nullptr;
inthashtable_tpl<uint32, obj_reader_t::name_table_t*> obj_reader_t::known_objects;
inthashtable_tpl<uint32, obj_reader_t::slot_table_t*> obj_reader_t::pending_xrefs;
ptrhashtable_tpl<obj_besch_t**, int> obj_reader_t::fatal_xrefs;
slist_tpl<obj_besch_t*> obj_reader_t::replaced_later;
slist_tpl<obj_besch_t*> obj_reader_t::unless_referenced;

namespace {

// Files above this are refused before any memory is asked for; every size
// field is 32 bits, and no object data comes near it.
constexpr size_t max_file_size = (size_t)1 << 31;

bool read_header(pak_cursor_t& file, uint32 version, obj_node_header_t& node)
{
	node.type = (obj_type)decode_uint32(file);
	node.children = decode_uint16(file);
	node.size = decode_uint16(file);
	if (version != 1001 && node.size == 0xFFFF) {
		node.size = decode_uint32(file);
	}
	return !file.is_overrun();
}

/**
 * The check of a whole file before anything of it is built. On failure it
 * holds the reason and the byte offset of the node concerned.
 */
class tree_check_t
{
public:
	tree_check_t(uint8 const* file_start, uint32 version) : start(file_start), version(version), offset(0)
	{
		reason[0] = 0;
	}

	// Below an unknown node only the structure counts: nothing there is read.
	bool check(pak_cursor_t& file, int depth, bool read = true);

	char const* get_reason() const { return reason; }
	size_t get_offset() const { return offset; }

private:
	bool fail(size_t at, char const* format, ...) KOL_PRINTF(3, 4);

	uint8 const* const start;
	uint32 const version;
	size_t offset;
	char reason[160];
};

bool tree_check_t::fail(size_t at, char const* format, ...)
{
	offset = at;
	va_list args;
	va_start(args, format);
	vsnprintf(reason, sizeof(reason), format, args);
	va_end(args);
	return false;
}

bool tree_check_t::check(pak_cursor_t& file, int depth, bool read)
{
	size_t const at = (size_t)(file.get_pos() - start);
	if (depth > obj_reader_t::max_depth) {
		return fail(at, "nodes nested deeper than %d", obj_reader_t::max_depth);
	}
	obj_node_header_t node;
	size_t const left = file.get_left();
	if (!read_header(file, version, node)) {
		return fail(at, "node header cut off (%zu bytes left)", left);
	}
	obj_type_letters_t const letters(node.type);
	if (node.size > file.get_left()) {
		return fail(at, "%.4s-node claims %u data bytes, only %zu are left", letters.get(), node.size, file.get_left());
	}
	pak_cursor_t const data = file.take(node.size);
	obj_reader_t const* const reader = read ? obj_reader_t::get_reader(node.type) : nullptr;
	if (reader) {
		if (char const* const why = reader->check_node(data, node)) {
			return fail(at, "%.4s-node %s", letters.get(), why);
		}
	}
	for (uint32 i = 0; i < node.children; i++) {
		if (!check(file, depth + 1, reader != nullptr)) {
			return false;
		}
	}
	return true;
}

// The whole file in memory; null (with the error logged) when it cannot be read.
uint8* read_whole_file(char const* name, size_t& size)
{
	FILE* const f = fopen_plain(name, "rb");
	if (!f) {
		program_log->error("obj_reader_t::read_file()", "reading '%s' failed!", name);
		return nullptr;
	}
	struct stat st;
	if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || (uint64)st.st_size > max_file_size) {
		program_log->error("obj_reader_t::read_file()", "reading '%s' failed!", name);
		fclose(f);
		return nullptr;
	}
	size = (size_t)st.st_size;
	uint8* const bytes = static_cast<uint8*>(xmalloc(size));
	bool const ok = fread(bytes, 1, size, f) == size;
	fclose(f);
	if (!ok) {
		program_log->error("obj_reader_t::read_file()", "reading '%s' failed!", name);
		xmalloc_free(bytes);
		return nullptr;
	}
	return bytes;
}

} // namespace

char const* obj_reader_t::check_node(pak_cursor_t, obj_node_header_t const&) const
{
	return nullptr;
}

obj_besch_t* obj_reader_t::read_node(pak_cursor_t& data, obj_node_header_t const& node)
{
	obj_besch_t* const besch = new(node.size) obj_besch_t();
	if (node.size) {
		program_log->warning("obj_reader_t::read_node()", "native called on type %.4s (size %i), will break on 64Bit if type!=ASCII",
		                     obj_type_letters_t(node.type).get(), (int)node.size);
		data.read(besch + 1, node.size);
	}
	return besch;
}

void obj_reader_t::attach_children(obj_besch_t* besch, obj_node_header_t const& node)
{
	besch->type_code = node.type;
	besch->child_count = node.children;
	besch->children = node.children ? new obj_besch_t*[node.children]() : nullptr;
}

void obj_reader_t::push_down_children(obj_besch_t* parent, obj_besch_t* child, obj_type child_type)
{
	child->type_code = child_type;
	child->children = parent->children;
	child->child_count = parent->child_count;
	parent->children = new obj_besch_t*[1]{ child };
	parent->child_count = 1;
}

void obj_reader_t::delete_node(obj_besch_t* node)
{
	if (!node) {
		return;
	}
	delete[] node->children;
	delete node;
}

namespace {

// Only texts and picture lists belong to their parent alone; any other node
// below may have been registered with an owner of its own.
bool freed_with_parent(obj_besch_t const* child)
{
	uint32 const type = child->get_node_type();
	return type == obj_text || type == obj_imagelist || type == obj_imagelist2d;
}

// Whether a queued reference lies in a child array that freeing the node
// would free. Only the arrays freed are searched: a resolved reference may
// make a kept node its own descendant, so the whole tree is no tree.
bool holds_reference(obj_besch_t const* node)
{
	if (node->get_node_type() == obj_xref) {
		return true;
	}
	for (uint32 i = 0; i < node->get_child_count(); i++) {
		obj_besch_t const* const child = node->get_child<obj_besch_t>(i);
		if (child && (child->get_node_type() == obj_xref || (freed_with_parent(child) && holds_reference(child)))) {
			return true;
		}
	}
	return false;
}

} // namespace

void obj_reader_t::delete_unkept_tree(obj_besch_t* node)
{
	if (!node || holds_reference(node)) {
		return;
	}
	for (uint32 i = 0; i < node->child_count; i++) {
		obj_besch_t* const child = node->children[i];
		if (child && freed_with_parent(child)) {
			delete_unkept_tree(child);
		}
	}
	delete_node(node);
}

void obj_reader_t::delete_replaced(obj_besch_t* node)
{
	if (!node) {
		return;
	}
	if (holds_reference(node)) {
		// Its slots are patched when the references are resolved: freed then.
		if (!replaced_later.is_contained(node)) {
			replaced_later.append(node);
		}
		return;
	}
	for (uint32 i = 0; i < node->child_count; i++) {
		obj_besch_t*& child = node->children[i];
		if (child && child->get_node_type() == obj_cursor && !holds_reference(child)) {
			delete_unkept_tree(child);
			child = nullptr;
		}
	}
	delete_unkept_tree(node);
}

void obj_reader_t::free_unless_referenced(obj_besch_t* node)
{
	if (node && !unless_referenced.is_contained(node)) {
		unless_referenced.append(node);
	}
}

void obj_reader_t::register_reader(obj_reader_t* reader)
{
	if (!readers) {
		readers = new inthashtable_tpl<uint32, obj_reader_t*>();
	}
	readers->set(reader->get_type(), reader);
}

void obj_reader_t::unregister_reader(obj_reader_t* reader)
{
	if (readers && readers->get(reader->get_type()) == reader) {
		readers->remove(reader->get_type());
	}
}

obj_reader_t* obj_reader_t::get_reader(uint32 type)
{
	return readers ? readers->get(type) : nullptr;
}

uint32 obj_reader_t::progress_mask(uint32 n)
{
	uint32 k = 0;
	while (k < 32 && ((uint64)1 << k) < n) {
		k++;
	}
	uint32 const s = k > 7 ? k - 7 : 0;
	return (uint32)(((uint64)2 << s) - 1);
}

bool obj_reader_t::read_file(char const* name)
{
	program_log->message("obj_reader_t::read_file()", "filename='%s'", name);
	size_t size = 0;
	uint8* const bytes = read_whole_file(name, size);
	if (!bytes) {
		return false;
	}
	bool const ok = read_buffer(bytes, size, name);
	xmalloc_free(bytes);
	return ok;
}

bool obj_reader_t::read_buffer(void const* bytes, size_t size, char const* name)
{
	char const* const who = "obj_reader_t::read_file()";
	uint8 const* const start = static_cast<uint8 const*>(bytes);
	uint8 const* const eof_mark = size ? static_cast<uint8 const*>(memchr(start, 0x1A, size)) : nullptr;
	if (!eof_mark) {
		program_log->error(who, "unexpected end of file after %d bytes while reading '%s'!", (int)size, name);
		return false;
	}
	pak_cursor_t file(start, size);
	file.skip((size_t)(eof_mark - start) + 1);
	uint32 const version = decode_uint32(file);
	if (file.is_overrun()) {
		program_log->error(who, "refusing '%s': it ends inside its file version", name);
		return false;
	}
	program_log->message(who, "read %d blocks, file version is %x", 1, version);
	if (version > max_file_version) {
		program_log->message(who, "file '%s' has version %u, but only up to %u is supported; skipped", name, version,
		                     max_file_version);
		return false;
	}

	pak_cursor_t checked = file;
	tree_check_t check(start, version);
	if (!check.check(checked, 0)) {
		program_log->error(who, "refusing '%s': %s (at byte %zu); nothing of it is used", name, check.get_reason(),
		                   check.get_offset());
		return false;
	}
	if (checked.get_left()) {
		program_log->warning(who, "'%s' has %zu bytes after its node tree; they are ignored", name, checked.get_left());
	}

	obj_besch_t* root = nullptr;
	read_nodes(file, root, 0, version, 0, name);
	// The top node was registered, or freed by its reader (ROOT); either way
	// the slot is not kept.
	return true;
}

void obj_reader_t::read_nodes(pak_cursor_t& file, obj_besch_t*& slot, int depth, uint32 version, uint32 parent_type,
                              char const* name)
{
	// The file passed its check, so headers and data are complete here.
	obj_node_header_t node;
	read_header(file, version, node);
	pak_cursor_t data = file.take(node.size);
	obj_type_letters_t const letters(node.type);

	obj_reader_t* const reader = get_reader(node.type);
	if (!reader) {
		program_log->warning("obj_reader_t::read_nodes()", "skipping unknown %.4s-node\n", letters.get());
		for (uint32 i = 0; i < node.children; i++) {
			skip_nodes(file, version);
		}
		slot = nullptr;
		return;
	}

	obj_besch_t* const besch = reader->read_node(data, node);
	if (!besch) {
		program_log->error("obj_reader_t::read_nodes()", "'%s': a %.4s-node could not be read and is left out", name,
		                   letters.get());
		for (uint32 i = 0; i < node.children; i++) {
			skip_nodes(file, version);
		}
		slot = nullptr;
		return;
	}
	attach_children(besch, node);
	slot = besch;
	for (uint32 i = 0; i < node.children; i++) {
		read_nodes(file, besch->children[i], depth + 1, version, node.type, name);
	}

	if (node.type == obj_xref && (depth == 0 || parent_type == obj_root)) {
		// Its slot lies in no array that outlives the file: the root frees
		// its own at once. Patching it later would write to freed memory.
		xref_besch_t const* const xref = static_cast<xref_besch_t const*>(besch);
		program_log->warning("obj_reader_t::read_nodes()", "'%s': the reference to '%.4s-%s' outside any descriptor is dropped",
		                     name, obj_type_letters_t(xref->get_type()).get(), xref->get_name());
		delete_node(besch);
		slot = nullptr;
		return;
	}
	// A cursor below a tool's descriptor is that tool's picture, not a skin.
	if (!(depth > 1 && node.type == obj_cursor)) {
		reader->register_obj(slot);
	}
	// A parent other than the root keeps what is left in its slot, so that
	// is owned even when no reference leads to it.
	if (slot && depth > 0 && parent_type != obj_root) {
		unless_referenced.remove(slot);
	}
}

void obj_reader_t::skip_nodes(pak_cursor_t& file, uint32 version)
{
	obj_node_header_t node;
	read_header(file, version, node);
	file.skip(node.size);
	for (uint32 i = 0; i < node.children; i++) {
		skip_nodes(file, version);
	}
}

void obj_reader_t::read_big_logo(char const* folder)
{
	if (is_display_init() && !skinverwaltung_t::optional_big_logo) {
		display_fillbox_wh(0, 0, display_get_width(), display_get_height(), 240, true);
		cbuffer_t logo;
		logo.printf("%ssymbol.BigLogo.pak", folder);
		read_file(logo.get_str());
		program_log->message("obj_reader_t::load()", "big logo %p", (void const*)skinverwaltung_t::optional_big_logo);
	}
}

void obj_reader_t::read_outside(char const* folder, loadingscreen_t& screen, plainstring& info)
{
	// The tile width must be known before anything is drawn or placed.
	if (grund_besch_t::ausserhalb) {
		return;
	}
	cbuffer_t outside;
	outside.printf("%sground.Outside.pak", folder);
	read_file(outside.get_str());
	if (grund_besch_t::ausserhalb) {
		// The set's copyright stands above the bar while it loads; a copy,
		// as the file is read again in its turn and replaces this descriptor.
		info = grund_besch_t::ausserhalb->get_copyright();
		screen.set_info(info.c_str());
	}
	else {
		program_log->warning("obj_reader_t::load()",
		                     "ground.Outside.pak not found, cannot guess tile size! (driving on left will not work!)");
	}
}

bool obj_reader_t::load(char const* path, char const* message)
{
	plainstring const completed_path = searchfolder_t::complete_path(path, "dat");
	char const* const completed = completed_path.c_str();
	size_t const length = strlen(completed);
	if (length && completed[length - 1] == '/') {
		searchfolder_t find;
		uint32 const count = (uint32)find.search(completed, "pak", false, true);
		uint32 const mask = progress_mask(count);
		// The logo first, so that the loading screen can show it.
		read_big_logo(completed);
		plainstring info;
		loadingscreen_t screen(message, count, true);
		read_outside(completed, screen, info);
		program_log->message("obj_reader_t::load()", "reading from '%s'", completed);
		uint32 done = 0;
		for (char const* const name : find) {
			read_file(name);
			if ((done++ & mask) == mask) {
				screen.set_progress(done);
			}
		}
		return count > 0;
	}

	FILE* const list = fopen_plain(completed, "r");
	if (!list) {
		return false;
	}
	char line[256];
	while (fgets(line, sizeof(line), list)) {
		if (line[0] == '#') {
			continue;
		}
		// Line ends and anything from 0x80 up (signed bytes below 32) go.
		size_t n = strlen(line);
		while (n > 0 && (signed char)line[n - 1] < 32) {
			line[--n] = 0;
		}
		if (n == 0) {
			continue;
		}
		searchfolder_t files;
		files.search(line, "pak", false, true);
		for (char const* const name : files) {
			read_file(name);
		}
	}
	fclose(list);
	return true;
}

bool obj_reader_t::laden_abschliessen()
{
	char const* const who = "obj_reader_t::laden_abschliessen()";
	if (!resolve_xrefs()) {
		program_log->error(who, "the object data has references that cannot be resolved");
		return false;
	}
	if (!readers) {
		return true;
	}
	for (auto const& entry : *readers) {
		obj_reader_t const* const reader = entry.value;
		program_log->message(who, "Checking %s objects...", reader->get_type_name());
		if (!reader->successfully_loaded()) {
			program_log->warning(who, "... failed!");
			program_log->error(who, "the %s objects of the object data are incomplete", reader->get_type_name());
			return false;
		}
	}
	return true;
}

void obj_reader_t::add_xref_target(uint32 type, char const* name, obj_besch_t* besch)
{
	name_table_t* objects = known_objects.get(type);
	if (!objects) {
		objects = new name_table_t();
		known_objects.put(type, objects);
	}
	// Removed first, so the key is the later descriptor's own name text.
	objects->remove(name);
	objects->put(name, besch);
}

void obj_reader_t::queue_xref(uint32 type, char const* name, obj_besch_t** slot, bool fatal)
{
	slot_table_t* names = pending_xrefs.get(type);
	if (!names) {
		names = new slot_table_t();
		pending_xrefs.put(type, names);
	}
	slist_tpl<obj_besch_t**>* slots = names->get(name);
	if (!slots) {
		slots = new slist_tpl<obj_besch_t**>();
		names->put(name, slots);
	}
	slots->insert(slot);
	if (fatal) {
		fatal_xrefs.set(slot, 1);
	}
}

bool obj_reader_t::resolve_xrefs()
{
	char const* const who = "obj_reader_t::resolve_xrefs";
	bool all_found = true;
	slist_tpl<obj_besch_t*> xref_nodes;
	ptrhashtable_tpl<obj_besch_t*, int> targets;
	for (auto const& per_type : pending_xrefs) {
		name_table_t const* const objects = known_objects.get(per_type.key);
		for (auto const& per_name : *per_type.value) {
			obj_besch_t* target = nullptr;
			if (per_name.key[0] && objects) {
				target = objects->get(per_name.key);
			}
			for (obj_besch_t** const slot : *per_name.value) {
				if (!target && fatal_xrefs.get(slot)) {
					program_log->error(who, "cannot resolve '%4.4s-%s'", obj_type_letters_t(per_type.key).get(), per_name.key);
					all_found = false;
				}
				if (*slot && (*slot)->get_node_type() == obj_xref) {
					xref_nodes.insert(*slot);
				}
				*slot = target;
				if (target) {
					targets.set(target, 1);
				}
			}
		}
	}
	// The pending keys are the names inside these nodes: empty the tables first.
	clear_xref_tables();
	for (obj_besch_t* const node : xref_nodes) {
		delete_node(node);
	}
	while (!unless_referenced.empty()) {
		obj_besch_t* const node = unless_referenced.remove_first();
		if (!targets.get(node)) {
			delete_unkept_tree(node);
		}
	}
	// Nothing waits in them any more.
	while (!replaced_later.empty()) {
		delete_replaced(replaced_later.remove_first());
	}
	return all_found;
}

void obj_reader_t::clear_xref_tables()
{
	for (auto const& per_type : known_objects) {
		delete per_type.value;
	}
	known_objects.clear();
	for (auto const& per_type : pending_xrefs) {
		for (auto const& per_name : *per_type.value) {
			delete per_name.value;
		}
		delete per_type.value;
	}
	pending_xrefs.clear();
	fatal_xrefs.clear();
}
