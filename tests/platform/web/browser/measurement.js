// The page's figures: frames per second and main-thread time per frame from DevTools, and where
// the time goes from Chromium's sampling profiler.
'use strict';
const fs = require('fs');
const path = require('path');
const {log} = require('./log');
const {TIMEOUT, frames} = require('./page_game');

async function cpuSeconds(client) {
  const {metrics} = await client.send('Performance.getMetrics');
  const get = (name) => (metrics.find(m => m.name === name) || {value: 0}).value;
  return get('TaskDuration');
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

// Stops the profiler and writes the self time per function, the largest first, to `file`.
async function writeProfile(client, file, title) {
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
  fs.writeFileSync(file, rows.join('\n') + '\n');
  log(`profile of ${title} (self time, ${total.toFixed(0)} ms sampled):\n${rows.slice(0, 25).join('\n')}`);
}

module.exports = {cpuSeconds, measureFrames, startProfile, writeProfile};
