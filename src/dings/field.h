#ifndef DINGS_FIELD_H
#define DINGS_FIELD_H

#include "../koldings.h"

class fabrik_t;
class field_class_besch_t;

/**
 * A factory's field: shows the field class's images through the year, is
 * kept in its factory's list (which saves it) and leaves that list when it
 * is destroyed. A factory keeps at least its field group's minimum.
 */
class field_t : public ding_t
{
public:
	static constexpr typ type_code = field;

	field_t(karte_t* welt, koord3d pos, spieler_t* sp, field_class_besch_t const* besch, fabrik_t* fab);
	~field_t() override;

	void entferne(spieler_t* sp) override;
	char const* get_name() const override { return "Field"; }
	typ get_typ() const override { return field; }
	uint16 get_bild() const override;
	void zeige_info() override;
	char const* ist_entfernbar(spieler_t const* sp) override;

	fabrik_t* get_factory() const { return fab; }
	field_class_besch_t const* get_besch() const { return besch; }

private:
	fabrik_t* fab;                      // the owner, not owned
	field_class_besch_t const* besch;
};

#endif
