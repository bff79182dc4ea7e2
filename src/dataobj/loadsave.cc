#include "loadsave.h"

#include <bzlib.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "../kolmem.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"
#include "../utils/plainstring.h"
#include "../utils/unicode.h"

static_assert(sizeof(double) == 8, "doubles are stored as 8 bytes");

// The open file: a plain stream (binary, xml and under bzip2) or a gzip handle.
struct file_descriptors_t
{
	FILE* fp = nullptr;
	gzFile gzfp = nullptr;
	BZFILE* bzfp = nullptr;
	int bse = BZ_RUN_OK;
	// A second handle of a temporary file being written: the streams close
	// theirs, and the file is flushed through this one before the rename.
	int sync_handle = -1;

	// A buffered read has the next blocks decompressed by a thread of its
	// own, from the moment buffering starts, while the present one is read;
	// only that thread reads the file while it runs. Its lead lets the
	// inflating go on while the caller does other work (a world's tear-down)
	// before it reads: up to 16 MiB.
	static constexpr uint32 ahead_blocks = 64;
	struct block_t {
		uint8* bytes = nullptr;  // a spare or new memory, taken by the reader to fill
		size_t length = 0;
	};
	std::thread reader;
	std::mutex lock;
	std::condition_variable changed;
	block_t ahead[ahead_blocks];  // a ring: full ones from first, in order
	// Blocks the reading is done with, filled again before the reader asks
	// for new memory: a load then touches the memory of a few blocks, not
	// fresh pages for each block of its file.
	uint8* spare[ahead_blocks];
	uint32 spares = 0;
	uint32 first = 0;
	uint32 full = 0;
	bool ended = false;  // the data ended (or broke): nothing more will come
	bool stop = false;
	// full > 0 || ended, for a look without the lock
	std::atomic<bool> block_ready{ false };
};

loadsave_t::mode_t loadsave_t::save_mode = loadsave_t::bzip2;
loadsave_t::mode_t loadsave_t::autosave_mode = loadsave_t::zipped;
loadsave_t::wait_work_policy_t loadsave_t::wait_work_policy = loadsave_t::in_waits;
uint32 loadsave_t::read_block_bytes = (uint32)loadsave_t::read_block_size;

namespace {

// Largest buffered read request; more is a programming error.
constexpr size_t max_read_request = 2097151;

char const xml_decl[] = "<?xml version=\"1.0\"?>";

// Digits at p as an unsigned number, saturating; p is advanced over them.
uint32 parse_digits(char const*& p)
{
	uint32 value = 0;
	while (*p >= '0' && *p <= '9') {
		uint32 const digit = (uint32)(*p - '0');
		value = value > (0xFFFFFFFFu - digit) / 10 ? 0xFFFFFFFFu : value * 10 + digit;
		p++;
	}
	return value;
}

// The file an existing link names, to be freed by the caller; null when
// the name is no link or the link leads nowhere (it is then replaced).
char* resolve_link(char const* name)
{
	struct stat st;
	if (lstat(name, &st) != 0 || !S_ISLNK(st.st_mode)) {
		return nullptr;
	}
	return realpath(name, nullptr);
}

} // namespace

loadsave_t::loadsave_t() :
	mode(binary),
	saving(false),
	error(false),
	buffer_pos(0),
	buffer_len(0),
	buffer(nullptr),
	version(0),
	xml_depth(0),
	fd(new file_descriptors_t),
	pushback_count(0),
	wait_work(nullptr),
	wait_context(nullptr),
	target_name(nullptr),
	temp_name(nullptr)
{
	pak_extension[0] = 0;
	error_text[0] = 0;
}

loadsave_t::sync_t loadsave_t::sync_to_disk = fsync;

loadsave_t::~loadsave_t()
{
	set_buffered(false);
	close();
	delete fd;
}

void loadsave_t::reset()
{
	error = false;
	error_text[0] = 0;
	pushback_count = 0;
	buffer_pos = 0;
	buffer_len = 0;
}

void loadsave_t::set_error(char const* who, char const* format, ...)
{
	if (error) {
		return;
	}
	error = true;
	va_list args;
	va_start(args, format);
	vsnprintf(error_text, sizeof(error_text), format, args);
	va_end(args);
	program_log->error(who, "%s", error_text);
}

void loadsave_t::note_write_error(char const* text)
{
	set_error("loadsave_t::write()", "%s", text);
}

