#ifndef SUCHER_AI_BAUPLATZ_MIT_STRASSE_SUCHER_H
#define SUCHER_AI_BAUPLATZ_MIT_STRASSE_SUCHER_H

#include "platzsucher.h"

/**
 * A free site without a road on it but with one directly beside an edge
 * (diagonal neighbours do not count): a computer player's headquarters.
 */
class ai_bauplatz_mit_strasse_sucher_t : public bauplatz_sucher_t
{
public:
	using bauplatz_sucher_t::bauplatz_sucher_t;
	bool ist_platz_ok(koord pos, sint16 b, sint16 h, climate_bits cl) const override;

private:
	bool has_road(koord k) const;
};

#endif
