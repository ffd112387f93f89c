// The page in a real browser: Debian's headless Chromium over the DevTools protocol.
// Loads the page from a local server, compares the menu with the headless runner's frame of the
// same state, starts a game, plays a few seconds, leaves it with Escape (the game saves),
// reloads, and checks that the player's files came back and that "spielen" takes the save;
// measures a busy fight at CPU throttling 1x, 4x and 6x. Then a landscape phone with touch only
// plays, pauses, leaves, resumes, loses a game and enters a name; the page starts offline, a
// second visit loads next to nothing, and a new version replaces the kept one whole. A fake
// gamepad alone plays the menu and a few seconds of a game.
// usage: node browser_test.js <page folder> <work folder> <menu reference PNG>
//        [<highscore table> <highscore screen PNG showing it> <the screen with no table>]
// Writes into the work folder: Save.dat and VarnexIcon.png as the page kept them, and
// figures.json (load to first menu frame, frame rate and CPU per frame while playing).
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require(process.env.VARNEX_PUPPETEER || 'puppeteer-core');

const [pageDir, workDir, menuReference, table, tableReference, emptyReference] = process.argv.slice(2);
const USER = '/home/web_user/.local/share/varnex';
const TIMEOUT = 120000;   // generous: a loaded 2-core CI machine runs the page slowly
// Mean colour difference (0..255 per channel) allowed between the page and the runner in the
// screen's own parts. The menu's buttons differ by up to 2.6 between the runner's backdrops (a
// random choice) and by about 20 from the highscore screen there.
const MAX_DIFFERENCE = 10;
const MENU_BUTTONS = [390, 260, 245, 420];

function log(text) {
  console.log(`browser-test: ${text}`);
}

// Serves the page folder (changeable: `server.folder`), a precompressed copy where the browser
// takes it, and counts the bytes it sends (`server.bytesSent`).
function serve(folder) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.data': 'application/octet-stream', '.png': 'image/png',
                 '.webmanifest': 'application/manifest+json'};
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const references = {'/menu-reference.png': menuReference, '/table-reference.png': tableReference,
                        '/empty-reference.png': emptyReference};
    const root = server.folder;
    const file = references[name] || path.join(root, path.normalize(name === '/' ? '/index.html' : name));
    if (!references[name] && !file.startsWith(path.resolve(root) + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                     'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding'};
    let sent = file;
    if (/\bbr\b/.test(request.headers['accept-encoding'] || '') && fs.existsSync(file + '.br')) {
      sent = file + '.br';
      headers['Content-Encoding'] = 'br';
    }
    fs.readFile(sent, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      // As static hosts do: a file the browser holds unchanged is not sent again.
      const tag = '"' + crypto.createHash('sha1').update(bytes).digest('hex') + '"';
      headers['ETag'] = tag;
      server.requests.push(name);
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, headers).end();
        return;
      }
      server.bytesSent += bytes.length;
      response.writeHead(200, headers);
      response.end(bytes);
    });
  });
  server.folder = folder;
  server.bytesSent = 0;
  server.requests = [];
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function frames(page) {
  return page.evaluate(() => (window.Module && Module.varnexFrames) || 0);
}

// Waits until the page has shown `count` more frames than now.
async function waitFrames(page, count) {
  const target = (await frames(page)) + count;
  await page.waitForFunction(t => Module.varnexFrames >= t, {timeout: TIMEOUT, polling: 100}, target);
}

async function readUserFile(page, name) {
  return page.evaluate((file) => {
    const found = Module.FS.analyzePath(file);
    if (!found.exists) return null;
    const bytes = Module.FS.readFile(file);
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text);
  }, `${USER}/${name}`);
}

async function waitUserFile(page, name, present) {
  await page.waitForFunction((file, want) => !!Module.FS && Module.FS.analyzePath(file).exists === want,
                             {timeout: TIMEOUT, polling: 100}, `${USER}/${name}`, present);
}

// Moves the game's pointer to (x, y) of the 1024x768 frame: first against the top-left corner
// (the pointer stops at the edges), then by exactly (x, y) from there. Works with and without
// pointer lock, as the game sees only relative motion.
async function pointTo(page, box, x, y) {
  const scale = box.width / 1024;
  for (let i = 0; i < 3; ++i) {
    await page.mouse.move(box.x + box.width - 1, box.y + box.height - 1, {steps: 2});
    await page.mouse.move(box.x, box.y, {steps: 2});
  }
  await page.mouse.move(box.x + x * scale, box.y + y * scale, {steps: 4});
  await waitFrames(page, 3);
}

