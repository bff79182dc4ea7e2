#ifndef BESCH_READER_OBJ_READER_H
#define BESCH_READER_OBJ_READER_H

#include <cstddef>

#include "../../koltypes.h"
#include "../../tpl/slist_tpl.h"
#include "../obj_besch.h"
#include "../obj_node_info.h"
#include "pak_cursor.h"

template<class K, class V> class inthashtable_tpl;
template<class V> class stringhashtable_tpl;
template<class K, class V> class ptrhashtable_tpl;
template<class T> class slist_tpl;

class loadingscreen_t;
class plainstring;

/**
 * Base of the pak node readers, one instance per node type, and the loading
 * of pak files, folders and list files.
 *
 * A file is read into memory and checked whole before anything of it is
 * built: every header, size and nesting level against the bytes left, and
 * every node's data by its reader's check_node. A damaged file is refused
 * with an error naming it and nothing of it is kept; loading goes on with the
 * next file. Then the tree is built in pre-order, each node registered after
 * its children.
 */
class obj_reader_t
{
public:
	static constexpr uint32 max_file_version = 1003;
	static constexpr int max_depth = 32;               // deepest nesting accepted below the top node

	obj_reader_t() {}
	virtual ~obj_reader_t() {}

	obj_reader_t(obj_reader_t const&) = delete;
	obj_reader_t& operator=(obj_reader_t const&) = delete;

	// Builds the node's descriptor from its data (the cursor covers exactly
	// node.size bytes). The loader gives it its child array afterwards. Null
	// refuses the node: its parent sees a null child, its subtree is skipped.
	// The default keeps the data unchanged behind the base record ("raw").
	virtual obj_besch_t* read_node(pak_cursor_t& data, obj_node_header_t const& node);

	// Called with the slot holding the finished descriptor, its children
	// complete; may keep, replace, free or clear it. The default leaves it in
	// its parent.
	virtual void register_obj(obj_besch_t*& slot) { (void)slot; }

	// Whether the owner of this type is complete once all files are read.
	virtual bool successfully_loaded() const { return true; }

	virtual obj_type get_type() const = 0;
	virtual char const* get_type_name() const = 0;

	// Looks at a node's data before anything of its file is built; a text
	// (the reason) refuses the whole file. The default accepts everything.
	virtual char const* check_node(pak_cursor_t data, obj_node_header_t const& node) const;

	// A folder (path ending in '/') of ".pak" files in name order, or a list
	// file of folders and files; a path without extension gets ".dat".
	// False when a list file cannot be opened or a folder holds no ".pak" file.
	static bool load(char const* path, char const* message);

	// The skin folders: "skin/" of the program folder, then of the user
	// folder when that differs; the working folder is the program folder
	// afterwards. Always true: skins are optional there.
	static bool load_skins();

	// One pak file; false when it could not be read or was refused.
	static bool read_file(char const* name);

	// The bytes of one pak file already in memory; name is for messages.
	static bool read_buffer(void const* bytes, size_t size, char const* name);

	// Enters a reader under its type, replacing an earlier one.
	static void register_reader(obj_reader_t* reader);
	static void unregister_reader(obj_reader_t* reader);  // when it is still the one of its type
	static obj_reader_t* get_reader(uint32 type);

	// Resolves the cross-references, then asks every reader whether its
	// descriptors are complete. False means the object data cannot be used.
	static bool laden_abschliessen();

	// Frees a node's child array and the node, not its children.
	static void delete_node(obj_besch_t* node);

	// Frees a descriptor that no owner keeps, with the texts and picture
	// lists below it, but never a picture (the renderer refers to registered
	// ones) nor any other node (an owner may keep it), and nothing at all
	// when a reference waits for resolution in a child array that it would
	// free.
	static void delete_unkept_tree(obj_besch_t* node);

	// Frees a descriptor that a registry replaced: as delete_unkept_tree,
	// and also the cursor skins below it, which only its tool showed. One
	// whose references still wait is freed once they are resolved.
	static void delete_replaced(obj_besch_t* node);

	// A reference target that nothing else owns: freed when the references
	// are resolved and none of them leads to it.
	static void free_unless_referenced(obj_besch_t* node);

	// Reference targets: the descriptor read last for a type and name wins.
	static void add_xref_target(uint32 type, char const* name, obj_besch_t* besch);

	// Queues a slot holding an XREF node for resolution.
	static void queue_xref(uint32 type, char const* name, obj_besch_t** slot, bool fatal);

	// Patches every queued slot with its target and frees the XREF nodes.
	// False when a fatal reference found no target (each is logged); its
	// slot is left null.
	static bool resolve_xrefs();

	// The progress step of a folder of n files: the bar is redrawn when
	// (file counter AND mask) is 0.
	static uint32 progress_mask(uint32 n);

protected:
	// Gives a descriptor its child array; the loader calls it after read_node.
	static void attach_children(obj_besch_t* besch, obj_node_header_t const& node);

	// The child takes over the parent's child array (queued references in it
	// stay valid) and becomes the parent's only child.
	static void push_down_children(obj_besch_t* parent, obj_besch_t* child, obj_type child_type);

private:
	typedef stringhashtable_tpl<obj_besch_t*> name_table_t;
	typedef stringhashtable_tpl<slist_tpl<obj_besch_t**>*> slot_table_t;

	static void read_nodes(pak_cursor_t& file, obj_besch_t*& slot, int depth, uint32 version, uint32 parent_type,
	                       char const* name);
	static void skip_nodes(pak_cursor_t& file, uint32 version);
	static void clear_xref_tables();

	// Before a folder's files: the big logo (when the display is open and it
	// is missing; before the loading screen opens, so that it shows) and the
	// "Outside" ground, whose width is the tile width and whose copyright is
	// the loading screen's info line.
	static void read_big_logo(char const* folder);
	static void read_outside(char const* folder, loadingscreen_t& screen, plainstring& info);

	static inthashtable_tpl<uint32, obj_reader_t*>* readers;
	static inthashtable_tpl<uint32, name_table_t*> known_objects;
	static inthashtable_tpl<uint32, slot_table_t*> pending_xrefs;
	static ptrhashtable_tpl<obj_besch_t**, int> fatal_xrefs;
	static slist_tpl<obj_besch_t*> replaced_later;     // replaced while a reference in them waited
	static slist_tpl<obj_besch_t*> unless_referenced;  // see free_unless_referenced
};

#endif
