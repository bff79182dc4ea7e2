#ifndef SCRIPT_DYNAMIC_STRING_H
#define SCRIPT_DYNAMIC_STRING_H

#include "../koltypes.h"
#include "../utils/plainstring.h"

class cached_string_t;
class script_vm_t;
class spieler_t;

/**
 * A text on screen that a scenario script computes, such as the goal text
 * of a player. Results are cached program-wide under their call text
 * ("get_goal_text(3)") and stay fresh for ten seconds, so a script is asked
 * at most once per text and player in that time. Only the seven text
 * methods with a player number (0 to 15) are ever cached or run, so the
 * cache holds at most 7 * 16 entries whatever a peer asks for.
 *
 * On a network client no script runs: texts come from the server.
 */
class dynamic_string
{
public:
	enum { MAX_AGE_MS = 10000 };

	explicit dynamic_string(char const* method) : method(method) {}
	~dynamic_string();

	dynamic_string(dynamic_string const&) = delete;
	dynamic_string& operator=(dynamic_string const&) = delete;

	operator char const*() const { return str.c_str(); }
	bool has_changed() const { return changed; }
	void clear_changed() { changed = false; }
	char const* get_method() const { return method; }

	// Brings the text up to date: from the cache or the script here, from
	// the server on a network client.
	void refresh(script_vm_t* script, spieler_t const* player, bool force);

	// Replaces the text, setting the changed flag when it differs.
	void set_text(char const* text);

	// The cached or freshly computed result of a call text; null when none.
	static char const* fetch_result(char const* call, script_vm_t* script, dynamic_string* listener, bool force);
	// Stores a result; a listener of the entry it replaces is told.
	static void record_result(char const* call, char const* result);
	// The entry of a call text stored at most max_age ms ago, or null.
	static cached_string_t const* get_cached_result(char const* call, uint32 max_age);
	// Runs a permitted method of a call text "name(number)".
	static plainstring run_method(char const* call, script_vm_t* script);

	// Whether a call text names a permitted method with a player number.
	static bool is_permitted_call(char const* call);
	static uint32 count_cached_results();
	static void clear_cache();

private:
	plainstring str;
	bool changed = false;
	char const* method;
};

#endif