async function click(page) {
  await page.mouse.down();
  await waitFrames(page, 3);
  await page.mouse.up();
}

// Mean colour difference between the canvas as the page shows it (a screenshot of the element,
// scaled) and the reference frame, both drawn at the element's size; within `area` (x, y, w, h
// of the 1024x768 frame) when given.
async function screenDifference(page, reference, area = [0, 0, 1024, 768]) {
  const shot = await (await page.$('#canvas')).screenshot({encoding: 'base64'});
  return page.evaluate(async (shotBase64, referenceUrl, area) => {
    const load = (src) => new Promise((resolve, reject) => {
      const image = new Image();
      image.onload = () => resolve(image);
      image.onerror = reject;
      image.src = src;
    });
    const shown = await load('data:image/png;base64,' + shotBase64);
    const reference = await load(referenceUrl);
    const w = shown.width, h = shown.height;
    const pixels = (image) => {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0, w, h);
      return g.getImageData(0, 0, w, h).data;
    };
    const a = pixels(shown), b = pixels(reference);
    const x0 = Math.round(area[0] * w / 1024), y0 = Math.round(area[1] * h / 768);
    const x1 = Math.round((area[0] + area[2]) * w / 1024), y1 = Math.round((area[1] + area[3]) * h / 768);
    let sum = 0;
    for (let y = y0; y < y1; ++y) {
      for (let x = x0; x < x1; ++x) {
        const i = (y * w + x) * 4;
        sum += Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]);
      }
    }
    return {difference: sum / ((x1 - x0) * (y1 - y0) * 3), width: w, height: h};
  }, shot, reference, area);
}

async function cpuSeconds(client) {
  const {metrics} = await client.send('Performance.getMetrics');
  const get = (name) => (metrics.find(m => m.name === name) || {value: 0}).value;
  return get('TaskDuration');
}

// Puts the runner's busy fight in the player's folder as the saved game (the page must show
// the menu).
async function plantBusySave(page) {
  const busy = path.join(workDir, 'busy');
  const files = {};
  for (const name of ['Save.dat', 'VarnexIcon.png']) {
    files[name] = fs.readFileSync(path.join(busy, name)).toString('base64');
  }
  await page.evaluate((folder, files) => new Promise((resolve) => {
    for (const [name, data] of Object.entries(files)) {
      Module.FS.writeFile(`${folder}/${name}`, Uint8Array.from(atob(data), c => c.charCodeAt(0)));
    }
    Module.FS.syncfs(false, resolve);
  }), USER, files);
}

// Main-thread time per frame and frames per second over `count` frames of what runs now.
async function measureFrames(page, client, count) {
  const start = {frames: await frames(page), cpu: await cpuSeconds(client), time: Date.now()};
  await page.waitForFunction(t => Module.varnexFrames >= t, {timeout: TIMEOUT * 2, polling: 200}, start.frames + count);
  const end = {frames: await frames(page), cpu: await cpuSeconds(client), time: Date.now()};
  const shown = end.frames - start.frames;
  return {fps: shown / ((end.time - start.time) / 1000), cpuMsPerFrame: (end.cpu - start.cpu) * 1000 / shown};
}

// Chromium's sampling profiler on the page (VARNEX_WEB_PROFILE=1; a page linked with
// --profiling-funcs names the wasm functions).
async function startProfile(client) {
  await client.send('Profiler.enable');
  await client.send('Profiler.setSamplingInterval', {interval: 200});
  await client.send('Profiler.start');
}

// Stops the profiler and writes the self time per function, the largest first, to fileName.
async function writeProfile(client, fileName, title) {
  const {profile} = await client.send('Profiler.stop');
  const self = new Map();
  const byId = new Map(profile.nodes.map(node => [node.id, node]));
  const deltas = profile.timeDeltas;
  let total = 0;
  for (let i = 0; i < profile.samples.length; ++i) {
    const frame = byId.get(profile.samples[i]).callFrame;
    const name = `${frame.functionName || '(anonymous)'} ${frame.url ? path.basename(frame.url) : ''}`;
    const ms = (deltas[i + 1] || 0) / 1000;
    self.set(name, (self.get(name) || 0) + ms);
    total += ms;
  }
  const rows = [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 40)
    .map(([name, ms]) => `${(100 * ms / total).toFixed(1).padStart(5)} %  ${ms.toFixed(0).padStart(6)} ms  ${name}`);
  fs.writeFileSync(path.join(workDir, fileName), rows.join('\n') + '\n');
  log(`profile of ${title} (self time, ${total.toFixed(0)} ms sampled):\n${rows.slice(0, 25).join('\n')}`);
}

