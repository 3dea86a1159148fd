// The page around the game: the settings of the address, the start screen,
// the picture on the canvas, the keys, the sound, the game folder in the
// browser's storage, one tab at a time, the offline copy, and the test hook.
//
// The game itself is the WebAssembly program (zub.js, zub.wasm, zub.data);
// it reaches the page through the functions of library.js, which call the
// object ZubPage below.
'use strict';

(function () {
  // ---- Settings, from the address's query (names as zub's options) -------
  const query = new URLSearchParams(location.search);
  const settings = {
    mute: ['1', 'yes', 'true', ''].includes(query.get('mute') ?? 'no'),
    volume: query.get('volume'),
    paper: query.get('paper'),
    palette: query.get('palette'),
    headless: query.get('video') === 'headless',
    virtualClock: query.get('clock') === 'virtual',
    keys: query.get('keys'),
    capture: query.get('capture') === '1',
  };
  // Where the game's files are inside the program: the game folder (kept in
  // the browser's storage), the pictures, and the screen captures.
  const GAME_FOLDER = '/zub';
  const SHARE_FOLDER = '/share';
  const CAPTURE_FOLDER = '/captures';
  const KEY_SCRIPT = '/keys.txt';

  const canvas = document.getElementById('screen');
  const overlay = document.getElementById('overlay');
  const stage = document.getElementById('stage');
  const context = canvas.getContext('2d', { alpha: false });
  // The screen's picture: 320x200, or 640x200 in text mode (both shown at
  // 4:3, as the monitor showed them).
  let picture = context.createImageData(320, 200);
  let shown = new Uint32Array(picture.data.buffer);

  // ---- What the program sees of the page ----------------------------------
  const inputs = [];  // [kind, text]: see library.js
  let wake = null;    // ends the program's wait early
  let audio = null;   // AudioContext, made at the first key
  let gain = null;
  let playFrom = 0;   // where the next sound samples go on audio's clock
  let muted = settings.mute;
  let activity = '';
  let soundNoticeUntil = 0;
  let started = false;
  let ended = false;
  let resolveStatus;
  const status = new Promise((resolve) => { resolveStatus = resolve; });

  function say(text) {
    overlay.textContent = text;
    overlay.hidden = text === '';
  }

  function updateTitle() {
    let title = activity === '' ? 'Zub' : 'Zub \u2014 ' + activity;
    if (performance.now() < soundNoticeUntil) title += muted ? ' \u2014 sound off' : ' \u2014 sound on';
    document.title = title;
  }

  function setVolume() {
    if (gain === null) return;
    const volume = settings.volume === null ? 100 : Math.min(100, Math.max(0, Number(settings.volume) || 0));
    gain.gain.value = muted ? 0 : volume / 100;
  }

  function queue(kind, text) {
    inputs.push([kind, text]);
    if (wake !== null) wake();
  }

  const ZubPage = {
    // The screen as RGBA bytes: drawn only when it changed.
    show(rgba, width, height) {
      if (width !== picture.width || height !== picture.height) {
        canvas.width = width;
        canvas.height = height;
        picture = context.createImageData(width, height);
        shown = new Uint32Array(picture.data.buffer);
        shown.fill(1);  // no picture has this: the first is drawn
      }
      const pixels = new Uint32Array(rgba.buffer, rgba.byteOffset, width * height);
      let changed = false;
      for (let i = 0; i < pixels.length; ++i) {
        if (pixels[i] !== shown[i]) {
          changed = true;
          break;
        }
      }
      if (!changed) return;
      shown.set(pixels);
      context.putImageData(picture, 0, 0);
      if (performance.getEntriesByName('zub-first-frame').length === 0) performance.mark('zub-first-frame');
    },
    // Sleeps until `ms` have passed or something is typed: no timer runs
    // but this one.
    wait(ms, done) {
      if (inputs.length > 0) {
        done();
        return;
      }
      // Timers count whole milliseconds: rounded down, the program would
      // wake a moment early and sleep again for the rest.
      const timer = setTimeout(finish, Math.max(0, Math.ceil(ms)));
      function finish() {
        clearTimeout(timer);
        wake = null;
        done();
      }
      wake = finish;
    },
    nextInput() {
      return inputs.shift() ?? null;
    },
    sampleRate() {
      return audio === null ? 48000 : audio.sampleRate;
    },
    // Mono samples (Int16Array) that follow the ones played before.
    play(samples, rate) {
      if (audio === null || samples.length === 0) return;
      const buffer = audio.createBuffer(1, samples.length, rate);
      const channel = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; ++i) channel[i] = samples[i] / 32768;
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(gain);
      // A gap (the program slept in silence) starts the sound anew a little
      // ahead, so that it is not cut.
      playFrom = Math.max(playFrom, audio.currentTime + 0.05);
      source.start(playFrom);
      playFrom += buffer.duration;
    },
    title(text) {
      activity = text;
      updateTitle();
    },
    save(done) {
      saveGameFolder().then(done);
    },
    ended(code) {
      ended = true;
      saveGameFolder();
      say(code === 0 ? 'Goodbye! Load the page again to play again.' : 'The game has ended. Load the page again to start anew.');
      resolveStatus(code);
    },
  };
  window.ZubPage = ZubPage;

  // ---- The keyboard ---------------------------------------------------------
  // Keys the browser would act on itself that the game uses.
  const GAME_KEYS = new Set(['Backspace', 'Tab', 'Enter', 'Escape', 'ArrowUp', 'ArrowDown', 'ArrowLeft',
                             'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete']);
  function onKey(event) {
    if (!started) {
      start();
      event.preventDefault();
      return;
    }
    if (event.key === 'F11') {
      toggleFullScreen();
      event.preventDefault();
      return;
    }
    if (event.key === 'F8' && !event.ctrlKey && !event.altKey) {
      muted = !muted;
      setVolume();
      soundNoticeUntil = performance.now() + 2000;
      updateTitle();
      setTimeout(updateTitle, 2100);
      event.preventDefault();
      return;
    }
    if (ended || event.metaKey) return;
    if (event.key === 'Pause' || (event.ctrlKey && event.key === 'Cancel')) {
      queue(3, '');
      event.preventDefault();
      return;
    }
    const modifiers = (event.ctrlKey ? 'Ctrl+' : '') + (event.altKey ? 'Alt+' : '') + (event.shiftKey ? 'Shift+' : '');
    const character = [...event.key].length === 1;
    if (character && event.code.startsWith('Numpad')) {
      // A keypad key that types (Num Lock on) has scan codes of its own.
      queue(2, modifiers + event.code);
    } else if (character) {
      // A character; with Ctrl or Alt a key of its own.
      if (event.ctrlKey || event.altKey) queue(2, modifiers + event.key);
      else queue(1, event.key);
    } else if (/^F([1-9]|10)$/.test(event.key) || GAME_KEYS.has(event.key)) {
      queue(2, modifiers + event.key);
    } else {
      return;  // Shift alone, and what the game does not use
    }
    event.preventDefault();
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
  }

  // ---- The game folder in the browser's storage -----------------------------
  let saving = Promise.resolve();
  function saveGameFolder() {
    if (typeof FS === 'undefined' || !started) return saving;
    // One save after the other: IndexedDB keeps them in order.
    saving = saving.then(() => new Promise((resolve) => {
      FS.syncfs(false, (error) => {
        if (error) console.warn('Zub: the game folder could not be saved in this browser:', error);
        resolve();
      });
    }));
    return saving;
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') saveGameFolder();
  });
  window.addEventListener('pagehide', () => {
    saveGameFolder();
    if (started && !ended) queue(4, '');
  });

  // ---- The program ----------------------------------------------------------
  function environment() {
    const env = { ZUB_SHARE_DIR: SHARE_FOLDER, ZUB_PRINTER: 'pdf' };
    if (settings.mute) env.ZUB_MUTE = '1';
    if (settings.volume !== null) env.ZUB_VOLUME = settings.volume;
    if (settings.paper !== null) env.ZUB_PAPER = settings.paper;
    if (settings.palette !== null) env.ZUB_PALETTE = settings.palette;
    env.ZUB_VIDEO = settings.headless ? 'headless' : 'window';
    if (settings.virtualClock) env.ZUB_CLOCK = 'virtual';
    if (settings.keys !== null) env.ZUB_KEYS = KEY_SCRIPT;
    if (settings.capture) env.ZUB_CAPTURE = CAPTURE_FOLDER;
    return env;
  }

  window.Module = {
    noInitialRun: true,
    preRun: [function () {
      Object.assign(ENV, environment());
      FS.mkdir(GAME_FOLDER);
      FS.mount(IDBFS, {}, GAME_FOLDER);
      if (settings.capture) FS.mkdir(CAPTURE_FOLDER);
      if (settings.keys !== null) FS.writeFile(KEY_SCRIPT, settings.keys);
      // The game folder as the browser kept it, before the program starts.
      addRunDependency('zub-game-folder');
      FS.syncfs(true, (error) => {
        if (error) console.warn('Zub: the game folder could not be read from this browser:', error);
        removeRunDependency('zub-game-folder');
      });
    }],
    onRuntimeInitialized() {
      moduleReady();
    },
    print(text) {
      console.log(text);
    },
    printErr(text) {
      // The program's messages to the person running it (one line each).
      console.warn(text);
    },
    onAbort(what) {
      say('Zub stopped with an error: ' + what);
      resolveStatus(2);
    },
  };

  let moduleIsReady = false;
  let startWanted = false;
  function moduleReady() {
    moduleIsReady = true;
    if (startWanted) run();
  }
  function run() {
    say('');
    setVolume();
    Module.callMain([]);
  }

  // The first key (or click) starts the visit: browsers let a page sound
  // only after a person did something on it.
  function start() {
    if (started) return;
    started = true;
    if (!settings.headless && typeof AudioContext !== 'undefined') {
      audio = new AudioContext();
      gain = audio.createGain();
      gain.connect(audio.destination);
    }
    startWanted = true;
    if (moduleIsReady) run();
    else say('Loading\u2026');
  }

  // ---- One tab at a time -----------------------------------------------------
  // Two tabs playing at once would each keep their own copy of the game
  // folder and save it over the other's: the second is refused.
  function holdTheGameFolder() {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise((resolve) => {
      // A page loaded again gets the lock as soon as the old one has gone,
      // which takes a moment; another tab's is held as long as it lives.
      navigator.locks.request('zub-game-folder', { signal: AbortSignal.timeout(2000) }, () => {
        resolve(true);
        return new Promise(() => {});  // held as long as the page lives
      }).catch(() => resolve(false));
    });
  }

  // ---- The offline copy --------------------------------------------------------
  // The service worker keeps this version's files; a newer version found
  // while the start screen shows takes over at once (the page loads again),
  // else at the next load, never in the middle of a visit.
  function watchForUpdates() {
    if (!('serviceWorker' in navigator) || settings.headless) return;
    navigator.serviceWorker.register('sw.js').then((registration) => {
      const takeOver = (worker) => {
        if (worker && navigator.serviceWorker.controller && !started) worker.postMessage('take-over');
      };
      takeOver(registration.waiting);
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        worker.addEventListener('statechange', () => {
          if (worker.state === 'installed') takeOver(worker);
        });
      });
    }).catch((error) => console.warn('Zub: no offline copy:', error));
    // The first visit's worker takes the page over too: nothing to load again.
    const updating = navigator.serviceWorker.controller !== null;
    let reloading = false;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (!updating || started || reloading) return;
      reloading = true;
      location.reload();
    });
  }

  // ---- For the tests -------------------------------------------------------------
  window.zubTest = {
    status,
    readFile(path) {
      return FS.readFile(path);
    },
    listDir(path) {
      return FS.readdir(path).filter((name) => name !== '.' && name !== '..');
    },
  };

  // ---- The parents' corner: certificates -------------------------------------
  const certificates = document.getElementById('certificates');
  function showCertificates() {
    certificates.textContent = '';
    let names = [];
    try {
      names = FS.readdir(GAME_FOLDER + '/certificates').filter((n) => n.endsWith('.pdf')).sort().reverse();
    } catch (error) {
      names = [];
    }
    if (names.length === 0) {
      certificates.textContent = 'No certificate has been printed in this browser yet.';
      return;
    }
    const list = document.createElement('ul');
    for (const name of names) {
      const bytes = FS.readFile(GAME_FOLDER + '/certificates/' + name);
      const url = URL.createObjectURL(new Blob([bytes], { type: 'application/pdf' }));
      const item = document.createElement('li');
      const open = document.createElement('a');
      open.href = url;
      open.target = '_blank';
      open.rel = 'noopener';
      open.textContent = name;
      const download = document.createElement('a');
      download.href = url;
      download.download = name;
      download.textContent = 'download';
      item.append(open, ' (', download, ')');
      list.append(item);
    }
    certificates.append(list);
  }
  document.getElementById('parents').addEventListener('toggle', (event) => {
    if (event.target.open) showCertificates();
  });

  // ---- Start ---------------------------------------------------------------------
  document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);
  // The program loads meanwhile; it runs only once the page holds the game
  // folder and the visit is started.
  const script = document.createElement('script');
  script.src = 'zub.js';
  script.onerror = () => {
    say('The game could not be loaded (zub.js). Check the connection and load the page again.');
    resolveStatus(2);
  };
  document.body.append(script);
  holdTheGameFolder().then((mine) => {
    if (!mine) {
      say('Zub is already open in another tab or window of this browser. Play on there: two at once would mix up the records.');
      resolveStatus(2);
      return;
    }
    document.addEventListener('keydown', onKey);
    canvas.addEventListener('click', start);
    overlay.addEventListener('click', start);
    watchForUpdates();
    if (settings.headless) start();
    else say('Press a key to start');
  });
})();
