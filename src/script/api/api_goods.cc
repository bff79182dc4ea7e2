#include "api.h"

#include "../../bauer/warenbauer.h"
#include "../../besch/ware_besch.h"
#include "api_function.h"

namespace script_api {

namespace {

SQInteger goods_list_nexti(HSQUIRRELVM vm)
{
	return list_next_index(vm, SQInteger(warenbauer_t::get_waren_anzahl()));
}

// Beyond the end the name "None", which names a goods type only where one
// is called so.
SQInteger goods_list_get(HSQUIRRELVM vm)
{
	uint32 const index = param<uint32>::get(vm, -1);
	ware_besch_t const* const besch = index < warenbauer_t::get_waren_anzahl() ? warenbauer_t::get_info(uint16(index)) : nullptr;
	return push_instance(vm, "good_desc_x", besch ? besch->get_name() : "None");
}

} // namespace


void const* lookup_good_desc(char const* name)
{
	return warenbauer_t::get_info_by_name(name);
}


void export_goods_desc(HSQUIRRELVM vm)
{
	if (SQ_SUCCEEDED(derive_script_class(vm, "good_desc_list_x", nullptr))) {
		add_native_method(vm, &goods_list_nexti, "_nexti", 2, "x o|i");
		add_native_method(vm, &goods_list_get, "_get", 2, "xi");
		close_script_class(vm);
	}
	// Without the base script there is nothing to derive from; an edited one
	// may name something else than a class.
	if (SQ_FAILED(push_script_class(vm, "extend_get"))) {
		return;
	}
	bool const is_class = sq_gettype(vm, -1) == OT_CLASS;
	sq_poptop(vm);
	if (!is_class) {
		sq_throw_formatted(vm, "base class %s to derive %s from it not found", "extend_get", "good_desc_x");
		return;
	}
	begin_descriptor_class(vm, "good_desc_x", &lookup_good_desc);
	register_method(vm, &ware_besch_t::get_catg_index, "get_catg_index");
	register_method(vm, &obj_besch_std_name_t::get_name, "get_name");
	close_script_class(vm);
}

} // namespace script_api
