// The growth rules of the cities: the rules file, the savegame block and
// the matching of a rule's pattern around a square.
#include "kolcity.h"

#include <string.h>

#include "boden/grund.h"
#include "dataobj/hang.h"
#include "dataobj/loadsave.h"
#include "dataobj/tabfile.h"
#include "dataobj/tabfileobj.h"
#include "dataobj/umgebung.h"
#include "koltools.h"
#include "kolworld.h"
#include "utils/cbuffer.h"
#include "utils/log.h"

// Keeps the rule set shared by all cities: reading it from cityrules.tab, carrying it through a
// savegame, and testing its patterns on the map. A pattern text becomes a list of conditions in a
// 7 x 7 frame, and the test functions turn that frame in quarter steps around a candidate square
// and pass the result to the best-site collectors. city_rules is the set in force. own_city_rules
// holds a second copy while a game's rules replace the program's, and the flag tells whether that
// copy is in use. take_game_rules() must therefore run before a savegame is read into city_rules.
city_rules_t stadt_t::city_rules;
city_rules_t stadt_t::own_city_rules;
bool stadt_t::city_rules_of_a_game = false;

namespace {

char const* const accepted_flags = "SsnHhTtUu";

// Parses the pattern text of rule number i into rule; false, the rule left
// empty, when its size is even, below 3, beyond 7 or the text too short.
bool parse_pattern(char const* text, int number, char const* kind, rule_t& rule)
{
	// Leading blanks must go first, since the rows below are addressed from text[0].
	while (*text == ' ' || *text == '\t') {
		text++;
	}
	// The length of the first row gives the size of the whole pattern.
	size_t n = 0;
	while (text[n] != 0 && text[n] != ' ' && text[n] != '\t') {
		n++;
	}
	// n rows of n characters with one separator between rows need (n + 1) * n - 1 characters, so
	// 11 for n = 3. The check keeps the indexing below inside the text.
	if (n > 7 || n < 3 || (n & 1) == 0 || strlen(text) < (n + 1) * n - 1) {
		program_log->error("stadt_t::cityrules_init()", "%s rule %d has bad format!", kind, number);
		return false;
	}
	// Centres a smaller pattern in the frame: n = 3 gives o = 2, so its cells land on 2 to 4 and
	// its middle on (3,3).
	uint8 const o = (uint8)((7 - n) / 2);
	for (uint8 y = 0; y < n; y++) {
		for (uint8 x = 0; x < n; x++) {
			// The row stride is n + 1 because of the separator, whose own character is not
			// checked. With n = 3 the second row starts at text[4].
			char const flag = text[(n + 1) * y + x];
			uint8 const fx = (uint8)(o + x), fy = (uint8)(o + y);
			bool const centre = fx == 3 && fy == 3;
			// The centre is the candidate square itself and never becomes a condition. A '.' is
			// dropped silently, other unknown characters with a warning.
			if (centre || flag == 0 || strchr(accepted_flags, flag) == nullptr) {
				if (!centre && flag != '.') {
					program_log->warning("stadt_t::cityrules_init()", "%s rule %d entry (%d,%d) is '%c' and will be ignored",
					                     kind, number, fx, fy, flag);
				}
				continue;
			}
			rule.entries.append(rule_entry_t(fx, fy, flag));
		}
	}
	return true;
}

// Rule numbers 1, 2, ... while the key has a value.
int count_rules(tabfileobj_t const& contents, char const* prefix)
{
	int count = 0;
	char key[64];
	for (;;) {
		snprintf(key, sizeof(key), "%s_%d", prefix, count + 1);
		if (contents.get(key)[0] == 0) {
			return count;
		}
		count++;
	}
}

// Replaces the list by the rules of the file. A rule that fails to parse is left out while the
// later ones are still read, so a list index need not equal the rule number minus one.
void read_rules(tabfileobj_t const& contents, char const* prefix, vector_tpl<rule_t*>& rules)
{
	clear_ptr_vector(rules);
	int const count = count_rules(contents, prefix);
	char key[64];
	for (int i = 1; i <= count; i++) {
		rule_t* const rule = new rule_t();
		snprintf(key, sizeof(key), "%s_%d.chance", prefix, i);
		rule->chance = (sint16)contents.get_int(key, 0);
		snprintf(key, sizeof(key), "%s_%d", prefix, i);
		if (!parse_pattern(contents.get_string(key, ""), i, prefix, *rule)) {
			delete rule;  // a bad rule must not match everywhere
			continue;
		}
		rules.append(rule);
	}
}

// Tests one condition on one square. For s, h and t the capital letter is the negated form, but
// for u it is the other way round: 'U' asks for a slope that passes ist_wegbar() and 'u' for one
// that does not.
bool fulfils(grund_t const* gr, char flag)
{
	switch (flag) {
		case 's': return gr->hat_weg(road_wt);
		case 'S': return !gr->hat_weg(road_wt);
		// Only the first object counts, and it may be null. A foundation whose first object is no
		// building fulfils neither 'h' nor 'H'.
		case 'h': {
			ding_t const* const d = gr->first_obj();
			return gr->get_typ() == grund_t::fundament && d && d->get_typ() == ding_t::gebaeude;
		}
		case 'H': return gr->get_typ() != grund_t::fundament;
		case 'n': return gr->ist_natur() && gr->kann_alle_obj_entfernen(nullptr) == nullptr;
		case 'U': return hang_t::ist_wegbar(gr->get_grund_hang());
		case 'u': return !hang_t::ist_wegbar(gr->get_grund_hang());
		case 't': return gr->is_halt();
		case 'T': return !gr->is_halt();
		// Flags from a savegame are not compared with the accepted letters, so an unknown one can
		// arrive here and counts as fulfilled.
		default: return true;
	}
}

}  // namespace


