// Debian's Chromium for the tests, driven by puppeteer-core (no browser of
// its own is downloaded), each run in a fresh profile, and the site served
// from this machine.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { serve } from '../serve.mjs';

export const CHROMIUM = process.env.ZUB_CHROMIUM ?? '/usr/bin/chromium';

// A fresh profile folder, removed with remove().
export function profile() {
  const folder = mkdtempSync(join(tmpdir(), 'zub-chromium-'));
  return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

// Chromium on a profile folder (a fresh one unless given).
export function launch(profileFolder) {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    // Scroll bars as a family's browser shows them, so that a page too wide
    // for its window is seen.
    ignoreDefaultArgs: ['--hide-scrollbars'],
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required',
      `--user-data-dir=${profileFolder}`,
    ],
  });
}

// The site folder served on a free port: { url, close() }.
export async function served(folder) {
  const server = await serve(folder, 0);
  return {
    url: `http://localhost:${server.address().port}/`,
    close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
  };
}

// The site folder served, and Chromium on a fresh profile: { site, browser,
// restart() (the browser again on the same profile), close() }.
export async function session(siteFolder) {
  const site = await served(siteFolder);
  const folder = profile();
  const s = {
    site,
    browser: await launch(folder.folder),
    async restart() {
      await s.browser.close();
      s.browser = await launch(folder.folder);
    },
    async close() {
      await s.browser.close();
      folder.remove();
      await site.close();
    },
  };
  return s;
}

// A page that keeps what its console said: errors (and failed loads) in
// `errors`, everything in `lines`.
export async function watchedPage(browser) {
  const page = await browser.newPage();
  const watch = { page, errors: [], lines: [] };
  page.on('console', (message) => {
    watch.lines.push(`${message.type()}: ${message.text()}`);
    if (message.type() === 'error') watch.errors.push(message.text());
  });
  page.on('pageerror', (error) => watch.errors.push(String(error)));
  page.on('requestfailed', (request) => watch.errors.push(`failed: ${request.url()} ${request.failure()?.errorText}`));
  return watch;
}

// The game's exit status, once it ended (window.zubTest.status).
export async function exitStatus(page) {
  await page.waitForFunction(() => window.zubTest !== undefined);
  return page.evaluate(() => window.zubTest.status);
}

// A file of the program's file system, as bytes (window.zubTest.readFile).
export async function readFile(page, path) {
  return Buffer.from(await page.evaluate((p) => Array.from(window.zubTest.readFile(p)), path));
}
