// The progress report of the parents' corner, from records.csv files put
// into the game folder: the report of all children (a line for each child)
// and of one chosen child (a line for each activity), names shown as typed
// and never as markup, lines that cannot be read said, the table of days
// when the sessions are many, and the report alone on the printed page.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { session, watchedPage } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const SITE = process.env.ZUB_SITE ?? join(here, '../../build-web/site');

const HEADER = 'date_time,first_name,last_name,activity,digits_right,digits_typed,lesson,seconds,finished\n';

// The page at its start screen with these records in its game folder, the
// report open.  The page is closed after the test t also when it fails, so
// that the next test's page is not refused as a second tab.
async function reportOf(t, s, records) {
  const watched = await watchedPage(s.browser);
  const { page } = watched;
  t.after(() => (page.isClosed() ? undefined : page.close()));
  await page.goto(s.site.url);
  await page.waitForFunction(() => document.getElementById('overlay').textContent === 'Press a key to start');
  // The start screen shows before the program has read the game folder.
  await page.evaluate(() => window.zubTest.ready);
  if (records !== null) await page.evaluate((text) => window.zubTest.writeFile('/zub/records.csv', text), records);
  await page.click('#parents summary');
  await page.click('#open-report');
  await page.waitForSelector('#report-sheet h1');
  return watched;
}

// What the report shows.
function shown(page) {
  return page.evaluate(() => {
    const sheet = document.getElementById('report-sheet');
    const texts = (selector) => [...sheet.querySelectorAll(selector)].map((e) => e.textContent);
    return {
      who: sheet.querySelector('.who')?.textContent,
      summary: sheet.querySelector('.summary')?.textContent,
      warning: sheet.querySelector('.warning summary')?.textContent,
      text: sheet.textContent,
      head: texts('thead th'),
      rows: [...sheet.querySelectorAll('tbody tr')].map((tr) => [...tr.children].map((td) => td.textContent)),
      legend: texts('.legend li'),
      // Each line of the chart: its colour, dashes, the marker's shape and
      // how many points it has.
      series: [...sheet.querySelectorAll('.chart .series')].map((g) => {
        const line = g.querySelector('polyline');
        const marker = g.querySelector('circle, rect, polygon');
        return {
          colour: marker.getAttribute('fill') === '#fff' ? marker.getAttribute('stroke') : marker.getAttribute('fill'),
          dashes: line?.getAttribute('stroke-dasharray') ?? '',
          shape: marker.tagName + (marker.tagName === 'polygon' ? marker.getAttribute('points').split(' ')[0] : ''),
          points: g.querySelectorAll('title').length,
        };
      }),
      children: [...document.querySelectorAll('#report-child option')].map((o) => o.textContent),
      markup: sheet.querySelectorAll('img, b, script').length,
    };
  });
}

const line = (when, first, last, activity, right, typed, lesson = '', seconds = '', finished = 'yes') =>
  `${when},${first},${last},${activity},${right},${typed},${lesson},${seconds},${finished}\n`;

