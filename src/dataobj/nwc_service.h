#ifndef DATAOBJ_NWC_SERVICE_H
#define DATAOBJ_NWC_SERVICE_H

#include "../tpl/vector_tpl.h"
#include "../utils/plainstring.h"
#include "network_cmd.h"

class address_list_t;
class cbuffer_t;
class karte_t;
class socket_info_t;

/**
 * Administration of a running server over its network port: a tool logs
 * in with the server's administration password and then lists and removes
 * clients, bans addresses, talks to the players, resynchronises, unlocks
 * or removes companies, or shuts the server down. Answers come back to the
 * asking connection in the same form. Only the server side exists here.
 */
class nwc_service_t : public network_command_t
{
public:
	enum {
		SRV_LOGIN_ADMIN = 0, SRV_ANNOUNCE_SERVER, SRV_GET_CLIENT_LIST, SRV_KICK_CLIENT, SRV_BAN_CLIENT,
		SRV_GET_BLACK_LIST, SRV_BAN_IP, SRV_UNBAN_IP, SRV_ADMIN_MSG, SRV_SHUTDOWN, SRV_FORCE_SYNC,
		SRV_GET_COMPANY_LIST, SRV_GET_COMPANY_INFO, SRV_UNLOCK_COMPANY, SRV_REMOVE_COMPANY,
		SRV_COUNT
	};
	// Wrong passwords a connection, and an address within the period, may
	// send before further ones are no longer compared.
	enum : uint32 { TRIES_PER_CONNECTION = 3, TRIES_PER_ADDRESS = 10, ADDRESS_TRY_PERIOD_MS = 600000 };
	enum { MAX_TEXT = 7936 };  // of a company text in an answer

	nwc_service_t() : network_command_t(NWC_SERVICE) {}
	nwc_service_t(uint32 service, uint32 number, char const* text = nullptr) :
		network_command_t(NWC_SERVICE), service(service), number(number), text(text) {}
	~nwc_service_t() override;

	void rdwr() override;
	// The server's side; nothing on a client. Always true.
	bool execute(karte_t* welt) override;
	char const* get_name() const override { return "nwc_service_t"; }

	uint32 get_service() const { return service; }
	uint32 get_number() const { return number; }
	char const* get_text() const { return text.c_str(); }
	vector_tpl<socket_info_t*> const* get_client_list() const { return client_list; }
	address_list_t const* get_ban_list() const { return ban_list; }

	// The text about the company in slot (every company for a slot above 14).
	static void company_text(karte_t const* welt, uint32 slot, cbuffer_t& buf);
	// Forgets the wrong logins of every address.
	static void clear_tries();

private:
	bool has_text_field() const;
	void login(uint32 client);
	void kick(uint32 target, bool ban);
	void force_sync(karte_t* welt);
	void unlock_company(karte_t* welt);
	void answer(uint32 client, uint32 answer_number, char const* answer_text = nullptr) const;

	uint32 service = SRV_LOGIN_ADMIN;
	uint32 number = 0;
	plainstring text;
	vector_tpl<socket_info_t*>* client_list = nullptr;  // owned; a read answer's
	address_list_t* ban_list = nullptr;                 // owned; a read answer's
};

#endif
