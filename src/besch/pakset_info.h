#ifndef BESCH_PAKSET_INFO_H
#define BESCH_PAKSET_INFO_H

#include "../tpl/stringhashtable_tpl.h"
#include "../utils/checksum.h"

/**
 * The checksums of the object-data set: one per descriptor name, entered when
 * the descriptor is registered, and the set's checksum combined from them in
 * name order, so it does not depend on the order in which files were read.
 */
class pakset_info_t
{
public:
	// Takes ownership of a filled checksum, finalises it and stores it under
	// the name (a descriptor's own text, not copied), replacing an earlier one.
	static void append(char const* name, checksum_t* chk);

	// Makes a descriptor's checksum (its calc_checksum) and enters it under its name.
	template<class B> static void append_besch(B const* besch)
	{
		checksum_t* const chk = new checksum_t();
		besch->calc_checksum(chk);
		append(besch->get_name(), chk);
	}

	// Combines the digests of all entries, in ascending name order.
	static void calculate_checksum();

	static void debug();  // logs every entry with its digest

	static checksum_t* get_checksum() { return &pakset_checksum; }
	static checksum_t* get_pakset_checksum() { return &pakset_checksum; }
	static stringhashtable_tpl<checksum_t*> const& get_info() { return info.table; }

	// Drops every entry (a new object-data set, or a test).
	static void clear();

private:
	struct entry_t
	{
		char const* name;
		checksum_t* chk;

		bool operator==(entry_t const& other) const { return name == other.name; }
	};

	// The name table, which owns its checksums and its keys: a descriptor
	// whose entry outlasts it (one of another kind took its name in its
	// registry) must not leave the key pointing into freed memory.
	struct owned_table_t
	{
		stringhashtable_tpl<checksum_t*> table;
		stringhashtable_tpl<char*> names;  // each key its own copy
		~owned_table_t();
		char const* key_for(char const* name);
		void clear();
	};

	static checksum_t pakset_checksum;
	static owned_table_t info;
};

#endif
