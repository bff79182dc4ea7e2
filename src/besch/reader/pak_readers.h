#ifndef BESCH_READER_PAK_READERS_H
#define BESCH_READER_PAK_READERS_H

// Creates the one reader of every node type and registers them, in the
// order below. Called once at start-up, before any
// pak file is read; calling it again changes nothing.
void register_pak_readers();

#endif
