#ifndef GUI_FATAL_WINDOW_H
#define GUI_FATAL_WINDOW_H

/**
 * Shows a fatal text centred on the screen and waits until a key is pressed
 * or the window is no longer on top. Called by the log only while the display
 * is open; without a window manager it returns at once.
 */
void show_fatal_window(char const* text);

#endif
