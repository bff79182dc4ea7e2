#ifndef TPL_KOLSWAP_H
#define TPL_KOLSWAP_H

namespace kol {

// Exchanges two values through one temporary copy.
template<class T> void swap(T& a, T& b)
{
	T tmp = a;
	a = b;
	b = tmp;
}

} // namespace kol

#endif
