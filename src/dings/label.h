#ifndef DINGS_LABEL_H
#define DINGS_LABEL_H

#include "../koldings.h"

/**
 * A player's marker on a square: a flag image and the text of the square's
 * surface ground, which the ground keeps and saves. The world's label list
 * holds the squares of all labels.
 */
class label_t : public ding_t
{
public:
	static constexpr typ type_code = label;

	// Joins the label list; sets the ground text (when given) and books the
	// land cost for the owner when the square has a surface ground.
	label_t(karte_t* welt, koord3d pos, spieler_t* sp, char const* text);
	label_t(karte_t* welt, loadsave_t* file);
	~label_t() override;  // leaves the list and clears the text, unless a stop's name

	typ get_typ() const override { return label; }
	uint16 get_bild() const override;  // the flag, when first on its ground
	void laden_abschliessen() override;
	void zeige_info() override;
};

#endif