// ---------------------------------------------------------------------------
// Version arithmetic

namespace {

uint32 parse_version(char const* text, char* pak, bool* broken)
{
	*broken = false;
	char const* p = text;
	uint32 const a = parse_digits(p);
	p = strchr(p, '.');
	uint32 b = 0;
	if (p) {
		p++;
		b = parse_digits(p);
		p = strchr(p, '.');
	}
	if (!p) {
		*broken = true;
		if (pak) {
			strcpy(pak, "(broken)");
		}
		program_log->error("loadsave_t::int_version()", "Really broken version string!");
		return 0;
	}
	p++;
	uint32 const c = parse_digits(p);
	uint32 const version = a * 1000000u + b * 1000u + c;

	if (*p == '.') {
		if (pak) {
			strcpy(pak, "(qv-exp)");
		}
		return 0;
	}
	if (version <= 102002) {
		if (strncmp(p, "bin", 3) == 0 || strncmp(p, "zip", 3) == 0) {
			p += 3;
		}
		else if (*p != 0) {
			if (pak) {
				strcpy(pak, "(broken)");
			}
			return 0;
		}
	}
	else if (*p == '-') {
		p++;
	}
	if (pak) {
		size_t n = 0;
		if (*p && version > 99007) {
			while (n < 63 && (uint8)p[n] >= 32) {
				pak[n] = p[n];
				n++;
			}
		}
		pak[n] = 0;
	}
	return version;
}

} // namespace

void loadsave_t::pak_name(char const* const folder, char* const name)
{
	size_t const length = strlen(folder);
	kol_assert(length >= 2);
	size_t start = 0;
	for (size_t i = 0; i + 1 < length; i++) {
		char const c = folder[i];
		if (c == ':' || c == '\\' || c == '/') {
			start = i + 1;
		}
	}
	size_t n = length - start - 1;
	if (n > 62) {
		n = utf8_fitting_length(reinterpret_cast<utf8 const*>(folder + start), 62);
	}
	memcpy(name, folder + start, n);
	name[n] = 0;
}


uint32 loadsave_t::int_version(char const* version_text, int*, char* pak)
{
	bool broken;
	return parse_version(version_text, pak, &broken);
}

// ---------------------------------------------------------------------------
// Opening and closing

namespace {

// A flush that this file system cannot do is no failure of the save.
bool sync_failed(int const result)
{
	return result != 0 && errno != EINVAL && errno != ENOTSUP;
}

} // namespace

char const* loadsave_t::sync_written_file()
{
	if (fd->sync_handle < 0) {
		return nullptr;
	}
	int const result = sync_to_disk(fd->sync_handle);
	return sync_failed(result) ? strerror(errno) : nullptr;
}

char const* loadsave_t::sync_target_folder() const
{
	plainstring folder(target_name);
	char* const slash = strrchr((char*)folder, '/');
	if (slash) {
		slash[slash == (char*)folder ? 1 : 0] = 0;  // the root keeps its slash
	}
	int const handle = open(slash ? folder.c_str() : ".", O_RDONLY | O_DIRECTORY);
	if (handle < 0) {
		return nullptr;
	}
	int const result = sync_to_disk(handle);
	char const* const text = sync_failed(result) ? strerror(errno) : nullptr;
	::close(handle);
	return text;
}

// A temporary file beside the target, renamed over it at a good close; or,
// for a device or pipe of that name, that itself: a rename would put a file
// in its place. -1 when neither opens.
int loadsave_t::open_target(char const* const filename, bool const owner_only, char*& temp)
{
	temp = nullptr;
	struct stat st;
	bool const exists = stat(filename, &st) == 0;
	if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
		// Not waiting for a pipe's reader; the writes then block as usual.
		int const handle = open(filename, O_WRONLY | O_NONBLOCK);
		if (handle >= 0) {
			fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
		}
		return handle;
	}
	size_t const length = strlen(filename);
	temp = (char*)xmalloc(length + 8);
	memcpy(temp, filename, length);
	memcpy(temp + length, ".XXXXXX", 8);
	int const handle = mkstemp(temp);
	if (handle < 0) {
		xmalloc_free(temp);
		temp = nullptr;
		return -1;
	}
	// mkstemp creates private files. A file replaced keeps the access its
	// owner gave it, as when written in place; a new one gets the usual
	// access. One that holds secrets is never open to more than its owner.
	::mode_t access;
	if (exists && S_ISREG(st.st_mode)) {
		access = st.st_mode & 0777;
	}
	else {
		::mode_t const mask = umask(0);
		umask(mask);
		access = 0666 & ~mask;
	}
	fchmod(handle, owner_only ? access & 0700 : access);
	return handle;
}

