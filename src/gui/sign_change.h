#ifndef GUI_SIGN_CHANGE_H
#define GUI_SIGN_CHANGE_H

class roadsign_t;

// Asks the world to set field which (0 east-west, 1 north-south, 2 offset)
// of the sign to value for the active player, through the traffic light
// tool, so the change reaches every copy of a network game.
void send_sign_change(roadsign_t const* sign, int which, int value);

#endif
