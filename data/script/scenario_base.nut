// The base of every scenario: the classes and tables the program fills with
// its natives. It runs before the scenario's own script.

// Reading obj.name calls obj.get_name(), when the class has such a getter.
class extend_get {
	function _get(key)
	{
		local getter = "get_" + key
		if (getter in this) {
			return this[getter]()
		}
		throw null
	}
}

// Positions read their getters too; the classes of objects that stand at
// a position are positions themselves.
class coord extends extend_get {
	x = -1
	y = -1
	constructor(x_, y_) { x = x_; y = y_ }
	function _tostring() { return "(" + x + "," + y + ")" }
}

class coord3d extends coord {
	z = -1
	constructor(x_, y_, z_) { x = x_; y = y_; z = z_ }
	function _tostring() { return "(" + x + "," + y + "," + z + ")" }
}

class city_x extends coord {
	x = -1
	y = -1
	constructor(x_, y_) { x = x_; y = y_ }
}

class convoy_x extends extend_get {
	id = 0
	constructor(id_) { id = id_ }
}

class halt_x extends extend_get {
	id = 0
	constructor(id_) { id = id_ }
}

// Until its constructor runs it names no player (16, as the program's
// script value of no player): the class itself is not the first company.
class player_x extends extend_get {
	nr = 16
	constructor(nr_) { nr = nr_ }
}

class tile_x extends coord3d {
	x = -1
	y = -1
	z = -1
	constructor(x_, y_, z_) { x = x_; y = y_; z = z_ }
}

class square_x extends coord {
	x = -1
	y = -1
	constructor(x_, y_) { x = x_; y = y_ }
}

// The program's constructor fills input and output with the production slots.
class factory_x extends coord {
	x = -1
	y = -1
	input = null
	output = null
}

class factory_production_x extends extend_get {
	x = -1
	y = -1
	good = null
	index = -1
	max_storage = 0
	constructor(x_, y_, good_, index_) { x = x_; y = y_; good = good_; index = index_ }
}

class schedule_entry_x extends coord3d {
	x = -1
	y = -1
	z = -1
	load = 0
	wait = 0
	constructor(pos, load_, wait_) { x = pos.x; y = pos.y; z = pos.z; load = load_; wait = wait_ }
}

class schedule_x extends extend_get {
	waytype = 0
	entries = null
	constructor(waytype_, entries_) { waytype = waytype_; entries = entries_ }
}

class city_list_x {}
class convoy_list_x {}
class factory_list_x {}
class good_desc_list_x {}

gui <- {}
rules <- {}
settings <- {}
world <- {}

// A scenario that keeps no data of its own need not write these: its games
// then load and resume all the same. A scenario's own functions replace them.
function save() { return "" }
function resume_game() {}