bool loadsave_t::open_for_writing(char const* const given_name, bool const owner_only)
{
	// A link is written through: renaming over it would put a file in the
	// link's place and leave the game it points to as it was.
	char* const resolved = resolve_link(given_name);
	char const* const filename = resolved ? resolved : given_name;
	char* temp;
	int const handle = open_target(filename, owner_only, temp);
	auto const give_up = [&] {
		if (fd->sync_handle >= 0) {
			::close(fd->sync_handle);
			fd->sync_handle = -1;
		}
		if (temp) {
			unlink(temp);
		}
		xmalloc_free(temp);
		free(resolved);
		return false;
	};
	if (handle < 0) {
		return give_up();
	}
	if (temp) {
		fd->sync_handle = dup(handle);
		if (fd->sync_handle < 0) {
			::close(handle);
			return give_up();
		}
	}

	bool opened = false;
	if (mode & zipped) {
		fd->gzfp = gzdopen(handle, "wb");
		if (fd->gzfp) {
			gzbuffer(fd->gzfp, 128 * 1024);
			opened = true;
		}
	}
	else {
		kol_assert(mode == binary || mode == xml || mode == bzip2 || mode == xml_bzip2);
		fd->fp = fdopen(handle, "wb");
		opened = fd->fp != nullptr;
		if (opened && (mode & bzip2)) {
			fd->bzfp = BZ2_bzWriteOpen(&fd->bse, fd->fp, 9, 0, 30);
			if (fd->bse != BZ_OK) {
				fclose(fd->fp);
				fd->fp = nullptr;
				fd->bzfp = nullptr;
				return give_up();
			}
		}
	}
	if (!opened) {
		::close(handle);
		return give_up();
	}
	if (temp) {
		size_t const length = strlen(filename);
		temp_name = temp;
		target_name = (char*)xmalloc(length + 1);
		memcpy(target_name, filename, length + 1);
	}
	free(resolved);
	return true;
}

bool loadsave_t::wr_open(char const* filename, mode_t new_mode, char const* pak_folder, char const* version_text,
                         bool const owner_only)
{
	close();
	reset();
	mode = new_mode;

	kol_assert(strlen(pak_folder) >= 2);
	bool broken;
	uint32 const new_version = parse_version(version_text, nullptr, &broken);
	if (broken) {
		return false;
	}
	if (!open_for_writing(filename, owner_only)) {
		return false;
	}
	saving = true;
	version = new_version;

	pak_name(pak_folder, pak_extension);

	auto const put = [this](char const* text) { write(text, strlen(text)); };
	if (is_xml()) {
		put(xml_decl);
		put("\n<Kolvarion version=\"");
		put(version_text);
		put("\" pak=\"");
		put(pak_extension);
		put("\">\n");
		xml_depth = 1;
	}
	else {
		put("Kolvarion ");
		put(version_text);
		put(version <= 102002 ? "zip" : "-");
		put(pak_extension);
		put("\n");
	}
	return !error;
}

namespace {

// A header line is short; more than this without its end is no header.
constexpr int max_header_rest = 256;

} // namespace

bool loadsave_t::read_header_line(char* line, size_t size)
{
	// The line is kept up to size - 1 bytes, room for the longest object-data
	// name; the rest of a longer (damaged) one is passed over.
	if (!is_bzip2()) {
		if (!gzgets(fd->gzfp, line, (int)size)) {
			return false;
		}
		size_t const length = strlen(line);
		if (length + 1 < size || line[length - 1] == '\n') {
			return true;
		}
		for (int i = 0; i < max_header_rest; i++) {
			int const c = gzgetc(fd->gzfp);
			if (c < 0 || c == '\n') {
				return true;
			}
		}
		return false;
	}
	if (read(line, 11) != 11) {
		return false;
	}
	// The line ends at a control character; bytes of 128 and above belong to
	// it (an object-data name in UTF-8), as they do for the gzip reader.
	size_t n = 11;
	while ((uint8)line[n - 1] >= 32 && n < size - 1) {
		if (read(line + n, 1) != 1) {
			return false;
		}
		n++;
	}
	line[n] = 0;
	uint8 c = (uint8)line[n - 1];
	for (int i = 0; c >= 32; i++) {
		if (i == max_header_rest || read(&c, 1) != 1) {
			return false;
		}
	}
	return fd->bse == BZ_OK || fd->bse == BZ_STREAM_END;
}

