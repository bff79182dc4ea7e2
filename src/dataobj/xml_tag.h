#ifndef DATAOBJ_XML_TAG_H
#define DATAOBJ_XML_TAG_H

#include "loadsave.h"

/**
 * Opens a named group of a savegame's XML form for its own lifetime, so every
 * group is balanced by scope. In binary modes it writes and reads nothing.
 */
class xml_tag_t
{
public:
	// Checked here so that binary streams, met once per object, pay no call.
	xml_tag_t(loadsave_t* file, char const* name) : file(file), name(name)
	{
		if (file->is_xml()) {
			file->start_tag(name);
		}
	}
	~xml_tag_t()
	{
		if (file->is_xml()) {
			file->end_tag(name);
		}
	}
	xml_tag_t(xml_tag_t const&) = delete;
	xml_tag_t& operator=(xml_tag_t const&) = delete;

private:
	loadsave_t* const file;
	char const* const name;
};

#endif
