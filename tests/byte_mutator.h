#ifndef TESTS_BYTE_MUTATOR_H
#define TESTS_BYTE_MUTATOR_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own interface (its headers are not always installed).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(void const volatile*, size_t),
                                              void (*on_free)(void const volatile*));
void __sanitizer_set_death_callback(void (*callback)());
void __lsan_disable();
void __lsan_enable();
}
#define KOL_MUTATION_HOOKS 1
#endif

/**
 * Seeded damage of a file's bytes, the same for a seed on every run: bits
 * flipped, bytes set to edge values, ranges zeroed, repeated or cut out,
 * 16- and 32-bit fields (in either byte order) set to lengths that are off
 * by one, zero or huge, and the end cut off. The first `keep` bytes (a
 * header that would only be refused) stay as they are.
 *
 * The seeds run are KOL_MUTATION_SEED (default 1) and the following ones,
 * KOL_MUTATION_COUNT of them (default: the test's own count), so a longer
 * search is one variable away and a found seed is rerun alone.
 */
class byte_mutator_t
{
public:
	explicit byte_mutator_t(uint32_t seed) : rng(seed) {}

	std::string mutate(std::string bytes, size_t keep)
	{
		if (bytes.size() <= keep + 1) {
			return bytes;
		}
		int const rounds = 1 + (int)below(4);
		for (int i = 0; i < rounds && bytes.size() > keep + 1; i++) {
			damage(bytes, keep);
		}
		return bytes;
	}

	// Damage that keeps the length and the place of every byte: bits flipped,
	// edge values and fields set to odd lengths, once or twice. Most such
	// files pass the reader's checks of their framing, so what the loaded
	// values do is tried rather than how the reader stops.
	std::string mutate_values(std::string bytes, size_t keep)
	{
		if (bytes.size() <= keep + 1) {
			return bytes;
		}
		int const rounds = 1 + (int)below(2);
		for (int i = 0; i < rounds; i++) {
			change(bytes, keep);
		}
		return bytes;
	}

	static uint32_t first_seed() { return from_env("KOL_MUTATION_SEED", 1); }
	static uint32_t seed_count(uint32_t fallback) { return from_env("KOL_MUTATION_COUNT", fallback); }
	// A campaign's own setting from the environment, or the fallback.
	static uint32_t from_env_or(char const* name, uint32_t fallback) { return from_env(name, fallback); }
	// The seeds kept because they found faults, then the run the environment asks for.
	static std::vector<uint32_t> seeds(std::vector<uint32_t> kept, uint32_t fallback_count)
	{
		uint32_t const first = first_seed();
		for (uint32_t s = first; s < first + seed_count(fallback_count); s++) {
			kept.push_back(s);
		}
		return kept;
	}

private:
	std::mt19937 rng;

	size_t below(size_t n) { return n ? (size_t)(rng() % n) : 0; }

	static uint32_t from_env(char const* name, uint32_t fallback)
	{
		char const* const text = getenv(name);
		return text && *text ? (uint32_t)strtoul(text, nullptr, 10) : fallback;
	}

	void put(std::string& bytes, size_t at, uint32_t value, int width, bool big_endian)
	{
		for (int i = 0; i < width && at + i < bytes.size(); i++) {
			int const shift = big_endian ? 8 * (width - 1 - i) : 8 * i;
			bytes[at + i] = (char)(value >> shift);
		}
	}

	uint32_t get(std::string const& bytes, size_t at, int width, bool big_endian)
	{
		uint32_t value = 0;
		for (int i = 0; i < width && at + i < bytes.size(); i++) {
			int const shift = big_endian ? 8 * (width - 1 - i) : 8 * i;
			value |= (uint32_t)(uint8_t)bytes[at + i] << shift;
		}
		return value;
	}

