#ifndef DATAOBJ_WARENZIEL_H
#define DATAOBJ_WARENZIEL_H

class loadsave_t;

/**
 * The goods-destination record of old savegames: a position and a name that
 * stops once kept. Nothing of it is used any more; rdwr() only moves the
 * stream past one record.
 */
class warenziel_t
{
public:
	void rdwr(loadsave_t* file);
};

#endif
