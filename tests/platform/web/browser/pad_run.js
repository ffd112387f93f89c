// The pad run: a fake gamepad alone plays the menu and a few seconds of a game.
'use strict';
const {log} = require('./log');
const {TIMEOUT, USER, readUserFile, waitFrames, waitUserFile} = require('./page_game');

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

module.exports = {playWithFakePad};
