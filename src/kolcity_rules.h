#ifndef KOLCITY_RULES_H
#define KOLCITY_RULES_H

#include "koltypes.h"
#include "tpl/vector_tpl.h"

class loadsave_t;

// One condition of a growth rule: the square at (x, y) of the 7 x 7 frame
// around the candidate square (3, 3) must fulfil flag.
struct rule_entry_t
{
	uint8 x = 0;
	uint8 y = 0;
	char flag = '.';

	rule_entry_t() = default;
	rule_entry_t(uint8 x, uint8 y, char flag) : x(x), y(y), flag(flag) {}
	void rdwr(loadsave_t* file);
};

// A growth rule, tried with a chance of 1 in chance + 8; it matches when
// every condition holds in one of the four rotations.
struct rule_t
{
	sint16 chance = 0;
	vector_tpl<rule_entry_t> entries;

	explicit rule_t(uint32 n = 0) : entries(n) {}
	void rdwr(loadsave_t* file);
};

// The program-wide growth rules of all cities.
struct city_rules_t
{
	uint32 renovation_percentage = 25;
	uint32 minimum_building_density = 25;
	// Start scores and the scores per neighbour of type 0 residential, 1
	// commercial, 2 industrial.
	sint16 ind_start_score = 0;
	sint16 ind_neighbour_score[3] = { -8, 0, 8 };
	sint16 com_start_score = -10;
	sint16 com_neighbour_score[3] = { 1, 8, 1 };
	sint16 res_start_score = 0;
	sint16 res_neighbour_score[3] = { 8, 0, -8 };
	vector_tpl<rule_t*> house_rules;
	vector_tpl<rule_t*> road_rules;

	city_rules_t() = default;
	~city_rules_t() { clear(); }
	city_rules_t(city_rules_t const&) = delete;
	city_rules_t& operator=(city_rules_t const&) = delete;

	void clear();          // no rules
	void reset_values();   // the default scores and percentages
	void copy_from(city_rules_t const& other);  // values and rules, each rule a copy
	void rdwr(loadsave_t* file);

private:
	void copy_values_from(city_rules_t const& other);  // the scores and percentages
};

// Frees every rule of the list and empties it.
void clear_ptr_vector(vector_tpl<rule_t*>& rules);

#endif
