// The figures of a busy fight: the runner's saved game resumed in the page at several CPU
// throttling rates.
'use strict';
const fs = require('fs');
const path = require('path');
const {log} = require('./log');
const {measureFrames, startProfile, writeProfile} = require('./measurement');
const {click, pointTo} = require('./mouse_input');
const {TIMEOUT, waitFrames, waitUserFile, writeUserFiles} = require('./page_game');

// Puts the runner's busy fight (its files in the folder `busy`) in the player's folder as the
// saved game (the page must show the menu).
async function plantBusySave(page, busy) {
  const files = {};
  for (const name of ['Save.dat', 'VarnexIcon.png']) {
    files[name] = fs.readFileSync(path.join(busy, name)).toString('base64');
  }
  await writeUserFiles(page, files);
}

// The busy fight, resumed afresh for each CPU throttling rate (a mid-range phone is about a
// desktop at 4x to 6x). Needs the runner's busy fight in workDir/busy; without it, measures nothing.
async function measureBusyPlay(page, client, box, figures, workDir) {
  const busy = path.join(workDir, 'busy');
  if (!fs.existsSync(path.join(busy, 'Save.dat'))) return;
  for (const rate of [1, 4, 6]) {
    // Back to the menu (Escape saves the game running), then the busy save in its place.
    await page.keyboard.press('Escape');
    await waitUserFile(page, 'Save.dat', true);
    await page.waitForFunction(() => Module.varnexScreen === 'menu', {timeout: TIMEOUT, polling: 100});
    await waitFrames(page, 30);
    await plantBusySave(page, busy);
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
    if (profiling) await writeProfile(client, path.join(workDir, 'profile.txt'), 'the busy fight at 4x');
    await client.send('Emulation.setCPUThrottlingRate', {rate: 1});
    const screen = await page.evaluate(() => Module.varnexScreen);
    const suffix = rate === 1 ? '' : `At${rate}x`;
    figures[`busyFps${suffix}`] = measured.fps;
    figures[`busyCpuMsPerFrame${suffix}`] = measured.cpuMsPerFrame;
    log(`busy fight at CPU ${rate}x: ${measured.fps.toFixed(1)} frames per second, ` +
        `${measured.cpuMsPerFrame.toFixed(2)} ms of the page's main thread per frame (screen ${screen})`);
  }
}

module.exports = {measureBusyPlay};
