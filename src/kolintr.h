#ifndef KOLINTR_H
#define KOLINTR_H

#include "koltypes.h"

class karte_t;
class karte_ansicht_t;

/**
 * The interrupt check: long operations call it often, and when a frame is
 * due it runs a synchronous step with the picture from inside them. The
 * frame time is kept in 1/16 ms.
 */

void interrupt_init(karte_t* welt, karte_ansicht_t* view);  // also enables the check
void interrupt_release(karte_t const* welt);  // a world going away: forgotten, check off
void interrupt_disable();
void interrupt_enable();
bool interrupt_is_enabled();

// location: "file:line" of the caller, only logged.
void interrupt_check(char const* location);

#define KOL_STR2(x) #x
#define KOL_STR(x) KOL_STR2(x)
#define INT_CHECK(dummy) interrupt_check(__FILE__ ":" KOL_STR(__LINE__))

void interrupt_set_last_time(uint32 ms);
uint32 interrupt_get_last_time();

uint32 get_frame_time();             // in 1/16 ms
int frame_time_ms();                 // whole milliseconds
void set_frame_time_ms(int ms);      // clamped to 10 .. 250 ms
bool lengthen_frame_time();          // by 1/16 ms up to 255 ms; false at the limit
bool shorten_frame_time();           // by 1/16 ms (9/16 above 150 ms) down to 25 ms; false at the limit

// The picture of one frame; nothing without a view.
void interrupt_refresh_display(bool dirty);

/**
 * Keeps the interrupt check off while it lives (a save must not step the
 * world it is writing), and restores the previous state.
 */
class interrupt_hold_t
{
public:
	interrupt_hold_t() : was_enabled(interrupt_is_enabled()) { interrupt_disable(); }
	~interrupt_hold_t()
	{
		if (was_enabled) {
			interrupt_enable();
		}
	}
	interrupt_hold_t(interrupt_hold_t const&) = delete;
	interrupt_hold_t& operator=(interrupt_hold_t const&) = delete;

private:
	bool was_enabled;
};

#endif
