#ifndef TESTS_BESCH_PAK_PICTURE_FIXTURE_H
#define TESTS_BESCH_PAK_PICTURE_FIXTURE_H

#include <vector>

#include "besch/bild_besch.h"
#include "pak_test_support.h"
#include "pakwriter/pak_pictures.h"

/**
 * Reads pictures below descriptors of a test type and forgets them again:
 * the registered ones leave the renderer and the duplicate table at the end,
 * so each test starts from the image numbers it found.
 */
class picture_reading_t
{
public:
	static constexpr uint32 holder = make_obj_type('H', 'O', 'L', 'D');

	picture_reading_t();
	~picture_reading_t();

	// Reads holders of the given nodes from memory; the holders read so far.
	bool read(std::vector<pak_node_t> children);

	// Child i of the n-th holder read.
	template<class T> T const* child(size_t n, uint32 i) const { return holders.registered.at(n)->get_child<T>(i); }
	bild_besch_t const* picture(size_t n, uint32 i = 0) const { return child<bild_besch_t>(n, i); }

	std::vector<uint16> words(bild_besch_t const* bild) const;  // its run data

	uint16 const first_image;
	log_capture_t log;

private:
	// Keeps the holders; frees them at the end without the pictures that
	// the renderer may refer to.
	class holder_reader_t : public obj_reader_t
	{
	public:
		void register_obj(obj_besch_t*& slot) override { registered.push_back(slot); }
		obj_type get_type() const override { return (obj_type)holder; }
		char const* get_type_name() const override { return "holder"; }

		std::vector<obj_besch_t*> registered;
	};

	static void free_tree(obj_besch_t* besch);

	holder_reader_t holders;
	reader_scope_t scope{ { &holders } };
};

#endif
