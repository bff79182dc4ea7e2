// The two HTTP/1.1 calls of the server-list service: a server posts its
// announcement, the game list downloads the list of servers.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <sys/select.h>
#include <sys/socket.h>

#include "../platform/kolsys.h"
#include "../utils/cbuffer.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "network.h"

namespace {

char const* const REVISION = "6406";
char const* const POST_TEMPLATE =
	"POST %s HTTP/1.1\r\nUser-Agent: Kolvarion/r%s\r\nHost: %s\r\n"
	"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n%s";
char const* const GET_TEMPLATE = "GET %s HTTP/1.1\r\nUser-Agent: Kolvarion/r%s\r\nHost: %s\r\n\r\n";

char error_text[128];

// What the headers of an answer said.
struct http_answer_t
{
	int status = 0;          // of the status line; 0 when it had none
	sint64 length = 0;       // Content-Length; 0 when missing
	bool length_bad = false; // a value that is no number of 0 or more
	bool complete = false;   // the empty line came
	bool chunked = false;    // the body comes in chunks; Content-Length does not count
};

// Milliseconds left before the deadline; 0 when it has passed.
int time_left(uint32 deadline)
{
	sint32 const left = (sint32)(deadline - dr_time());
	return left > 0 ? left : 0;
}

bool readable_within(SOCKET s, int timeout_ms)
{
	if (s < 0 || s >= FD_SETSIZE) {
		return false;
	}
	fd_set set;
	FD_ZERO(&set);
	FD_SET(s, &set);
	timeval tv;
	tv.tv_sec = timeout_ms / 1000;
	tv.tv_usec = (timeout_ms % 1000) * 1000;
	return select(s + 1, &set, nullptr, nullptr, &tv) == 1;
}

// "HTTP/1.x nnn ..." gives nnn; anything else 0.
int parse_status(char const* line)
{
	if (strncmp(line, "HTTP/", 5) != 0) {
		return 0;
	}
	char const* const space = strchr(line, ' ');
	if (!space) {
		return 0;
	}
	char const* p = space + 1;
	int status = 0;
	for (int i = 0; i < 3; i++, p++) {
		if (*p < '0' || *p > '9') {
			return 0;
		}
		status = status * 10 + (*p - '0');
	}
	return status;
}

// The value after "Content-Length:", blanks skipped: digits only, at most
// what any number we accept needs.
void parse_length(char const* value, http_answer_t& answer)
{
	while (*value == ' ' || *value == '\t') {
		value++;
	}
	answer.length = 0;
	answer.length_bad = *value < '0' || *value > '9';
	for (; *value >= '0' && *value <= '9'; value++) {
		if (answer.length <= NETWORK_HTTP_MAX_LENGTH) {
			answer.length = answer.length * 10 + (*value - '0');
		}
	}
	if (*value != 0 && *value != ' ' && *value != '\t') {
		answer.length_bad = true;
	}
}

void take_line(char const* line, bool first, http_answer_t& answer)
{
	char shown[1100];
	program_log->message("network_http", "received header: %s", escape_control_chars(shown, line));
	if (first) {
		answer.status = parse_status(line);
	}
	else if (strncasecmp(line, "Content-Length:", 15) == 0) {
		parse_length(line + 15, answer);
	}
	else if (strncasecmp(line, "Transfer-Encoding:", 18) == 0 && strcasestr(line + 18, "chunked")) {
		answer.chunked = true;
	}
}

// Reads the header lines one byte at a time until the empty line, the end
// of the connection, or the deadline. Control bytes and bytes above 127
// are dropped; a line keeps its first 1023 characters.
http_answer_t read_headers(SOCKET s, uint32 deadline)
{
	http_answer_t answer;
	char line[1024];
	int len = 0;
	bool first = true;
	uint32 total = 0;
	while (total < NETWORK_HTTP_MAX_HEADER_BYTES) {
		int const left = time_left(deadline);
		if (left == 0 || !readable_within(s, left)) {
			program_log->warning("network_http", "no complete headers within the time limit");
			return answer;
		}
		signed char c;
		if (recv(s, &c, 1, 0) <= 0) {
			return answer;
		}
		total++;
		if (c == '\n') {
			if (len == 0) {
				program_log->message("network_http", "all headers received, message body follows");
				answer.complete = true;
				return answer;
			}
			line[len] = 0;
			take_line(line, first, answer);
			first = false;
			len = 0;
		}
		else if (c > 31 && len < 1023) {
			line[len++] = (char)c;
		}
	}
	program_log->warning("network_http", "headers longer than %u bytes", (unsigned)NETWORK_HTTP_MAX_HEADER_BYTES);
	return answer;
}

// Null when the headers announce a body this client takes, else why not.
char const* check_answer(http_answer_t const& answer)
{
	if (!answer.complete) {
		return "Server did not respond!";
	}
	if (answer.status < 200 || answer.status > 299) {
		snprintf(error_text, sizeof error_text, "Error: server answered with status %d", answer.status);
		return error_text;
	}
	if (!answer.chunked && (answer.length_bad || answer.length > NETWORK_HTTP_MAX_LENGTH)) {
		return "Error: invalid Content-Length";
	}
	return nullptr;
}

// Receives exactly n bytes into buf before the deadline; how many came.
uint32 receive_body(SOCKET s, char* buf, uint32 n, uint32 deadline, bool& failed)
{
	failed = false;
	uint32 got = 0;
	while (got < n) {
		int const left = time_left(deadline);
		int const wait = left < NETWORK_HTTP_PIECE_TIME_MS ? left : NETWORK_HTTP_PIECE_TIME_MS;
		if (wait == 0 || !readable_within(s, wait)) {
			break;
		}
		ssize_t const r = recv(s, buf + got, n - got, 0);
		if (r <= 0) {
			failed = r < 0 || got == 0;
			break;
		}
		got += (uint32)r;
	}
	return got;
}

// Reads one line of a chunked body, CR dropped and cut at the buffer's
// size; false when the connection ends or the time is up first.
bool read_chunk_line(SOCKET s, uint32 deadline, char* line, size_t size)
{
	size_t len = 0;
	for (;;) {
		int const left = time_left(deadline);
		int const wait = left < NETWORK_HTTP_PIECE_TIME_MS ? left : NETWORK_HTTP_PIECE_TIME_MS;
		char c;
		if (wait == 0 || !readable_within(s, wait) || recv(s, &c, 1, 0) <= 0) {
			return false;
		}
		if (c == '\n') {
			line[len] = 0;
			return true;
		}
		if (c != '\r' && len + 1 < size) {
			line[len++] = c;
		}
	}
}

// The hexadecimal size at the start of a chunk's line (extensions after ';'
// ignored); -1 when there is none or it passes what a body may hold.
sint64 parse_chunk_size(char const* line)
{
	sint64 size = 0;
	char const* p = line;
	for (;; p++) {
		int digit;
		if (*p >= '0' && *p <= '9') {
			digit = *p - '0';
		}
		else if ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'f') {
			digit = (*p | 0x20) - 'a' + 10;
		}
		else {
			break;
		}
		size = size * 16 + digit;
		if (size > NETWORK_HTTP_MAX_LENGTH) {
			return -1;
		}
	}
	if (p == line || (*p != 0 && *p != ';' && *p != ' ' && *p != '\t')) {
		return -1;
	}
	return size;
}

