// Figures of the site in Debian's Chromium (a benchmark, run by hand; never
// a test):
//
//   node web/bench/site_bench.mjs [SITE] [--native ZUB] [--keys FILE]
//
//  - the size of the .wasm, raw and gzipped, and the bytes of all the files
//    loaded before the first picture, gzipped as a web server would send
//    them;
//  - the time from the navigation to the first picture (the start screen's
//    key pressed at once), the median of 7 loads from a server on this
//    machine;
//  - the processor time of the page while the program waits for a key (at
//    the first question, 20 s after the start), and of a blank page: the
//    main thread's task time over 5 windows of 4 s, their median;
//  - a visit with a 20-problem Gapzo lesson on the virtual clock (three
//    digits with borrowing, 1 typed in every column, so most answers are
//    wrong and explained), and the same visit without the lesson, in the
//    browser and by the native program ZUB (build-web/native/game/zub by
//    default), the median of 5 runs each; the lesson's own time is the
//    difference.  With --keys, a visit by that key script instead.
// SITE is build-web/site by default.  Needs the packages of web/tests
// (npm ci there).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));

const { launch, profile, served } = await import(join(here, '../tests/browser.mjs'));

// Options: --keys FILE, --native ZUB; the rest is the site's folder.
const args = process.argv.slice(2);
function option(name) {
  const at = args.indexOf(name);
  if (at < 0) return null;
  const value = args[at + 1];
  args.splice(at, 2);
  return value;
}
const keysFile = option('--keys');
const nativeZub = option('--native') ?? join(here, '../../build-web/native/game/zub');
const siteFolder = args[0] ?? join(here, '../../build-web/site');

// The lesson: the name, Gapzo from the menu, 20 problems of three digits
// with borrowing, each answered 1 in every column; then the certificate
// declined and the goodbye.
const PROBLEMS = 20;
function lessonKeys() {
  let lesson = '3y';
  for (let i = 0; i < PROBLEMS; ++i) lesson += i + 1 < PROBLEMS ? '111<Space>' : '111<Esc>';
  return `ann<Space>lee<Enter> x <wait 200> <Down><Enter> ${lesson} x n <Up><Enter>`;
}
// The same visit without the lesson: from the menu straight to the goodbye.
const VISIT_ONLY = 'ann<Space>lee<Enter> x <wait 200> <Up><Enter>';
const keyScript = keysFile !== null ? readFileSync(keysFile, 'utf8') : lessonKeys();
const RUNS = 5;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const gzipped = (file) => gzipSync(readFileSync(file), { level: 9 }).length;
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;
const list = (values, digits = 0) => values.map((v) => v.toFixed(digits)).join(', ');

const wasm = join(siteFolder, 'zub.wasm');
console.log(`zub.wasm: ${kb(readFileSync(wasm).length)}, gzipped ${kb(gzipped(wasm))}`);

