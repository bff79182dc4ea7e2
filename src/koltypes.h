#ifndef KOLTYPES_H
#define KOLTYPES_H

#include <cstddef>
#include <cstdint>

// Fixed widths everywhere: savegames and network packets depend on them.
typedef int8_t   sint8;
typedef uint8_t  uint8;
typedef int16_t  sint16;
typedef uint16_t uint16;
typedef int32_t  sint32;
typedef uint32_t uint32;
typedef int64_t  sint64;
typedef uint64_t uint64;

typedef unsigned char utf8;   // one byte of a UTF-8 or 8-bit text
typedef uint16        utf16;  // a character as a 16-bit code point

// The kinds of way; descriptors store them in 8 bits.
enum waytype_t {
	invalid_wt = -1,
	ignore_wt = 0,
	road_wt = 1,
	track_wt = 2,
	water_wt = 3,
	overheadlines_wt = 4,
	monorail_wt = 5,
	maglev_wt = 6,
	tram_wt = 7,
	narrowgauge_wt = 8,
	air_wt = 16,
	powerline_wt = 128
};

#ifdef __GNUC__
#define KOL_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#define KOL_NORETURN __attribute__((noreturn))
#else
#define KOL_PRINTF(fmt_index, first_arg)
#define KOL_NORETURN
#endif

#endif