bool loadsave_t::read_xml_header()
{
	char text[256];
	if (!skip_past('<') || read_chars(text, 10) != 10 || memcmp(text, "Kolvarion ", 10) != 0) {
		return false;
	}
	if (read_chars(text, 9) != 9) {
		return false;
	}
	size_t n = 0;
	int c;
	while ((c = xml_getc()) >= 0 && c != '"' && n < 255) {
		text[n++] = (char)c;
	}
	text[n] = 0;
	if (c != '"') {
		return false;
	}
	bool broken;
	version = parse_version(text, pak_extension, &broken);
	if (broken || read_chars(text, 6) != 6) {
		return false;
	}
	if (version > 0) {
		n = 0;
		while ((c = xml_getc()) >= 0 && c != '"' && n < 63) {
			pak_extension[n++] = (char)c;
		}
		pak_extension[n] = 0;
		if (!skip_past('>')) {
			return false;
		}
	}
	return true;
}

bool loadsave_t::rd_open(char const* filename)
{
	close();
	reset();
	version = 0;
	mode = zipped;
	saving = false;
	pak_extension[0] = 0;

	// Only a file holds a game: opening a pipe would wait for a writer,
	// and a listing opens every file it shows.
	struct stat st;
	if (stat(filename, &st) != 0 || !S_ISREG(st.st_mode)) {
		return false;
	}
	FILE* const file = fopen(filename, "rb");
	if (!file) {
		return false;
	}
	char line[256];
	size_t const got = fread(line, 1, 80, file);
	if (got == 80 && line[0] == 'B' && line[1] == 'Z') {
		mode = bzip2;
		rewind(file);
		fd->fp = file;
		fd->bzfp = BZ2_bzReadOpen(&fd->bse, file, 0, 0, nullptr, 0);
		if (fd->bse != BZ_OK) {
			fd->bzfp = nullptr;
			close();
			return false;
		}
	}
	int header_handle = -1;
	if (!is_bzip2()) {
		header_handle = dup(fileno(file));
		fclose(file);
		if (header_handle < 0 || lseek(header_handle, 0, SEEK_SET) != 0
		    || !(fd->gzfp = gzdopen(header_handle, "rb"))) {
			if (header_handle >= 0) {
				::close(header_handle);
			}
			return false;
		}
		// The header line inflates twice this on the spot, on the loading
		// thread: kept small. The data after it takes a larger buffer.
		gzbuffer(fd->gzfp, 16 * 1024);
	}
	if (!read_header_line(line, sizeof(line))) {
		close();
		return false;
	}

	bool ok = false;
	if (strncmp(line, "Kolvarion ", 10) == 0) {
		bool broken;
		version = parse_version(line + 10, pak_extension, &broken);
		ok = !broken;
	}
	else if (strncmp(line, xml_decl, strlen(xml_decl)) == 0) {
		mode = (mode_t)(mode | xml);
		ok = read_xml_header();
	}
	if (!ok) {
		close();
		error = false;
		return false;
	}
	if (pak_extension[0] == 0) {
		strcpy(pak_extension, "(unknown)");
	}
	if (header_handle >= 0 && !take_data_stream(header_handle)) {
		close();
		return false;
	}
	return true;
}

bool loadsave_t::take_data_stream(int const header_handle)
{
	// The read-ahead reads the file through this buffer: a larger one takes
	// fewer calls (a 512 world inflates about 5 % faster through 64 KiB than
	// through 16 KiB). A block of at least twice this inflates straight into
	// its own buffer.
	z_off_t const at = gztell(fd->gzfp);
	int const handle = at < 0 ? -1 : dup(header_handle);
	gzclose(fd->gzfp);
	fd->gzfp = nullptr;
	if (handle < 0) {
		return false;
	}
	if (lseek(handle, 0, SEEK_SET) != 0 || !(fd->gzfp = gzdopen(handle, "rb"))) {
		::close(handle);
		return false;
	}
	gzbuffer(fd->gzfp, 64 * 1024);
	return gzseek(fd->gzfp, at, SEEK_SET) == at;
}

