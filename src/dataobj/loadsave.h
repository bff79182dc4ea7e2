#ifndef DATAOBJ_LOADSAVE_H
#define DATAOBJ_LOADSAVE_H

#include <cstring>

#include "../koltypes.h"

class plainstring;
struct file_descriptors_t;

/**
 * The savegame stream: everything persistent writes and reads itself through
 * one rdwr() that calls the value operations below in the same order both
 * ways. Binary modes hold the values most significant byte first with no
 * framing; XML modes name the type of every value. Compressed modes compress
 * the whole file, header included.
 *
 * Damaged input never ends the program: the first mismatch, short read or
 * oversized text puts the stream into an error state (logged once), after
 * which every read yields zeros; loaders test is_error() and refuse.
 * Writing goes to a temporary file in the target's folder that close()
 * renames over the target only when everything was written.
 */
class loadsave_t
{
public:
	enum mode_t {
		binary     = 0,
		xml        = 2,
		zipped     = 4,
		xml_zipped = 6,
		bzip2      = 8,
		xml_bzip2  = 10
	};

	static mode_t save_mode;      // mode of the savegames the player writes
	static mode_t autosave_mode;  // mode of autosaves

	// Flushes an open file, or a folder's entries, to the disk: the
	// system's fsync; tests put a recorder or a failure in its place.
	typedef int (*sync_t)(int handle);
	static sync_t sync_to_disk;

	static void set_savemode(mode_t mode) { save_mode = mode; }
	static void set_autosavemode(mode_t mode) { autosave_mode = mode; }

	loadsave_t();
	~loadsave_t();  // flushes, closes (committing a written file) and frees
	loadsave_t(loadsave_t const&) = delete;
	loadsave_t& operator=(loadsave_t const&) = delete;

	// Creates the file (through a temporary) and writes the header; pak_folder
	// ends with a separator ("pak/"). False when the file or the compressor
	// cannot be started, or the version text is broken. An owner-only file
	// (one that holds secrets) is readable by nobody else on the machine.
	bool wr_open(char const* filename, mode_t mode, char const* pak_folder, char const* version_text,
	             bool owner_only = false);

	// Opens a file, recognises its mode and reads its header; false when it
	// cannot be opened or has no valid header. Nothing is logged.
	bool rd_open(char const* filename);

	// Finishes and closes the file; null when all went well, else a text
	// describing the failure (valid until the stream is opened again). A
	// written file replaces its target only on success.
	char const* close();

	// On: 1 MiB blocks, which a reading stream starts inflating ahead at
	// once; off: writes out pending data (a reader drops what it had ahead).
	void set_buffered(bool on);
	bool is_buffered() const { return buffer != nullptr; }

	// Raw bytes. read() answers 0 when the data ends first.
	size_t write(void const* bytes, size_t length);
	size_t read(void* bytes, size_t length);
	void lsputc(int c);  // the low 8 bits
	int lsgetc();        // 0 to 255, or -1 when no byte could be read
	bool is_eof();       // all data has been read
	// Reads and drops the rest of the data, so that a compressed stream
	// checks its sum at its end; false (in the error state) when the rest is
	// damaged. For a reader that leaves the end of its data unread.
	bool read_to_end();

	// Version text a.b.c as a*1000000 + b*1000 + c; 0 for a fourth number
	// (pak becomes "(qv-exp)") and for an old version followed by anything but
	// "bin" or "zip" (pak becomes "(broken)"). pak, when given, receives up to
	// 63 characters of object-data name and must hold 64. The mode is unused.
	static uint32 int_version(char const* version_text, int* mode, char* pak);
	// The object-data name a savegame written with this folder keeps: its
	// last component without the trailing separator, cut to 62 bytes where a
	// character starts. name must hold 64; the folder at least two characters.
	static void pak_name(char const* folder, char* name);

	bool is_saving() const { return saving; }
	bool is_loading() const { return !saving; }
	uint32 get_version() const { return version; }
	bool is_xml() const { return (mode & xml) != 0; }
	bool is_zipped() const { return (mode & zipped) != 0; }
	bool is_bzip2() const { return (mode & bzip2) != 0; }
	mode_t get_mode() const { return mode; }
	char const* get_pak_extension() const { return pak_extension; }

