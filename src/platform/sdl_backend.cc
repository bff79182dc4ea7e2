/*
 * Puts a 16-bit SDL 1.2 window behind the back end interface and turns SDL events into raw ones.
 * Opening or resizing sets a video mode and adopts its surface; the renderer then draws straight
 * into it or, when its rows are padded or it is missing, into a packed shadow buffer that flip
 * copies across. The surface is kept locked for drawing between flips, and flip releases it just
 * long enough to show the frame. init comes before the first open; after close, open brings video
 * back by itself.
 */
#include "sdl_backend.h"

#include <SDL/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../kolmem.h"
#include "../kolversion.h"
#include "../utils/log.h"

// The key symbols of the platform layer are SDL's.
static_assert((uint32)SDLK_PAUSE == (uint32)SYS_KEY_PAUSE && (uint32)SDLK_DELETE == (uint32)SYS_KEY_DELETE);
// key_code works out keypad digits and function keys by their distance from the first key, so both
// ends of each run must agree.
static_assert((uint32)SDLK_KP0 == (uint32)SYS_KEY_KP0 && (uint32)SDLK_KP9 == (uint32)SYS_KEY_KP9);
static_assert((uint32)SDLK_UP == (uint32)SYS_KEY_UP && (uint32)SDLK_LEFT == (uint32)SYS_KEY_LEFT && (uint32)SDLK_RIGHT == (uint32)SYS_KEY_RIGHT);
static_assert((uint32)SDLK_HOME == (uint32)SYS_KEY_HOME && (uint32)SDLK_END == (uint32)SYS_KEY_END);
static_assert((uint32)SDLK_PAGEUP == (uint32)SYS_KEY_PAGEUP && (uint32)SDLK_PAGEDOWN == (uint32)SYS_KEY_PAGEDOWN);
static_assert((uint32)SDLK_F1 == (uint32)SYS_KEY_F1 && (uint32)SDLK_F15 == (uint32)SYS_KEY_F15);
static_assert(SDL_BUTTON_LMASK == SYS_MASK_LEFT && SDL_BUTTON_MMASK == SYS_MASK_MIDDLE && SDL_BUTTON_RMASK == SYS_MASK_RIGHT);