void rule_entry_t::rdwr(loadsave_t* file)
{
	file->rdwr_i8(x);
	file->rdwr_i8(y);
	// The flag passes through a uint8 so that the same call serves both loading and saving.
	uint8 f = (uint8)flag;
	file->rdwr_i8(f);
	flag = (char)f;
}


void rule_t::rdwr(loadsave_t* file)
{
	file->rdwr_i16(chance);
	if (file->is_loading()) {
		// Emptied before the count is taken, so that loaded conditions do not join the old ones.
		entries.clear();
	}
	uint32 count = entries.get_count();
	file->rdwr_i32(count);
	// A pattern has at most 48 conditions; more is a damaged record.
	if (count > 49) {
		file->set_error("rule_t::rdwr()", "a rule with %u conditions", count);
		return;
	}
	for (uint32 i = 0; i < count; i++) {
		if (file->is_loading()) {
			// A placeholder, so that entries[i] exists when the next call reads into it.
			entries.append(rule_entry_t(0, 0, '.'));
		}
		entries[i].rdwr(file);
		// Coordinates of 0 to 6 keep 6 - x and 6 - y in rule_matches() within the frame as well.
		if (entries[i].x > 6 || entries[i].y > 6) {
			file->set_error("rule_t::rdwr()", "a rule condition outside its frame");
			return;
		}
	}
}


// The lists own their rules, so pointers taken from a list are dangling after this call.
void clear_ptr_vector(vector_tpl<rule_t*>& rules)
{
	for (rule_t* const rule : rules) {
		delete rule;
	}
	rules.clear();
}


void city_rules_t::clear()
{
	clear_ptr_vector(house_rules);
	clear_ptr_vector(road_rules);
}


void city_rules_t::copy_from(city_rules_t const& other)
{
	// Without this test clear() would delete the very rules that are about to be copied.
	if (&other == this) {
		return;
	}
	copy_values_from(other);
	clear();
	for (rule_t const* const r : other.house_rules) {
		// Each set deletes its own rules, so sharing the pointers would free them twice.
		house_rules.append(new rule_t(*r));
	}
	for (rule_t const* const r : other.road_rules) {
		road_rules.append(new rule_t(*r));
	}
}