char const* loadsave_t::close()
{
	bool const open = fd->fp || fd->gzfp;
	if (!open) {
		return nullptr;
	}
	set_buffered(false);
	if (saving && is_xml() && !error && (!is_bzip2() || fd->bse == BZ_OK)) {
		char const closing[] = "\n</Kolvarion>\n";
		write(closing, sizeof(closing) - 1);
	}

	char const* result = nullptr;
	auto const fail = [&](char const* text) {
		if (!result) {
			snprintf(error_text, sizeof(error_text), "%s", text);
			result = error_text;
		}
	};
	if (error) {
		result = error_text;
	}

	if (is_zipped() && fd->gzfp) {
		int code;
		char const* const text = gzerror(fd->gzfp, &code);
		if (code != Z_OK && code != Z_STREAM_END) {
			fail(code == Z_ERRNO ? strerror(errno) : text);
		}
		int const closed = gzclose(fd->gzfp);
		if (saving && closed != Z_OK) {
			fail(closed == Z_ERRNO ? strerror(errno) : zError(closed));
		}
		fd->gzfp = nullptr;
	}
	if (is_bzip2() && fd->fp) {
		if (saving) {
			if (fd->bse == BZ_OK && !result) {
				uint8 zero = 0;
				raw_write(&zero, 1);
			}
			// libbz2 keeps a writer whose file failed (its error flag set, or a
			// failed final flush) instead of releasing it; the data is lost
			// anyway, so clear the flag and abandon the stream.
			if (!result) {
				BZ2_bzWriteClose(&fd->bse, fd->bzfp, 0, nullptr, nullptr);
				if (fd->bse != BZ_OK) {
					fail(fd->bse == BZ_IO_ERROR ? strerror(errno) : "bzip2 stream could not be finished");
				}
			}
			if (result) {
				clearerr(fd->fp);
				BZ2_bzWriteClose(&fd->bse, fd->bzfp, 1, nullptr, nullptr);
			}
		}
		else if (fd->bzfp) {
			BZ2_bzReadClose(&fd->bse, fd->bzfp);
		}
		fd->bzfp = nullptr;
		if (fclose(fd->fp) != 0 && saving) {
			fail(strerror(errno));
		}
		fd->fp = nullptr;
		fd->bse = BZ_STREAM_END;
	}
	if (fd->fp) {
		if (ferror(fd->fp)) {
			fail(strerror(errno));
		}
		if (fclose(fd->fp) != 0 && saving) {
			fail(strerror(errno));
		}
		fd->fp = nullptr;
	}

	if (temp_name) {
		if (!result) {
			if (char const* const text = sync_written_file()) {
				fail(text);
			}
		}
		if (!result && rename(temp_name, target_name) != 0) {
			fail(strerror(errno));
		}
		if (!result) {
			if (char const* const text = sync_target_folder()) {
				fail(text);
			}
		}
		else {
			unlink(temp_name);
		}
	}
	if (fd->sync_handle >= 0) {
		::close(fd->sync_handle);
		fd->sync_handle = -1;
	}
	xmalloc_free(temp_name);
	xmalloc_free(target_name);
	temp_name = nullptr;
	target_name = nullptr;
	if (result) {
		error = true;
	}
	return result;
}

// ---------------------------------------------------------------------------
// Raw bytes and buffering

void loadsave_t::set_buffered(bool on)
{
	if (on) {
		if (!buffer) {
			buffer_pos = 0;
			buffer_len = 0;
			buffer = (uint8*)xmalloc(saving ? buffer_size : read_block_size);
		}
		if (!saving && (fd->gzfp || fd->bzfp)) {
			start_read_ahead();
		}
		return;
	}
	if (!buffer) {
		return;
	}
	stop_read_ahead();
	if (saving) {
		flush_buffer();
	}
	xmalloc_free(buffer);
	buffer = nullptr;
	buffer_pos = 0;
	buffer_len = 0;
}

size_t loadsave_t::raw_write(void const* bytes, size_t length)
{
	if (error || length == 0) {
		return length;
	}
	if (!fd->fp && !fd->gzfp) {
		note_write_error("stream is not open");
		return length;
	}
	if (is_zipped()) {
		if (gzwrite(fd->gzfp, bytes, (unsigned)length) != (int)length) {
			int code;
			char const* const text = gzerror(fd->gzfp, &code);
			note_write_error(code == Z_ERRNO ? strerror(errno) : text);
		}
	}
	else if (is_bzip2()) {
		BZ2_bzWrite(&fd->bse, fd->bzfp, const_cast<void*>(bytes), (int)length);
		if (fd->bse != BZ_OK) {
			note_write_error(fd->bse == BZ_IO_ERROR ? strerror(errno) : "bzip2 write error");
		}
	}
	else if (fwrite(bytes, 1, length, fd->fp) != length) {
		note_write_error(strerror(errno));
	}
	return length;
}