namespace {

// Hourglass of 16 x 22 pixels, hot spot (8, 11).
uint16 const busy_data[22] = {
	0x3ffe, 0x3006, 0x3ffe, 0x1004, 0x1004, 0x12a4, 0x1144, 0x188c, 0x0c18, 0x06b0, 0x0360,
	0x0360, 0x0630, 0x0c98, 0x180c, 0x1084, 0x1144, 0x12a4, 0x1554, 0x3ffe, 0x3006, 0x3ffe
};
// SDL draws a pixel black where data and mask are both 1, white where only the mask is, and leaves
// pixels with neither transparent: row 0x3006 under 0x3ffe is a white bar between black edges.
uint16 const busy_mask[22] = {
	0x3ffe, 0x3ffe, 0x3ffe, 0x1ffc, 0x1ffc, 0x1ffc, 0x1ffc, 0x1ffc, 0x0ff8, 0x07f0, 0x03e0,
	0x03e0, 0x07f0, 0x0ff8, 0x1ffc, 0x1ffc, 0x1ffc, 0x1ffc, 0x1ffc, 0x3ffe, 0x3ffe, 0x3ffe
};

uint32 map_modifiers(SDLMod mod)
{
	return (mod & KMOD_SHIFT ? (uint32)SYS_MOD_SHIFT : 0u)
	     | (mod & KMOD_CTRL ? (uint32)SYS_MOD_CTRL : 0u)
	     | (mod & KMOD_NUM ? (uint32)SYS_MOD_NUMLOCK : 0u);
}

uint32 elapsed_since_start()
{
	static auto const start = std::chrono::steady_clock::now();
	auto const elapsed = std::chrono::steady_clock::now() - start;
	return (uint32)std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

// Kept outside the object because dr_select_backend can delete and rebuild the back end, while
// SDL_Quit needs registering with atexit only once.
bool quit_registered = false;

} // namespace

sdl_backend_t::~sdl_backend_t()
{
	xmalloc_free(shadow);
}

sys_raw_event_t sdl_backend_t::convert(SDL_Event const& ev)
{
	sys_raw_event_t raw;
	switch (ev.type) {
		case SDL_KEYDOWN:
			// The live modifier state is joined with the event's own, so a modifier known to
			// either one counts.
			raw = sys_raw_event_t::key_down(ev.key.keysym.sym, ev.key.keysym.unicode,
				map_modifiers((SDLMod)(SDL_GetModState() | ev.key.keysym.mod)));
			break;
		case SDL_KEYUP:
			raw = sys_raw_event_t::key_up(ev.key.keysym.sym, map_modifiers(ev.key.keysym.mod));
			break;
		case SDL_ACTIVEEVENT:
			raw.kind = sys_raw_event_t::FOCUS;
			break;
		case SDL_MOUSEMOTION:
			raw = sys_raw_event_t::motion(ev.motion.x, ev.motion.y, ev.motion.state);
			raw.mod = map_modifiers(SDL_GetModState());
			break;
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP:
			raw = ev.type == SDL_MOUSEBUTTONDOWN
				? sys_raw_event_t::button_down(ev.button.button, ev.button.x, ev.button.y)
				: sys_raw_event_t::button_up(ev.button.button, ev.button.x, ev.button.y);
			raw.buttons = SDL_GetMouseState(nullptr, nullptr);
			raw.mod = map_modifiers(SDL_GetModState());
			break;
		case SDL_QUIT:
			raw.kind = sys_raw_event_t::QUIT;
			break;
		case SDL_VIDEORESIZE:
			raw = sys_raw_event_t::resize(ev.resize.w, ev.resize.h);
			break;
		case SDL_VIDEOEXPOSE:
			raw.kind = sys_raw_event_t::EXPOSE;
			break;
		default:
			raw.kind = sys_raw_event_t::OTHER;
			break;
	}
	return raw;
}

bool sdl_backend_t::init(bool synchronous_blit)
{
	if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) != 0) {
		fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
		return false;
	}
	synchronous = synchronous_blit;
	initialised = true;
	if (!quit_registered) {
		atexit(SDL_Quit);
		quit_registered = true;
	}
	return true;
}

void sdl_backend_t::screen_size(int& w, int& h)
{
	SDL_VideoInfo const* const info = initialised ? SDL_GetVideoInfo() : nullptr;
	w = info ? info->current_w : 0;
	h = info ? info->current_h : 0;
}

void sdl_backend_t::adopt_surface(SDL_Surface* surface, int w, int h)
{
	screen = surface;
	width = w;
	height = h;
	must_flip = true;
	xmalloc_free(shadow);
	shadow = nullptr;
	// Drawing into the surface itself needs packed rows: 1008 pixels must have a pitch of exactly
	// 2016 bytes, and with 2048 the shadow is used instead. The old shadow went first because its
	// size may no longer fit.
	if (!screen || screen->pitch != w * 2) {
		size_t const bytes = (size_t)w * (size_t)h * sizeof(uint16);
		shadow = (uint16*)xmalloc(bytes);
		memset(shadow, 0, bytes);
	}
}