// The busy fight, resumed afresh for each CPU throttling rate (a mid-range phone is about a
// desktop at 4x to 6x).
async function measureBusyPlay(page, client, box, figures) {
  if (!fs.existsSync(path.join(workDir, 'busy', 'Save.dat'))) return;
  for (const rate of [1, 4, 6]) {
    // Back to the menu (Escape saves the game running), then the busy save in its place.
    await page.keyboard.press('Escape');
    await waitUserFile(page, 'Save.dat', true);
    await page.waitForFunction(() => Module.varnexScreen === 'menu', {timeout: TIMEOUT, polling: 100});
    await waitFrames(page, 30);
    await plantBusySave(page);
    await pointTo(page, box, 512, 290);
    await click(page);
    await waitUserFile(page, 'Save.dat', false);
    await waitFrames(page, 90);   // past the resume delay
    await client.send('Emulation.setCPUThrottlingRate', {rate});
    await waitFrames(page, 20);
    // VARNEX_WEB_PROFILE=1: where the main thread's time goes at 4x (a page linked with
    // --profiling-funcs names the wasm functions), written to profile.txt.
    const profiling = process.env.VARNEX_WEB_PROFILE && rate === 4;
    if (profiling) await startProfile(client);
    const measured = await measureFrames(page, client, 240);
    if (profiling) await writeProfile(client, 'profile.txt', 'the busy fight at 4x');
    await client.send('Emulation.setCPUThrottlingRate', {rate: 1});
    const screen = await page.evaluate(() => Module.varnexScreen);
    const suffix = rate === 1 ? '' : `At${rate}x`;
    figures[`busyFps${suffix}`] = measured.fps;
    figures[`busyCpuMsPerFrame${suffix}`] = measured.cpuMsPerFrame;
    log(`busy fight at CPU ${rate}x: ${measured.fps.toFixed(1)} frames per second, ` +
        `${measured.cpuMsPerFrame.toFixed(2)} ms of the page's main thread per frame (screen ${screen})`);
  }
}

// --- The phone run: a landscape phone, touch only -------------------------------------------

const PHONE = {width: 915, height: 412, deviceScaleFactor: 2.6, mobile: true,
               screenOrientation: {type: 'landscapePrimary', angle: 90}};

async function touch(client, type, points) {
  await client.send('Input.dispatchTouchEvent',
                    {type, touchPoints: points.map(([x, y, id]) => ({x, y, id: id || 0, radiusX: 4, radiusY: 4}))});
}

// Waits for `count` more frames, or `ms` of the page's time where none are shown (the pause
// presents nothing while it waits).
async function waitFramesOrTime(page, count, ms) {
  const target = (await frames(page)) + count;
  await page.waitForFunction((t, until) => Module.varnexFrames >= t || performance.now() > until,
                             {timeout: TIMEOUT, polling: 20}, target,
                             await page.evaluate(wait => performance.now() + wait, ms));
}

async function tapAt(page, client, x, y) {
  await touch(client, 'touchStart', [[x, y]]);
  await waitFramesOrTime(page, 3, 250);
  await touch(client, 'touchEnd', []);
}

// Page coordinates of a point of the 1024x768 picture.
async function pictureToPage(page, x, y) {
  const box = await (await page.$('#canvas')).boundingBox();
  return [box.x + x * box.width / 1024, box.y + y * box.height / 768];
}

async function tapPicture(page, client, x, y) {
  const [px, py] = await pictureToPage(page, x, y);
  await tapAt(page, client, px, py);
}

async function tapElement(page, client, selector) {
  const box = await (await page.$(selector)).boundingBox();
  if (!box) throw new Error(`${selector} is not shown`);
  await tapAt(page, client, box.x + box.width / 2, box.y + box.height / 2);
}

async function waitScreen(page, name) {
  await page.waitForFunction(n => window.Module && Module.varnexScreen === n,
                             {timeout: TIMEOUT, polling: 100}, name);
}