void loadsave_t::flush_buffer()
{
	if (buffer_pos > 0) {
		raw_write(buffer, buffer_pos);
		buffer_pos = 0;
	}
}

size_t loadsave_t::write(void const* bytes, size_t length)
{
	if (!buffer) {
		return raw_write(bytes, length);
	}
	uint8 const* from = (uint8 const*)bytes;
	size_t left = length;
	while (left > 0) {
		size_t n = buffer_size - buffer_pos;
		if (n > left) {
			n = left;
		}
		memcpy(buffer + buffer_pos, from, n);
		buffer_pos += (uint32)n;
		from += n;
		left -= n;
		if (buffer_pos == buffer_size) {
			flush_buffer();
		}
	}
	return length;
}

size_t loadsave_t::raw_read(void* bytes, size_t length)
{
	if (is_bzip2()) {
		if (!fd->bzfp || fd->bse != BZ_OK) {
			return 0;
		}
		int const got = BZ2_bzRead(&fd->bse, fd->bzfp, bytes, (int)length);
		return (fd->bse == BZ_OK || fd->bse == BZ_STREAM_END) && got > 0 ? (size_t)got : 0;
	}
	if (!fd->gzfp) {
		return 0;
	}
	int const got = gzread(fd->gzfp, bytes, (unsigned)length);
	return got > 0 ? (size_t)got : 0;
}

void loadsave_t::start_read_ahead()
{
	if (!fd->reader.joinable()) {
		fd->reader = std::thread([this] { read_ahead(); });
	}
}

void loadsave_t::work_while_waiting()
{
	if (!wait_work || wait_work_policy == never) {
		return;
	}
	bool const always = wait_work_policy == at_every_block;
	while (always || !fd->block_ready.load(std::memory_order_acquire)) {
		if (!wait_work(wait_context)) {
			return;
		}
	}
}

void loadsave_t::fill_buffer()
{
	start_read_ahead();
	work_while_waiting();
	std::unique_lock<std::mutex> hold(fd->lock);
	fd->changed.wait(hold, [this] { return fd->full > 0 || fd->ended; });
	if (fd->full == 0) {
		buffer_len = 0;
		buffer_pos = 0;
		return;
	}
	// The block read so far goes to the spares, to be filled again.
	file_descriptors_t::block_t& next = fd->ahead[fd->first];
	std::swap(buffer, next.bytes);
	if (next.bytes) {
		fd->spare[fd->spares++] = next.bytes;
		next.bytes = nullptr;
	}
	buffer_len = (uint32)next.length;
	buffer_pos = 0;
	fd->first = (fd->first + 1) % file_descriptors_t::ahead_blocks;
	fd->full--;
	fd->block_ready.store(fd->full > 0 || fd->ended, std::memory_order_release);
	hold.unlock();
	fd->changed.notify_all();
}

void loadsave_t::read_ahead()
{
	// A short block is the end of the data (or a damaged block): every
	// further read would give nothing, so the reader waits to be stopped.
	size_t const block_bytes = read_block_bytes > 0 && read_block_bytes < read_block_size ? read_block_bytes : read_block_size;
	std::unique_lock<std::mutex> hold(fd->lock);
	while (true) {
		fd->changed.wait(hold, [this] {
			return fd->stop || (!fd->ended && fd->full < file_descriptors_t::ahead_blocks);
		});
		if (fd->stop) {
			return;
		}
		file_descriptors_t::block_t& block = fd->ahead[(fd->first + fd->full) % file_descriptors_t::ahead_blocks];
		if (!block.bytes && fd->spares > 0) {
			block.bytes = fd->spare[--fd->spares];
		}
		hold.unlock();
		if (!block.bytes) {
			block.bytes = (uint8*)xmalloc(read_block_size);
		}
		size_t const got = raw_read(block.bytes, block_bytes);
		hold.lock();
		block.length = got;
		fd->full++;
		fd->ended = got < block_bytes;
		fd->block_ready.store(true, std::memory_order_release);
		fd->changed.notify_all();
	}
}