bool sdl_backend_t::open(int w, int h, bool fullscreen)
{
	if (!initialised) {
		// Closed before: the video subsystem comes back for the new window.
		if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
			fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
			return false;
		}
		initialised = true;
	}
	video_flags = (synchronous ? 0 : SDL_ASYNCBLIT) | (fullscreen ? SDL_FULLSCREEN : SDL_RESIZABLE)
	            | SDL_HWSURFACE | SDL_DOUBLEBUF;
	if (SDL_VideoInfo const* const info = SDL_GetVideoInfo()) {
		printf("hw_available=%i, video_mem=%i, blit_sw=%i\n", (int)info->hw_available, (int)info->video_mem, (int)info->blit_sw);
		printf("bpp=%i, bytes=%i\n", (int)info->vfmt->BitsPerPixel, (int)info->vfmt->BytesPerPixel);
	}
	SDL_Surface* const surface = SDL_SetVideoMode(w, h, 16, video_flags);
	if (!surface) {
		fprintf(stderr, "Couldn't open the window: %s\n", SDL_GetError());
		return false;
	}
	fprintf(stderr, "Screen Flags: requested=%x, actual=%x\n", (unsigned)video_flags, (unsigned)surface->flags);
	program_log->message("dr_os_open(SDL)", "SDL realized screen size width=%d, height=%d (requested w=%d, h=%d)",
		surface->w, surface->h, w, h);
	adopt_surface(surface, surface->w, surface->h);
	locked = false;

	SDL_EnableUNICODE(1);
	SDL_EnableKeyRepeat(500, 30);
	char caption[64];
	snprintf(caption, sizeof(caption), "Kolvarion %s r%d", KOL_VERSION_TEXT, (int)KOL_REVISION);
	SDL_WM_SetCaption(caption, nullptr);

	SDL_ShowCursor(0);
	// The arrow is SDL's own cursor, so free_cursors leaves it alone; the two created below must
	// be freed there.
	arrow = SDL_GetCursor();
	uint8 data[44], mask[44];
	// SDL wants the leftmost pixel in the top bit of the first byte, so each row is split high
	// byte first: 0x3006 becomes 0x30, 0x06.
	for (int i = 0; i < 22; i++) {
		data[2 * i] = (uint8)(busy_data[i] >> 8);
		data[2 * i + 1] = (uint8)busy_data[i];
		mask[2 * i] = (uint8)(busy_mask[i] >> 8);
		mask[2 * i + 1] = (uint8)busy_mask[i];
	}
	hourglass = SDL_CreateCursor(data, mask, 16, 22, 8, 11);
	// Zero data and mask bits make a pixel transparent. SDL needs a width divisible by 8, so one
	// byte per row and two rows are enough.
	uint8 zeros[2] = { 0, 0 };
	blank = SDL_CreateCursor(zeros, zeros, 8, 2, 0, 0);
	SDL_ShowCursor(1);
	return true;
}

void sdl_backend_t::close()
{
	// Unlocking and freeing the cursors must happen while the video subsystem is still up.
	// Quitting it also frees the surface, so screen is merely cleared.
	unlock();
	free_cursors();
	if (initialised) {
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
		initialised = false;
	}
	screen = nullptr;
	xmalloc_free(shadow);
	shadow = nullptr;
	width = height = 0;
}

bool sdl_backend_t::resize(int w, int h)
{
	unlock();
	SDL_Surface* surface = SDL_SetVideoMode(w, h, 16, video_flags);
	printf("textur_resize()::screen=%p\n", (void*)surface);
	if (surface) {
		program_log->message("dr_textur_resize(SDL)", "SDL realized screen size width=%d, height=%d (requested w=%d, h=%d)",
			surface->w, surface->h, w, h);
		adopt_surface(surface, surface->w, surface->h);
		return true;
	}
	program_log->warning("dr_textur_resize(SDL)", "screen is NULL. Good luck!");
	// SDL may already have let go of the old surface: ask for it again, and
	// when even that fails draw into memory of the old size.
	surface = SDL_SetVideoMode(width, height, 16, video_flags);
	// Either way the buffer keeps the old width and height. A null surface makes adopt_surface
	// allocate a shadow, so drawing still has memory to go to.
	adopt_surface(surface, width, height);
	return false;
}

uint16* sdl_backend_t::pixels()
{
	if (shadow) {
		return shadow;
	}
	return screen ? (uint16*)screen->pixels : nullptr;
}

void sdl_backend_t::surface_size(int& w, int& h)
{
	w = width;
	h = height;
}

uint16 sdl_backend_t::map_rgb(uint8 r, uint8 g, uint8 b)
{
	if (!screen) {
		// Without a surface the pixel is packed as 5-6-5: (255, 128, 0) gives 31, 32 and 0, or
		// 0xFC00.
		return (uint16)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
	}
	return (uint16)SDL_MapRGB(screen->format, r, g, b);
}

void sdl_backend_t::lock()
{
	// Repeated calls take a single lock, so one unlock is enough to release it. A failed lock
	// leaves the flag false, and a later call tries again.
	if (screen && !locked) {
		locked = SDL_LockSurface(screen) == 0;
	}
}

void sdl_backend_t::unlock()
{
	if (screen && locked) {
		SDL_UnlockSurface(screen);
	}
	locked = false;
}

