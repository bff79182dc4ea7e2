#ifndef PLAYER_AI_H
#define PLAYER_AI_H

#include "spieler.h"

/**
 * What both computer players share: the transport kinds they may build and
 * their construction speed. They act on the world only as a player would.
 */
class ai_t : public spieler_t
{
public:
	ai_t(karte_t* welt, uint8 nr);
	~ai_t() override = default;

	// After the player's record: the speed and the transport kinds.
	void rdwr(loadsave_t* file) override;
	void tell_tool_result(werkzeug_t* tool, koord3d pos, char const* result, bool local) override;

	virtual void set_road_transport(bool yesno) { road_transport = yesno; }
	virtual void set_rail_transport(bool yesno) { rail_transport = yesno; }
	virtual void set_ship_transport(bool yesno) { ship_transport = yesno; }
	virtual void set_air_transport(bool yesno) { air_transport = yesno; }
	virtual void set_construction_speed(int speed) { construction_speed = speed; }

	bool has_road_transport() const { return road_transport; }
	bool has_rail_transport() const { return rail_transport; }
	bool has_ship_transport() const { return ship_transport; }
	bool has_air_transport() const { return air_transport; }
	sint32 get_construction_speed() const { return construction_speed; }

protected:
	bool road_transport = false;
	bool rail_transport = false;
	bool ship_transport = false;
	bool air_transport = false;
	sint32 construction_speed = 8000;
};

#endif
