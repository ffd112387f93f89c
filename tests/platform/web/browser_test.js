// The page in a real browser: Debian's headless Chromium over the DevTools protocol.
// Loads the page from a local server, compares the menu with the headless runner's frame of the
// same state, starts a game, plays a few seconds, leaves it with Escape (the game saves),
// reloads, and checks that the player's files came back and that "spielen" takes the save;
// measures a busy fight at CPU throttling 1x, 4x and 6x. Then a landscape phone with touch only
// plays, pauses, leaves, resumes, loses a game and enters a name; the page starts offline, a
// second visit loads next to nothing, and a new version replaces the kept one whole. A fake
// gamepad alone plays the menu and a few seconds of a game. First visits at 1x and 4x give the
// start's figures and the download's size; in a real browser window on an X screen (DISPLAY),
// a player looks away from play to another tab and another window many times. The page, served
// by the world table's server, uploads the desktop game's recording to it.
// usage: node browser_test.js <page folder> <work folder> <menu reference PNG>
//        [<highscore table> <highscore screen PNG showing it> <the screen with no table>]
// Writes into the work folder: Save.dat and VarnexIcon.png as the page kept them, and
// figures.json (first visits at 1x and 4x: first menu frame, longest menu frame gap, the
// files' sizes; frame rate and CPU per frame while playing and in the busy fight).
// Each run is a module of browser/ (start_run, desktop_run, look_away_run, pad_run, phone_run,
// update_run); this file starts the server and the browser, runs them in order and writes the
// work folder's files.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require(process.env.VARNEX_PUPPETEER || 'puppeteer-core');
const {desktopRun} = require('./browser/desktop_run');
const {log} = require('./browser/log');
const {lookAwayRun} = require('./browser/look_away_run');
const {playWithFakePad} = require('./browser/pad_run');
const {serve} = require('./browser/page_server');
const {phoneRun} = require('./browser/phone_run');
const {startRun} = require('./browser/start_run');
const {updateRun} = require('./browser/update_run');
const {worldRun} = require('./browser/world_run');

const [pageDir, workDir, menuReference, table, tableReference, emptyReference] = process.argv.slice(2);

async function main() {
  const references = {'/menu-reference.png': menuReference, '/table-reference.png': tableReference,
                      '/empty-reference.png': emptyReference};
  const server = await serve(pageDir, references);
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
  // VARNEX_WEB_TEST_ONLY=start|lookaway|pad|phone|update runs that part alone (while working on it).
  const only = process.env.VARNEX_WEB_TEST_ONLY;
  // A look away is repeated often enough to catch a race that shows once in a few tries.
  const lookAways = Number(process.env.VARNEX_WEB_LOOK_AWAYS || 20);
  if (!process.env.DISPLAY && (!only || only === 'lookaway')) {
    throw new Error('the look-away run needs an X screen (DISPLAY; run-browser-test starts one)');
  }
  try {
    if (only) {
      if (only === 'start') await startRun(browser, server, url, pageDir, figures);
      else if (only === 'lookaway') await lookAwayRun(puppeteer, url, lookAways);
      else if (only === 'pad') await playWithFakePad(browser, url);
      else if (only === 'phone') await phoneRun(browser, server, url, figures, workDir);
      else if (only === 'update') await updateRun(browser, server, url, pageDir);
      else throw new Error(`VARNEX_WEB_TEST_ONLY=${only}: start, lookaway, pad, phone or update`);
      log(`${only}: passed (the other parts did not run)`);
      if (Object.keys(figures).length) log(`figures: ${JSON.stringify(figures)}`);
      process.exit(0);
    }
    await startRun(browser, server, url, pageDir, figures);
    const {save, icon} = await desktopRun(browser, url, workDir, table, figures);
    // VARNEX_WORLD_SERVER: a varnex-server of this version, which serves the page and takes the
    // desktop game's recording from it.
    if (process.env.VARNEX_WORLD_SERVER) {
      const recordings = path.join(workDir, 'recordings');
      await worldRun(browser, process.env.VARNEX_WORLD_SERVER, pageDir,
                     path.join(recordings, fs.readdirSync(recordings).sort()[0]));
    }
    await lookAwayRun(puppeteer, url, lookAways);
    await playWithFakePad(browser, url);
    await phoneRun(browser, server, url, figures, workDir);
    await updateRun(browser, server, url, pageDir);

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