void city_rules_t::reset_values()
{
	// A fresh object carries the defaults of the member initialisers. The rule lists stay as they
	// are.
	copy_values_from(city_rules_t());
}


void city_rules_t::copy_values_from(city_rules_t const& other)
{
	renovation_percentage = other.renovation_percentage;
	minimum_building_density = other.minimum_building_density;
	ind_start_score = other.ind_start_score;
	com_start_score = other.com_start_score;
	res_start_score = other.res_start_score;
	for (int i = 0; i < 3; i++) {
		ind_neighbour_score[i] = other.ind_neighbour_score[i];
		com_neighbour_score[i] = other.com_neighbour_score[i];
		res_neighbour_score[i] = other.res_neighbour_score[i];
	}
}


// Loading and saving share this one sequence, so the order of the calls is the savegame format.
void city_rules_t::rdwr(loadsave_t* file)
{
	file->rdwr_i32(renovation_percentage);
	file->rdwr_i32(minimum_building_density);
	file->rdwr_i16(ind_start_score);
	for (sint16& v : ind_neighbour_score) {
		file->rdwr_i16(v);
	}
	file->rdwr_i16(com_start_score);
	for (sint16& v : com_neighbour_score) {
		file->rdwr_i16(v);
	}
	file->rdwr_i16(res_start_score);
	for (sint16& v : res_neighbour_score) {
		file->rdwr_i16(v);
	}
	for (vector_tpl<rule_t*>* const list : { &house_rules, &road_rules }) {
		uint32 count = list->get_count();
		file->rdwr_i32(count);
		if (file->is_loading()) {
			clear_ptr_vector(*list);
			if (count > 65535) {
				file->set_error("stadt_t::rdwr_cityrules()", "%u growth rules", count);
				return;
			}
		}
		// Ends at the first error, keeping the rules read up to then.
		for (uint32 i = 0; i < count && !file->is_error(); i++) {
			if (file->is_loading()) {
				list->append(new rule_t(0));
			}
			(*list)[i]->rdwr(file);
		}
	}
}


void stadt_t::take_game_rules()
{
	// A second call before restore_own_rules() must do nothing, or the game's rules would
	// overwrite the saved ones.
	if (!city_rules_of_a_game) {
		own_city_rules.copy_from(city_rules);
		city_rules_of_a_game = true;
	}
}


void stadt_t::restore_own_rules()
{
	if (city_rules_of_a_game) {
		city_rules.copy_from(own_city_rules);
		own_city_rules.clear();
		city_rules_of_a_game = false;
	}
}


