#ifndef TPL_SLIST_TPL_H
#define TPL_SLIST_TPL_H

#include <cstddef>
#include <iterator>

#include "../dataobj/freelist.h"
#include "../koltypes.h"
#include "../utils/log.h"
#include "type_name.h"

/**
 * A singly linked list of element copies. Insertion at both ends, removal at
 * the front and insertion or erasure at an iterator take constant time; the
 * iterator carries the node before its position, so nothing is searched.
 * Nodes come from the node pool; an empty list holds no memory at all.
 * A list is never copied: contents move with append_list or one by one.
 */
template<class T> class slist_tpl
{
private:
	struct node_t
	{
		node_t* next_node;
		T element;

		node_t(T const& x, node_t* next) : next_node(next), element(x) {}
		explicit node_t(node_t* next) : next_node(next), element() {}

		// Every node of one element type has one size: the pool serves them all.
		static void* operator new(size_t) { return freelist_t::take_node(sizeof(node_t)); }
		static void operator delete(void* p) { freelist_t::give_back_node(sizeof(node_t), p); }
	};

	static_assert(alignof(node_t) <= freelist_t::link_size, "pool nodes are aligned to the link size");

	node_t* first_node;
	node_t* last_node;
	uint32 node_count;

	// Links a fresh node in front; the list may be empty.
	void link_front(node_t* node)
	{
		first_node = node;
		if (!last_node) {
			last_node = node;
		}
		node_count++;
	}

	// Links a fresh node (next null) behind the last one; the list is not empty.
	void link_back(node_t* node)
	{
		last_node->next_node = node;
		last_node = node;
		node_count++;
	}

public:
	class const_iterator;

	// A position: the node there (null at the end) and the node before it
	// (null at the front). Equality looks at the position's node alone.
	class iterator
	{
	public:
		typedef std::forward_iterator_tag iterator_category;
		typedef T value_type;
		typedef ptrdiff_t difference_type;
		typedef T* pointer;
		typedef T& reference;

		iterator() : current(nullptr), previous(nullptr) {}
		iterator(node_t* current_, node_t* previous_) : current(current_), previous(previous_) {}

		iterator& operator++()
		{
			previous = current;
			current = current->next_node;
			return *this;
		}
		iterator operator++(int)
		{
			iterator const old = *this;
			++*this;
			return old;
		}

		T& operator*() const { return current->element; }
		T* operator->() const { return &current->element; }

		bool operator==(iterator const& other) const { return current == other.current; }
		bool operator!=(iterator const& other) const { return current != other.current; }

	private:
		node_t* current;
		node_t* previous;

		friend class slist_tpl;
		friend class const_iterator;
	};

	class const_iterator
	{
	public:
		typedef std::forward_iterator_tag iterator_category;
		typedef T value_type;
		typedef ptrdiff_t difference_type;
		typedef T const* pointer;
		typedef T const& reference;

		const_iterator() : current(nullptr) {}
		explicit const_iterator(node_t* current_) : current(current_) {}
		const_iterator(iterator const& it) : current(it.current) {}

		const_iterator& operator++()
		{
			current = current->next_node;
			return *this;
		}
		const_iterator operator++(int)
		{
			const_iterator const old = *this;
			current = current->next_node;
			return old;
		}

		T const& operator*() const { return current->element; }
		T const* operator->() const { return &current->element; }

		bool operator==(const_iterator const& other) const { return current == other.current; }
		bool operator!=(const_iterator const& other) const { return current != other.current; }

	private:
		node_t* current;
	};

	slist_tpl() : first_node(nullptr), last_node(nullptr), node_count(0) {}
	~slist_tpl() { clear(); }

	slist_tpl(slist_tpl const&) = delete;
	slist_tpl& operator=(slist_tpl const&) = delete;

	// Takes out every node, first to last. Linear.
	void clear()
	{
		node_t* p = first_node;
		while (p) {
			node_t* const next = p->next_node;
			delete p;
			p = next;
		}
		first_node = nullptr;
		last_node = nullptr;
		node_count = 0;
	}

	bool empty() const { return first_node == nullptr; }
	uint32 get_count() const { return node_count; }

	T& front() const { return first_node->element; }  // not on an empty list
	T& back() const { return last_node->element; }    // not on an empty list

	void insert(T const& x) { link_front(new node_t(x, first_node)); }  // at the front
	void insert() { link_front(new node_t(first_node)); }               // default element at the front

	// Adds before pos; the result is at the new element.
	iterator insert(iterator pos, T const& x) { return link_at(pos, new node_t(x, pos.current)); }
	iterator insert(iterator pos) { return link_at(pos, new node_t(pos.current)); }

	void append(T const& x)
	{
		if (!last_node) {
			insert(x);
			return;
		}
		link_back(new node_t(x, nullptr));
	}

	void append()
	{
		if (!last_node) {
			insert();
			return;
		}
		link_back(new node_t(nullptr));
	}

	// Appends unless an equal element is present. Linear.
	void append_unique(T const& x)
	{
		if (empty()) {
			insert(x);
		}
		else if (!is_contained(x)) {
			link_back(new node_t(x, nullptr));
		}
	}

	// Moves all nodes of other behind the last one; other ends empty. Constant.
	void append_list(slist_tpl& other)
	{
		if (last_node) {
			last_node->next_node = other.first_node;
		}
		else {
			first_node = other.first_node;
		}
		if (other.last_node) {
			last_node = other.last_node;
		}
		node_count += other.node_count;
		other.first_node = nullptr;
		other.last_node = nullptr;
		other.node_count = 0;
	}

	// Takes out the first element == x; false when none is. Linear.
	bool remove(T const& x)
	{
		if (!first_node) {
			return false;
		}
		if (first_node->element == x) {
			node_t* const next = first_node->next_node;
			delete first_node;
			first_node = next;
			if (!first_node) {
				last_node = nullptr;
			}
		}
		else {
			node_t* p = first_node;
			while (p->next_node && !(p->next_node->element == x)) {
				p = p->next_node;
			}
			node_t* const victim = p->next_node;
			if (!victim) {
				return false;
			}
			p->next_node = victim->next_node;
			delete victim;
			if (!p->next_node) {
				last_node = p;
			}
		}
		node_count--;
		return true;
	}

	// Takes out the first element and returns a copy; fatal on an empty list.
	T remove_first()
	{
		if (!first_node) {
			program_log->fatal("slist_tpl<T>::remove_first()", "List of <%s> is empty", type_name_of<T>());
		}
		node_t* const old = first_node;
		T const result(old->element);
		first_node = old->next_node;
		delete old;
		node_count--;
		if (!first_node) {
			last_node = nullptr;
		}
		return result;
	}

	// Takes out the element at pos; the result is at the element after it.
	iterator erase(iterator pos)
	{
		node_t* const next = pos.current->next_node;
		if (pos.previous) {
			pos.previous->next_node = next;
		}
		else {
			first_node = next;
		}
		if (!next) {
			last_node = pos.previous;
		}
		delete pos.current;
		node_count--;
		return iterator(next, pos.previous);
	}

	// The element at index i; fatal when i is not below the count. Linear.
	T& at(uint32 i) const
	{
		if (i >= node_count) {
			program_log->fatal("slist_tpl<T>::at()", "<%s> index %d is out of bounds", type_name_of<T>(), (int)i);
		}
		node_t* p = first_node;
		while (i-- > 0) {
			p = p->next_node;
		}
		return p->element;
	}

	// Index of the first element equal to x, -1 when none is. Linear.
	sint32 index_of(T x) const
	{
		sint32 index = 0;
		for (node_t const* p = first_node; p; p = p->next_node, index++) {
			if (!(p->element != x)) {
				return index;
			}
		}
		return -1;
	}

	bool is_contained(T const& x) const
	{
		node_t const* p = first_node;
		while (p && p->element != x) {
			p = p->next_node;
		}
		return p != nullptr;
	}

	iterator begin() { return iterator(first_node, nullptr); }
	iterator end() { return iterator(nullptr, last_node); }
	const_iterator begin() const { return const_iterator(first_node); }
	const_iterator end() const { return const_iterator(nullptr); }

private:
	iterator link_at(iterator pos, node_t* node)
	{
		if (pos.previous) {
			pos.previous->next_node = node;
		}
		else {
			first_node = node;
		}
		if (!pos.current) {
			last_node = node;
		}
		node_count++;
		return iterator(node, pos.previous);
	}
};

#endif
