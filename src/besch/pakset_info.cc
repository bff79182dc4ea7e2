#include "pakset_info.h"

#include <cstring>

#include "../tpl/vector_tpl.h"
#include "../utils/log.h"

checksum_t pakset_info_t::pakset_checksum;
pakset_info_t::owned_table_t pakset_info_t::info;

pakset_info_t::owned_table_t::~owned_table_t()
{
	for (auto const& entry : table) {
		delete entry.value;
	}
}

void pakset_info_t::append(char const* name, checksum_t* chk)
{
	chk->finalize();
	// Removed first, so the key is the later descriptor's own name text.
	delete info.table.remove(name);
	info.table.put(name, chk);
}

void pakset_info_t::calculate_checksum()
{
	pakset_checksum.reset();
	vector_tpl<entry_t> entries(info.table.get_count());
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
	for (auto const& entry : info.table) {
		delete entry.value;
	}
	info.table.clear();
	pakset_checksum.reset();
}
