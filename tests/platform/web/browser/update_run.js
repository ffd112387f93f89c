// The update run: the page served as two versions in turn, kept by its service worker.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {log} = require('./log');
const {TIMEOUT} = require('./page_game');

// A new version of the page replaces the kept one whole, on the visit after the one that
// found it, and the files of two versions are never mixed.
async function updateRun(browser, server, url, pageDir) {
  const first = fs.mkdtempSync(path.join(os.tmpdir(), 'varnex-page-'));
  fs.cpSync(pageDir, first, {recursive: true});
  const second = fs.mkdtempSync(path.join(os.tmpdir(), 'varnex-page-'));
  fs.cpSync(pageDir, second, {recursive: true});
  for (const name of ['index.html.br', 'index.html.gz', 'sw.js.br', 'sw.js.gz']) fs.rmSync(path.join(second, name), {force: true});
  fs.writeFileSync(path.join(second, 'index.html'),
                   fs.readFileSync(path.join(second, 'index.html'), 'utf8').replace('<title>', '<!-- second -->\n<title>'));
  const worker = fs.readFileSync(path.join(second, 'sw.js'), 'utf8');
  const oldCache = /const CACHE = '([^']+)'/.exec(worker)[1];
  fs.writeFileSync(path.join(second, 'sw.js'), worker.replace(oldCache, oldCache + '-second'));
  const context = await browser.createBrowserContext();
  const visit = async () => {
    const page = await context.newPage();
    await page.goto(url, {waitUntil: 'load', timeout: TIMEOUT});
    await page.waitForFunction(() => window.Module && Module.varnexFrames >= 2, {timeout: TIMEOUT, polling: 100});
    const seen = await page.evaluate(async () => ({
      second: document.documentElement.innerHTML.includes('<!-- second -->'),
      caches: await caches.keys(),
    }));
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    return {page, seen};
  };
  try {
    server.folder = first;
    let {page, seen} = await visit();
    await page.close();
    server.folder = second;
    server.requests = [];
    ({page, seen} = await visit());
    if (seen.second) throw new Error('the visit that found the new version already showed it');
    // The new version arrives whole in a cache of its own while the old one serves.
    await page.waitForFunction(async (name) => (await caches.keys()).includes(name) &&
                                   !!(await navigator.serviceWorker.getRegistration()).waiting,
                               {timeout: TIMEOUT, polling: 200}, oldCache + '-second');
    for (const name of ['/index.html', '/varnex.js', '/varnex.wasm', '/varnex.data']) {
      if (!server.requests.includes(name)) throw new Error(`the new version did not fetch ${name}`);
    }
    await page.close();
    ({page, seen} = await visit());
    if (!seen.second) throw new Error('the next visit did not show the new version');
    if (seen.caches.filter(name => name.startsWith('varnex-')).join() !== oldCache + '-second') {
      throw new Error(`the kept copies are ${seen.caches.join(', ')}`);
    }
    log('update: the next visit took the new version whole, the old copy is gone');
    await page.close();
  } finally {
    server.folder = pageDir;
    await context.close();
    fs.rmSync(first, {recursive: true, force: true});
    fs.rmSync(second, {recursive: true, force: true});
  }
}

module.exports = {updateRun};
