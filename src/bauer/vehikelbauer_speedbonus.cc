// The speed bonus: per way type class the reference speed over the years.

#include "vehikelbauer.h"

#include "../besch/vehikel_besch.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/tabfile.h"
#include "../dataobj/tabfileobj.h"
#include "../tpl/vector_tpl.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"

namespace {

// One point of a speed curve, dated in months: the year 1950 is stored as 23400, its January. The
// order of the two fields in rdwr is the order in the saved game.
struct bonus_record_t
{
	sint32 year_month = 0;
	sint32 speed = 0;
	bonus_record_t() = default;
	bonus_record_t(int year, int speed) : year_month(year * 12), speed(speed) {}
	void rdwr(loadsave_t* file)
	{
		file->rdwr_i32(year_month);
		file->rdwr_i32(speed);
	}
};

// A record holds year x 12 in signed 32 bits.
constexpr int max_year = 2147483647 / 12;

// Keys, defaults and both sets of tables share one index. The saved game stores the tables in this
// order without naming them, so reordering the classes would mix up the tables of existing games.
constexpr int class_count = 8;
char const* const class_keys[class_count] = { "road", "track", "water", "air", "monorail_track", "maglev_track",
	"tram_track", "narrowgauge_track" };
sint32 const class_defaults[class_count] = { 60, 80, 35, 350, 80, 200, 60, 60 };
vector_tpl<bonus_record_t> speedbonus[class_count];
vector_tpl<bonus_record_t> own_speedbonus[class_count];  // while a game's tables stand in for them
bool speedbonus_of_a_game = false;

// Air is picked by name; for the rest the mask keeps the result within 0 to 7. Way type 1 gives 0,
// 8 gives 7, and 0 also gives 7.
int class_of(waytype_t wt)
{
	return wt == air_wt ? 3 : ((int)wt - 1) & 7;
}

} // namespace


void vehikelbauer_t::take_game_speedbonus()
{
	// A second call does nothing; it would otherwise overwrite the saved tables with those of the
	// game.
	if (!speedbonus_of_a_game) {
		for (int k = 0; k < class_count; k++) {
			vector_tpl<bonus_record_t> copy(speedbonus[k]);
			swap(own_speedbonus[k], copy);
		}
		speedbonus_of_a_game = true;
	}
}


void vehikelbauer_t::restore_own_speedbonus()
{
	if (speedbonus_of_a_game) {
		for (int k = 0; k < class_count; k++) {
			// After the swap the second set holds the game's tables, which are then dropped.
			swap(speedbonus[k], own_speedbonus[k]);
			own_speedbonus[k].clear();
		}
		speedbonus_of_a_game = false;
	}
}


// If the file cannot be opened, the tables in use stay as they were.
bool vehikelbauer_t::speedbonus_init(char const* const pak_folder)
{
	speedbonus_of_a_game = false;  // the file's tables are the program's own from now on
	cbuffer_t path;
	path.printf("%sconfig/speedbonus.tab", pak_folder);
	tabfile_t file;
	if (!file.open(path.get_str())) {
		program_log->warning("vehikelbauer_t::speedbonus_init()", "Can't read speedbonus.tab");
		return false;
	}
	tabfileobj_t contents;
	file.read(contents);
	for (int k = 0; k < class_count; k++) {
		int* const values = contents.get_ints(class_keys[k]);
		// The first value is the number of integers that follow. An odd one loses its last value
		// and brings a warning: 1900,40,1950 keeps just the pair 1900,40.
		int count = values ? values[0] : 0;
		bool ill_formed = (count & 1) != 0;
		count &= ~1;
		speedbonus[k].clear();
		speedbonus[k].resize((uint32)(count / 2));
		for (int i = 0; i < count; i += 2) {
			int const year = values[i + 1];
			// Beyond 178956970 years the conversion to months would overflow 32 bits.
			if (year < -max_year || year > max_year) {
				ill_formed = true;  // no date: the pair is dropped
				continue;
			}
			speedbonus[k].append(bonus_record_t(year, values[i + 2]));
		}
		if (ill_formed) {
			program_log->warning("vehikelbauer_t::speedbonus_init()",
			                     "Ill formed line in speedbonus.tab\nFormat is year,speed[,year,speed]!");
		}
		delete[] values;
	}
	return true;
}


// Interpolates between the two records around the month. With 60 for 1950 (23400) and 100 for 1960
// (23520), month 23430 gives 60 + 30 * 40 / 120 = 70. Before the first record and after the last,
// the speed of that record holds.
sint32 vehikelbauer_t::get_speedbonus(sint32 const month, waytype_t const wt)
{
	int const k = class_of(wt);
	if (month == 0) {
		return class_defaults[k];
	}
	vector_tpl<bonus_record_t> const& records = speedbonus[k];
	if (records.get_count() > 0) {
		for (uint32 i = 0; i < records.get_count(); i++) {
			// The search stops at the first later record, so the one before it is not later than
			// the month and the divisor below is positive.
			if (records[i].year_month > month) {
				if (i == 0) {
					return records[0].speed;
				}
				bonus_record_t const& a = records[i - 1];
				bonus_record_t const& b = records[i];
				// a.year_month <= month < b.year_month: the result lies between
				// the two speeds; the product of the differences needs more
				// than 64 bits for far-apart records of any speeds.
				__int128 const part = (__int128)((sint64)month - a.year_month) * ((sint64)b.speed - a.speed);
				return (sint32)(part / ((sint64)b.year_month - a.year_month) + a.speed);
			}
		}
		return records[records.get_count() - 1].speed;
	}
	// Without records the reference is the average speed of the powered vehicles on sale in that
	// month, or the class default if there are none.
	sint64 sum = 0;
	sint32 count = 0;
	for (vehikel_besch_t const* const besch : get_vehicle_list(wt)) {
		if (besch->get_leistung() > 0 && !besch->is_future((uint16)month) && !besch->is_retired((uint16)month)) {
			sum += besch->get_geschw();
			count++;
		}
	}
	return count ? (sint32)(sum / count) : class_defaults[k];
}


void vehikelbauer_t::rdwr_speedbonus(loadsave_t* const file)
{
	for (int k = 0; k < class_count; k++) {
		uint32 count = speedbonus[k].get_count();
		file->rdwr_i32(count);
		if (file->is_loading()) {
			// Loading replaces the tables in use; the program's own survive only if
			// take_game_speedbonus ran before.
			speedbonus[k].clear();
			// A damaged count must not allocate without end; each record takes 8 bytes.
			for (uint32 i = 0; i < count && !file->is_error(); i++) {
				bonus_record_t record;
				record.rdwr(file);
				speedbonus[k].append(record);
			}
			continue;
		}
		for (bonus_record_t& record : speedbonus[k]) {
			record.rdwr(file);
		}
	}
}


// Empties just the tables in use, not the saved ones. Until new records arrive, get_speedbonus
// falls back on the vehicles.
void vehikelbauer_t::clear_speedbonus()
{
	for (auto& records : speedbonus) {
		records.clear();
	}
}
