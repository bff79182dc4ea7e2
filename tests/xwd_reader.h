/*
 * Loads an XWD frame buffer dump whole and decodes single 16-bit pixels from it; at() relies on
 * the offsets that read() stores, so read() has to return true first.
 */
#ifndef TESTS_XWD_READER_H
#define TESTS_XWD_READER_H

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

// The frame buffer file Xvfb keeps with -fbdir (a big-endian XWD header,
// 16-bit pixels), read back whole.
struct xwd_picture_t {
	uint32_t width = 0, height = 0, bits = 0, line = 0, ncolors = 0, header = 0;
	bool msb_first = false;
	std::string bytes;

	// The casts to uint8_t keep a byte such as 0x80 from spreading its sign bit over the higher
	// bytes.
	static uint32_t be32(std::string const& b, size_t at)
	{
		return (uint32_t)(uint8_t)b[at] << 24 | (uint32_t)(uint8_t)b[at + 1] << 16 | (uint32_t)(uint8_t)b[at + 2] << 8 |
		       (uint8_t)b[at + 3];
	}

	bool read(std::string const& path)
	{
		std::ifstream in(path, std::ios::binary);
		std::stringstream s;
		s << in.rdbuf();
		bytes = s.str();
		// The last field taken below ends at byte 80, so 100 bytes cover them all.
		if (bytes.size() < 100) {
			return false;
		}
		header = be32(bytes, 0);
		width = be32(bytes, 16);
		height = be32(bytes, 20);
		msb_first = be32(bytes, 28) != 0;
		bits = be32(bytes, 44);
		line = be32(bytes, 48);
		ncolors = be32(bytes, 76);
		return bits == 16 && bytes.size() >= header + ncolors * 12 + (size_t)line * height;
	}

	uint32_t at(uint32_t x, uint32_t y) const
	{
		// Colour entries of 12 bytes lie between the header and the pixels. x must stay below
		// width and y below height.
		size_t const o = header + ncolors * 12 + (size_t)y * line + x * 2;
		uint8_t const a = (uint8_t)bytes[o], b = (uint8_t)bytes[o + 1];
		return msb_first ? (uint32_t)a << 8 | b : (uint32_t)b << 8 | a;
	}
};

#endif
