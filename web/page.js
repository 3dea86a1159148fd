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
  let samplesPlayed = 0;
  let muted = settings.mute;
  let activity = '';
  let soundNoticeUntil = 0;
  let started = false;
  let ended = false;
  let resolveStatus;
  const status = new Promise((resolve) => { resolveStatus = resolve; });
  // The program loaded and the game folder read from the browser's storage:
  // before that the program's files are not there to read or write.
  let resolveReady;
  const ready = new Promise((resolve) => { resolveReady = resolve; });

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
      samplesPlayed += samples.length;
    },
    title(text) {
      activity = text;
      updateTitle();
    },
    // After each activity: the game folder kept, and the report, when it
    // is open, shows the new session.
    save(done) {
      saveGameFolder().then(done);
      // Later, not inside the program's own call.
      setTimeout(showReport);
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
    resolveReady();
    showReport();
    if (startWanted) run();
  }
  function run() {
    say('');
    setVolume();
    // For the site's benchmark: when the program itself begins.
    performance.mark('zub-started');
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
    ready,
    readFile(path) {
      return FS.readFile(path);
    },
    writeFile(path, data) {
      FS.writeFile(path, data);
    },
    // The sound: how many samples were given to the sound card, and the
    // volume they play at (0 when muted).
    sound() {
      return { samples: samplesPlayed, gain: gain === null ? null : gain.gain.value, state: audio?.state ?? null };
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

  // ---- The parents' corner: the progress report ---------------------------------
  // The program makes the report's content from the game folder's
  // records.csv, as zub-report does (zub_report_json: the sessions of the
  // child chosen or of all children, the chart's lines and points, the
  // table's rows and their words); the page draws it on a sheet of its own,
  // a chart in SVG and the table, which the browser prints alone.
  const report = document.getElementById('report');
  const reportSheet = document.getElementById('report-sheet');
  const reportChild = document.getElementById('report-child');
  let reportWho = '';
  const SVG = 'http://www.w3.org/2000/svg';

  // An element with attributes and children (texts are set as text, never
  // as markup: names are as the children typed them).
  function element(tag, attributes = {}, ...children) {
    const e = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, value);
    e.append(...children);
    return e;
  }
  function svgElement(tag, attributes = {}, ...children) {
    const e = document.createElementNS(SVG, tag);
    for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, String(value));
    e.append(...children);
    return e;
  }

  // How a line of the chart looks (its colour, dashes, marker and whether
  // the marker is hollow) comes with it, as on zub-report's page: colour is
  // never the only sign.
  const DASHES = ['', '6 3.5', '1 3'];  // solid, dashed, dotted
  function marker(series, x, y, r) {
    const paint = series.hollow
      ? { fill: '#fff', stroke: series.colour, 'stroke-width': r * 0.55 }
      : { fill: series.colour };
    const polygon = (points) => svgElement('polygon', {
      ...paint, points: points.map(([px, py]) => `${(x + px * r).toFixed(2)},${(y + py * r).toFixed(2)}`).join(' '),
    });
    switch (series.marker) {
      case 0: return svgElement('circle', { ...paint, cx: x, cy: y, r });
      case 1: return svgElement('rect', { ...paint, x: x - r * 0.85, y: y - r * 0.85, width: r * 1.7, height: r * 1.7 });
      case 2: return polygon([[0, -1.1], [1, 0.8], [-1, 0.8]]);
      case 3: return polygon([[0, -1.2], [1, 0], [0, 1.2], [-1, 0]]);
      default: return polygon([[0, 1.1], [1, -0.8], [-1, -0.8]]);
    }
  }
  function strokeOf(series) {
    const stroke = { stroke: series.colour, 'stroke-width': 1.8, fill: 'none', 'stroke-linejoin': 'round' };
    const dashes = DASHES[series.dashes];
    if (dashes) Object.assign(stroke, { 'stroke-dasharray': dashes, 'stroke-linecap': 'round' });
    return stroke;
  }

  // The legend: a sample of each line and its label.
  function legendOf(chart) {
    const legend = element('ul', { class: 'legend' });
    chart.series.forEach((series) => {
      const sample = svgElement('svg', { width: 30, height: 12, viewBox: '0 0 30 12', 'aria-hidden': 'true' },
        svgElement('line', { x1: 1, y1: 6, x2: 29, y2: 6, ...strokeOf(series) }), marker(series, 15, 6, 3.2));
      legend.append(element('li', {}, sample, series.label));
    });
    return legend;
  }

  // The chart: digits right out of digits typed, from 0 to 100 %, along the
  // places of the time axis.
  function chartOf(chart) {
    const width = 720;
    const height = 250;
    const x0 = 46;
    const x1 = width - 8;
    const top = 10;
    const bottom = height - 44;
    const svg = svgElement('svg', { class: 'chart', viewBox: `0 0 ${width} ${height}`, role: 'img',
                                    'aria-label': chart.title, 'font-size': 12, 'font-family': 'sans-serif' });
    const yOf = (fraction) => bottom - (bottom - top) * fraction;
    for (let tick = 0; tick <= 4; ++tick) {
      const y = yOf(tick / 4);
      svg.append(svgElement('line', { x1: x0, y1: y, x2: x1, y2: y, stroke: tick === 0 ? '#4d4d4d' : '#d9d9d9',
                                      'stroke-width': tick === 0 ? 1 : 0.7 }));
      svg.append(svgElement('text', { x: x0 - 6, y: y + 4, 'text-anchor': 'end', fill: '#4d4d4d' }, `${tick * 25}%`));
    }
    const slots = Math.max(chart.slots.length, 1);
    const step = (x1 - x0) / slots;
    const xOf = (slot) => x0 + step * (slot + 0.5);
    // Dates under the axis, as many as fit; for single sessions the first
    // of each day.
    let freeFrom = -Infinity;
    let lastDay = '';
    chart.slots.forEach((slot, i) => {
      let label = slot;
      if (chart.daySlots) {
        if (slot.slice(0, 10) === lastDay) return;
        lastDay = label = slot.slice(0, 10);
      }
      const half = label.length * 3.4;
      const x = xOf(i);
      if (x - half < freeFrom || x + half > width) return;
      svg.append(svgElement('line', { x1: x, y1: bottom, x2: x, y2: bottom + 4, stroke: '#4d4d4d', 'stroke-width': 0.7 }));
      svg.append(svgElement('text', { x, y: bottom + 17, 'text-anchor': 'middle', fill: '#4d4d4d', 'font-size': 11 }, label));
      freeFrom = x + half + 8;
    });
    svg.append(svgElement('text', { x: x1, y: bottom + 36, 'text-anchor': 'end', fill: '#4d4d4d', 'font-size': 11 },
      chart.grouping));
    // The lines through the points, a marker on each (its numbers in its
    // tooltip).
    const r = Math.min(4, Math.max(2.2, step * 0.25));
    chart.series.forEach((series) => {
      const group = svgElement('g', { class: 'series' });
      const points = series.points.map(([slot, right, typed]) => [xOf(slot), yOf(right / typed), slot, right, typed]);
      if (points.length > 1) {
        group.append(svgElement('polyline', {
          points: points.map(([x, y]) => `${x.toFixed(2)},${y.toFixed(2)}`).join(' '), ...strokeOf(series) }));
      }
      for (const [x, y, slot, right, typed] of points) {
        const m = marker(series, x, y, r);
        m.append(svgElement('title', {}, `${series.label}, ${chart.slots[slot]}: ${right} of ${typed} digits right`));
        group.append(m);
      }
      svg.append(group);
    });
    return svg;
  }

  // The table of the sessions (or of the days).
  function tableOf(data) {
    const table = data.table;
    const columns = [
      [table.byDay ? 'Day' : 'Date and time', (row) => row.when],
      ...(data.byChild ? [['Child', (row) => row.child]] : []),
      ['Activity', (row) => row.activity],
      table.byDay ? ['Sessions', (row) => String(row.sessions), true] : ['Lesson', (row) => row.lesson],
      ['Time', (row) => row.time, true],
      ['Right', (row) => String(row.right), true],
      ['Typed', (row) => String(row.typed), true],
      ['Right %', (row) => row.percent, true],
      // In words: the table is printed in grey too.
      ['Note', (row) => row.unfinished === 0 ? '' : table.byDay ? `${row.unfinished} unfinished` : 'unfinished'],
    ];
    const cell = (tag, text, number) => element(tag, number ? { class: 'number' } : {}, text);
    const head = element('tr', {}, ...columns.map(([title, , number]) => cell('th', title, number)));
    const body = element('tbody');
    for (const row of table.rows) {
      body.append(element('tr', {}, ...columns.map(([, value, number]) => cell('td', value(row), number))));
    }
    return element('table', {}, element('thead', {}, head), body);
  }

  function today() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
  }

  function drawReport(data) {
    const sheet = [element('h1', {}, 'Zub progress report')];
    if (data.error) {
      sheet.push(element('p', { class: 'warning' }, `The records cannot be read: ${data.error}`));
    } else if (data.missing || data.children.length === 0) {
      sheet.push(element('p', {}, data.missing || data.warnings.length === 0
        ? 'No sessions yet: a line is added to the records after each activity that gives results.'
        : 'The records hold no session that can be read.'));
    } else {
      sheet.push(element('p', { class: 'who' }, data.who), element('p', { class: 'summary' }, data.summary));
    }
    if (data.warnings?.length > 0) {
      const lines = data.warnings.length === 1 ? 'A line' : `${data.warnings.length} lines`;
      const list = element('ul', {}, ...data.warnings.map((w) => element('li', {}, w)));
      sheet.push(element('details', { class: 'warning' },
        element('summary', {}, `${lines} of ${data.file} could not be read and ${data.warnings.length === 1 ? 'is' : 'are'} left out`),
        list));
    }
    if (data.table?.rows.length > 0) {
      sheet.push(element('h2', {}, data.chart.title), legendOf(data.chart), chartOf(data.chart), tableOf(data));
    }
    const note = data.table?.note ? data.table.note + ' ' : '';
    sheet.push(element('p', { class: 'foot' }, `${note}Made on ${today()} from ${data.file ?? 'records.csv'}, kept in this browser.`));
    reportSheet.replaceChildren(...sheet);

    // The picker: all children, and each child of the records.
    const chosen = reportChild.value;
    const options = [element('option', { value: '' }, 'All children'),
                     ...(data.children ?? []).map((name) => element('option', { value: name }, name))];
    reportChild.replaceChildren(...options);
    reportChild.value = (data.children ?? []).includes(chosen) ? chosen : '';
    reportWho = data.who ?? '';
  }

  // The report's JSON from the program, for the child named (empty: all
  // children).  Called straight, not by ccall: while the visit sleeps
  // between keys, ccall would take the sleeping visit for its own call and
  // hand back a promise of the visit's end.  The report's code never
  // sleeps, so it runs at once, on the stack below the sleeping visit's.
  function reportJson(child) {
    const stack = Module.stackSave();
    try {
      const size = Module.lengthBytesUTF8(child) + 1;
      const name = Module.stackAlloc(size);
      Module.stringToUTF8(child, name, size);
      return Module.UTF8ToString(Module._zub_report_json(name));
    } finally {
      Module.stackRestore(stack);
    }
  }

  function showReport() {
    if (report.hidden) return;
    if (!moduleIsReady) {
      reportSheet.textContent = 'The records are being read\u2026';
      return;  // moduleReady() shows it
    }
    if (typeof Module._zub_report_json !== 'function') {
      reportSheet.textContent = 'This program makes no progress report.';
      return;
    }
    let data;
    try {
      data = JSON.parse(reportJson(reportChild.value));
    } catch (error) {
      data = { error: String(error) };
    }
    drawReport(data);
  }

  document.getElementById('open-report').addEventListener('click', () => {
    report.hidden = false;
    document.body.classList.add('reporting');
    showReport();
    report.scrollIntoView();
  });
  document.getElementById('close-report').addEventListener('click', () => {
    report.hidden = true;
    document.body.classList.remove('reporting');
  });
  document.getElementById('print-report').addEventListener('click', () => window.print());
  reportChild.addEventListener('change', showReport);
  // A printed report, or one saved as PDF, is named by whom it is of.
  window.addEventListener('beforeprint', () => {
    if (!report.hidden && reportWho !== '') document.title = 'Zub progress report \u2014 ' + reportWho;
  });
  window.addEventListener('afterprint', updateTitle);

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