void loadsave_t::stop_read_ahead()
{
	if (!fd->reader.joinable()) {
		return;
	}
	{
		std::lock_guard<std::mutex> const hold(fd->lock);
		fd->stop = true;
	}
	fd->changed.notify_all();
	fd->reader.join();
	for (file_descriptors_t::block_t& block : fd->ahead) {
		xmalloc_free(block.bytes);
		block = file_descriptors_t::block_t();
	}
	while (fd->spares > 0) {
		xmalloc_free(fd->spare[--fd->spares]);
	}
	fd->first = 0;
	fd->full = 0;
	fd->ended = false;
	fd->stop = false;
	fd->block_ready.store(false, std::memory_order_relaxed);
}

size_t loadsave_t::read(void* bytes, size_t length)
{
	if (!buffer) {
		uint8* to = (uint8*)bytes;
		size_t got = 0;
		while (got < length) {
			size_t const n = raw_read(to + got, length - got);
			if (n == 0) {
				return 0;
			}
			got += n;
		}
		return length;
	}
	if (length > max_read_request) {
		program_log->fatal("loadsave_t::read()", "Request for %d too long", (int)length);
	}
	uint8* to = (uint8*)bytes;
	size_t left = length;
	while (left > 0) {
		if (buffer_pos == buffer_len) {
			fill_buffer();
			if (buffer_len == 0) {
				return 0;
			}
		}
		size_t n = buffer_len - buffer_pos;
		if (n > left) {
			n = left;
		}
		memcpy(to, buffer + buffer_pos, n);
		buffer_pos += (uint32)n;
		to += n;
		left -= n;
	}
	return length;
}

void loadsave_t::lsputc(int c)
{
	uint8 const byte = (uint8)c;
	write(&byte, 1);
}

int loadsave_t::lsgetc()
{
	if (buffer) {
		if (buffer_pos == buffer_len) {
			fill_buffer();
			if (buffer_len == 0) {
				return -1;
			}
		}
		return buffer[buffer_pos++];
	}
	if (!is_bzip2()) {
		return fd->gzfp ? gzgetc(fd->gzfp) : -1;
	}
	uint8 byte;
	return read(&byte, 1) == 1 ? byte : -1;
}

bool loadsave_t::is_eof()
{
	// A writer has read nothing; looking ahead would drop pending data.
	if (saving) {
		return false;
	}
	if (pushback_count > 0) {
		return false;
	}
	if (buffer) {
		if (buffer_pos < buffer_len) {
			return false;
		}
		// Look ahead: a block that ended exactly at the end of the data has
		// not yet told the library so.
		fill_buffer();
		return buffer_len == 0;
	}
	if (is_bzip2()) {
		return fd->bse != BZ_OK;
	}
	if (!fd->gzfp) {
		return true;
	}
	int const c = gzgetc(fd->gzfp);
	if (c < 0) {
		return true;
	}
	gzungetc(c, fd->gzfp);
	return false;
}

bool loadsave_t::read_to_end()
{
	if (saving || error) {
		return !error;
	}
	uint8 scratch[4096];
	while (read(scratch, sizeof(scratch)) == sizeof(scratch)) {
	}
	// The read-ahead has ended (or never ran): the stream's state is settled.
	if (is_bzip2()) {
		if (fd->bse != BZ_STREAM_END) {
			set_error("loadsave_t::read_to_end()", "the bzip2 data is damaged or cut off");
		}
		return !error;
	}
	int code = Z_OK;
	char const* const text = fd->gzfp ? gzerror(fd->gzfp, &code) : nullptr;
	if (code != Z_OK && code != Z_STREAM_END) {
		set_error("loadsave_t::read_to_end()", "the compressed data is damaged: %s", text ? text : "");
	}
	return !error;
}

bool loadsave_t::read_value(void* bytes, size_t length)
{
	// Nearly every value lies whole in the buffer: taken from it straight.
	if (buffer && !saving && !error && buffer_len - buffer_pos >= length) {
		memcpy(bytes, buffer + buffer_pos, length);
		buffer_pos += (uint32)length;
		return true;
	}
	if (!error && read(bytes, length) == length) {
		return true;
	}
	set_error("loadsave_t::read()", "unexpected end of data");
	memset(bytes, 0, length);
	return false;
}