const site = await served(siteFolder);
const folder = profile();
const browser = await launch(folder.folder);
try {
  // Bytes and first picture.
  const firstFrames = [];
  let before = 0;
  for (let n = 0; n < 7; ++n) {
    const page = await browser.newPage();
    const loaded = [];
    page.on('requestfinished', (request) => loaded.push(new URL(request.url()).pathname));
    await page.goto(site.url);
    await page.waitForFunction(() => document.getElementById('overlay').textContent === 'Press a key to start');
    await page.keyboard.press('x');
    const at = await (await page.waitForFunction(() => {
      const mark = performance.getEntriesByName('zub-first-frame')[0];
      return mark ? mark.startTime : null;
    }, { timeout: 30000, polling: 'raf' })).jsonValue();
    firstFrames.push(at);
    if (n === 0) {
      for (const path of new Set(loaded)) {
        before += gzipped(join(siteFolder, path.endsWith('/') ? path + 'index.html' : path));
      }
    }
    await page.close();
  }
  console.log(`bytes before the first picture, gzipped: ${kb(before)}`);
  console.log(`first picture after navigation: median ${median(firstFrames).toFixed(0)} ms ` +
              `(${list(firstFrames)})`);

  // Processor time while waiting for a key, against a blank page: the share
  // of a core the main thread spends, in windows of 4 s.
  const busy = async (url, settle) => {
    const page = await browser.newPage();
    await page.goto(url);
    if (settle) {
      // Started, and past the intro to the first question.
      await page.keyboard.press('x');
      await sleep(settle);
    }
    await sleep(2000);
    const shares = [];
    for (let n = 0; n < 5; ++n) {
      const start = (await page.metrics()).TaskDuration;
      await sleep(4000);
      shares.push((100 * ((await page.metrics()).TaskDuration - start)) / 4);
    }
    await page.close();
    return shares;
  };
  const waiting = await busy(site.url, 20000);
  const blank = await busy('about:blank', 0);
  console.log(`main thread busy while waiting for a key: median ${median(waiting).toFixed(2)} % of a core ` +
              `(${list(waiting, 2)}); a blank page ${median(blank).toFixed(2)} % (${list(blank, 2)})`);

  // A visit on the virtual clock in the browser: from the navigation to
  // the end, and from the program's start (loaded, its game folder read)
  // to the end.
  const inBrowser = async (keys) => {
    const whole = [];
    const played = [];
    for (let n = 0; n < RUNS; ++n) {
      const page = await browser.newPage();
      await page.goto(site.url + '?video=headless&clock=virtual&paper=a4&keys=' + encodeURIComponent(keys));
      await page.waitForFunction(() => window.zubTest !== undefined);
      const status = await page.evaluate(() => window.zubTest.status);
      const [end, start] = await page.evaluate(() => [performance.now(),
        performance.getEntriesByName('zub-started')[0].startTime]);
      if (status !== 0) console.log(`  (the visit in the browser ended with status ${status})`);
      whole.push(end);
      played.push(end - start);
      await page.close();
    }
    return { whole, played };
  };
  // The same visit by the native program, each run in a fresh game folder.
  const work = mkdtempSync(join(tmpdir(), 'zub-site-bench-'));
  let runs = 0;
  const byNative = (keys) => {
    writeFileSync(join(work, 'keys.txt'), keys);
    const times = [];
    for (let n = 0; n < RUNS; ++n) {
      const start = performance.now();
      try {
        execFileSync(nativeZub, ['--headless', '--keys', join(work, 'keys.txt'), '--data-dir', join(work, `game${++runs}`),
                                 '--printer', 'pdf', '--paper', 'a4'], { stdio: 'ignore' });
      } catch (error) {
        console.log(`  (the native visit ended with status ${error.status})`);
      }
      times.push(performance.now() - start);
    }
    return times;
  };
  const report = (what, browserTimes, native) => {
    console.log(`${what} in the browser: median ${median(browserTimes.whole).toFixed(0)} ms from the navigation ` +
                `(${list(browserTimes.whole)}), ${median(browserTimes.played).toFixed(0)} ms from the program's ` +
                `start (${list(browserTimes.played)}); by the native program: median ${median(native).toFixed(0)} ms ` +
                `(${list(native)})`);
  };
  try {
    if (keysFile !== null) {
      report(`the visit by ${keysFile}`, await inBrowser(keyScript), byNative(keyScript));
    } else {
      // The lesson's own time: the visit with the lesson less the same
      // visit without it (the name, the house, the menu, the goodbye).
      const withLesson = { browser: await inBrowser(keyScript), native: byNative(keyScript) };
      const without = { browser: await inBrowser(VISIT_ONLY), native: byNative(VISIT_ONLY) };
      report(`a visit with a ${PROBLEMS}-problem Gapzo lesson`, withLesson.browser, withLesson.native);
      report('the visit without the lesson', without.browser, without.native);
      const web = median(withLesson.browser.played) - median(without.browser.played);
      const native = median(withLesson.native) - median(without.native);
      console.log(`the ${PROBLEMS}-problem lesson itself: ${web.toFixed(0)} ms in the browser, ` +
                  `${native.toFixed(0)} ms native (${(web / native).toFixed(2)}×)`);
    }
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
} finally {
  await browser.close();
  folder.remove();
  await site.close();
}
