// The page with a small program in the game's place (page_check.cpp): the
// start screen, the picture, the keys, the title and the exit status; the
// game folder kept over a reload and a new browser; one tab at a time; and
// the offline copy, replaced whole by a new version.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { exitStatus, readFile, session, watchedPage } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const SITE = process.env.ZUB_PAGE_CHECK_SITE ?? join(here, '../../build-web/wasm/page-check-site');

// The pixel of the canvas at (x, y) as [r, g, b], and the canvas's size.
function canvasAt(page, x, y) {
  return page.evaluate((px, py) => {
    const canvas = document.getElementById('screen');
    const [r, g, b] = canvas.getContext('2d').getImageData(px, py, 1, 1).data;
    return { width: canvas.width, height: canvas.height, rgb: [r, g, b] };
  }, x, y);
}

describe('the page', () => {
  let s;
  before(async () => {
    s = await session(SITE);
  });
  after(() => s?.close());

  test('a key starts the program; it gets the picture, the keys, Pause and the title through, and ends with its status', async () => {
    const { page, errors } = await watchedPage(s.browser);
    await page.goto(s.site.url);
    await page.waitForFunction(() => document.getElementById('overlay').textContent === 'Press a key to start');
    assert.equal(await page.evaluate(() => document.title), 'Zub');
    // The picture fits the page's width beside its scroll bar: nothing to
    // scroll sideways, no edge of the picture hidden.
    assert.deepEqual(await page.evaluate(() => {
      const root = document.documentElement;
      return { scrolls: root.scrollWidth > root.clientWidth,
               hidden: document.getElementById('screen').getBoundingClientRect().right > root.clientWidth };
    }), { scrolls: false, hidden: false });

    await page.keyboard.press('x');  // starts; not typed into the game
    await page.waitForFunction(() => document.getElementById('overlay').hidden);
    await page.waitForFunction(() => window.zubTest.listDir('/').includes('inputs.txt'));
    assert.deepEqual(await canvasAt(page, 100, 10), { width: 320, height: 200, rgb: [0x55, 0xff, 0xff] });

    await page.keyboard.type('a7');
    await page.keyboard.press('Enter');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('F2');
    await page.keyboard.press('Numpad7');  // Num Lock off: Home
    // With Num Lock on the key types 7 (a browser's own event: the test
    // keyboard knows the key with Num Lock off only).
    await page.evaluate(() => document.dispatchEvent(new KeyboardEvent('keydown', { key: '7', code: 'Numpad7' })));
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    await page.keyboard.press('Pause');
    await page.keyboard.press('F8');  // the page's own: sound off, not typed
    await page.keyboard.type('q');
    assert.equal(await exitStatus(page), 7);
    assert.equal((await readFile(page, '/inputs.txt')).toString(),
      '1 a\n1 7\n2 Enter\n2 ArrowUp\n2 F2\n2 Home\n2 Numpad7\n2 Ctrl+c\n3\n1 q\n');
    // The text mode's 640x200 picture after the first key.
    assert.deepEqual(await canvasAt(page, 639, 199), { width: 640, height: 200, rgb: [0xff, 0xff, 0xff] });
    assert.match(await page.evaluate(() => document.title), /^Zub — Check/);
    assert.match(await page.evaluate(() => document.getElementById('overlay').textContent), /Load the page again/);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the sound: samples played after the first key, F8 mutes and unmutes, mute=1 starts muted', async () => {
    const sound = (page) => page.evaluate(() => window.zubTest.sound());
    const title = (page) => page.evaluate(() => document.title);
    const { page, errors } = await watchedPage(s.browser);
    await page.goto(s.site.url);
    await page.waitForFunction(() => document.getElementById('overlay').textContent === 'Press a key to start');
    assert.equal((await sound(page)).gain, null, 'no sound before a key');
    await page.keyboard.press('x');
    await page.keyboard.type('q');  // the program plays its tone and ends
    assert.equal(await exitStatus(page), 7);
    const played = await sound(page);
    assert.equal(played.state, 'running');
    assert.ok(played.samples >= 4000, `${played.samples} samples`);
    assert.equal(played.gain, 1);
    await page.keyboard.press('F8');
    assert.equal((await sound(page)).gain, 0);
    assert.match(await title(page), / — sound off$/);
    await page.keyboard.press('F8');
    assert.equal((await sound(page)).gain, 1);
    assert.match(await title(page), / — sound on$/);

    await page.goto(s.site.url + '?mute=1&volume=40');
    await page.waitForFunction(() => document.getElementById('overlay').textContent === 'Press a key to start');
    await page.keyboard.press('x');
    await page.keyboard.type('q');
    assert.equal(await exitStatus(page), 7);
    const muted = await sound(page);
    assert.ok(muted.samples >= 4000, 'the samples play on, unheard');
    assert.equal(muted.gain, 0);
    await page.keyboard.press('F8');
    assert.ok(Math.abs((await sound(page)).gain - 0.4) < 1e-6);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the game folder is kept over a reload and a new start of the browser', async () => {
    const runs = async (page) => {
      await page.waitForFunction(() => window.zubTest && window.zubTest.listDir('/').includes('saved.txt'));
      return Number((await readFile(page, '/zub/runs.txt')).toString());
    };
    const { page, errors } = await watchedPage(s.browser);
    await page.goto(s.site.url + '?video=headless');  // starts at once
    const first = await runs(page);
    await page.reload();
    assert.equal(await runs(page), first + 1);
    await page.close();
    await s.restart();
    const again = await watchedPage(s.browser);
    await again.page.goto(s.site.url + '?video=headless');
    assert.equal(await runs(again.page), first + 2);
    assert.deepEqual([...errors, ...again.errors], []);
    await again.page.close();
  });

  test('a second tab is refused with a message, and the first plays on', async () => {
    const one = await watchedPage(s.browser);
    await one.page.goto(s.site.url + '?video=headless');
    await one.page.waitForFunction(() => window.zubTest.listDir('/').includes('inputs.txt'))
      .catch(async (e) => { throw new Error(e + ': ' + await one.page.evaluate(() => document.getElementById('overlay').textContent)); });
    const two = await watchedPage(s.browser);
    await two.page.goto(s.site.url + '?video=headless');
    assert.equal(await exitStatus(two.page), 2);
    assert.match(await two.page.evaluate(() => document.getElementById('overlay').textContent),
      /already open in another tab/);
    await one.page.keyboard.type('q');
    assert.equal(await exitStatus(one.page), 7);
    assert.deepEqual([...one.errors, ...two.errors], []);
    await one.page.close();
    await two.page.close();
  });
});