// A chunked body into out, at most NETWORK_HTTP_MAX_LENGTH bytes in all;
// null, or why not (out then holds nothing of it).
char const* receive_chunked(SOCKET s, uint32 deadline, cbuffer_t& out)
{
	cbuffer_t body;
	char line[1024];
	for (;;) {
		if (!read_chunk_line(s, deadline, line, sizeof line)) {
			return "Error: network_receive_data failed!";
		}
		sint64 const size = parse_chunk_size(line);
		if (size < 0 || (sint64)body.len() + size > NETWORK_HTTP_MAX_LENGTH) {
			return "Error: invalid chunked body";
		}
		if (size == 0) {
			// Trailer lines may follow; nothing in them is wanted.
			out.append(body.get_str(), body.len());
			return nullptr;
		}
		std::unique_ptr<char[]> const piece(new char[(size_t)size]);
		bool failed = false;
		uint32 const got = receive_body(s, piece.get(), (uint32)size, deadline, failed);
		if (failed) {
			return "Error: network_receive_data failed!";
		}
		if (got != (uint32)size) {
			return "Error: Bytes received does not match length!";
		}
		body.append(piece.get(), got);
		if (!read_chunk_line(s, deadline, line, sizeof line)) {
			return "Error: Bytes received does not match length!";
		}
		if (line[0] != 0) {
			return "Error: invalid chunked body";
		}
	}
}

