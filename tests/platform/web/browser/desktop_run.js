// The desktop run: the page at a window's size, played with the mouse and keyboard. Compares the
// menu with the headless runner's frame, plays a few seconds, leaves with Escape (the game
// saves), reloads, checks that the player's files came back and that the highscore screen shows
// the table, resumes the save with "spielen", and measures the busy fight.
'use strict';
const fs = require('fs');
const path = require('path');
const {measureBusyPlay} = require('./busy_fight');
const {log} = require('./log');
const {cpuSeconds} = require('./measurement');
const {click, pointTo} = require('./mouse_input');
const {TIMEOUT, frames, readRecordings, readUserFile, waitFrames, waitUserFile, writeUserFiles} = require('./page_game');
const {screenDifference} = require('./screen_compare');

// Mean colour difference (0..255 per channel) allowed between the page and the runner in the
// screen's own parts. The menu's buttons differ by up to 2.6 between the runner's backdrops (a
// random choice) and by about 20 from the highscore screen there.
const MAX_DIFFERENCE = 10;
const MENU_BUTTONS = [390, 260, 245, 420];

// Runs on a page of its own and closes it; answers the saved game and its icon as the page kept
// them after Escape (base64). `table`, when given, is a highscore table file to show.
async function desktopRun(browser, url, workDir, table, figures) {
  const page = await browser.newPage();
  page.on('console', message => log(`page: ${message.text()}`));
  page.on('pageerror', error => log(`page error: ${error.message}`));
  const client = await page.target().createCDPSession();
  await client.send('Performance.enable');

  // First start: the files come from the package, the player's folder is empty.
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
    await writeUserFiles(page, {'Highscore.dat': tableBytes});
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
  // The game's recording of that play, for the world table's server to play again.
  const recordings = await readRecordings(page);
  if (Object.keys(recordings).length === 0) throw new Error('the page kept no recording of the game');
  fs.mkdirSync(path.join(workDir, 'recordings'), {recursive: true});
  for (const [name, data] of Object.entries(recordings)) {
    fs.writeFileSync(path.join(workDir, 'recordings', name), Buffer.from(data, 'base64'));
  }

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
  await measureBusyPlay(page, client, box, figures, workDir);

  await page.close();
  return {save, icon};
}

module.exports = {desktopRun};
