// A news sink for tests: keeps every key shown, in order.
#pragma once

#include <string>
#include <vector>

#include "gui/news_sink.h"

struct recording_news_t : news_sink_t
{
	std::vector<std::string> shown;
	recording_news_t() { news_sink_t::set(this); }
	~recording_news_t() override { news_sink_t::set(nullptr); }
	void timed_news(char const* key) override { shown.push_back(key); }
	bool saw(std::string const& text) const
	{
		for (auto const& s : shown) {
			if (s == text) {
				return true;
			}
		}
		return false;
	}
};
