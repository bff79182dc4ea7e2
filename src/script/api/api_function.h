#ifndef SCRIPT_API_API_FUNCTION_H
#define SCRIPT_API_API_FUNCTION_H

#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "squirrel.h"

#include "../../utils/cbuffer.h"
#include "api_class.h"
#include "api_param.h"

/**
 * Native functions and member functions as script methods. From the native
 * signature alone the templates derive the parameter check the machine
 * makes before each call, the reading of the arguments and the pushing of
 * the result, and the method's line in the API type table. The call target
 * travels in the closure (a user data block, its last free variable), so a
 * call looks nothing up by name.
 *
 * receiver_first: the script's this becomes the first argument of a plain
 * function, which so acts as a method of that argument's class.
 */
namespace script_api {

template<class T> using param_type = std::remove_cv_t<std::remove_reference_t<T>>;

// The callable and its flag, copied byte for byte into the closure.
template<class F> struct function_info_t {
	F funcptr;
	bool receiver_first;
	function_info_t(F f, bool rf) : funcptr(f), receiver_first(rf) {}
};

// The squirrel type of a result; plain void counts as void_t.
template<class R> char const* result_squirrel_type()
{
	if constexpr (std::is_void_v<R>) {
		return param<void_t>::squirrel_type();
	}
	else {
		return param<param_type<R>>::squirrel_type();
	}
}

// What the registration needs of the parameter list A...
template<class... A> struct param_list_t {
	static constexpr int count = int(sizeof...(A));

	static void typemask(cbuffer_t& out) { (out.append(param<param_type<A>>::typemask()), ...); }

	// The names of the parameters from first to first + n - 1, joined by ", ".
	static void squirrel_types(cbuffer_t& out, int first, int n)
	{
		char const* const names[] = { param<param_type<A>>::squirrel_type()..., nullptr };
		for (int i = 0; i < n; i++) {
			if (i > 0) {
				out.append(", ");
			}
			out.append(names[first + i]);
		}
	}

	static char const* first_squirrel_type()
	{
		char const* const names[] = { param<param_type<A>>::squirrel_type()..., "void" };
		return names[0];
	}
};

// Signature text: result, then the script-visible parameters.
template<class R, class L> void squirrel_signature(cbuffer_t& out, bool receiver_first, int free_count)
{
	out.append(result_squirrel_type<R>());
	int const nparams = L::count + 1;
	int const skip = receiver_first ? 1 : 0;
	if (skip + free_count + 1 >= nparams) {
		out.append("()");
		return;
	}
	out.append("(");
	L::squirrel_types(out, skip, nparams - free_count - 1 - skip);
	out.append(")");
}

template<class F> struct func_signature_t;

template<class R, class... A> struct func_signature_t<R (*)(A...)> {
	typedef param_list_t<A...> list_t;
	static int get_nparams() { return 1 + list_t::count; }
	static void get_typemask(bool receiver_first, cbuffer_t& out)
	{
		if (!receiver_first) {
			out.append(param<void_t>::typemask());
		}
		list_t::typemask(out);
	}
	static char const* get_squirrel_class(bool receiver_first)
	{
		return receiver_first ? list_t::first_squirrel_type() : param<void_t>::squirrel_type();
	}
	static void get_squirrel_type(bool receiver_first, int free_count, cbuffer_t& out)
	{
		squirrel_signature<R, list_t>(out, receiver_first, free_count);
	}
};

template<class R, class K, class... A> struct member_signature_t {
	typedef param_list_t<A...> list_t;
	static int get_nparams() { return 1 + list_t::count; }
	static void get_typemask(bool, cbuffer_t& out)
	{
		out.append(param<K*>::typemask());
		list_t::typemask(out);
	}
	static char const* get_squirrel_class(bool) { return param<K*>::squirrel_type(); }
	static void get_squirrel_type(bool, int free_count, cbuffer_t& out)
	{
		squirrel_signature<R, list_t>(out, false, free_count);
	}
};

template<class R, class K, class... A> struct func_signature_t<R (K::*)(A...)> : member_signature_t<R, K, A...> {};
template<class R, class K, class... A> struct func_signature_t<R (K::*)(A...) const> : member_signature_t<R const, K const, A...> {};

// Pushes what the call gave: nothing for void results (0), else the
// result's conversion.
template<class R, class G> SQInteger push_result(HSQUIRRELVM vm, G&& call)
{
	if constexpr (std::is_void_v<R>) {
		call();
		return 0;
	}
	else {
		return param<param_type<R>>::push(vm, call());
	}
}

template<class F> struct embed_call_t;

template<class R, class... A> struct embed_call_t<R (*)(A...)> {
	template<size_t... I>
	static SQInteger call(HSQUIRRELVM vm, R (*f)(A...), SQInteger first, std::index_sequence<I...>)
	{
		// Braces read the arguments in order.
		std::tuple<param_type<A>...> args{ param<param_type<A>>::get(vm, first + SQInteger(I))... };
		(void)args;
		return push_result<R>(vm, [&]() -> decltype(auto) { return f(std::get<I>(args)...); });
	}
	static SQInteger call_function(HSQUIRRELVM vm, R (*f)(A...), bool receiver_first)
	{
		return call(vm, f, receiver_first ? 1 : 2, std::index_sequence_for<A...>{});
	}
};

template<class M, class R, class K, class... A> struct member_call_t {
	template<size_t... I> static SQInteger call(HSQUIRRELVM vm, M f, std::index_sequence<I...>)
	{
		K* const object = param<K*>::get(vm, 1);
		if (!object) {
			return -1;
		}
		std::tuple<param_type<A>...> args{ param<param_type<A>>::get(vm, 2 + SQInteger(I))... };
		(void)args;
		return push_result<R>(vm, [&]() -> decltype(auto) { return (object->*f)(std::get<I>(args)...); });
	}
	static SQInteger call_function(HSQUIRRELVM vm, M f, bool)
	{
		return call(vm, f, std::index_sequence_for<A...>{});
	}
};

template<class R, class K, class... A>
struct embed_call_t<R (K::*)(A...)> : member_call_t<R (K::*)(A...), R, K, A...> {};
template<class R, class K, class... A>
struct embed_call_t<R (K::*)(A...) const> : member_call_t<R (K::*)(A...) const, R, K const, A...> {};

// The native of every closure registered for F.
template<class F> SQInteger generic_squirrel_callback(HSQUIRRELVM vm)
{
	SQUserPointer data = nullptr;
	SQUserPointer tag = nullptr;
	if (SQ_FAILED(sq_getuserdata(vm, -1, &data, &tag))) {
		return -1;
	}
	function_info_t<F> info(nullptr, false);
	memcpy(static_cast<void*>(&info), data, sizeof info);
	return embed_call_t<F>::call_function(vm, info.funcptr, info.receiver_first);
}

// A value bound to a native at registration, passed after the script's arguments.
template<class T> struct freevariable {
	T value;
	explicit freevariable(T const& v) : value(v) {}
	SQInteger push(HSQUIRRELVM vm) const { return param<T>::push(vm, value); }
};

// Two bound values: B is pushed first so that A comes first at call time.
template<class A, class B> struct freevariable2 {
	freevariable<A> a;
	B b;
	freevariable2(A const& a_, B const& b_) : a(a_), b(b_) {}
	SQInteger push(HSQUIRRELVM vm) const
	{
		param<B>::push(vm, b);
		a.push(vm);
		return 2;
	}
};

// The values a script call passes, this included: the bound values and,
// with receiver_first, the first parameter come from elsewhere.
template<class F> SQInteger check_count(bool receiver_first, SQInteger free_count)
{
	return func_signature_t<F>::get_nparams() - (receiver_first ? 1 : 0) - free_count;
}

// Registers into the class or table on top of the stack; the stack stays.
template<class F, class V>
void register_closure(HSQUIRRELVM vm, F funcptr, char const* name, V const* free_vars, bool receiver_first)
{
	typedef func_signature_t<F> sig_t;
	sq_pushstring(vm, name, -1);
	function_info_t<F> const info(funcptr, receiver_first);
	memcpy(sq_newuserdata(vm, sizeof info), static_cast<void const*>(&info), sizeof info);
	SQInteger const free_count = free_vars ? free_vars->push(vm) : 0;
	sq_newclosure(vm, &generic_squirrel_callback<F>, SQUnsignedInteger(1 + free_count));
	sq_setnativeclosurename(vm, -1, name);
	cbuffer_t mask;
	sig_t::get_typemask(receiver_first, mask);
	sq_setparamscheck(vm, check_count<F>(receiver_first, free_count), mask.get_str());
	sq_newslot(vm, -3, SQFalse);
	if (is_type_table_open()) {
		cbuffer_t type;
		sig_t::get_squirrel_type(receiver_first, int(free_count), type);
		write_export_type(sig_t::get_squirrel_class(receiver_first), name, type.get_str());
	}
}

template<class F> void register_method(HSQUIRRELVM vm, F funcptr, char const* name, bool receiver_first = false)
{
	register_closure<F, freevariable<sint32>>(vm, funcptr, name, nullptr, receiver_first);
}

template<class F, class V>
void register_method_fv(HSQUIRRELVM vm, F funcptr, char const* name, V const& free_vars, bool receiver_first = false)
{
	register_closure<F, V>(vm, funcptr, name, &free_vars, receiver_first);
}

} // namespace script_api

#endif
