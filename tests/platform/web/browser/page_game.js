// The game inside the page as the test sees it: the frames it has shown, the screen it shows and
// the player's folder in the page's file system.
'use strict';

const USER = '/home/web_user/.local/share/varnex';
const TIMEOUT = 120000;   // generous: a loaded 2-core CI machine runs the page slowly

async function frames(page) {
  return page.evaluate(() => (window.Module && Module.varnexFrames) || 0);
}

// Waits until the page has shown `count` more frames than now.
async function waitFrames(page, count) {
  const target = (await frames(page)) + count;
  await page.waitForFunction(t => Module.varnexFrames >= t, {timeout: TIMEOUT, polling: 100}, target);
}

// Waits for `count` more frames, or `ms` of the page's time where none are shown (the pause
// presents nothing while it waits).
async function waitFramesOrTime(page, count, ms) {
  const target = (await frames(page)) + count;
  await page.waitForFunction((t, until) => Module.varnexFrames >= t || performance.now() > until,
                             {timeout: TIMEOUT, polling: 20}, target,
                             await page.evaluate(wait => performance.now() + wait, ms));
}

async function waitScreen(page, name) {
  await page.waitForFunction(n => window.Module && Module.varnexScreen === n,
                             {timeout: TIMEOUT, polling: 100}, name);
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

// The game's recordings in the player's folder: {file name: base64 bytes}.
async function readRecordings(page) {
  return page.evaluate((folder) => {
    const found = {};
    if (!Module.FS.analyzePath(folder).exists) return found;
    for (const name of Module.FS.readdir(folder)) {
      if (!name.endsWith('.vxr')) continue;
      let text = '';
      for (const b of Module.FS.readFile(`${folder}/${name}`)) text += String.fromCharCode(b);
      found[name] = btoa(text);
    }
    return found;
  }, `${USER}/Replays`);
}

async function waitUserFile(page, name, present) {
  await page.waitForFunction((file, want) => !!Module.FS && Module.FS.analyzePath(file).exists === want,
                             {timeout: TIMEOUT, polling: 100}, `${USER}/${name}`, present);
}

async function writeUserFiles(page, files) {
  await page.evaluate((folder, files) => new Promise((resolve) => {
    for (const [name, data] of Object.entries(files)) {
      Module.FS.writeFile(`${folder}/${name}`, Uint8Array.from(atob(data), c => c.charCodeAt(0)));
    }
    Module.FS.syncfs(false, resolve);
  }), USER, files);
}

module.exports = {USER, TIMEOUT, frames, waitFrames, waitFramesOrTime, waitScreen, readUserFile, readRecordings,
                  waitUserFile, writeUserFiles};