describe('the offline copy', () => {
  let work;
  let s;
  before(async () => {
    // A copy of the site that the test can make a new version of.
    work = mkdtempSync(join(tmpdir(), 'zub-site-'));
    cpSync(SITE, join(work, 'site'), { recursive: true });
    s = await session(join(work, 'site'));
  });
  after(async () => {
    await s?.close();
    rmSync(work, { recursive: true, force: true });
  });

  const cacheNames = (page) => page.evaluate(() => caches.keys());
  const pageVersion = (page) => page.evaluate(() => fetch('sw.js').then((r) => r.text())
    .then((text) => /VERSION = '([0-9a-f]+)'/.exec(text)[1]));

  test('plays without the server after the first visit, and a new version replaces the old whole', async () => {
    const oldVersion = readFileSync(join(work, 'site/version.txt'), 'utf8').trim();
    const { page, errors } = await watchedPage(s.browser);
    await page.goto(s.site.url);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null || navigator.serviceWorker.ready
      .then(() => false), { timeout: 20000 }).catch(() => {});
    await page.evaluate(() => navigator.serviceWorker.ready);
    assert.deepEqual(await cacheNames(page), [`zub-${oldVersion}`]);

    // Offline: the page, the program and its files come from the copy.
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForFunction(() => document.getElementById('overlay').textContent === 'Press a key to start');
    await page.keyboard.press('x');
    await page.waitForFunction(() => window.zubTest.listDir('/').includes('inputs.txt'));
    await page.keyboard.type('q');
    assert.equal(await exitStatus(page), 7);
    await page.setOfflineMode(false);

    // A new version on the server: the next load finds it at the start
    // screen, takes it over and loads again, on the new version's files
    // only.
    const source = join(work, 'source');
    cpSync(join(here, '..'), source, { recursive: true, filter: (p) => !p.includes('node_modules') });
    writeFileSync(join(source, 'index.html'),
      readFileSync(join(source, 'index.html'), 'utf8').replace('<title>Zub</title>', '<title>Zub</title><!-- new -->'));
    cpSync(join(work, 'site'), join(work, 'program'), { recursive: true });
    execFileSync('cmake', [`-DSOURCE_DIR=${source}`, `-DPROGRAM_DIR=${join(work, 'program')}`,
      `-DICON_DIR=${join(here, '../../dist/icons/hicolor')}`, `-DSITE_DIR=${join(work, 'site')}`,
      '-P', join(source, 'make_site.cmake')]);
    const newVersion = readFileSync(join(work, 'site/version.txt'), 'utf8').trim();
    assert.notEqual(newVersion, oldVersion);

    await page.reload();
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      return names.length === 1 && (await fetch('index.html').then((r) => r.text())).includes('<!-- new -->');
    }, { timeout: 30000, polling: 200 });
    assert.deepEqual(await cacheNames(page), [`zub-${newVersion}`]);
    assert.equal(await pageVersion(page), newVersion);
    assert.match(await page.content(), /<!-- new -->/);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
