#ifndef BODEN_BODEN_H
#define BODEN_BODEN_H

#include "grund.h"

/**
 * Plain land; also the base of tunnel grounds. Saved by a network server,
 * its trees follow the ground record in a compact form.
 */
class boden_t : public grund_t
{
public:
	boden_t(karte_t* welt, koord3d pos, sint8 slope);
	boden_t(karte_t* welt, loadsave_t* file, koord pos);  // reads the record and its tree entries
	// A record from 111001 on of land without text or ways, holding only
	// trees, each lying whole in the readable bytes at b: its length, else 0.
	static uint32 plain_record_length(uint8 const* b, uint32 readable);
	// Builds the ground of such a record as the reading constructor would.
	boden_t(karte_t* welt, koord pos, uint8 const* b, uint32 readable);

	void calc_bild_internal() override;
	char const* get_name() const override;
	typ get_typ() const override { return boden; }
	bool ist_natur() const override { return !hat_wege() && !is_halt(); }
	void rdwr(loadsave_t* file) override;

protected:
	// The loading constructor of tunnel grounds: nothing read here.
	boden_t(karte_t* welt, koord pos);

private:
	void rdwr_trees(loadsave_t* file);
};

#endif
