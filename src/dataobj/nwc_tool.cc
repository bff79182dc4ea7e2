#include "nwc_tool.h"

#include <cstring>

#include "../kolmenu.h"
#include "../kolmenu_two_click.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "network.h"
#include "scenario.h"
#include "scenario_rules_only.h"
#include "schedule_editors.h"
#include "network_socket_list.h"
#include "nwc_chg_player.h"

namespace {

// The tool nodes live until the program ends.
struct tool_node_list_t
{
	vector_tpl<nwc_tool_t::tool_node_t*> nodes;
	~tool_node_list_t()
	{
		for (nwc_tool_t::tool_node_t* const n : nodes) {
			delete n;
		}
	}
};

tool_node_list_t tool_nodes;

// Company slots a client may unlock; the public player included.
constexpr uint8 COMPANY_SLOTS = karte_t::MAX_PLAYER_COUNT - 1;

// Tools that always act as the public player, whoever asks.
bool acts_as_public_player(uint16 id)
{
	static uint16 const ids[] = { 0x100A, 0x1016, 0x1017, 0x1018, 0x1019, 0x101A, 0x101D, 0x2003, 0x2006, 0x2012 };
	for (uint16 const i : ids) {
		if (i == id) {
			return true;
		}
	}
	return false;
}

bool same_param(char const* a, char const* b)
{
	if (!a || !b) {
		return a == b;
	}
	return strcmp(a, b) == 0;
}

char const* init_text(bool init)
{
	return init ? "init" : "work";
}

} // namespace


nwc_tool_t::nwc_tool_t() : custom_data(custom_data_buf, CUSTOM_DATA_SIZE, true)
{
}


nwc_tool_t::nwc_tool_t(karte_t* welt, spieler_t* sp, werkzeug_t* tool, koord3d pos, uint32 sync_step,
                       uint32 map_counter, bool init) :
	network_broadcast_world_command_t(NWC_TOOL, sync_step, map_counter),
	check_list(welt->get_last_checklist()),
	check_step(welt->get_last_checklist_sync_step()),
	default_param(plainstring::copy_string(tool->get_default_param(sp))),
	tool_id(tool->get_id()),
	waytype((sint16)tool->get_waytype()),
	pos(pos),
	flags(tool->flags),
	player_nr(sp ? sp->get_player_nr() : (uint8)NO_PLAYER),
	init(init),
	custom_data(custom_data_buf, CUSTOM_DATA_SIZE, true)
{
	if (sp) {
		tool->rdwr_custom_data(player_nr, &custom_data);
	}
}


nwc_tool_t::nwc_tool_t(nwc_tool_t const& other, karte_t* welt, uint32 initiator) :
	network_broadcast_world_command_t(NWC_TOOL, other.get_sync_step(), other.get_map_counter()),
	check_list(welt->get_last_checklist()),
	check_step(welt->get_last_checklist_sync_step()),
	default_param(plainstring::copy_string(other.default_param)),
	initiator_id(initiator),
	tool_id(other.tool_id),
	waytype(other.waytype),
	pos(other.pos),
	flags(other.flags),
	player_nr(other.player_nr),
	init(other.init),
	custom_data(custom_data_buf, CUSTOM_DATA_SIZE, true)
{
	custom_data.append(other.custom_data);
}


nwc_tool_t::~nwc_tool_t()
{
	delete[] default_param;
}


void nwc_tool_t::rdwr()
{
	network_broadcast_world_command_t::rdwr();
	packet->rdwr_long(check_step);
	check_list.rdwr(packet);
	packet->rdwr_byte(player_nr);
	packet->rdwr_short(pos.x);
	packet->rdwr_short(pos.y);
	packet->rdwr_byte(pos.z);
	packet->rdwr_short(tool_id);
	packet->rdwr_short(waytype);
	packet->rdwr_str(default_param);
	packet->rdwr_bool(init);
	packet->rdwr_long(initiator_id);
	packet->rdwr_byte(flags);
	if (packet->is_saving()) {
		packet->append(custom_data);
	}
	else {
		// Everything to the end of the packet; what passes the buffer is cut.
		custom_data.append_tail(*packet);
	}
	char param[256];
	program_log->warning("nwc_tool_t::rdwr", "rdwr id=%d client=%d plnr=%d pos=%s wkzid=%d defpar=%s init=%d flags=%d",
		get_id(), (int)our_client_id, player_nr, pos.get_str(), tool_id, escape_control_chars(param, default_param),
		init, flags);
}


bool nwc_tool_t::ignore_old_events() const
{
	return tool_id == wkz_add_message_t::tool_id;
}


