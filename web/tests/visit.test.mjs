// The whole visit in the browser, on the virtual clock with a key script:
// its screens are the native program's screens of the same script, pixel
// for pixel; the certificate is a PDF that poppler reads; the records are
// kept over a reload; and the console says no error.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import pixelmatch from 'pixelmatch';
import { PNG } from 'pngjs';

import { exitStatus, readFile, session, watchedPage } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const SITE = process.env.ZUB_SITE ?? join(here, '../../build-web/site');
const NATIVE_ZUB = process.env.ZUB_NATIVE_ZUB ?? join(here, '../../build-web/native/game/zub');

// The README's visit, with a printout of the certificate (to a PDF: no
// question about the printer).
const KEYS = 'ann<Space>lee<Enter> x <wait 200> <Down><Enter> 2n 11 <Esc> x y x x <Up><Enter>';

const visitUrl = (base, keys) =>
  `${base}?video=headless&clock=virtual&capture=1&paper=a4&keys=${encodeURIComponent(keys)}`;

describe('a whole visit in the browser', () => {
  let s;
  let work;
  before(async () => {
    s = await session(SITE);
    work = mkdtempSync(join(tmpdir(), 'zub-visit-'));
  });
  after(async () => {
    await s?.close();
    rmSync(work, { recursive: true, force: true });
  });

  test('shows the native screens, prints a readable certificate, and keeps the records over a reload', async () => {
    const { page, errors } = await watchedPage(s.browser);
    await page.goto(visitUrl(s.site.url, KEYS));
    assert.equal(await exitStatus(page), 0);

    // The same visit by the native program.
    const shots = join(work, 'native');
    writeFileSync(join(work, 'keys.txt'), KEYS);
    execFileSync(NATIVE_ZUB, ['--headless', '--keys', join(work, 'keys.txt'), '--capture', shots,
                              '--data-dir', join(work, 'game'), '--certificates', join(work, 'certificates'),
                              '--printer', 'pdf'], { stdio: 'ignore' });
    const native = readdirSync(shots).sort();
    const web = (await page.evaluate(() => window.zubTest.listDir('/captures'))).sort();
    assert.ok(native.length >= 10, `${native.length} native captures`);
    assert.deepEqual(web, native);
    // The one line that names the certificates' folder differs (the page's
    // /zub/certificates, the native one's folder): one screen may differ in
    // the text rows of that line, and nowhere else.
    let namedFolder = 0;
    for (const name of native) {
      const ours = PNG.sync.read(await readFile(page, `/captures/${name}`));
      const theirs = PNG.sync.read(readFileSync(join(shots, name)));
      assert.deepEqual([ours.width, ours.height], [theirs.width, theirs.height], name);
      const differing = pixelmatch(ours.data, theirs.data, null, ours.width, ours.height, { threshold: 0 });
      if (differing === 0) continue;
      const rows = new Set();
      for (let i = 0; i < ours.data.length; i += 4) {
        if ([0, 1, 2].some((c) => ours.data[i + c] !== theirs.data[i + c])) rows.add(Math.floor(i / 4 / ours.width / 8));
      }
      const band = [...rows].sort((a, b) => a - b);
      assert.ok(ours.width === 640 && band.length <= 3 && band.at(-1) - band[0] === band.length - 1,
                `${name}: ${differing} pixels differ in the text rows ${band}`);
      namedFolder += 1;
    }
    assert.ok(namedFolder <= 1, `${namedFolder} screens differ`);

    // The certificate: one landscape A4 page that poppler reads.
    const certificates = await page.evaluate(() => window.zubTest.listDir('/zub/certificates'));
    assert.equal(certificates.length, 1);
    assert.match(certificates[0], /^\d{4}-\d\d-\d\d-\d{4}-Ann-Lee\.pdf$/);
    const pdf = join(work, 'certificate.pdf');
    writeFileSync(pdf, await readFile(page, `/zub/certificates/${certificates[0]}`));
    const info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
    assert.match(info, /^Pages: +1$/m);
    assert.match(info, /^Page size: +841\.89 x 595\.27\d? pts \(A4\)$/m);
    assert.match(info, /^Title: +Zub certificate for \S/m);

    // The records, after the page is loaded again (a visit that has no
    // keys to type ends at once with status 3).
    const records = (await readFile(page, '/zub/records.csv')).toString();
    assert.match(records, /^date_time,first_name,last_name,activity,/);
    assert.match(records, /\n\d{4}-\d\d-\d\dT[\d:]+,Ann,Lee,Gapzo,/);
    await page.goto(visitUrl(s.site.url, ''));
    assert.equal(await exitStatus(page), 3);
    assert.equal((await readFile(page, '/zub/records.csv')).toString(), records);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the progress report of the parents\' corner shows the visit\'s session', async () => {
    // Opened after a visit has ended, as a parent would after the goodbye.
    const { page, errors } = await watchedPage(s.browser);
    await page.goto(visitUrl(s.site.url, ''));
    assert.equal(await exitStatus(page), 3);
    const record = (await readFile(page, '/zub/records.csv')).toString().trim().split('\n').pop();
    const [dateTime, , , activity, right, typed] = record.split(',');
    await page.click('#parents summary');
    await page.click('#open-report');
    await page.waitForSelector('#report-sheet tbody tr');
    const report = await page.evaluate(() => ({
      who: document.querySelector('#report-sheet .who').textContent,
      head: [...document.querySelectorAll('#report-sheet thead th')].map((th) => th.textContent),
      rows: [...document.querySelectorAll('#report-sheet tbody tr')]
        .map((tr) => [...tr.children].map((td) => td.textContent)),
      legend: [...document.querySelectorAll('#report-sheet .legend li')].map((li) => li.textContent),
      points: document.querySelectorAll('#report-sheet .chart .series > *').length,
    }));
    assert.equal(report.who, 'Ann Lee');
    assert.deepEqual(report.head, ['Date and time', 'Activity', 'Lesson', 'Time', 'Right', 'Typed', 'Right %', 'Note']);
    assert.equal(report.rows.length, 1);
    const row = Object.fromEntries(report.head.map((title, i) => [title, report.rows[0][i]]));
    assert.equal(row['Date and time'], dateTime.slice(0, 16).replace('T', ' '));
    assert.equal(row.Activity, activity);
    assert.deepEqual([row.Right, row.Typed], [right, typed]);
    assert.equal(row['Right %'], `${Math.round((100 * right) / typed)}%`);
    assert.deepEqual(report.legend, [activity]);
    assert.equal(report.points, 1);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a visit on the real clock sounds after the first key, F8 turns the sound off and on, and the report opens while it waits', async () => {
    const sound = (page) => page.evaluate(() => window.zubTest.sound());
    const { page, errors } = await watchedPage(s.browser);
    await page.goto(s.site.url);
    await page.waitForFunction(() => document.getElementById('overlay').textContent === 'Press a key to start');
    assert.deepEqual(await sound(page), { samples: 0, gain: null, state: null }, 'silent before a key');
    await page.keyboard.press('x');
    // The intro's tune reaches the sound card.
    await page.waitForFunction(() => window.zubTest.sound().samples > 0, { timeout: 15000 });
    assert.equal((await sound(page)).state, 'running');
    assert.equal((await sound(page)).gain, 1);
    await page.keyboard.press('F8');
    assert.equal((await sound(page)).gain, 0);
    assert.match(await page.title(), / — sound off$/);
    await page.keyboard.press('F8');
    assert.equal((await sound(page)).gain, 1);
    assert.match(await page.title(), / — sound on$/);

    // The parents open the report while the visit waits for a name; the
    // visit then goes on: the name typed shows on the screen.
    await page.waitForFunction(() => window.zubTest.sound().samples > 0 && document.title === 'Zub', { timeout: 15000 });
    await page.click('#parents summary');
    await page.click('#open-report');
    await page.waitForSelector('#report-sheet tbody tr', { timeout: 5000 });
    assert.equal(await page.$eval('#report-sheet .who', (e) => e.textContent), 'Ann Lee');
    const screen = () => page.evaluate(() => document.querySelector('canvas').toDataURL());
    const before = await screen();
    await page.keyboard.type('bo');
    await page.waitForFunction((shown) => document.querySelector('canvas').toDataURL() !== shown, { timeout: 10000 }, before);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('shows the pictures in the colours of the palette setting', async () => {
    const { page, errors } = await watchedPage(s.browser);
    await page.goto(`${visitUrl(s.site.url, 'ann<Space>lee<Enter> x <Up><Enter>')}&palette=high-contrast`);
    assert.equal(await exitStatus(page), 0, errors.join('\n'));
    const highContrast = new Set(['000000', '56b4e9', 'd55e00', 'f0e442']);
    let pictures = 0;
    for (const name of await page.evaluate(() => window.zubTest.listDir('/captures'))) {
      const png = PNG.sync.read(await readFile(page, `/captures/${name}`));
      const colours = new Set();
      for (let i = 0; i < png.data.length; i += 4) {
        colours.add([0, 1, 2].map((c) => png.data[i + c].toString(16).padStart(2, '0')).join(''));
      }
      if (colours.size < 3) continue; // a text screen
      pictures += 1;
      for (const colour of colours) assert.ok(highContrast.has(colour), `${name}: ${colour}`);
    }
    assert.ok(pictures > 0, 'no picture was captured');
    assert.deepEqual(errors, []);
    await page.close();
  });
});
