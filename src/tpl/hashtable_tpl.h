#ifndef TPL_HASHTABLE_TPL_H
#define TPL_HASHTABLE_TPL_H

#include "../koltypes.h"
#include "../utils/log.h"
#include "slist_tpl.h"

/**
 * A map from keys to values in 101 fixed buckets, each a list kept in
 * ascending key order. The policy P gives hash(key) (unsigned 32-bit) and
 * comp(a, b) (its sign orders two keys, 0 when equal). The table never
 * rehashes, and it is walked bucket by bucket and within a bucket by key, so
 * the order of a walk depends on the keys alone, never on the order in which
 * they were added. A lookup costs one hash and a walk of one bucket that stops
 * at the first greater key. Nothing is allocated but one pooled node per
 * entry. Keys and values are copies; pointers are never followed or freed.
 */
template<class K, class V, class P> class hashtable_tpl
{
public:
	static constexpr uint32 bucket_count = 101;

	struct node_t
	{
		K key;
		V value;

		node_t() : key(), value() {}
		node_t(K const& key_, V const& value_) : key(key_), value(value_) {}
	};

private:
	typedef slist_tpl<node_t> bucket_t;

	bucket_t buckets[bucket_count];
	uint32 count;

public:
	class const_iterator;

	class iterator
	{
	public:
		iterator() : bucket(nullptr), bucket_end(nullptr), node() {}
		iterator(bucket_t* bucket_, bucket_t* bucket_end_, typename bucket_t::iterator node_) :
			bucket(bucket_), bucket_end(bucket_end_), node(node_) {}

		node_t& operator*() const { return *node; }
		node_t* operator->() const { return &*node; }

		iterator& operator++()
		{
			++node;
			if (node == bucket->end()) {
				next_bucket();
			}
			return *this;
		}

		bool operator==(iterator const& other) const { return bucket == other.bucket && node == other.node; }
		bool operator!=(iterator const& other) const { return !(*this == other); }

	private:
		bucket_t* bucket;
		bucket_t* bucket_end;
		typename bucket_t::iterator node;

		// From the end of a bucket to the first entry of the next non-empty
		// one, or to the end position.
		void next_bucket()
		{
			while (++bucket != bucket_end) {
				if (!bucket->empty()) {
					node = bucket->begin();
					return;
				}
			}
			node = typename bucket_t::iterator();
		}

		friend class hashtable_tpl;
	};

	class const_iterator
	{
	public:
		const_iterator() : bucket(nullptr), bucket_end(nullptr), node() {}
		const_iterator(bucket_t const* bucket_, bucket_t const* bucket_end_, typename bucket_t::const_iterator node_) :
			bucket(bucket_), bucket_end(bucket_end_), node(node_) {}

		node_t const& operator*() const { return *node; }
		node_t const* operator->() const { return &*node; }

		const_iterator& operator++()
		{
			++node;
			if (node == bucket->end()) {
				while (++bucket != bucket_end) {
					if (!bucket->empty()) {
						node = bucket->begin();
						return *this;
					}
				}
				node = typename bucket_t::const_iterator();
			}
			return *this;
		}

		bool operator==(const_iterator const& other) const { return bucket == other.bucket && node == other.node; }
		bool operator!=(const_iterator const& other) const { return !(*this == other); }

	private:
		bucket_t const* bucket;
		bucket_t const* bucket_end;
		typename bucket_t::const_iterator node;
	};

	hashtable_tpl() : count(0) {}

	~hashtable_tpl()
	{
		for (uint32 i = bucket_count; i-- > 0;) {
			buckets[i].clear();
		}
	}

	hashtable_tpl(hashtable_tpl const&) = delete;
	hashtable_tpl& operator=(hashtable_tpl const&) = delete;

	// The bucket of a key: its hash mod 101.
	static uint8 get_hash(K const& key) { return (uint8)(P::hash(key) % bucket_count); }

	// The value of the key, or a shared default value (nix) when it is absent.
	V const& get(K const& key) const
	{
		static V const nix{};
		bucket_t const& bucket = buckets[get_hash(key)];
		for (node_t const& entry : bucket) {
			sint32 const c = P::comp(entry.key, key);
			if (c == 0) {
				return entry.value;
			}
			if (c > 0) {
				break;
			}
		}
		return nix;
	}

	// The stored value, to be changed in place; null when the key is absent.
	V* access(K const& key)
	{
		position_t const at = find(key);
		return at.found ? &at.node->value : nullptr;
	}

	// Adds the entry; a present key is reported and refused.
	bool put(K const& key, V const& value)
	{
		position_t const at = find(key);
		if (at.found) {
			program_log->error("hashtable_tpl::put", "Duplicate hash!");
			return false;
		}
		buckets[get_hash(key)].insert(at.node, node_t(key, value));
		count++;
		return true;
	}

	// Adds the key with a default value (for values that are containers, to be
	// filled through access); a present key is refused silently.
	bool put(K const& key)
	{
		position_t const at = find(key);
		if (at.found) {
			return false;
		}
		typename bucket_t::iterator const added = buckets[get_hash(key)].insert(at.node);
		added->key = key;
		count++;
		return true;
	}

	// Stores the value, adding the entry when needed; yields the value it
	// replaced, or a default value for a new key. A present entry keeps its key.
	V set(K const& key, V const& value)
	{
		position_t const at = find(key);
		if (at.found) {
			V const old = at.node->value;
			at.node->value = value;
			return old;
		}
		buckets[get_hash(key)].insert(at.node, node_t(key, value));
		count++;
		return V();
	}

	// Removes the entry and yields its value; a default value when absent.
	V remove(K const& key)
	{
		position_t const at = find(key);
		if (!at.found) {
			return V();
		}
		V const value = at.node->value;
		buckets[get_hash(key)].erase(at.node);
		count--;
		return value;
	}

	// Removes the first entry of a walk and yields its value.
	V remove_first()
	{
		for (bucket_t& bucket : buckets) {
			if (!bucket.empty()) {
				count--;
				return bucket.remove_first().value;
			}
		}
		program_log->fatal("hashtable_tpl::remove_first()", "Hashtable already empty!");
	}

	// Removes the entry at the position; the result is at the entry after it.
	iterator erase(iterator it)
	{
		iterator result = it;
		result.node = it.bucket->erase(it.node);
		if (result.node == it.bucket->end()) {
			result.next_bucket();
		}
		count--;
		return result;
	}

	void clear()
	{
		for (bucket_t& bucket : buckets) {
			bucket.clear();
		}
		count = 0;
	}

	uint32 get_count() const { return count; }
	bool empty() const { return count == 0; }

	iterator begin()
	{
		for (bucket_t& bucket : buckets) {
			if (!bucket.empty()) {
				return iterator(&bucket, buckets + bucket_count, bucket.begin());
			}
		}
		return end();
	}

	iterator end() { return iterator(buckets + bucket_count, buckets + bucket_count, typename bucket_t::iterator()); }

	const_iterator begin() const
	{
		for (bucket_t const& bucket : buckets) {
			if (!bucket.empty()) {
				return const_iterator(&bucket, buckets + bucket_count, bucket.begin());
			}
		}
		return end();
	}

	const_iterator end() const
	{
		return const_iterator(buckets + bucket_count, buckets + bucket_count, typename bucket_t::const_iterator());
	}

private:
	struct position_t
	{
		typename bucket_t::iterator node;  // the entry, or the first with a greater key, or the end
		bool found;
	};

	// The ordered walk of the key's bucket.
	position_t find(K const& key)
	{
		bucket_t& bucket = buckets[get_hash(key)];
		typename bucket_t::iterator const end = bucket.end();
		for (typename bucket_t::iterator it = bucket.begin(); it != end; ++it) {
			sint32 const c = P::comp(it->key, key);
			if (c >= 0) {
				return position_t{ it, c == 0 };
			}
		}
		return position_t{ end, false };
	}
};

#endif
