// The page a web build runs in (web/page.js), as the web back end reaches
// it: the functions web/library.js gives the program.  Waiting and saving
// suspend the program until the page calls back (Asyncify).
#pragma once

#include <cstdint>

extern "C" {

// The screen: width x height pixels of 4 bytes (R, G, B, A), row by row;
// the page draws it when it changed.
void zub_page_show(const std::uint8_t* rgba, int width, int height);
// Sleeps until `ms` milliseconds have passed or the person did something.
void zub_page_wait(double ms);

// What zub_page_next_input gives.
enum ZubPageInput : int {
  kZubPageNothing = 0,
  kZubPageText = 1,   // a character typed: its UTF-8
  kZubPageKey = 2,    // a key by the browser's name, after "Ctrl+", "Alt+", "Shift+" when held
  kZubPageBreak = 3,  // Pause: Ctrl-Break
  kZubPageLeft = 4,   // the page is being left: the visit ends as when the window closes
};
// The next thing the person did, oldest first; `text` (room for `size`
// bytes, its end included) holds the character or the key's name.
int zub_page_next_input(char* text, int size);

// The rate the page plays sound at, and mono 16-bit samples at that rate,
// played after those before.
int zub_page_sample_rate();
void zub_page_play(const std::int16_t* samples, int count, int rate);

// What runs ("Gapzo"; empty: Zub alone), for the tab's title.
void zub_page_title(const char* activity);
// Keeps the game folder in the browser's storage; returns when it is kept.
void zub_page_save();
// The visit ended with this exit status.
void zub_page_ended(int status);

}