	// The error state: set by the first damaged, short or oversized input and
	// by failed writes; cleared only by opening again.
	bool is_error() const { return error; }
	static constexpr size_t max_binary_text = 32767;  // a longer text is cut in a binary save
	static constexpr size_t max_xml_text = 1u << 20;   // a longer text is refused when an XML save is read
	char const* get_error_text() const { return error ? error_text : nullptr; }

	// Puts the stream into its error state (the first call is logged with the
	// name); also for records that find their own content damaged.
	void set_error(char const* who, char const* format, ...) KOL_PRINTF(3, 4);

	// Values; each writes when saving and replaces the value when loading.
	// A binary read of a value lying whole in the buffer is taken from it here.
	void rdwr_i8(sint8& value)
	{
		if (!take(value)) {
			rdwr_i8_stream(value);
		}
	}
	void rdwr_i8(uint8& value)
	{
		if (!take(value)) {
			rdwr_u8_stream(value);
		}
	}
	void rdwr_i16(sint16& value)
	{
		if (!take(value)) {
			rdwr_signed(value, "i16");
		}
	}
	void rdwr_i16(uint16& value)
	{
		if (!take(value)) {
			rdwr_unsigned(value, "i16");
		}
	}
	void rdwr_i32(sint32& value)
	{
		if (!take(value)) {
			rdwr_signed(value, "i32");
		}
	}
	void rdwr_i32(uint32& value)
	{
		if (!take(value)) {
			rdwr_unsigned(value, "i32");
		}
	}
	void rdwr_i64(sint64& value);
	void rdwr_i64(uint64& value);
	void rdwr_double(double& value);  // XML: fixed point with 3 decimals
	void rdwr_bool(bool& value);

	// Text in a caller's buffer of size bytes; its length afterwards.
	size_t rdwr_str(char* text, size_t size)
	{
		size_t length;
		if (take_text(text, size, length)) {
			return length;
		}
		rdwr_str_stream(text, size);
		return strlen(text);
	}
	void rdwr_str(char*& text);                 // xmalloc'ed text or null; the old one is freed
	void rdwr_str(plainstring& text);           // null reads back as ""

	// Any enumeration or small integer, stored as a signed 32-bit value.
	template<typename T> void rdwr_enum(T& value)
	{
		sint32 v = (sint32)value;
		rdwr_i32(v);
		value = (T)v;
	}

	// A buffered read takes the data in blocks of this size, small enough
	// for the reading to follow the inflating closely up to the data's end.
	static constexpr size_t read_block_size = 262144;
	// The bytes a block holds: read_block_size, fewer in tests that want
	// many blocks (set while no stream reads).
	static uint32 read_block_bytes;

	// The next bytes of a binary read when that many lie whole in the
	// buffer, else null. A record of known layout is decoded from them and
	// passed over with skip(); anything else reads value by value.
	uint8 const* peek(uint32 bytes) const { return takes(bytes) ? buffer + buffer_pos : nullptr; }
	void skip(uint32 bytes) { buffer_pos += bytes; }  // at most what the last peek allowed
	// All that is left of the current block of a binary read (its length in
	// bytes), else null; for records whose length shows only in their bytes.
	uint8 const* peek_rest(uint32& bytes) const
	{
		if (!takes(1)) {
			return nullptr;
		}
		bytes = buffer_len - buffer_pos;
		return buffer + buffer_pos;
	}

	// Other work for the waits of a buffered read: while the next block is
	// still being inflated, the reader calls work(context) again and again
	// instead of waiting, each call a short slice that answers whether there
	// is more to do now; when there is none it waits as before. Null: none.
	typedef bool (*wait_work_t)(void* context);
	void set_wait_work(wait_work_t work, void* context)
	{
		wait_work = work;
		wait_context = context;
	}
	// When the work runs (for tests): in the waits; at every block, ready or
	// not, until it answers none; never.
	enum wait_work_policy_t { in_waits, at_every_block, never };
	static wait_work_policy_t wait_work_policy;

	// Object ids: one byte in binary form, the number "id" in XML.
	void wr_obj_id(sint16 id);
	sint16 rd_obj_id()
	{
		sint8 id;
		return take(id) ? id : rd_obj_id_stream();
	}
	// Named ids (markers of old savegames): a line of text in binary form.
	void wr_obj_id(char const* name);
	void rd_obj_id(char* buffer, size_t size);