bool stadt_t::cityrules_init(char const* objfilename)
{
	char const* const who = "stadt_t::init()";
	// The file's rules are this program's own from now on.
	city_rules_of_a_game = false;
	own_city_rules.clear();
	tabfile_t cityconf;
	cbuffer_t user_file;
	user_file.printf("%scityrules.tab", umgebung_t::home_dir ? umgebung_t::home_dir : "");
	// The user's file in home_dir wins; the one below objfilename is tried only when that cannot
	// be opened.
	bool opened = umgebung_t::home_dir && cityconf.open(user_file.get_str());
	if (!opened) {
		cbuffer_t pak_file;
		pak_file.printf("%sconfig/cityrules.tab", objfilename ? objfilename : "");
		opened = cityconf.open(pak_file.get_str());
	}
	city_rules.reset_values();
	if (!opened) {
		// Cities still grow in citizens, but build nothing without rules.
		program_log->error(who, "Can't read cityrules.tab");
		city_rules.clear();
		return false;
	}
	tabfileobj_t contents;
	cityconf.read(contents);

	// The defaults here repeat those of the member initialisers, so a change belongs in both
	// places.
	city_rules.renovation_percentage = (uint32)contents.get_int("renovation_percentage", 25);
	// The value under the other spelling serves only as the default for the key in the next line,
	// which wins if both are present.
	int const old_density = contents.get_int("minimum_building_desity", 25);
	city_rules.minimum_building_density = (uint32)contents.get_int("minimum_building_density", old_density);
	city_rules.ind_start_score = (sint16)contents.get_int("ind_start_score", 0);
	city_rules.ind_neighbour_score[0] = (sint16)contents.get_int("ind_near_res", -8);
	city_rules.ind_neighbour_score[1] = (sint16)contents.get_int("ind_near_com", 0);
	city_rules.ind_neighbour_score[2] = (sint16)contents.get_int("ind_near_ind", 8);
	city_rules.com_start_score = (sint16)contents.get_int("com_start_score", -10);
	city_rules.com_neighbour_score[0] = (sint16)contents.get_int("com_near_res", 1);
	city_rules.com_neighbour_score[1] = (sint16)contents.get_int("com_near_com", 8);
	city_rules.com_neighbour_score[2] = (sint16)contents.get_int("com_near_ind", 1);
	city_rules.res_start_score = (sint16)contents.get_int("res_start_score", 0);
	city_rules.res_neighbour_score[0] = (sint16)contents.get_int("res_near_res", 8);
	city_rules.res_neighbour_score[1] = (sint16)contents.get_int("res_near_com", 0);
	city_rules.res_neighbour_score[2] = (sint16)contents.get_int("res_near_ind", -8);

	// These totals count keys, including patterns that read_rules() then rejects.
	program_log->message(who, "Read %d house building rules", count_rules(contents, "house"));
	program_log->message(who, "Read %d road building rules", count_rules(contents, "road"));
	read_rules(contents, "house", city_rules.house_rules);
	read_rules(contents, "road", city_rules.road_rules);
	return true;
}


void stadt_t::rdwr_cityrules(loadsave_t* file)
{
	city_rules.rdwr(file);
}


// Every condition must hold, so a rule without conditions matches anywhere. Example: a condition
// at (3,2), the square above the centre, tests offset (0,-1) unrotated, (-1,0) at 90, (0,1) at 180
// and (1,0) at 270.
bool stadt_t::rule_matches(koord const pos, rule_t const& rule, int const rotation) const
{
	for (rule_entry_t const& e : rule.entries) {
		sint16 x = e.x, y = e.y;
		switch (rotation) {
			case 90: x = e.y; y = (sint16)(6 - e.x); break;
			case 180: x = (sint16)(6 - e.x); y = (sint16)(6 - e.y); break;
			case 270: x = (sint16)(6 - e.y); y = e.x; break;
			default: break;
		}
		grund_t const* const gr = welt->lookup_kartenboden(pos + koord((sint16)(x - 3), (sint16)(y - 3)));
		// A square without ground, as beyond the map edge, fails the rule whatever its flag.
		if (!gr || !fulfils(gr, e.flag)) {
			return false;
		}
	}
	return true;
}


bool stadt_t::rule_matches_any_rotation(koord const pos, rule_t const& rule) const
{
	for (int const rotation : { 0, 90, 180, 270 }) {
		if (rule_matches(pos, rule, rotation)) {
			return true;
		}
	}
	return false;
}


void stadt_t::test_road_rule(koord const pos, uint32 const bound, rule_t const& rule)
{
	// The draw comes before the costly map lookups, and it takes one random number per call
	// whether or not the rule would match. With bound 8 about one call in eight goes on.
	if (random_number(bound) == 0) {
		best_road_site.check(pos, rule_matches_any_rotation(pos, rule) ? 1 : 0);
	}
}


void stadt_t::test_house_rule(koord const pos, uint32 const bound, rule_t const& rule)
{
	if (random_number(bound) == 0) {
		best_house_site.check(pos, rule_matches_any_rotation(pos, rule) ? 1 : 0);
	}
}
