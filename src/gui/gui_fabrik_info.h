#ifndef GUI_GUI_FABRIK_INFO_H
#define GUI_GUI_FABRIK_INFO_H

#include "components/gui_container.h"

class fabrik_t;
class stadt_t;

/**
 * The scrolled panel of the factory window: the text of consumers,
 * suppliers, cities and stops with their position buttons, and over it the
 * goods symbols of active deliveries and the cities' passenger and mail
 * figures.
 */
class gui_fabrik_info_t : public gui_container_t
{
public:
	void set_factory(fabrik_t const* f) { factory = f; }
	void zeichnen(koord offset) override;

private:
	fabrik_t const* factory = nullptr;
	stadt_t const* warned_city = nullptr;  // a one-sided link is reported once
};

#endif
