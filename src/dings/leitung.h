#ifndef DINGS_LEITUNG_H
#define DINGS_LEITUNG_H

#include "../dataobj/ribi.h"
#include "../koldings.h"

class fabrik_t;
class grund_t;
class powernet_t;
class skin_besch_t;
class weg_besch_t;

/**
 * A power line. Lines on neighbouring grounds link into groups, and every
 * line of a group shares one power net. Feeds and consumers are lines too.
 * A line has a net and links only once it is finished (laden_abschliessen).
 */
class leitung_t : public ding_t
{
public:
	static constexpr typ type_code = leitung;

	// The way builder's default power line (waytype 128); null until chosen.
	inline static weg_besch_t const* default_besch = nullptr;

	// A line with the default descriptor, without net or links.
	leitung_t(karte_t* welt, koord3d pos, spieler_t* sp);
	leitung_t(karte_t* welt, loadsave_t* file);
	// Splits the group where it stands and hands the maintenance back.
	~leitung_t() override;

	void entferne(spieler_t* sp) override;  // books half the price back
	char const* get_name() const override { return "Leitung"; }
	typ get_typ() const override { return leitung; }
	waytype_t get_waytype() const override { return powerline_wt; }
	void rotate90() override;
	uint16 get_bild() const override { return over_way ? IMG_NONE : bild; }
	uint16 get_after_bild() const override { return over_way ? bild : IMG_NONE; }
	void rdwr(loadsave_t* file) override;
	void laden_abschliessen() override;  // joins a net, links, books the maintenance
	void info(cbuffer_t& buf) const override;
	// The image from the links, the slope and the ways under the line.
	void calc_bild() override;

	powernet_t* get_net() const { return net; }
	// Keeps the nets' line counts; a net without lines is deleted.
	void set_net(powernet_t* n);
	ribi_t::ribi get_ribi() const { return ribi; }
	void add_ribi(ribi_t::ribi r) { ribi = (ribi_t::ribi)(ribi | r); }
	weg_besch_t const* get_besch() const { return besch; }
	void set_besch(weg_besch_t const* b) { besch = b; }
	void set_bild(uint16 b) { bild = b; }
	bool is_over_way() const { return over_way; }

	// Links with the neighbours of the same net and renews their images.
	void connect_neighbours();
	// The ground under the line was reshaped or its owner changed, so it may
	// link with lines it did not before: their nets join its net and the
	// links are drawn, as finishing the line would make them.
	void relink();
	// Takes the line off its ground to be put on another one, as a removal
	// takes it: its group splits where it stood and it leaves the net.
	// Put on its new ground, relink joins it up again.
	void take_off(grund_t* gr);

	// The directions a line may link in on a ground: the slope's axis on a
	// slope, none on a flat portal or bridge end, else all four.
	static ribi_t::ribi ground_ribi(grund_t const* gr);
	// The first factory on the four squares next to pos (north, south, east, west).
	static fabrik_t* find_neighbour_factory(karte_t const* welt, koord pos);

protected:
	// The line's own part of finishing.
	void finish_line();
	// A transformer's finishing: the line's, the maintenance, a net for
	// sure, the factory when none is known yet (told it is connected) and
	// image 0 of its skin. Answers the factory.
	fabrik_t* finish_transformer(fabrik_t* fab, skin_besch_t const* skin);
	// A transformer going: the factory is told and forgotten, the owner's
	// maintenance falls.
	void leave_transformer(fabrik_t*& fab);
	// Image b or b + 1 of a transformer's skin, b = 2 in snow when the skin has snow images.
	uint16 transformer_bild(skin_besch_t const* skin, bool on) const;
	// Stores a new image and marks the object dirty; nothing when unchanged.
	void change_bild(uint16 b);

	uint16 bild;
	bool over_way;

private:
	// The lines this one links with, in the order north, south, east, west.
	int find_neighbours(leitung_t* out[4]) const;
	// Off the ground: the group splits where the line stood.
	void leave_ground(grund_t* gr);
	// Every line of the group takes n.
	void flood_net(powernet_t* n);
	void attach_to_net();

	ribi_t::ribi ribi;
	powernet_t* net;
	uint32 saved_net_id;  // the number of the net when loaded, given to the net made for it
	weg_besch_t const* besch;
};

#endif