// The saved game's values as the game writes them (masked, little-endian 32-bit).
function savedValues(base64) {
  const bytes = Buffer.from(base64, 'base64').map(b => b ^ 0x6B);
  const values = [];
  for (let i = 0; i + 4 <= bytes.length; i += 4) values.push(bytes.readInt32LE(i));
  return values;
}

const CRC_TABLE = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

// A saved game changed as the game would have written it: values set, checksum renewed.
function changedSave(save, icon, changes) {
  const plain = Buffer.from(save, 'base64').map(b => b ^ 0x6B);
  for (const [index, value] of Object.entries(changes)) plain.writeInt32LE(value, 4 * index);
  const masked = plain.map(b => b ^ 0x6B);
  const iconBytes = Buffer.from(icon, 'base64');
  const checksum = Buffer.alloc(4);
  checksum.writeUInt32LE(crc32(masked));
  return {save: masked.toString('base64'),
          icon: Buffer.concat([iconBytes.subarray(0, iconBytes.length - 4), checksum]).toString('base64')};
}

// The names in the highscore table (Latin-1, as the file keeps them).
function highscoreNames(base64) {
  const key = Buffer.from('Nachtfalk', 'latin1');
  const plain = Buffer.from(base64, 'base64').map(b => b ^ 0x6B).toString('latin1');
  const lines = plain.split('\r\n').map(line => Buffer.from(line, 'latin1')
      .map((b, i) => (~(b ^ key[i % key.length])) & 0xFF).toString('latin1'));
  return lines.filter((_, i) => i % 3 === 1);
}

async function writeUserFiles(page, files) {
  await page.evaluate((folder, files) => new Promise((resolve) => {
    for (const [name, data] of Object.entries(files)) {
      Module.FS.writeFile(`${folder}/${name}`, Uint8Array.from(atob(data), c => c.charCodeAt(0)));
    }
    Module.FS.syncfs(false, resolve);
  }), USER, files);
}

async function phonePage(context) {
  const page = await context.newPage();
  page.on('console', message => log(`phone page: ${message.text()}`));
  page.on('pageerror', error => log(`phone page error: ${error.message}`));
  const client = await page.target().createCDPSession();
  await client.send('Performance.enable');
  await client.send('Emulation.setDeviceMetricsOverride', PHONE);
  await client.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
  await client.send('Emulation.setEmitTouchEventsForMouse', {enabled: false});
  return {page, client};
}

