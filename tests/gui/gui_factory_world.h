#ifndef TESTS_GUI_GUI_FACTORY_WORLD_H
#define TESTS_GUI_GUI_FACTORY_WORLD_H

#include <memory>

#include "gui/kolwin.h"
#include "gui_test_kit.h"
#include "../factory_world_fixture.h"

// The GUI test kit's screen with the demo object data and a world of
// factories (tests/factory_world_fixture.h), attached to the window manager.
class gui_factory_world_test_t : public gui_test_t
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		w = std::make_unique<factory_world_t>();
		win_attach_world(w->welt());
	}
	void TearDown() override
	{
		reset_gui_state();
		w.reset();
		gui_test_t::TearDown();
	}
	karte_t* welt() const { return w->welt(); }

	std::unique_ptr<factory_world_t> w;
};

#endif
