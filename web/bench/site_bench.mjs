// Figures of the site in Debian's Chromium (a benchmark, run by hand; never
// a test):
//
//   node web/bench/site_bench.mjs [SITE] [--keys FILE]
//
//  - the bytes of the files loaded before the first picture, gzipped as a
//    web server would send them;
//  - the time from the navigation to the first picture (the start screen's
//    key pressed at once), the median of 5 loads from a server on this
//    machine;
//  - the processor time of the page while the program waits for a key (at
//    the first question, 20 s after the start), and of a blank page, over
//    10 s (the main thread's task time);
//  - with --keys, the time of a whole visit by that key script on the
//    virtual clock, until the program ends.
// SITE is build-web/site by default.  Needs the packages of web/tests
// (npm ci there).
import { readFileSync } from 'node:fs';

import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));

const { launch, profile, served } = await import(join(here, '../tests/browser.mjs'));


const args = process.argv.slice(2);
const keysAt = args.indexOf('--keys');
const keyScript = keysAt >= 0 ? readFileSync(args[keysAt + 1], 'utf8') : null;
if (keysAt >= 0) args.splice(keysAt, 2);
const siteFolder = args[0] ?? join(here, '../../build-web/site');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const site = await served(siteFolder);
const folder = profile();
const browser = await launch(folder.folder);
try {
  // Bytes and first picture.
  const firstFrames = [];
  let gzipped = 0;
  for (let n = 0; n < 5; ++n) {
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
        const file = join(siteFolder, path.endsWith('/') ? path + 'index.html' : path);
        gzipped += gzipSync(readFileSync(file), { level: 9 }).length;
      }
    }
    await page.close();
  }
  console.log(`bytes before the first picture, gzipped: ${(gzipped / 1024).toFixed(0)} KB`);
  console.log(`first picture after navigation: median ${median(firstFrames).toFixed(0)} ms ` +
              `(${firstFrames.map((t) => t.toFixed(0)).join(', ')})`);

  // Processor time while waiting for a key, against a blank page.
  const busy = async (url, settle) => {
    const page = await browser.newPage();
    await page.goto(url);
    if (settle) {
      // Started, and past the intro to the first question.
      await page.keyboard.press('x');
      await new Promise((done) => setTimeout(done, settle));
    }
    await new Promise((done) => setTimeout(done, 2000));
    const before = (await page.metrics()).TaskDuration;
    await new Promise((done) => setTimeout(done, 10000));
    const spent = (await page.metrics()).TaskDuration - before;
    await page.close();
    return spent / 10;
  };
  const waiting = await busy(site.url, 20000);
  const blank = await busy('about:blank', 0);
  console.log(`main thread busy while waiting for a key: ${(100 * waiting).toFixed(2)} % ` +
              `(a blank page: ${(100 * blank).toFixed(2)} %)`);

  if (keyScript !== null) {
    const times = [];
    for (let n = 0; n < 3; ++n) {
      const page = await browser.newPage();
      const start = performance.now();
      await page.goto(site.url + '?video=headless&clock=virtual&paper=a4&keys=' + encodeURIComponent(keyScript));
      await page.waitForFunction(() => window.zubTest !== undefined);
      const status = await page.evaluate(() => window.zubTest.status);
      times.push(performance.now() - start);
      console.log(`visit by the key script: status ${status}`);
      await page.close();
    }
    console.log(`visit by the key script on the virtual clock: median ${median(times).toFixed(0)} ms`);
  }
} finally {
  await browser.close();
  folder.remove();
  await site.close();
}