describe('the progress report', () => {
  let s;
  before(async () => {
    s = await session(SITE);
  });
  after(() => s?.close());

  test('says so when there are no records yet', async (t) => {
    const { page, errors } = await reportOf(t, s, null);
    assert.match((await shown(page)).text, /No sessions yet/);
    assert.deepEqual((await shown(page)).children, ['All children']);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('of all children and of the child chosen, names as typed, lines it cannot read said', async (t) => {
    const records = HEADER +
      line('2026-12-15T09:00:05', 'Ann', 'Lee', 'Gapzo', 7, 12, '"3 digits, borrowing"', 245) +
      line('2026-12-15T10:00:00', 'Zoë', 'Müller', 'Blokkit', 3, 4, 'Level 6: make 10', 95, 'no') +
      line('2026-12-16T09:00:00', '"<img src=x onerror=""window.hurt=1"">"', '<b>Li</b>', 'Gapzo', 2, 2) +
      'a line cut short\n' +
      line('2026-12-16T11:00:00', 'ann', 'LEE', 'Blokkit', 5, 10, '', 30) +
      line('2026-12-17T09:00:00', 'ZOE', 'muller', 'Gapzo', 0, 6, '', 4000);
    const { page, errors } = await reportOf(t, s, records);

    const all = await shown(page);
    assert.equal(all.who, 'All children (3)');
    assert.equal(all.summary, '5 sessions from 2026-12-15 to 2026-12-17; 17 digits right out of 34 typed (50%)');
    assert.equal(all.warning, 'A line of records.csv could not be read and is left out');
    assert.deepEqual(all.children, ['All children', 'Ann Lee', 'Zoë Müller', '<img src=x onerror="window.hurt=1"> <b>Li</b>']);
    assert.deepEqual(all.legend, all.children.slice(1));
    assert.equal(all.markup, 0);
    assert.equal(await page.evaluate(() => window.hurt), undefined);
    assert.deepEqual(all.head, ['Date and time', 'Child', 'Activity', 'Lesson', 'Time', 'Right', 'Typed', 'Right %', 'Note']);
    assert.deepEqual(all.rows, [
      ['2026-12-15 09:00', 'Ann Lee', 'Gapzo', '3 digits, borrowing', '4 min', '7', '12', '58%', ''],
      ['2026-12-15 10:00', 'Zoë Müller', 'Blokkit', 'Level 6: make 10', '2 min', '3', '4', '75%', 'unfinished'],
      ['2026-12-16 09:00', '<img src=x onerror="window.hurt=1"> <b>Li</b>', 'Gapzo', '', '', '2', '2', '100%', ''],
      ['2026-12-16 11:00', 'ann LEE', 'Blokkit', '', '30 s', '5', '10', '50%', ''],
      ['2026-12-17 09:00', 'ZOE muller', 'Gapzo', '', '1 h 7 min', '0', '6', '0%', ''],
    ]);
    // A line for each child, told apart by colour, dashes and marker alike.
    assert.deepEqual(all.series.map((l) => l.points), [2, 2, 1]);
    const [one, two] = all.series;
    assert.notEqual(one.colour, two.colour);
    assert.notEqual(one.dashes, two.dashes);
    assert.notEqual(one.shape, two.shape);

    // One child, whatever the case and accents it was typed in: a line for
    // each activity, no column of names.
    await page.select('#report-child', 'Zoë Müller');
    await page.waitForFunction(() => document.querySelector('#report-sheet .who').textContent === 'Zoë Müller');
    const zoe = await shown(page);
    assert.equal(zoe.summary, '2 sessions from 2026-12-15 to 2026-12-17; 3 digits right out of 10 typed (30%)');
    assert.deepEqual(zoe.legend, ['Blokkit', 'Gapzo']);
    assert.deepEqual(zoe.head, ['Date and time', 'Activity', 'Lesson', 'Time', 'Right', 'Typed', 'Right %', 'Note']);
    assert.deepEqual(zoe.rows.map((r) => r[1]), ['Blokkit', 'Gapzo']);
    assert.deepEqual(zoe.series.map((l) => l.points), [1, 1]);

    // Printed, the report is alone on the page.
    await page.emulateMediaType('print');
    const printed = await page.evaluate(() => Object.fromEntries(
      ['stage', 'parents', 'report-sheet'].map((id) => [id, getComputedStyle(document.getElementById(id)).display])
        .concat([['tools', getComputedStyle(document.querySelector('.report-tools')).display]])));
    assert.deepEqual(printed, { stage: 'none', parents: 'none', 'report-sheet': 'block', tools: 'none' });
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('adds up the days when the sessions are many', async (t) => {
    let records = HEADER;
    // 50 days, 12 sessions a day: more than the table's rows of sessions.
    for (let day = 0; day < 50; ++day) {
      const date = new Date(Date.UTC(2026, 0, 1 + day)).toISOString().slice(0, 10);
      for (let n = 0; n < 12; ++n) {
        records += line(`${date}T${String(8 + n).padStart(2, '0')}:00:00`, 'Ann', 'Lee', 'Gapzo', 1, 2, '', 60,
                        n === 0 ? 'no' : 'yes');
      }
    }
    const { page, errors } = await reportOf(t, s, records);
    const report = await shown(page);
    assert.equal(report.who, 'Ann Lee');
    assert.deepEqual(report.head, ['Day', 'Activity', 'Sessions', 'Time', 'Right', 'Typed', 'Right %', 'Note']);
    assert.equal(report.rows.length, 50);
    assert.deepEqual(report.rows[0], ['2026-01-01', 'Gapzo', '12', '12 min', '12', '24', '50%', '1 unfinished']);
    assert.match(report.text, /The table adds up the sessions of each day\./);
    assert.match(report.text, /one point a week/);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
