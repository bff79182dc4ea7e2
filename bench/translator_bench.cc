/*
 * Times looking up a text by its key in the program's translator and in a standard hash map. One
 * shared fixture makes the keys, loads them into the translator through a temporary language file
 * and fills the map. Both benchmarks fetch it before their timed loop, so the set-up is not
 * measured, and then walk the same shuffled index list.
 */
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dataobj/translator.h"
#include "dataobj/umgebung.h"

// translate() with a language of 10,000 texts loaded from a language file,
// against the standard hash map holding the same keys, in the same order.
namespace {

constexpr int text_count = 10000;

struct fixture_t {
	std::vector<std::string> keys;
	std::vector<std::string> texts;
	std::vector<uint32> order;
	// Owns no characters: its keys view the strings in keys and its values point into texts. Both
	// vectors must be complete before it is filled and stay unchanged afterwards, since a
	// reallocation would leave it dangling.
	std::unordered_map<std::string_view, char const*> standard;

	fixture_t()
	{
		// Keys like the program's: German phrases, window codes and object
		// names of varied length and content.
		static char const* const words[] = { "Spielstand", "Strasse", "hl_btn", "Bahnhof", "sort", "Fabrik",
			"Depot", "Linie", "asc", "Haltestelle", "Zug", "obj", "Brick", "House", "Signal", "Wasser" };
		std::mt19937 words_random(11);
		char buffer[160];
		for (int i = 0; i < text_count; i++) {
			std::string key = words[words_random() % 16];
			int const parts = 1 + (int)(words_random() % 3);
			for (int p = 0; p < parts; p++) {
				key += (words_random() % 2) ? " " : "_";
				key += words[words_random() % 16];
			}
			// The running number makes every key unique, even when the same words are drawn twice.
			// The longest possible key, four times "Haltestelle" with separators and number, has
			// 52 characters and fits the buffer.
			snprintf(buffer, sizeof(buffer), "%s %d", key.c_str(), i);
			keys.push_back(buffer);
			snprintf(buffer, sizeof(buffer), "Text number %d", i);
			texts.push_back(buffer);
		}
		std::string const root = std::string("/tmp/kol_bench_translator_") + std::to_string(getpid()) + "/";
		mkdir(root.c_str(), 0755);
		mkdir((root + "text/").c_str(), 0755);
		FILE* const f = fopen((root + "text/en.tab").c_str(), "wb");
		fprintf(f, "English\n");
		for (int i = 0; i < text_count; i++) {
			fprintf(f, "%s\n%s\n", keys[i].c_str(), texts[i].c_str());
		}
		fclose(f);
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(root.c_str());
		umgebung_t::default_settings.set_with_private_paks(false);
		translator::load("pak/");
		translator::set_language("en");
		// rmdir only removes empty directories, so the file goes first, then text/, then the root.
		remove((root + "text/en.tab").c_str());
		rmdir((root + "text/").c_str());
		rmdir(root.c_str());

		for (int i = 0; i < text_count; i++) {
			standard.emplace(keys[i], texts[i].c_str());
		}
		std::mt19937 random(7);
		order.resize(text_count);
		for (uint32& i : order) {
			// Drawn with repeats, so some keys are looked up several times and others not at all.
			i = random() % text_count;
		}
	}
};

fixture_t& fixture()
{
	static fixture_t f;
	return f;
}

void BM_translator_translate(benchmark::State& state)
{
	fixture_t& f = fixture();
	size_t i = 0;
	for (auto _ : state) {
		char const* const text = translator::translate(f.keys[f.order[i]].c_str());
		benchmark::DoNotOptimize(text);
		i = (i + 1) % text_count;
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_translator_translate);

void BM_translator_baseline_std_unordered_map(benchmark::State& state)
{
	fixture_t& f = fixture();
	size_t i = 0;
	for (auto _ : state) {
		// The result is used unchecked because every index in order names a key that was inserted.
		auto const it = f.standard.find(f.keys[f.order[i]]);
		benchmark::DoNotOptimize(it->second);
		i = (i + 1) % text_count;
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_translator_baseline_std_unordered_map);

} // namespace
