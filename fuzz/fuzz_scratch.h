#ifndef FUZZ_FUZZ_SCRATCH_H
#define FUZZ_FUZZ_SCRATCH_H

// Files for the readers that take a path or a folder: each input is written
// into a folder of its own under the temporary folder, and the files and
// folders go again as soon as the reader is done (clear): a run leaves
// nothing behind, and one a crash ends only the input it crashed on.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

class fuzz_scratch_t
{
public:
	fuzz_scratch_t() = default;
	~fuzz_scratch_t() { clear(); }
	fuzz_scratch_t(fuzz_scratch_t const&) = delete;
	fuzz_scratch_t& operator=(fuzz_scratch_t const&) = delete;

	// The folder, ending in '/'; made on first use. Empty when it cannot be made.
	std::string const& folder()
	{
		if (root.empty()) {
			char const* const tmp = getenv("TMPDIR");
			std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kol_fuzz_XXXXXX";
			if (mkdtemp(pattern.data())) {
				root = pattern + "/";
			}
		}
		return root;
	}

	// Writes the bytes to name inside the folder (name may hold subfolders,
	// which are made); the full path, or empty on failure.
	std::string write(std::string const& name, uint8_t const* data, size_t size)
	{
		if (folder().empty()) {
			return std::string();
		}
		for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
			std::string const sub = root + name.substr(0, slash);
			if (mkdir(sub.c_str(), 0700) == 0) {
				folders.push_back(sub);
			}
		}
		std::string const path = root + name;
		FILE* const f = fopen(path.c_str(), "wb");
		if (!f) {
			return std::string();
		}
		files.push_back(path);
		bool const ok = (size == 0 || fwrite(data, 1, size, f) == size);
		return fclose(f) == 0 && ok ? path : std::string();
	}

	// A file a reader writes itself there, to be removed with the rest.
	std::string output(std::string const& name)
	{
		if (folder().empty()) {
			return std::string();
		}
		files.push_back(root + name);
		return files.back();
	}

	void clear()
	{
		for (std::string const& f : files) {
			unlink(f.c_str());
		}
		for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
			rmdir(it->c_str());
		}
		if (!root.empty()) {
			rmdir(root.c_str());
		}
		files.clear();
		folders.clear();
		root.clear();
	}

private:
	std::string root;
	std::vector<std::string> files;
	std::vector<std::string> folders;
};

#endif
