// The start run: first visits (empty cache and storage) at CPU throttling 1x and 4x. Figures,
// not checks: the first menu frame after navigation began, where the load's time went, the
// longest gap between two frames in the menu's first 10 s, and what the visit downloaded.
'use strict';
const fs = require('fs');
const path = require('path');
const {log} = require('./log');
const {TIMEOUT} = require('./page_game');

const PHONE = {width: 915, height: 412, deviceScaleFactor: 2.6, mobile: true,
               screenOrientation: {type: 'landscapePrimary', angle: 90}};
const MENU_MS = 10000;

// Before the page's scripts: every frame the page shows is timed (the page's own hook, wrapped
// once however often the page wraps it again).
function recordFrameTimes() {
  const times = [];
  window.varnexTestFrameTimes = times;
  let hook;
  let depth = 0;
  const module = {};
  Object.defineProperty(module, 'onVarnexFrame', {
    configurable: true,
    enumerable: true,
    get() { return hook; },
    set(inner) {
      hook = function() {
        if (depth++ === 0 && times.length < 100000) times.push(performance.now());
        try {
          return inner.apply(this, arguments);
        } finally {
          --depth;
        }
      };
    },
  });
  window.Module = module;
}

// The files of the page and the bytes a server sends for them: brotli where the folder has a
// .br copy, else the file itself.
function fileSizes(pageDir, names) {
  let plain = 0;
  let brotli = 0;
  const each = {};
  for (const name of names) {
    const file = path.join(pageDir, name === '/' ? 'index.html' : name.replace(/^\//, ''));
    if (!fs.existsSync(file)) continue;
    const size = fs.statSync(file).size;
    const compressed = fs.existsSync(file + '.br') ? fs.statSync(file + '.br').size : size;
    plain += size;
    brotli += compressed;
    each[path.basename(file)] = {plain: size, brotli: compressed};
  }
  return {plain, brotli, each};
}

async function firstVisit(browser, server, url, rate) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', error => log(`start page error: ${error.message}`));
  const client = await page.target().createCDPSession();
  if (rate !== 1) {
    await client.send('Emulation.setDeviceMetricsOverride', PHONE);
    await client.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
  }
  await client.send('Emulation.setCPUThrottlingRate', {rate});
  await page.evaluateOnNewDocument(recordFrameTimes);
  const sentBefore = server.bytesSent;
  server.requests = [];
  await page.goto(url, {waitUntil: 'load', timeout: TIMEOUT});
  await page.waitForFunction(() => window.Module && Module.varnexFrames >= 2, {timeout: TIMEOUT, polling: 100});
  const menuAt = await page.evaluate(() => Module.varnexFrameTimes[1]);
  await page.waitForFunction(until => performance.now() > until, {timeout: TIMEOUT, polling: 200}, menuAt + MENU_MS);
  const seen = await page.evaluate(() => ({
    frames: window.varnexTestFrameTimes.slice(),
    shown: Module.varnexFrameTimes,
    memory: typeof HEAP8 !== 'undefined' ? HEAP8.length : 0,
    files: Object.fromEntries(performance.getEntriesByType('resource')
        .filter(entry => /varnex\.(js|wasm|data)$/.test(entry.name))
        .map(entry => [entry.name.replace(/.*\//, ''), Math.round(entry.responseEnd)])),
  }));
  // The offline copy is part of the first visit's download.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await client.send('Emulation.setCPUThrottlingRate', {rate: 1});
  const requested = [...new Set(server.requests)];
  const sent = server.bytesSent - sentBefore;
  await page.close();
  await context.close();

  const menuFrames = seen.frames.filter(t => t >= seen.shown[1] && t <= seen.shown[1] + MENU_MS);
  let gap = 0;
  let gapAt = 0;
  for (let i = 1; i < menuFrames.length; ++i) {
    if (menuFrames[i] - menuFrames[i - 1] > gap) {
      gap = menuFrames[i] - menuFrames[i - 1];
      gapAt = menuFrames[i - 1] - seen.shown[1];
    }
  }
  return {splash: Math.round(seen.shown[0]), menu: Math.round(seen.shown[1]), files: seen.files, memory: seen.memory,
          menuFrames: menuFrames.length, longestGap: Math.round(gap), longestGapAt: Math.round(gapAt),
          requested, sent};
}

async function startRun(browser, server, url, pageDir, figures) {
  for (const rate of [1, 4]) {
    const visit = await firstVisit(browser, server, url, rate);
    const suffix = `At${rate}x`;
    figures[`firstVisitMenuMs${suffix}`] = visit.menu;
    figures[`firstVisitLoad${suffix}`] = {...visit.files, splash: visit.splash, menu: visit.menu};
    figures[`menuLongestFrameGapMs${suffix}`] = visit.longestGap;
    log(`first visit at CPU ${rate}x${rate === 1 ? '' : ' (landscape phone)'}: files in at ` +
        `${JSON.stringify(visit.files)} ms, splash at ${visit.splash} ms, first menu frame at ${visit.menu} ms; ` +
        `the menu's first ${MENU_MS / 1000} s: ${visit.menuFrames} frames, the longest gap ${visit.longestGap} ms ` +
        `(${visit.longestGapAt} ms after the first menu frame); the program's memory ${(visit.memory / 1048576).toFixed(0)} MiB`);
    if (rate === 1) {
      const sizes = fileSizes(pageDir, visit.requested);
      figures.firstVisitFiles = sizes.each;
      figures.firstVisitBrotliBytes = sizes.brotli;
      figures.firstVisitPlainBytes = sizes.plain;
      figures.firstVisitBytesSent = visit.sent;
      const mb = (bytes) => (bytes / 1e6).toFixed(2);
      log(`first visit's files (${visit.requested.length}): ${mb(sizes.brotli)} MB with brotli, ` +
          `${mb(sizes.plain)} MB without compression; the server sent ${mb(visit.sent)} MB; ` +
          Object.entries(sizes.each).map(([name, s]) => `${name} ${mb(s.brotli)}/${mb(s.plain)}`).join(', '));
    }
  }
}

module.exports = {startRun};
