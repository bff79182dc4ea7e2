#ifndef FUZZ_PAK_FUZZ_SUPPORT_H
#define FUZZ_PAK_FUZZ_SUPPORT_H

#include "bauer/brueckenbauer.h"
#include "bauer/fabrikbauer.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/warenbauer.h"
#include "bauer/wegbauer.h"
#include "besch/grund_besch.h"
#include "besch/pakset_info.h"
#include "besch/skinverwaltung.h"
#include "dataobj/crossing_logic.h"
#include "dings/baum.h"
#include "dings/groundobj.h"
#include "dings/roadsign.h"
#include "dings/wayobj.h"
#include "dings/wolke.h"
#include "vehicle/fussgaenger.h"
#include "vehicle/movingobj.h"
#include "vehicle/stadtauto.h"

// Forgets what the registries hold, so that each input starts afresh and no
// registered descriptor keeps pictures that the next input's start drops.
// The records themselves are left (they live until the program ends by design).
inline void forget_registries()
{
	pakset_info_t::clear();
	fussgaenger_t::clear();
	stadtauto_t::clear();
	baum_t::clear();
	groundobj_t::clear();
	movingobj_t::clear();
	wolke_t::clear();
	warenbauer_t::clear();
	vehikelbauer_t::clear();
	tunnelbauer_t::clear_besch();
	brueckenbauer_t::clear_besch();
	wegbauer_t::clear_besch();
	wayobj_t::clear_besch();
	roadsign_t::clear_besch();
	crossing_logic_t::clear_besch();
	// Last: a factory building may sit below any other record.
	fabrikbauer_t::clear_besch();
	hausbauer_t::clear_besch();
	grund_besch_t::clear_slots();
	skinverwaltung_t::clear_roles();
}

#endif