	void change(std::string& bytes, size_t keep)
	{
		size_t const at = keep + below(bytes.size() - keep);
		switch (below(4)) {
			case 0: bytes[at] = (char)(bytes[at] ^ (1u << below(8))); break;
			case 1: {
				static uint8_t const edges[] = { 0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF };
				bytes[at] = (char)edges[below(sizeof edges)];
				break;
			}
			default: {
				int const width = below(2) ? 2 : 4;
				bool const big = below(2);
				uint32_t const old = get(bytes, at, width, big);
				uint32_t const values[] = { 0, old + 1, old - 1, old * 2 + 7, 0x7FFFu, 0xFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu };
				put(bytes, at, values[below(sizeof values / sizeof *values)], width, big);
				break;
			}
		}
	}

	void damage(std::string& bytes, size_t keep)
	{
		size_t const room = bytes.size() - keep;
		size_t const at = keep + below(room);
		size_t const span = std::min(room - (at - keep), 1 + below(below(4) == 0 ? 256 : 16));
		switch (below(8)) {
			case 0: bytes[at] = (char)(bytes[at] ^ (1u << below(8))); break;
			case 1: {
				static uint8_t const edges[] = { 0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF };
				bytes[at] = (char)edges[below(sizeof edges)];
				break;
			}
			case 2: std::fill_n(bytes.begin() + (long)at, span, '\0'); break;
			case 3: bytes.insert(at, bytes.substr(at, span)); break;
			case 4: bytes.erase(at, span); break;
			case 5:
			case 6: {
				int const width = below(2) ? 2 : 4;
				bool const big = below(2);
				uint32_t const old = get(bytes, at, width, big);
				uint32_t const values[] = { 0, old + 1, old - 1, old * 2 + 7, 0x7FFFu, 0xFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu };
				put(bytes, at, values[below(sizeof values / sizeof *values)], width, big);
				break;
			}
			default: bytes.resize(at + 1); break;
		}
	}
};

/**
 * Over a run of seeds: the case under way is printed when a sanitizer ends
 * the program, and the largest single allocation is kept, so a damaged
 * length that makes a reader ask for a huge block shows as a failure even
 * where the allocation succeeds.
 */
class mutation_watch_t
{
public:
	mutation_watch_t()
	{
#ifdef KOL_MUTATION_HOOKS
		// The hooks can be installed only a few times in a run: once, then.
		static bool const hooked = (__sanitizer_install_malloc_and_free_hooks(&on_malloc, &on_free), true);
		(void)hooked;
		largest = 0;
		__sanitizer_set_death_callback(&on_death);
#endif
	}
	~mutation_watch_t()
	{
#ifdef KOL_MUTATION_HOOKS
		__sanitizer_set_death_callback(nullptr);
#endif
		current()[0] = 0;
	}
	mutation_watch_t(mutation_watch_t const&) = delete;
	mutation_watch_t& operator=(mutation_watch_t const&) = delete;

	// Names the case under way ("pak seed 17"): printed if the program dies.
	void at(std::string const& what)
	{
		snprintf(current(), 256, "%s (KOL_MUTATION_SEED=<seed> KOL_MUTATION_COUNT=1 reruns it)", what.c_str());
	}

	// The largest block asked for since the last call, and starts afresh.
	static size_t take_largest()
	{
		size_t const l = largest;
		largest = 0;
		return l;
	}

private:
	static inline size_t largest = 0;
	static char* current()
	{
		static char text[300];
		return text;
	}
#ifdef KOL_MUTATION_HOOKS
	static void on_malloc(void const volatile*, size_t size) { largest = std::max(largest, size); }
	static void on_free(void const volatile*) {}
	static void on_death() { fprintf(stderr, "\nmutation case under way: %s\n", current()); }
#endif
};

// Descriptors live until the program ends by design, and one that a damaged
// file leaves to no registry is not freed by a test's clean-up either: the
// blocks allocated in this scope are not reported as leaks.
class leaks_ignored_t
{
public:
#ifdef KOL_MUTATION_HOOKS
	leaks_ignored_t() { __lsan_disable(); }
	~leaks_ignored_t() { __lsan_enable(); }
#else
	leaks_ignored_t() {}
#endif
	leaks_ignored_t(leaks_ignored_t const&) = delete;
	leaks_ignored_t& operator=(leaks_ignored_t const&) = delete;
};

#endif
