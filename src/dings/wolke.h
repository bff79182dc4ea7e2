#ifndef DINGS_WOLKE_H
#define DINGS_WOLKE_H

#include "../koldings.h"
#include "../kolworld.h"
#include "../tpl/vector_tpl.h"

class skin_besch_t;

/**
 * A smoke cloud of a factory or vehicle: it rises one pixel every 256 ms,
 * plays its skin's images and ends after 2.5 s of world time. Clouds are
 * stepped from the world's cloud list and never saved; a cloud read from an
 * old savegame is discarded at once. The class keeps the list of smoke skins.
 */
class wolke_t : public ding_no_info_t, public sync_steppable
{
public:
	static constexpr typ type_code = wolke;
	static constexpr uint16 life_ms = 2499;  // age_ms once the cloud has run out

	// A cloud yoff - 8 pixels up with the skin's first image; the creator
	// adds it to the ground and the world's cloud list.
	wolke_t(karte_t* welt, koord3d pos, sint8 xoff, sint8 yoff, skin_besch_t const* skin);
	wolke_t(karte_t* welt, loadsave_t* file);  // an old record, off the map
	~wolke_t() override;  // leaves the cloud list unless it ran out

	char const* get_name() const override { return "Wolke"; }
	typ get_typ() const override { return wolke; }
	void rotate90() override;
	uint16 get_bild() const override;
	void rdwr(loadsave_t* file) override;  // reading old records only

	// False once the cloud has run out; the world then deletes it.
	bool sync_step(long delta_t) override;

	uint16 get_age_ms() const { return age_ms; }
	sint8 get_base_yoff() const { return base_yoff; }

	// Replaces a listed skin of the same name, else appends it unless it is
	// listed already. Always true.
	static bool register_besch(skin_besch_t const* besch);

	static vector_tpl<skin_besch_t const*> const& get_smoke_skins() { return all_clouds; }

	// Forgets every skin (nothing is freed), for a new object-data set or a test.
	static void clear() { all_clouds.clear(); }

private:
	// A cloud born at the top of the offsets stays there instead of
	// wrapping round to below its square.
	sint8 risen_yoff() const
	{
		sint32 const risen = base_yoff - ((age_ms * 16) >> 12);
		return (sint8)(risen < -128 ? -128 : risen);
	}

	static vector_tpl<skin_besch_t const*> all_clouds;

	uint16 age_ms;
	sint8 base_yoff;
	uint8 smoke_index;
};

#endif
