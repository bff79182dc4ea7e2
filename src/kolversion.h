#ifndef KOLVERSION_H
#define KOLVERSION_H

// Build settings: the version text the program writes and shows, and the
// revision it was built from.
#ifndef KOL_VERSION_TEXT
#define KOL_VERSION_TEXT "0.112.4"
#endif
#ifndef KOL_REVISION
#define KOL_REVISION 0
#endif

#define KOL_BUILD_DATE __DATE__

#endif