void nwc_tool_t::pre_execute()
{
	if (custom_data.is_saving()) {
		custom_data = memory_rw_t(custom_data_buf, custom_data.get_current_index(), false);
	}
	program_log->message("nwc_tool_t::pre_execute", "append sync_step=%d wkz=%d %s", get_sync_step(), tool_id,
		init_text(init));
}


bool nwc_tool_t::is_local_tool_on_server() const
{
	werkzeug_t* const t = create_tool(tool_id);
	if (!t) {
		return false;  // does nothing anywhere
	}
	bool const local = init ? t->is_init_network_save() : t->is_work_network_save();
	delete t;
	return local;
}


network_broadcast_world_command_t* nwc_tool_t::clone(karte_t* welt)
{
	if (get_map_counter() != welt->get_map_counter()) {
		program_log->warning("nwc_tool_t::clone", "wanted to execute(%d) from another world", get_id());
		return nullptr;
	}
	if (tool_id & werkzeug_t::DIALOGE_TOOL) {
		return nullptr;
	}
	if (acts_as_public_player(tool_id)) {
		player_nr = 1;
	}
	uint32 const sender = get_sending_client();
	if (!socket_list_t::is_joined(sender)) {
		// Not in the game (yet): such a connection neither acts nor posts news.
		program_log->warning("nwc_tool_t::clone", "client %d has not joined: tool %d refused", (int)sender, tool_id);
		return nullptr;
	}
	if (sender != 0) {
		// Only the server's own scripts act as scripts.
		flags = (uint8)(flags & ~werkzeug_t::WFL_SCRIPT);
		// A tool that is safe to run locally is never sent by a copy that
		// plays by the rules: one sent anyway (the server's quit, say) is
		// not the client's to run here.
		if (is_local_tool_on_server()) {
			program_log->warning("nwc_tool_t::clone", "client %d sent the local tool %d: refused", (int)sender, tool_id);
			return nullptr;
		}
		// News go to every company's screen as the server's word: only the
		// server posts them (clients talk through the chat).
		if (tool_id == wkz_add_message_t::tool_id) {
			program_log->warning("nwc_tool_t::clone", "client %d sent a news message: refused", (int)sender);
			return nullptr;
		}
	}
	bool const scripted = (flags & werkzeug_t::WFL_SCRIPT) != 0;
	// A client acts only as a company it has unlocked. A tool without a
	// company, also one sent for a slot nobody holds (such a slot counts as
	// unlocked), may touch what every company owns, so only the server itself
	// uses one.
	bool const company = player_nr < COMPANY_SLOTS && welt->get_spieler(player_nr);
	bool const allowed = company ? socket_list_t::get_client(sender).is_player_unlocked(player_nr) : sender == 0;
	if (!scripted && !allowed) {
		if (tool_id != wkz_add_message_t::tool_id) {
			program_log->warning("nwc_tool_t::clone", "client %d not allowed to act as player %d", (int)sender,
				player_nr);
			return nullptr;
		}
		player_nr = karte_t::PLAYER_UNOWNED_SLOT;
	}
	if (!scripted && player_nr < COMPANY_SLOTS) {
		nwc_chg_player_t::company_played_by_add(player_nr, socket_list_t::get_client(sender).address);
	}
	scenario_t* const scenario = welt->get_scenario();
	if (!scripted && scenario && scenario->is_scripted()) {
		spieler_t* const sp = welt->get_spieler(player_nr);
		sint16 const built = built_waytype();
		if (!scenario->is_tool_allowed(sp, tool_id, built)) {
			program_log->warning("nwc_tool_t::clone", "wkz=%d  wt=%d tool not allowed", tool_id, built);
			return nullptr;
		}
		char const* const refusal = init ? nullptr : scenario->is_work_allowed_here(sp, tool_id, built, pos);
		if (refusal) {
			// Every copy shows the refusal in place of the work.
			nwc_tool_t* const copy = new nwc_tool_t(*this, welt, sender);
			copy->tool_id = wkz_error_message_t::tool_id;
			copy->set_param_to_fit(welt, refusal);
			program_log->warning("nwc_tool_t::clone", "send sync_steps=%d  wkz=%d  error=%s", get_sync_step(), tool_id,
				refusal);
			return copy;
		}
	}
	program_log->warning("nwc_tool_t::clone", "send sync_steps=%d  wkz=%d %s", get_sync_step(), tool_id,
		init_text(init));
	return new nwc_tool_t(*this, welt, sender);
}


void nwc_tool_t::set_param_to_fit(karte_t* welt, char const* text)
{
	delete[] default_param;
	default_param = nullptr;
	// The same command without the text tells how much room the text has.
	nwc_tool_t probe(*this, welt, initiator_id);
	cbuffer_t cut;
	probe.append_fitting(cut, text);
	default_param = plainstring::copy_string(cut.get_str());
}


