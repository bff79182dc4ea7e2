#include "dynamic_string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../dataobj/network.h"
#include "../dataobj/nwc_scenario.h"
#include "../dataobj/scenario.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolworld.h"
#include "../platform/kolsys.h"
#include "../player/spieler.h"
#include "../tpl/plainstringhashtable_tpl.h"
#include "api/api_param.h"
#include "cached_string.h"
#include "script_vm.h"

namespace {

// The methods a call text may name, each with one player number.
char const* const permitted_methods[] = {
	"is_scenario_completed", "get_info_text", "get_goal_text", "get_rule_text",
	"get_result_text", "get_about_text", "get_short_description",
};

enum { NO_PLAYER = 15 };

// The cache owns its entries; they go with the program.
struct text_cache_t {
	plainstringhashtable_tpl<cached_string_t*> table;
	~text_cache_t() { clear(); }
	void clear()
	{
		while (!table.empty()) {
			delete table.remove_first();
		}
	}
};

text_cache_t& cache()
{
	static text_cache_t texts;
	return texts;
}

bool is_network_client()
{
	return umgebung_t::network_game && !network_is_server();
}

// The method's length in the call text when it is a permitted one, else 0.
size_t permitted_method_length(char const* call)
{
	char const* const open = strchr(call, '(');
	size_t const n = open ? size_t(open - call) : strlen(call);
	for (char const* const name : permitted_methods) {
		if (strlen(name) == n && strncmp(name, call, n) == 0) {
			return n;
		}
	}
	return 0;
}

// The number after the "(", when there is one.
bool parse_parameter(char const* call, sint32& number)
{
	char const* const open = strchr(call, '(');
	if (!open || open[1] == 0) {
		return false;
	}
	number = sint32(strtol(open + 1, nullptr, 10));
	return true;
}

} // namespace


dynamic_string::~dynamic_string()
{
	for (auto& entry : cache().table) {
		if (entry.value->listener == this) {
			entry.value->listener = nullptr;
		}
	}
}


void dynamic_string::set_text(char const* text)
{
	if (str != text) {
		str = text;
		changed = true;
	}
}


void dynamic_string::refresh(script_vm_t* script, spieler_t const* player, bool force)
{
	uint8 const nr = player ? player->get_player_nr() : uint8(NO_PLAYER);
	char call[64];
	snprintf(call, sizeof call, "%s(%d)", method, int(nr));
	// A client never runs a script, even one handed to it.
	if (script && !is_network_client()) {
		cached_string_t const* const fresh = force ? nullptr : get_cached_result(call, MAX_AGE_MS);
		if (fresh) {
			set_text(fresh->result);
			return;
		}
		plainstring result;
		script->call_function(method, result, nr);
		record_result(call, result);
		set_text(result);
		return;
	}
	if (is_network_client()) {
		// An empty text is the server's answer; no text is none yet.
		char const* const text = fetch_result(call, nullptr, this, force);
		set_text(text ? text : "Waiting for server response...");
		return;
	}
	set_text("");
}


char const* dynamic_string::fetch_result(char const* call, script_vm_t* script, dynamic_string* listener, bool force)
{
	if (!is_permitted_call(call)) {
		// Never cached: the cache holds only texts a scenario shows.
		static plainstring answer;
		answer = script && !is_network_client() ? run_method(call, script) : plainstring();
		return answer.c_str();
	}
	cached_string_t const* const fresh = get_cached_result(call, MAX_AGE_MS);
	if (!fresh || force) {
		if (script && !is_network_client()) {
			record_result(call, run_method(call, script));
		}
		else if (is_network_client()) {
			if (!fresh) {
				// Waits for the server; it counts as fresh, so at most one request
				// per text goes out in the cache's time unless one is forced.
				cached_string_t* const waiting =
					new cached_string_t(nullptr, sint32(dr_time()), listener, translator::get_language());
				delete cache().table.set(call, waiting);
			}
			// Forced, the fresh text stays shown until the server's answer
			// replaces it.
			network_send_to_server(new nwc_scenario_t(nwc_scenario_t::CALL_SCRIPT_ANSWER, call));
		}
	}
	cached_string_t const* const entry = cache().table.get(call);
	return entry ? entry->result.c_str() : nullptr;
}


void dynamic_string::record_result(char const* call, char const* result)
{
	if (!is_permitted_call(call)) {
		return;
	}
	cached_string_t* const entry = new cached_string_t(result, sint32(dr_time()), nullptr, translator::get_language());
	cached_string_t* const replaced = cache().table.set(call, entry);
	if (!replaced) {
		return;
	}
	entry->listener = replaced->listener;
	if (entry->listener) {
		entry->listener->set_text(result);
	}
	delete replaced;
}


cached_string_t const* dynamic_string::get_cached_result(char const* call, uint32 max_age)
{
	cached_string_t const* const entry = cache().table.get(call);
	// Unsigned, so the clock's wrap does not make an entry look fresh or old.
	if (!entry || dr_time() - uint32(entry->time) > max_age) {
		return nullptr;
	}
	// A text this copy computes is in the player's language: one made before
	// the player chose another is old. A client's texts come from the
	// server in the server's language, whatever the client chose.
	if (!is_network_client() && entry->language != translator::get_language()) {
		return nullptr;
	}
	return entry;
}


plainstring dynamic_string::run_method(char const* call, script_vm_t* script)
{
	size_t const n = permitted_method_length(call);
	if (n == 0) {
		return plainstring("Error: unknown method");
	}
	sint32 number = 0;
	if (!parse_parameter(call, number)) {
		return plainstring("");
	}
	char name[32];
	snprintf(name, sizeof name, "%.*s", int(n), call);
	if (strcmp(name, "is_scenario_completed") == 0) {
		scenario_t const* const scenario = script_api::welt ? script_api::welt->get_scenario() : nullptr;
		char text[16];
		snprintf(text, sizeof text, "%d", scenario ? int(scenario->player_completion(number)) : 0);
		return plainstring(text);
	}
	plainstring result("");
	if (script) {
		script->call_function(name, result, number);
	}
	return result;
}


bool dynamic_string::is_permitted_call(char const* call)
{
	size_t const n = call ? permitted_method_length(call) : 0;
	if (n == 0 || call[n] != '(') {
		return false;
	}
	// Exactly "(d)" or "(dd)" with a number from 0 to 15, nothing after it.
	char const* p = call + n + 1;
	int number = 0;
	int digits = 0;
	while (*p >= '0' && *p <= '9' && digits < 3) {
		number = number * 10 + (*p - '0');
		p++;
		digits++;
	}
	return digits > 0 && digits < 3 && number <= NO_PLAYER && p[0] == ')' && p[1] == 0;
}


uint32 dynamic_string::count_cached_results()
{
	return cache().table.get_count();
}


void dynamic_string::clear_cache()
{
	cache().clear();
}
