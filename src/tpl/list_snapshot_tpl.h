#ifndef TPL_LIST_SNAPSHOT_TPL_H
#define TPL_LIST_SNAPSHOT_TPL_H

#include "vector_tpl.h"

/**
 * The objects of one of the world's lists, in its order, as a window last
 * took them. A list window keeps plain pointers: it compares the world's
 * list with this before it uses them, since an object removed and another
 * added between two looks leave the count as it was.
 */
template <class T> class list_snapshot_tpl
{
public:
	template <class L> void take(L const& list)
	{
		seen.clear();
		for (T* const object : list) {
			seen.append(object);
		}
	}

	template <class L> bool matches(L const& list) const
	{
		uint32 i = 0;
		for (T* const object : list) {
			if (i >= seen.get_count() || seen[i] != object) {
				return false;
			}
			i++;
		}
		return i == seen.get_count();
	}

private:
	vector_tpl<T*> seen;
};

#endif
