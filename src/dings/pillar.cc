/*
 * Places, draws, re-grounds and stores the pillars under a bridge span. A pillar keeps its height
 * as a negative y offset, so offset 0 marks the lowest one of a stack; both the hiding rule and
 * the refilling of a stack rest on that. When a ground is replaced, lift_off must collect the
 * pillars before the old ground is cleared, and set_down then gives them offsets that leave the
 * span where it was.
 */
#include "pillar.h"

#include <cstring>

#include "../bauer/brueckenbauer.h"
#include "../boden/grund.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/umgebung.h"
#include "../dataobj/xml_tag.h"
#include "../kolplan.h"
#include "../kolworld.h"
#include "../utils/log.h"
#include "bruecke.h"

pillar_t::pillar_t(karte_t* welt, koord3d pos, spieler_t* sp, bruecke_besch_t const* besch,
                   bruecke_besch_t::img_t dir, sint8 hoehe) :
	ding_t(welt, pos),
	besch(besch),
	dir((uint8)dir),
	asymmetric(besch->has_pillar_asymmetric()),
	bild(IMG_NONE)
{
	// The offset and the asymmetric flag must be set before calc_bild, which reads both.
	set_yoff((sint8)-hoehe);
	set_besitzer(sp);
	calc_bild();
}


pillar_t::pillar_t(karte_t* welt, loadsave_t* file) :
	ding_t(welt),
	besch(nullptr),
	dir(bruecke_besch_t::NS_Pillar),
	asymmetric(false),
	bild(IMG_NONE)
{
	rdwr(file);
}


void pillar_t::calc_bild()
{
	grund_t const* const gr = welt->lookup(get_pos());
	bool hidden = false;
	if (get_yoff() == 0 && asymmetric && gr) {
		// The slope below would cut through a pillar standing on the ground.
		sint8 const slope = gr->get_grund_hang();
		// Both bits of the mask must be set to hide the pillar: with mask 3, slope 7 hides it,
		// while slope 9 has only one of the bits and leaves it visible.
		uint8 const mask = dir == bruecke_besch_t::NS_Pillar ? 3 : 6;
		hidden = (slope & mask) == mask;
	}
	bool const snow = get_pos().z >= welt->get_snowline();
	bild = hidden || !besch ? IMG_NONE : besch->get_hintergrund((bruecke_besch_t::img_t)dir, snow);
}


void pillar_t::rotate90()
{
	ding_t::rotate90();
	dir = dir == bruecke_besch_t::NS_Pillar ? bruecke_besch_t::OW_Pillar : bruecke_besch_t::NS_Pillar;
}


void pillar_t::lift_off(grund_t* gr, slist_tpl<pillar_t*>& into)
{
	while (pillar_t* const p = gr->find<pillar_t>()) {
		gr->obj_remove(p);
		into.append(p);
	}
}


void pillar_t::set_down(slist_tpl<pillar_t*>& pillars, grund_t* gr)
{
	for (pillar_t* const p : pillars) {
		// The pillars still carry their old position and offset here. With a tile_height of 16 and
		// a ground risen by one level, offset -16 becomes 0, and the former lowest pillar comes to
		// -16 and is dropped.
		sint32 const risen = (sint32)gr->get_hoehe() - p->get_pos().z;
		sint32 const height = -(sint32)p->get_yoff() - risen * umgebung_t::tile_height;
		// Only the lowest pillar fills a gap below; otherwise each pillar of the stack would add
		// its own set.
		bool const was_lowest = p->get_yoff() == 0;
		// Below 0 the pillar would stand under the new ground; above 127 the height no longer fits
		// a sint8.
		if (height < 0 || height > 127) {
			p->set_flag(off_map);
			delete p;
			continue;
		}
		// A ground sunk below a stack's lowest pillar gets the pillars
		// between them, as the bridge builder puts them.
		for (sint32 below = was_lowest ? height - umgebung_t::tile_height : -1; below >= 0;
		     below -= umgebung_t::tile_height) {
			// Sunk by two levels of 16, the old lowest pillar stands at 32 and new ones go in at
			// 16 and 0.
			gr->obj_add(new pillar_t(p->welt, gr->get_pos(), p->get_besitzer(), p->besch, (bruecke_besch_t::img_t)p->dir,
			                         (sint8)below));
		}
		p->set_pos(gr->get_pos());
		p->set_yoff((sint8)-height);
		gr->obj_add(p);
		p->calc_bild();
	}
	pillars.clear();
}


void pillar_t::zeige_info()
{
	planquadrat_t const* const plan = welt->lookup(get_pos().get_2d());
	for (uint32 i = 0; plan && i < plan->get_boden_count(); i++) {
		grund_t const* const gr = plan->get_boden_bei(i);
		bruecke_t* const piece = gr->ist_bruecke() ? gr->find<bruecke_t>() : nullptr;
		// Comparing descriptors keeps a different bridge type over the same square from answering.
		if (piece && piece->get_besch() == besch) {
			piece->zeige_info();
		}
	}
}


void pillar_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "pillar_t");
	ding_t::rdwr(file);
	char name[256] = "";
	if (file->is_saving() && besch) {
		strncpy(name, besch->get_name(), sizeof(name) - 1);
	}
	file->rdwr_str(name, sizeof(name));
	file->rdwr_i8(dir);
	if (file->is_saving()) {
		return;
	}
	if (dir != bruecke_besch_t::NS_Pillar && dir != bruecke_besch_t::OW_Pillar) {
		dir = bruecke_besch_t::NS_Pillar;  // a damaged record: no other image is a pillar's
	}
	besch = brueckenbauer_t::get_besch(name);
	if (!besch) {
		// The first letter is left out so that "Rail" and "rail" both match. If nothing fits,
		// besch stays null and calc_bild shows no image.
		char const* const replacement = strstr(name, "ail") ? "ClassicRail" : strstr(name, "oad") ? "ClassicRoad" : nullptr;
		if (replacement) {
			besch = brueckenbauer_t::get_besch(replacement);
			program_log->warning("pillar_t::rdwr()", "Unknown bridge %s replaced by %s", name, replacement);
		}
	}
	asymmetric = besch && besch->has_pillar_asymmetric();
}
