/*
 * Tracks which client put which convoy into schedule input, and ends that input by a scripted tool
 * command once the client has left. note_command parses a convoy command that has run and keeps
 * one record per convoy id; release walks the records of one client, drops them and sends the
 * closing command for the convoys still being edited. Both judge a convoy by in_schedule_input,
 * since a record may outlive the editing it stands for.
 */
#include "schedule_editors.h"

#include <cstdio>

#include "../convoihandle_t.h"
#include "../kolconvoi.h"
#include "../kolmenu.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"
#include "network.h"
#include "network_socket_list.h"
#include "nwc_tool.h"
#include "schedule.h"

vector_tpl<schedule_editors_t::editor_t> schedule_editors_t::editors;

namespace {

bool in_schedule_input(convoihandle_t const cnv)
{
	return cnv.is_bound() && cnv->get_schedule() && !cnv->get_schedule()->ist_abgeschlossen();
}

} // namespace


void schedule_editors_t::note_command(karte_t* const welt, char const* const param, uint32 const client_id)
{
	char letter = 0;
	unsigned id = 0;
	// The blank before %c skips leading white space: "f,12" gives the letter f and id 12, while
	// another letter or a missing number ends the matter here.
	if (!param || sscanf(param, " %c,%u", &letter, &id) != 2 || (letter != 'f' && letter != 's')) {
		return;
	}
	convoihandle_t cnv;
	cnv.set_id((uint16)id);
	if (!in_schedule_input(cnv)) {
		return;
	}
	bool noted = false;
	for (editor_t& e : editors) {
		if (e.convoy_id == (uint16)id) {
			e.client_id = client_id;  // the latest editor answers for it
			noted = true;
		}
	}
	if (!noted) {
		editor_t e;
		e.convoy_id = (uint16)id;
		e.client_id = client_id;
		editors.append(e);
	}
	if (!socket_list_t::is_joined(client_id)) {
		release(welt, client_id);  // its editor opened on no copy
	}
}


void schedule_editors_t::release(karte_t* const welt, uint32 const client_id)
{
	// Counts down so that remove_at cannot disturb the indexes still to be visited.
	for (uint32 i = editors.get_count(); i-- > 0;) {
		if (editors[i].client_id != client_id) {
			continue;
		}
		convoihandle_t cnv;
		cnv.set_id(editors[i].convoy_id);
		editors.remove_at(i);
		if (!in_schedule_input(cnv) || !cnv->get_besitzer()) {
			continue;  // closed before the client went, or gone
		}
		program_log->message("schedule_editors_t::release", "client %u left convoy %u in schedule input",
			(unsigned)client_id, (unsigned)cnv.get_id());
		werkzeug_t* const tool = create_tool(wkz_change_convoi_t::tool_id);
		if (!tool) {
			return;
		}
		// Without a schedule text the convoy keeps its own. Scripted: the
		// server acts for a company it may not have unlocked itself.
		cbuffer_t param;
		cnv->format_command(param, 'g', nullptr);
		tool->set_default_param(param.get_str());
		tool->flags |= werkzeug_t::WFL_SCRIPT;
		network_send_to_server(new nwc_tool_t(welt, cnv->get_besitzer(), tool, koord3d::invalid, welt->get_sync_steps(),
			welt->get_map_counter(), true));
		delete tool;
	}
}
