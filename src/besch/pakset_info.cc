/*
 * Keeps one finalised checksum per descriptor name and combines them into the set's checksum. Each
 * append changes only the table, so calculate_checksum has to run after the last one for the
 * result to include it.
 */
#include "pakset_info.h"

#include <cstring>

#include "../tpl/vector_tpl.h"
#include "../utils/log.h"

checksum_t pakset_info_t::pakset_checksum;
pakset_info_t::owned_table_t pakset_info_t::info;

pakset_info_t::owned_table_t::~owned_table_t()
{
	clear();
}

char const* pakset_info_t::owned_table_t::key_for(char const* name)
{
	// A name entered again reuses its first copy, so a key already in the table stays valid.
	if (char* const copy = names.get(name)) {
		return copy;
	}
	size_t const length = strlen(name) + 1;
	char* const copy = new char[length];
	memcpy(copy, name, length);
	names.put(copy, copy);
	return copy;
}

void pakset_info_t::owned_table_t::clear()
{
	// The order matters: the table's keys point into the copies, and the copies are also the keys
	// of names. Both tables are therefore emptied before any copy is freed.
	for (auto const& entry : table) {
		delete entry.value;
	}
	table.clear();
	vector_tpl<char*> copies(names.get_count());
	for (auto const& entry : names) {
		copies.append(entry.value);
	}
	names.clear();
	for (char* const copy : copies) {
		delete[] copy;
	}
}

void pakset_info_t::append(char const* name, checksum_t* chk)
{
	chk->finalize();
	delete info.table.remove(name);
	info.table.put(info.key_for(name), chk);
}

void pakset_info_t::calculate_checksum()
{
	pakset_checksum.reset();
	vector_tpl<entry_t> entries(info.table.get_count());
	// Sorting by name makes the digest independent of the table's own iteration order.
	for (auto const& entry : info.table) {
		entries.insert_ordered(entry_t{ entry.key, entry.value },
		                       [](entry_t const& a, entry_t const& b) { return strcmp(a.name, b.name) < 0; });
	}
	for (entry_t const& entry : entries) {
		entry.chk->calc_checksum(&pakset_checksum);
	}
	pakset_checksum.finalize();
}

void pakset_info_t::debug()
{
	for (auto const& entry : info.table) {
		program_log->message("pakset_info_t::debug", "%.30s -> sha1 = %s", entry.key, entry.value->get_str(20));
	}
}

void pakset_info_t::clear()
{
	info.clear();
	pakset_checksum.reset();
}
