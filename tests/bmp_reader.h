/*
 * Loads a whole BMP file into memory, checks its header and length, and unpacks its pixels row by
 * row, so that at can be used once read has returned true, with x and y inside the picture.
 */
#ifndef TESTS_BMP_READER_H
#define TESTS_BMP_READER_H

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Reads back an uncompressed 24-bit BMP: its size and RGB pixels, top row first.
struct bmp_picture_t
{
	int width = 0;
	int height = 0;
	std::vector<uint32_t> rgb;  // 0xRRGGBB

	uint32_t at(int x, int y) const { return rgb[(size_t)y * (size_t)width + (size_t)x]; }

	bool read(std::string const& path)
	{
		std::ifstream in(path, std::ios::binary);
		std::string const b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
			return false;
		}
		// The casts to uint8_t keep bytes above 127 from being sign-extended.
		auto u32 = [&](size_t o) {
			return (uint32_t)(uint8_t)b[o] | (uint32_t)(uint8_t)b[o + 1] << 8 | (uint32_t)(uint8_t)b[o + 2] << 16 |
			       (uint32_t)(uint8_t)b[o + 3] << 24;
		};
		uint32_t const offset = u32(10);
		width = (int)u32(18);
		// A negative height marks rows stored top first; with a positive one the bottom row comes
		// first.
		int32_t const h = (int32_t)u32(22);
		int const bpp = (uint8_t)b[28] | (uint8_t)b[29] << 8;
		if (bpp != 24 || u32(30) != 0 || width <= 0 || h == 0) {
			return false;
		}
		height = h < 0 ? -h : h;
		// Rows are padded to a multiple of four bytes: width 3 needs 9 and takes 12.
		size_t const row_bytes = ((size_t)width * 3 + 3) & ~(size_t)3;
		if (b.size() < offset + row_bytes * (size_t)height) {
			return false;
		}
		rgb.assign((size_t)width * (size_t)height, 0);
		for (int y = 0; y < height; y++) {
			size_t const row = offset + row_bytes * (size_t)(h < 0 ? y : height - 1 - y);
			for (int x = 0; x < width; x++) {
				size_t const p = row + (size_t)x * 3;
				rgb[(size_t)y * (size_t)width + (size_t)x] =
					(uint32_t)(uint8_t)b[p + 2] << 16 | (uint32_t)(uint8_t)b[p + 1] << 8 | (uint8_t)b[p];
			}
		}
		return true;
	}
};

#endif
