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

#ifdef __GNUC__
#define KOL_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#define KOL_NORETURN __attribute__((noreturn))
#else
#define KOL_PRINTF(fmt_index, first_arg)
#define KOL_NORETURN
#endif

#endif