void sdl_backend_t::copy_shadow()
{
	if (!shadow || !screen || !screen->pixels) {
		return;
	}
	// After a failed resize the surface can differ in size from the shadow, so only the shared
	// area is copied, row by row because their row lengths can differ too.
	int const rows = height < screen->h ? height : screen->h;
	int const cols = width < screen->w ? width : screen->w;
	for (int y = 0; y < rows; y++) {
		memcpy((uint8*)screen->pixels + (size_t)y * screen->pitch, shadow + (size_t)y * width, (size_t)cols * 2);
	}
}

void sdl_backend_t::flip()
{
	if (!screen) {
		return;
	}
	if (!changed && !must_flip) {
		lock();
		return;
	}
	must_flip = false;
	// The copy needs the pixels locked, the flip needs them unlocked, and drawing afterwards needs
	// them locked again.
	lock();
	copy_shadow();
	unlock();
	SDL_Flip(screen);
	lock();
}

void sdl_backend_t::free_cursors()
{
	if (hourglass) {
		SDL_FreeCursor(hourglass);
		hourglass = nullptr;
	}
	if (blank) {
		SDL_FreeCursor(blank);
		blank = nullptr;
	}
}

void sdl_backend_t::warp_pointer(int x, int y)
{
	if (screen) {
		SDL_WarpMouse((Uint16)x, (Uint16)y);
	}
}

void sdl_backend_t::set_pointer(bool visible, bool busy)
{
	// Hidden wins over busy. After free_cursors the freed cursors are null, and asking for one
	// leaves the pointer as it was.
	SDL_Cursor* const cursor = !visible ? blank : busy ? hourglass : arrow;
	if (screen && cursor) {
		SDL_SetCursor(cursor);
	}
}

int sdl_backend_t::save_bmp(char const* filename, int x, int y, int w, int h)
{
	if (!screen || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height) {
		return -1;
	}
	bool const was_locked = locked;
	lock();
	// The rectangle of the buffer the renderer draws into, as a surface of its own.
	uint8* source;
	int pitch;
	if (shadow) {
		source = (uint8*)shadow;
		pitch = width * 2;
	}
	else {
		source = (uint8*)screen->pixels;
		pitch = screen->pitch;
	}
	int result = -1;
	SDL_PixelFormat const* const fmt = screen->format;
	// The new surface borrows the buffer's memory, so the lock must last until the file is
	// written. Pixels take 2 bytes: x 10, y 3 with a pitch of 2016 starts at byte 6068.
	SDL_Surface* const part = source ? SDL_CreateRGBSurfaceFrom(source + (size_t)y * pitch + (size_t)x * 2, w, h, 16,
		pitch, fmt->Rmask, fmt->Gmask, fmt->Bmask, 0) : nullptr;
	if (part) {
		SDL_RWops* const file = SDL_RWFromFile(filename, "wb");
		result = file && SDL_SaveBMP_RW(part, file, 1) == 0 ? 1 : -1;
		SDL_FreeSurface(part);
	}
	if (!was_locked) {
		unlock();
	}
	return result;
}

uint32 sdl_backend_t::modifiers()
{
	return map_modifiers(SDL_GetModState());
}

bool sdl_backend_t::wait_event(sys_raw_event_t& ev)
{
	SDL_Event event;
	if (!initialised || !SDL_WaitEvent(&event)) {
		return false;
	}
	note_window_event(event);
	ev = convert(event);
	return true;
}

bool sdl_backend_t::poll_event(sys_raw_event_t& ev)
{
	SDL_Event event;
	if (!initialised || !SDL_PollEvent(&event)) {
		return false;
	}
	note_window_event(event);
	ev = convert(event);
	return true;
}

void sdl_backend_t::note_window_event(SDL_Event const& event)
{
	if (event.type == SDL_VIDEOEXPOSE || event.type == SDL_ACTIVEEVENT) {
		must_flip = true;
	}
}

bool sdl_backend_t::event_pending()
{
	// A null event only asks whether something is queued and removes nothing, so dr_wait_event can
	// still fetch it.
	return initialised && SDL_PollEvent(nullptr) != 0;
}

uint32 sdl_backend_t::time()
{
	return initialised ? SDL_GetTicks() : elapsed_since_start();
}

void sdl_backend_t::sleep(uint32 ms)
{
	SDL_Delay(ms);
}