async function phoneRun(browser, server, url, figures) {
  const context = await browser.createBrowserContext();
  let {page, client} = await phonePage(context);
  // The first visit at CPU throttling 4x: the time to the first menu frame.
  await client.send('Emulation.setCPUThrottlingRate', {rate: 4});
  // VARNEX_WEB_PROFILE=1 also profiles this load, to the first menu frame (load-profile.txt).
  // The profiler starts on a page of the same site, so that the page's process stays the same.
  const profiling = process.env.VARNEX_WEB_PROFILE;
  if (profiling) {
    await page.goto(new URL('/manifest.webmanifest', url).href, {timeout: TIMEOUT});
    await startProfile(client);
  }
  await page.goto(url, {waitUntil: 'load', timeout: TIMEOUT});
  await page.waitForFunction(() => window.Module && Module.varnexFrames >= 2, {timeout: TIMEOUT, polling: 100});
  if (profiling) await writeProfile(client, 'load-profile.txt', 'a first visit at 4x, to the first menu frame');
  const times = await page.evaluate(() => Module.varnexFrameTimes);
  figures.phoneLoadToMenuMsAt4x = Math.round(times[1]);
  log(`phone, CPU 4x, first visit: first menu frame ${figures.phoneLoadToMenuMsAt4x} ms after the page began loading`);
  // Where the load's time goes: the files' arrival, the splash (the program's first frame), the
  // menu (the splash stays at least 1.5 s).
  const arrivals = await page.evaluate(() => Object.fromEntries(performance.getEntriesByType('resource')
      .filter(entry => /varnex\.(js|wasm|data)$/.test(entry.name))
      .map(entry => [entry.name.replace(/.*\//, ''), Math.round(entry.responseEnd)])));
  figures.phoneLoadAt4x = {...arrivals, splash: Math.round(times[0]), menu: Math.round(times[1])};
  log(`phone, CPU 4x, first visit: files in at ${JSON.stringify(arrivals)} ms, splash at ${figures.phoneLoadAt4x.splash} ms`);
  const menuCost = await measureFrames(page, client, 60);
  figures.menuCpuMsPerFrameAt4x = menuCost.cpuMsPerFrame;
  await client.send('Emulation.setCPUThrottlingRate', {rate: 1});
  await waitScreen(page, 'menu');

  // The picture fills the height, 4:3, centred; nothing scrolls.
  const box = await (await page.$('#canvas')).boundingBox();
  if (Math.abs(box.height - PHONE.height) > 1 || Math.abs(box.width - PHONE.height * 4 / 3) > 1 ||
      Math.abs(box.x - (PHONE.width - box.width) / 2) > 1) {
    throw new Error(`the picture does not fill the landscape phone: ${JSON.stringify(box)}`);
  }
  const zoom = await page.evaluate(() => ({scrollable: document.documentElement.scrollHeight > innerHeight,
                                           touchAction: getComputedStyle(document.body).touchAction}));
  if (zoom.scrollable || zoom.touchAction !== 'none') throw new Error(`the page scrolls or zooms: ${JSON.stringify(zoom)}`);

  // "spielen" with a tap; then a drag from the black bar beside the picture moves the ship.
  await tapPicture(page, client, 512, 290);
  await waitScreen(page, 'play');
  await waitFrames(page, 30);
  const dragFrom = [60, 300];
  const dragBy = -100;   // page pixels to the left
  await touch(client, 'touchStart', [dragFrom]);
  for (let step = 1; step <= 5; ++step) {
    await touch(client, 'touchMove', [[dragFrom[0] + dragBy * step / 5, dragFrom[1]]]);
    await waitFrames(page, 2);
  }
  // A second finger while the first is held: the missile button.
  await touch(client, 'touchStart', [[dragFrom[0] + dragBy, dragFrom[1]], [700, 250, 1]]);
  await waitFrames(page, 4);
  await touch(client, 'touchEnd', []);
  await waitFrames(page, 10);
  // The pause control, then leaving with the save from the pause.
  await tapElement(page, client, '#pause');
  await waitScreen(page, 'pause');
  await tapElement(page, client, '#leave');
  await waitUserFile(page, 'Save.dat', true);
  await waitScreen(page, 'menu');
  const save = await readUserFile(page, 'Save.dat');
  const icon = await readUserFile(page, 'VarnexIcon.png');
  const pointerX = savedValues(save)[19];
  // The game started at 512; the finger moved 100 page pixels, 2 picture pixels per picture pixel.
  const expected = Math.max(12, Math.round(512 + dragBy * 1024 / box.width * 2));
  log(`phone: the ship went from 512 to ${pointerX} (a drag of ${dragBy} page pixels; ${expected} expected)`);
  if (Math.abs(pointerX - expected) > 3) throw new Error(`the drag moved the ship to ${pointerX}, not ${expected}`);

  // A reload, then "spielen" resumes the game; a focus loss saves it and waits in the pause.
  await page.reload({waitUntil: 'load', timeout: TIMEOUT});
  await waitScreen(page, 'menu');
  await waitFrames(page, 10);
  await tapPicture(page, client, 512, 290);
  await waitUserFile(page, 'Save.dat', false);
  await waitScreen(page, 'play');
  await waitFrames(page, 90);
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await waitUserFile(page, 'Save.dat', true);
  await waitScreen(page, 'pause');
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
  await new Promise(resolve => setTimeout(resolve, 500));
  if (await page.evaluate(() => Module.varnexExitCode !== undefined)) throw new Error('a focus loss ended the game');
  await tapPicture(page, client, 512, 400);
  await waitScreen(page, 'play');
  await waitUserFile(page, 'Save.dat', false);
  log('phone: a focus loss saved the game and waited in the pause; a tap resumed it');

  // The browser's back during play leaves with the save, and the page stays.
  await waitFrames(page, 10);
  await page.evaluate(() => history.back());
  await waitUserFile(page, 'Save.dat', true);
  await waitScreen(page, 'menu');
  log('phone: the browser\'s back left the game with its save');

  // A game about to be lost (its ship has no hit points left) with a score for the table.
  const doomed = changedSave(await readUserFile(page, 'Save.dat'), await readUserFile(page, 'VarnexIcon.png'),
                             {2: 0, 4: 4321});
  await writeUserFiles(page, {'Save.dat': doomed.save, 'VarnexIcon.png': doomed.icon});
  await tapPicture(page, client, 512, 290);
  await waitScreen(page, 'nameentry');
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'name',
                             {timeout: TIMEOUT, polling: 100});
  // The phone's keyboard: text arrives as input to the field, as an on-screen keyboard gives it.
  for (const character of 'jörg') {
    await client.send('Input.insertText', {text: character});
    await waitFrames(page, 3);
  }
  await waitFrames(page, 10);
  await page.keyboard.press('Enter');
  await waitScreen(page, 'highscore');
  const names = highscoreNames(await readUserFile(page, 'Highscore.dat'));
  if (!names.includes('j\u00f6rg')) throw new Error(`the table holds ${JSON.stringify(names)}, not "jörg"`);
  log('phone: lost a game and entered "jörg" through the name field');
  // The highscore screen's own way back, with a tap.
  await tapPicture(page, client, 150, 695);
  await waitScreen(page, 'menu');

  // Offline: the service worker keeps the page; the next visit needs next to nothing.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await page.close();
  const before = server.bytesSent;
  ({page, client} = await phonePage(context));
  await page.goto(url, {waitUntil: 'load', timeout: TIMEOUT});
  await waitScreen(page, 'menu');
  figures.secondVisitBytes = server.bytesSent - before;
  if (!await page.evaluate(() => !!navigator.serviceWorker.controller)) throw new Error('the second visit is not served by the offline copy');
  log(`phone: the second visit transferred ${figures.secondVisitBytes} bytes`);
  if (figures.secondVisitBytes > 64 * 1024) throw new Error('the second visit loaded the page again');
  await page.setOfflineMode(true);
  await page.reload({waitUntil: 'load', timeout: TIMEOUT});
  await waitScreen(page, 'menu');
  await page.setOfflineMode(false);
  log('phone: the page started offline');
  await page.close();
  await context.close();
}

// A new version of the page replaces the kept one whole, on the visit after the one that
// found it, and the files of two versions are never mixed.
async function updateRun(browser, server, url) {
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

// A fake pad in navigator.getGamepads, in the W3C standard layout (button 0 A, 8 Back, axis 0
// the left stick's x). Browsers report a pad only after a press: it appears when plugIn runs.
function installFakePad() {
  const pad = {id: 'Varnex fake pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
               axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
  let present = false;
  navigator.getGamepads = () => [present ? pad : null, null, null, null];
  window.varnexFakePad = {
    plugIn() {
      present = true;
      pad.timestamp = performance.now();
      const event = new Event('gamepadconnected');
      event.gamepad = pad;
      window.dispatchEvent(event);
    },
    button(index, down) {
      pad.buttons[index] = {pressed: down, touched: down, value: down ? 1 : 0};
      pad.timestamp = performance.now();
    },
    axis(index, value) {
      pad.axes[index] = value;
      pad.timestamp = performance.now();
    },
  };
}

async function padButton(page, index) {
  await page.evaluate(i => window.varnexFakePad.button(i, true), index);
  await waitFrames(page, 4);
  await page.evaluate(i => window.varnexFakePad.button(i, false), index);
  await waitFrames(page, 4);
}

// The pad alone: a fresh page with no saved game, the pad plugged in during the menu ("Gamepad
// erkannt" shows), A on the highlighted "spielen", the stick held right, A fires, Back leaves
// play as Escape does: the game is saved, with the ship at the right edge.
async function playWithFakePad(browser, url) {
  const context = await browser.createBrowserContext();   // storage of its own
  const page = await context.newPage();
  page.on('pageerror', error => log(`pad page error: ${error.message}`));
  await page.evaluateOnNewDocument(installFakePad);
  await page.goto(url, {waitUntil: 'load', timeout: TIMEOUT});
  await page.waitForFunction(() => window.Module && Module.varnexFrames >= 120, {timeout: TIMEOUT, polling: 100});
  await page.evaluate((file) => new Promise((resolve) => {
    if (Module.FS.analyzePath(file).exists) Module.FS.unlink(file);
    Module.FS.syncfs(false, resolve);
  }), `${USER}/Save.dat`);
  await page.evaluate(() => window.varnexFakePad.plugIn());
  await page.waitForFunction(() => {
    const note = document.getElementById('gamepad-note');
    return note && !note.hidden && note.textContent === 'Gamepad erkannt';
  }, {timeout: 10000, polling: 50});
  await waitFrames(page, 10);
  await padButton(page, 0);                     // A: "spielen"
  await waitFrames(page, 150);                  // the loading screen
  await page.evaluate(() => window.varnexFakePad.axis(0, 1));
  await waitFrames(page, 60);                   // full right: across the screen in 30 frames
  await page.evaluate(() => window.varnexFakePad.axis(0, 0));
  for (let i = 0; i < 3; ++i) await padButton(page, 0);   // fire
  await padButton(page, 8);                     // Back: leaves play with the save
  await waitUserFile(page, 'Save.dat', true);
  const save = Buffer.from(await readUserFile(page, 'Save.dat'), 'base64');
  // The save's 20th value is the pointer's x; the file is masked with 0x6B.
  const pointerX = Buffer.from(save.subarray(76, 80).map(b => b ^ 0x6B)).readInt32LE(0);
  log(`pad: "spielen", stick, fire and Back played; the ship was saved at x ${pointerX}`);
  if (pointerX !== 1012) throw new Error(`the stick left the ship at x ${pointerX}, not at the right edge`);
  await context.close();
}

async function main() {
  const server = await serve(pageDir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'varnex-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    // Wider than 4:3 and smaller than the frame: the page scales the picture and keeps its shape.
    defaultViewport: {width: 960, height: 640},
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
  });
  const figures = {};
  // VARNEX_WEB_TEST_ONLY=pad|phone|update runs that part alone (while working on it).
  const only = process.env.VARNEX_WEB_TEST_ONLY;
  try {
    if (only) {
      if (only === 'pad') await playWithFakePad(browser, url);
      else if (only === 'phone') await phoneRun(browser, server, url, figures);
      else if (only === 'update') await updateRun(browser, server, url);
      else throw new Error(`VARNEX_WEB_TEST_ONLY=${only}: pad, phone or update`);
      log(`${only}: passed (the other parts did not run)`);
      process.exit(0);
    }
    const page = await browser.newPage();
    page.on('console', message => log(`page: ${message.text()}`));
    page.on('pageerror', error => log(`page error: ${error.message}`));
    const client = await page.target().createCDPSession();
    await client.send('Performance.enable');

    // First start: the files come from the package, the player's folder is empty.
    const started = Date.now();
    await page.goto(url, {waitUntil: 'load', timeout: TIMEOUT});
    await page.waitForFunction(() => window.Module && Module.varnexFrames >= 2,
                               {timeout: TIMEOUT, polling: 100});
    const times = await page.evaluate(() => Module.varnexFrameTimes);
    figures.loadToSplashMs = Math.round(times[0]);
    figures.loadToMenuMs = Math.round(times[1]);
    log(`splash ${figures.loadToSplashMs} ms, first menu frame ${figures.loadToMenuMs} ms ` +
        'after the page began loading (the splash shows for at least 1.5 s)');
    // The runner's reference is the 150th frame; the menu is still from then on.
    await page.waitForFunction(() => Module.varnexFrames >= 160, {timeout: TIMEOUT, polling: 100});
    const box = await (await page.$('#canvas')).boundingBox();
    const menu = await screenDifference(page, '/menu-reference.png', MENU_BUTTONS);
    figures.menuDifference = menu.difference;
    log(`menu: mean colour difference ${menu.difference.toFixed(2)} to the runner's buttons ` +
        `(shown at ${menu.width}x${menu.height})`);
    if (!(menu.difference <= MAX_DIFFERENCE)) {
      await (await page.$('#canvas')).screenshot({path: path.join(workDir, 'menu-shown.png')});
      throw new Error(`the menu differs from the runner's frame (the page's: ${workDir}/menu-shown.png)`);
    }
    await waitUserFile(page, 'Optionen.ini', true);
    const settings = await readUserFile(page, 'Optionen.ini');

    // A highscore table in the player's folder, stored as the game's own writes are.
    let tableBytes = null;
    if (table) {
      tableBytes = fs.readFileSync(table).toString('base64');
      await page.evaluate((file, data) => new Promise((resolve) => {
        Module.FS.writeFile(file, Uint8Array.from(atob(data), c => c.charCodeAt(0)));
        Module.FS.syncfs(false, resolve);
      }), `${USER}/Highscore.dat`, tableBytes);
    }

    // "spielen", then a few seconds of play with the mouse.
    await pointTo(page, box, 512, 290);
    await click(page);
    const playStart = {frames: await frames(page), cpu: await cpuSeconds(client), time: Date.now()};
    for (let i = 0; i < 39; ++i) {
      const x = box.x + box.width * (0.2 + 0.6 * ((i * 37) % 100) / 100);
      const y = box.y + box.height * (0.5 + 0.3 * ((i * 53) % 100) / 100);
      await page.mouse.move(x, y, {steps: 3});
      if (i % 4 === 0) await page.mouse.down();
      if (i % 4 === 2) await page.mouse.up();
      await waitFrames(page, 4);
    }
    const playEnd = {frames: await frames(page), cpu: await cpuSeconds(client), time: Date.now()};
    figures.pointerLockedInPlay = await page.evaluate(() => document.pointerLockElement !== null);
    const playFrames = playEnd.frames - playStart.frames;
    figures.playFps = playFrames / ((playEnd.time - playStart.time) / 1000);
    figures.playCpuMsPerFrame = (playEnd.cpu - playStart.cpu) * 1000 / playFrames;
    log(`play: ${figures.playFps.toFixed(1)} frames per second, ` +
        `${figures.playCpuMsPerFrame.toFixed(2)} ms of the page's main thread per frame`);

    // Escape leaves play; the game saves before it shows the menu again.
    await page.keyboard.press('Escape');
    await waitUserFile(page, 'Save.dat', true);
    await waitFrames(page, 30);
    const save = await readUserFile(page, 'Save.dat');
    const icon = await readUserFile(page, 'VarnexIcon.png');
    if (!save || !icon) throw new Error('no saved game after Escape');

    // A reload: the stored files must be back before the game looks for them.
    await page.reload({waitUntil: 'load', timeout: TIMEOUT});
    await page.waitForFunction(() => window.Module && Module.varnexFrames >= 60, {timeout: TIMEOUT, polling: 100});
    const kept = {settings: await readUserFile(page, 'Optionen.ini'), save: await readUserFile(page, 'Save.dat')};
    if (kept.settings !== settings) throw new Error('the settings did not survive the reload');
    if (kept.save !== save) throw new Error('the saved game did not survive the reload');
    log('settings and saved game survived the reload');

    // The table came back and the game shows it: the highscore screen, then back to the menu.
    if (tableBytes) {
      if (await readUserFile(page, 'Highscore.dat') !== tableBytes) throw new Error('the highscore table did not survive the reload');
      await pointTo(page, box, 512, 480);
      await click(page);
      await waitFrames(page, 90);
      // The rows of the table: nearer the runner's screen with this table than to the empty one.
      const rows = [330, 220, 380, 490];
      const withTable = await screenDifference(page, '/table-reference.png', rows);
      const withoutTable = await screenDifference(page, '/empty-reference.png', rows);
      log(`highscore rows: mean colour difference ${withTable.difference.toFixed(2)} to the runner's ` +
          `screen with this table, ${withoutTable.difference.toFixed(2)} to the empty one`);
      if (!(withTable.difference <= MAX_DIFFERENCE && withTable.difference < withoutTable.difference / 2)) {
        throw new Error('the highscore screen does not show the table');
      }
      await page.keyboard.press('Escape');
      await waitFrames(page, 60);
    }

    // "spielen" resumes: the game takes the saved game (and removes it once read).
    await pointTo(page, box, 512, 290);
    await click(page);
    await waitUserFile(page, 'Save.dat', false);
    await waitFrames(page, 60);
    if (await page.evaluate(() => Module.varnexExitCode !== undefined)) throw new Error('the game ended');
    log('"spielen" took the saved game');

    // The figures of a busy fight: the runner's saved game, resumed in the page.
    await measureBusyPlay(page, client, box, figures);

    await page.close();
    await playWithFakePad(browser, url);
    await phoneRun(browser, server, url, figures);
    await updateRun(browser, server, url);

    fs.writeFileSync(path.join(workDir, 'Save.dat'), Buffer.from(save, 'base64'));
    fs.writeFileSync(path.join(workDir, 'VarnexIcon.png'), Buffer.from(icon, 'base64'));
    fs.writeFileSync(path.join(workDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().catch(error => {
  console.error(`browser-test: FAILED: ${error.stack || error}`);
  process.exit(1);
});
