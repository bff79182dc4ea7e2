#ifndef OLD_BLOCKMANAGER_H
#define OLD_BLOCKMANAGER_H

#include "dataobj/ribi.h"
#include "koldings.h"
#include "tpl/slist_tpl.h"

class karte_t;
class loadsave_t;

/**
 * Half of a signal pair of a savegame older than 89000, read from the old
 * block list; never drawn and never saved.
 */
class oldsignal_t : public ding_t
{
public:
	oldsignal_t(karte_t* welt, loadsave_t* file, typ type_code);

	typ get_typ() const override { return code; }
	uint16 get_bild() const override { return IMG_NONE; }
	void rdwr(loadsave_t* file) override;  // fatal when saving

	bool ist_blockiert() const { return blockend != 0; }  // a block end
	ribi_t::ribi get_dir() const { return dir; }

private:
	uint8 state;
	uint8 blockend;
	uint8 dir;
	typ code;
};

/**
 * The signal blocks of savegames older than 89000: read into old signals,
 * then turned into today's signals once the map is loaded.
 */
class old_blockmanager
{
public:
	// Reads the old block list (older savegames only); always clears the list first.
	static void rdwr(karte_t* welt, loadsave_t* file);
	// Places one signal per pair of old signals and reports what failed.
	static void laden_abschliessen(karte_t* welt);

	static slist_tpl<oldsignal_t*> const& get_signals() { return signale; }
	// Drops the signals read, as a refused load must.
	static void clear();

private:
	static void convert(karte_t* welt, oldsignal_t* s, int& failures);

	static slist_tpl<oldsignal_t*> signale;
};

#endif
