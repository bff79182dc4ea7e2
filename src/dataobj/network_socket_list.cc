#include "network_socket_list.h"

#include "../utils/kolassert.h"

vector_tpl<socket_info_t> socket_list_t::list;


socket_info_t& socket_list_t::get_client(uint32 id)
{
	if (list.empty()) {
		reset();
	}
	kol_assert(id < list.get_count());
	return list[id];
}


SOCKET socket_list_t::get_socket(uint32 id)
{
	if (id >= list.get_count() || list[id].state == socket_info_t::INACTIVE) {
		return INVALID_SOCKET;
	}
	return list[id].socket;
}


uint32 socket_list_t::get_playing_clients()
{
	uint32 n = 0;
	for (uint32 i = 1; i < list.get_count(); i++) {
		n += list[i].state == socket_info_t::PLAYING;
	}
	return n;
}


uint32 socket_list_t::add_client(uint8 state)
{
	if (list.empty()) {
		reset();
	}
	for (uint32 i = 1; i < list.get_count(); i++) {
		if (list[i].state == socket_info_t::INACTIVE) {
			list[i] = socket_info_t();
			list[i].state = state;
			return i;
		}
	}
	socket_info_t info;
	info.state = state;
	list.append(info);
	return list.get_count() - 1;
}


void socket_list_t::remove_client(uint32 id)
{
	if (id > 0 && id < list.get_count()) {
		list[id] = socket_info_t();
	}
}


void socket_list_t::unlock_player_all(uint8 nr, bool unlock, uint32 except)
{
	for (uint32 i = 0; i < list.get_count(); i++) {
		if (i != except) {
			list[i].unlock_player(nr, unlock);
		}
	}
}


void socket_list_t::reset()
{
	list.clear();
	socket_info_t server;
	server.state = socket_info_t::PLAYING;
	list.append(server);
}