sint16 nwc_tool_t::built_waytype() const
{
	werkzeug_t* const t = create_tool(tool_id);
	if (!t) {
		return waytype;
	}
	t->set_default_param(default_param);
	sint16 const built = sint16(t->get_waytype());
	delete t;
	// A tool that names no way in its parameter keeps the command's.
	return built == sint16(invalid_wt) ? waytype : built;
}


nwc_tool_t::tool_node_t* nwc_tool_t::find_tool_node(uint8 player_nr, uint32 client_id)
{
	for (tool_node_t* const n : tool_nodes.nodes) {
		if (n->get_player_nr() == player_nr && n->get_client_id() == client_id) {
			return n;
		}
	}
	return nullptr;
}


bool nwc_tool_t::carrying_out = false;


void nwc_tool_t::do_command(karte_t* welt)
{
	bool const outer = carrying_out;
	carrying_out = true;
	carry_out(welt);
	carrying_out = outer;
}


void nwc_tool_t::carry_out(karte_t* welt)
{
	// The server asked the script before it sent the command.
	scenario_rules_only_t const rules_only(welt);
	program_log->message("nwc_tool_t::do_command", "steps %d wkz %d %s", get_sync_step(), tool_id, init_text(init));
	bool const local = initiator_id == network_own_client_id();
	tool_node_t* node = find_tool_node(player_nr, initiator_id);
	if (!node) {
		node = new tool_node_t(nullptr, player_nr, initiator_id);
		tool_nodes.nodes.append(node);
	}
	spieler_t* const sp = player_nr < COMPANY_SLOTS ? welt->get_spieler(player_nr) : nullptr;
	if (player_nr < COMPANY_SLOTS && !sp && !(flags & werkzeug_t::WFL_SCRIPT)) {
		// The company went after the server let its command through: run for
		// nobody it would build free and pass every owner's right.
		program_log->warning("nwc_tool_t::do_command", "player %d has gone: tool %d dropped", player_nr, tool_id);
		return;
	}

	werkzeug_t* t = node->get_tool();
	if (!t || t->get_id() != tool_id || !same_param(t->get_default_param(sp), default_param)) {
		t = create_tool(tool_id);
		if (!t) {
			return;
		}
		if (!init) {
			t->flags = 0;
			node->init_tool(t, default_param, welt, sp);
		}
	}
	if (!t) {
		return;
	}
	t->rdwr_custom_data(player_nr, &custom_data);
	t->flags = local ? (uint8)(flags | werkzeug_t::WFL_LOCAL) : (uint8)(flags & ~werkzeug_t::WFL_LOCAL);
	char param[256];
	program_log->message("nwc_tool_t::do_command", "id=%d init=%d defpar=%s flag=%d", tool_id & werkzeug_t::ID_MASK,
		init, escape_control_chars(param, default_param), t->flags);
	if (init) {
		node->init_tool(t, default_param, welt, sp);
		if (tool_id == wkz_change_convoi_t::tool_id && network_is_server()) {
			schedule_editors_t::note_command(welt, default_param, initiator_id);
		}
	}
	else {
		// The local player's preview may stand where this work builds.
		two_click_werkzeug_t* const shown = dynamic_cast<two_click_werkzeug_t*>(welt->get_werkzeug(welt->get_active_player_nr()));
		if (shown && shown->remove_preview_necessary()) {
			shown->clear_markers(false);
		}
		char const* const error = t->work(welt, sp, pos);
		if (sp && (local || sp->get_ai_id() != 1)) {
			sp->tell_tool_result(t, pos, error, local);
		}
		if (error) {
			program_log->warning("nwc_tool_t::do_command", "failed with '%s'", error);
		}
	}
	if (t) {
		t->flags = 0;
	}
	if (werkzeug_t* const kept = node->get_tool()) {
		kept->flags = 0;
	}
}


nwc_tool_t::tool_node_t::~tool_node_t()
{
	delete tool;
}


void nwc_tool_t::tool_node_t::replace_tool(werkzeug_t* t)
{
	if (tool != t) {
		delete tool;
	}
	tool = t;
}


void nwc_tool_t::tool_node_t::init_tool(werkzeug_t*& t, char const* param, karte_t* welt, spieler_t* sp)
{
	t->set_default_param(param);
	if (t->init(welt, sp)) {
		if (tool) {
			tool->exit(welt, sp);
		}
		replace_tool(t);
		default_param = param;
		t->set_default_param(default_param);
		return;
	}
	if (t == tool) {
		// The node keeps its tool: only its parameter was lent for the call.
		t->set_default_param(default_param);
	}
	else {
		delete t;
	}
	t = nullptr;
}