	// XML groups; nothing in binary modes. Use xml_tag_t.
	void start_tag(char const* name);
	void end_tag(char const* name);

	// The number element of every number-typed operation in XML.
	void rdwr_xml_number(sint64& value, char const* type_name);
	// A signed value of S's width: big-endian bytes, or an XML number.
	template<class S> void rdwr_signed(S& value, char const* type_name);
	template<class U> void rdwr_unsigned(U& value, char const* type_name);

private:
	bool takes(uint32 bytes) const
	{
		return !saving && !error && buffer && (mode & xml) == 0 && buffer_len - buffer_pos >= bytes;
	}
	// A big-endian value of up to four bytes from the buffer, if it lies there whole.
	template<class T> bool take(T& value)
	{
		static_assert(sizeof(T) <= 4);
		if (!takes(sizeof(T))) {
			return false;
		}
		uint32 bytes = 0;
		for (size_t i = 0; i < sizeof(T); i++) {
			bytes = (bytes << 8) | buffer[buffer_pos++];
		}
		value = (T)bytes;
		return true;
	}
	// A binary text that lies whole in the buffer and fits size; anything
	// else (too long, across blocks) takes the checked way.
	bool take_text(char* text, size_t size, size_t& length)
	{
		if (!takes(2)) {
			return false;
		}
		length = ((uint32)buffer[buffer_pos] << 8) | buffer[buffer_pos + 1];
		if (length >= size || buffer_len - buffer_pos - 2 < length) {
			return false;
		}
		memcpy(text, buffer + buffer_pos + 2, length);
		text[length] = 0;
		buffer_pos += (uint32)(2 + length);
		return true;
	}
	void rdwr_str_stream(char* text, size_t size);
	void rdwr_i8_stream(sint8& value);
	void rdwr_u8_stream(uint8& value);
	sint16 rd_obj_id_stream();
	bool open_for_writing(char const* filename, bool owner_only);
	int open_target(char const* filename, bool owner_only, char*& temp);
	bool read_header_line(char* line, size_t size);
	// A zipped file's data after its header, through a second stream on the
	// same open file (header_handle, the first stream's) that skips what the
	// header took; false when the file cannot be read on.
	bool take_data_stream(int header_handle);
	bool read_xml_header();
	void reset();
	void note_write_error(char const* text);
	void flush_buffer();
	size_t raw_write(void const* bytes, size_t length);
	size_t raw_read(void* bytes, size_t length);
	void fill_buffer();
	void work_while_waiting();
	void start_read_ahead();  // unless it runs
	void read_ahead();        // the reader thread's loop
	void stop_read_ahead();
	bool read_value(void* bytes, size_t length);

	// XML helpers.
	void write_indented(char const* text, size_t length, sint32 indent);
	int xml_getc()
	{
		if (pushback_count > 0) {
			return (uint8)pushback[--pushback_count];
		}
		if (buffer && buffer_pos < buffer_len) {
			return buffer[buffer_pos++];
		}
		return lsgetc();
	}
	void xml_ungetc(char const* chars, size_t count);
	bool skip_past(char c);
	size_t read_chars(char* out, size_t count);
	bool expect(char const* who, char const* text, char const* format);
	char* read_xml_text(size_t* length);
	void rdwr_str_binary_heap(char*& text);

	static constexpr size_t buffer_size = 1048576;

	mode_t mode;
	bool saving;
	bool error;
	uint32 buffer_pos;
	uint32 buffer_len;
	uint8* buffer;
	uint32 version;
	sint32 xml_depth;
	char pak_extension[64];
	file_descriptors_t* fd;

	char pushback[16];  // characters of XML look-ahead, read in reverse
	uint8 pushback_count;

	wait_work_t wait_work;
	void* wait_context;

	char* target_name;  // the file a successful close() replaces
	char* temp_name;    // the file being written

	// The temporary file and then its folder on the disk; the error text
	// when a flush failed, null when done or not possible here.
	char const* sync_written_file();
	char const* sync_target_folder() const;
	char error_text[512];
};

#endif