// The chunked answer of a post into the file named.
char const* receive_chunked_file(SOCKET s, uint32 deadline, char const* name)
{
	remove(name);
	cbuffer_t body;
	if (char const* const err = receive_chunked(s, deadline, body)) {
		return err;
	}
	FILE* const f = fopen(name, "wb");
	if (!f) {
		program_log->warning("network_http_post", "cannot write %s: %s", name, strerror(errno));
		return "Not enough bytes transferred";
	}
	bool const written = fwrite(body.get_str(), 1, body.len(), f) == body.len();
	if (fclose(f) != 0 || !written) {
		program_log->warning("network_http_post", "cannot write %s: %s", name, strerror(errno));
		return "Not enough bytes transferred";
	}
	return nullptr;
}

// Opens the connection and sends the request; the socket, or -1 with err.
// A failed send keeps the socket: the answer is still read.
SOCKET send_request(char const* address, char const* request, char const*& err)
{
	SOCKET const s = network_open_address(address, err);
	if (s == INVALID_SOCKET) {
		return s;
	}
	uint16 sent = 0;
	if (!network_send_data(s, request, (uint16)strlen(request), sent, 250)) {
		err = "Server did not respond!";
	}
	return s;
}

} // namespace


char const* network_http_post(char const* address, char const* path, char const* data, char const* local_file)
{
	if (!address || !path) {
		return "Error: String too long";
	}
	data = data ? data : "";
	if (strlen(POST_TEMPLATE) + strlen(path) + strlen(address) + strlen(data) + 4 > 4060) {
		return "Error: String too long";
	}
	char request[4096];
	snprintf(request, sizeof request, POST_TEMPLATE, path, REVISION, address, (int)strlen(data), data);
	char const* err = nullptr;
	SOCKET const s = send_request(address, request, err);
	if (s == INVALID_SOCKET) {
		return err;
	}
	uint32 const deadline = dr_time() + NETWORK_HTTP_ANSWER_TIME_MS;
	http_answer_t const answer = read_headers(s, deadline);
	char const* const bad = check_answer(answer);
	if (bad) {
		err = bad;
	}
	else if (local_file && *local_file) {
		err = answer.chunked ? receive_chunked_file(s, deadline, local_file)
		                     : network_receive_file(s, local_file, (sint32)answer.length);
	}
	network_close_socket(s);
	return err;
}


char const* network_http_get(char const* address, char const* path, cbuffer_t& buf)
{
	return network_http_get(address, path, buf, NETWORK_HTTP_ANSWER_TIME_MS);
}


char const* network_http_get(char const* address, char const* path, cbuffer_t& buf, uint32 time_limit_ms)
{
	if (!address || !path) {
		return "Error: String too long";
	}
	if (strlen(GET_TEMPLATE) + strlen(path) + strlen(address) + 4 > 1023) {
		return "Error: String too long";
	}
	char request[1024];
	snprintf(request, sizeof request, GET_TEMPLATE, path, REVISION, address);
	char const* err = nullptr;
	SOCKET const s = send_request(address, request, err);
	if (s == INVALID_SOCKET) {
		return err;
	}
	uint32 const deadline = dr_time() + time_limit_ms;
	http_answer_t const answer = read_headers(s, deadline);
	char const* const bad = check_answer(answer);
	if (bad) {
		network_close_socket(s);
		return bad;
	}
	if (answer.chunked) {
		err = receive_chunked(s, deadline, buf);
		program_log->message("network_http_get", "received data length: %i", (int)buf.len());
		network_close_socket(s);
		return err;
	}
	uint32 const length = (uint32)answer.length;
	char* const body = new char[length + 1];
	bool failed = false;
	uint32 const got = receive_body(s, body, length, deadline, failed);
	if (failed) {
		err = "Error: network_receive_data failed!";
	}
	else if (got != length) {
		err = "Error: Bytes received does not match length!";
	}
	else {
		buf.append(body, length);
	}
	program_log->message("network_http_get", "received data length: %i", (int)buf.len());
	delete[] body;
	network_close_socket(s);
	return err;
}
