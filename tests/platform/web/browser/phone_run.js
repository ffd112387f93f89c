// The phone run: a landscape phone, touch only. The picture's fit, play with a drag and a second
// finger, the pause, leaving and resuming, a lost game and a name typed on the phone's keyboard,
// the offline copy and the second visit's bytes.
'use strict';
const path = require('path');
const {log} = require('./log');
const {measureFrames, startProfile, writeProfile} = require('./measurement');
const {TIMEOUT, readUserFile, waitFrames, waitScreen, waitUserFile, writeUserFiles} = require('./page_game');
const {changedSave, highscoreNames, savedValues} = require('./player_file_formats');
const {tapElement, tapPicture, touch} = require('./touch_input');

const PHONE = {width: 915, height: 412, deviceScaleFactor: 2.6, mobile: true,
               screenOrientation: {type: 'landscapePrimary', angle: 90}};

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

async function phoneRun(browser, server, url, figures, workDir) {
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
  if (profiling) {
    await writeProfile(client, path.join(workDir, 'load-profile.txt'), 'a first visit at 4x, to the first menu frame');
  }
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

module.exports = {phoneRun};
