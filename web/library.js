// The page's side of the web back end: the functions the program imports
// (Emscripten's --js-library), each handing on to the page's ZubPage
// (page.js).  Their C++ declarations are in
// platform/include/zub/platform/web_page.h.
//
// Waiting and saving suspend the program (Asyncify) until the page's
// promise or timer calls back; the program is listed in ASYNCIFY_IMPORTS
// for them.
mergeInto(LibraryManager.library, {
  // The screen: width x height pixels of 4 bytes (R, G, B, A), row by row.
  zub_page_show: function (pixels, width, height) {
    ZubPage.show(HEAPU8.subarray(pixels, pixels + width * height * 4), width, height);
  },

  // Sleeps until `ms` milliseconds have passed or the person did something
  // (a key, Pause, leaving the page).
  zub_page_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      ZubPage.wait(ms, wakeUp);
    });
  },

  // The next thing the person did, oldest first: 0 nothing; 1 a character
  // typed (its UTF-8 in `text`); 2 a key (its name as the browser gives it,
  // after Ctrl+, Alt+ and Shift+ when held: "Enter", "ArrowUp", "F1",
  // "Ctrl+c", "Numpad7"); 3 Pause (Ctrl-Break); 4 the page is being left.
  // `text` has room for `size` bytes, its end included.
  zub_page_next_input: function (text, size) {
    var input = ZubPage.nextInput();
    if (input === null) return 0;
    stringToUTF8(input[1], text, size);
    return input[0];
  },

  // The sound card's rate, for the speaker's samples.
  zub_page_sample_rate: function () {
    return ZubPage.sampleRate();
  },

  // Mono 16-bit samples at `rate`, played after those before.
  zub_page_play: function (samples, count, rate) {
    ZubPage.play(HEAP16.subarray(samples >> 1, (samples >> 1) + count), rate);
  },

  // What runs ("Gapzo"; empty: Zub alone), for the tab's title.
  zub_page_title: function (text) {
    ZubPage.title(UTF8ToString(text));
  },

  // Keeps the game folder in the browser's storage, and returns when done.
  zub_page_save: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      ZubPage.save(wakeUp);
    });
  },

  // The visit ended with this status.
  zub_page_ended: function (status) {
    ZubPage.ended(status);
  },
});
