// The desktop player who looks away: the page in a real Chromium window on an X screen with a
// window manager (headless Chromium has no window focus to lose), the pointer taken by the game
// in play. A switch to another tab and back, and the window left for another one and back, many
// times each and for different lengths of time: every time the game must be saved in the page's
// storage (IndexedDB, not only the page's memory) and wait in its pause on the same page.
'use strict';
const {execFileSync, spawn} = require('child_process');
const {log} = require('./log');
const {click, pointTo} = require('./mouse_input');
const {TIMEOUT, USER, waitFrames, waitScreen} = require('./page_game');

const sleep = (ms) => new Promise(resolve => setTimeout(resolve, ms));

// The bytes of a player's file as IndexedDB holds them (what a reload or a closed tab finds),
// or null.
async function storedFile(page, name) {
  return page.evaluate((folder, name) => new Promise((resolve, reject) => {
    const open = indexedDB.open(folder);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(`${folder}/${name}`);
      get.onsuccess = () => {
        db.close();
        resolve(get.result && get.result.contents ? get.result.contents.length : null);
      };
      get.onerror = () => {
        db.close();
        reject(get.error);
      };
    };
  }), USER, name);
}

async function waitStored(page, name, present, ms = TIMEOUT / 4) {
  const until = Date.now() + ms;
  for (;;) {
    if ((await storedFile(page, name) !== null) === present) return;
    if (Date.now() > until) throw new Error(`${name} is ${present ? 'not ' : ''}in the page's storage`);
    await sleep(50);
  }
}

function xdotool(...args) {
  return execFileSync('xdotool', args, {encoding: 'utf8'}).trim();
}

// The game in play with the pointer taken: the click that SDL answers with pointer lock.
async function takePointer(page, box) {
  for (let attempt = 0; attempt < 5; ++attempt) {
    if (await page.evaluate(() => document.pointerLockElement !== null)) return;
    await page.mouse.click(box.x + box.width / 2, box.y + box.height * 0.7);
    await sleep(100 * (attempt + 1));
  }
  throw new Error('the game did not take the pointer in play');
}

// One look away and back (`away` and `back` do it), then the checks, then Space resumes play
// and the dropped save leaves the storage, ready for the next time.
async function lookAwayOnce(page, box, away, back, ms, what) {
  await waitScreen(page, 'play');
  await waitStored(page, 'Save.dat', false);
  await takePointer(page, box);
  await waitFrames(page, 10);
  await away();
  await sleep(ms);
  await back();
  // A few seconds for the pause and the stored save; what the page made of the lock's loss
  // has happened by then.
  await page.waitForFunction(() => Module.varnexScreen === 'pause' || Module.varnexExitCode !== undefined,
                             {timeout: 5000, polling: 50}).catch(() => {});
  await waitStored(page, 'Save.dat', true, 3000).catch(() => {});
  await sleep(700);
  const seen = await page.evaluate(() => ({screen: Module.varnexScreen, ended: Module.varnexExitCode !== undefined,
                                           samePage: window.varnexLookAwayMark === true}));
  const stored = await storedFile(page, 'Save.dat');
  if (seen.ended || !seen.samePage || seen.screen !== 'pause' || stored === null) {
    throw new Error(`${what} for ${ms} ms: ${seen.ended ? 'the program ended' : `screen ${seen.screen}`}, ` +
                    `${seen.samePage ? 'same page' : 'the page was loaded again'}, ` +
                    `Save.dat ${stored === null ? 'not ' : ''}in the page's storage`);
  }
  await page.keyboard.press('Space');
  await waitScreen(page, 'play');
}

// `repetitions` of each look away. Needs DISPLAY (an X screen); starts its own window manager.
async function lookAwayRun(puppeteer, url, repetitions) {
  const wm = spawn('openbox', ['--sm-disable'], {stdio: 'ignore'});
  const note = spawn('xmessage', ['-geometry', '300x80+700+600', 'anderes Fenster'], {stdio: 'ignore'});
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: false,
    defaultViewport: null,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required',
           '--mute-audio', '--window-position=0,0', '--window-size=1100,900'],
  });
  try {
    const page = (await browser.pages())[0] || await browser.newPage();
    page.on('pageerror', error => log(`look-away page error: ${error.message}`));
    await page.goto(url, {waitUntil: 'load', timeout: TIMEOUT});
    await page.evaluate(() => { window.varnexLookAwayMark = true; });
    await page.waitForFunction(() => window.Module && Module.varnexScreen === 'menu' && Module.varnexFrames >= 60,
                               {timeout: TIMEOUT, polling: 100});
    const box = await (await page.$('#canvas')).boundingBox();
    const gameWindow = xdotool('search', '--sync', '--onlyvisible', '--class', 'chromium').split('\n')[0];
    const otherWindow = xdotool('search', '--sync', '--name', '^xmessage$').split('\n')[0];
    const tab = await browser.newPage();
    await page.bringToFront();
    await pointTo(page, box, 512, 290);
    await click(page);
    await waitScreen(page, 'play');
    await waitFrames(page, 90);   // past the loading screen

    const kinds = [
      {what: 'a switch to another tab', away: () => tab.bringToFront(), back: () => page.bringToFront()},
      {what: 'another window in front', away: async () => xdotool('windowactivate', '--sync', otherWindow),
       back: async () => xdotool('windowactivate', '--sync', gameWindow)},
    ];
    for (const kind of kinds) {
      for (let i = 0; i < repetitions; ++i) {
        // From a glance to a few seconds; the short ones come back while the page still settles.
        const ms = [60, 400, 1000, 2500, 150][i % 5] + (i * 37) % 60;
        await lookAwayOnce(page, box, kind.away, kind.back, ms, kind.what);
      }
      log(`look-away: ${kind.what} during play, ${repetitions} times: saved in the page's storage ` +
          'and waiting in the pause every time');
    }
    await tab.close();
  } finally {
    await browser.close();
    note.kill();
    wm.kill();
  }
}

module.exports = {lookAwayRun, storedFile};
