// The page sends a recording to the world table with the browser's fetch: the page served by
// varnex-server from its own origin (as `make serve-world` does), the table switched on, a
// recording waiting in the outbox. The menu uploads it; the server takes it and plays it.
'use strict';
const crypto = require('crypto');
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {log} = require('./log');
const {USER, TIMEOUT, readUserFile, waitScreen} = require('./page_game');

// varnex-server on a free port of 127.0.0.1 with a fresh SQLite file, serving the page.
async function startServer(program, pageDir, folder) {
  for (let attempt = 0; attempt < 5; ++attempt) {
    const port = 20000 + Math.floor(Math.random() * 20000);
    const server = spawn(program, ['--listen', `127.0.0.1:${port}`, '--database', path.join(folder, 'world.sqlite'),
                                   '--page', pageDir], {cwd: folder, stdio: ['ignore', 'ignore', 'pipe']});
    let output = '';
    server.stderr.on('data', chunk => { output += chunk; });
    const url = `http://127.0.0.1:${port}`;
    for (let i = 0; i < 200 && server.exitCode === null; ++i) {
      try {
        if ((await fetch(`${url}/healthz`)).ok) return {server, url};
      } catch (_) { /* not listening yet */ }
      await new Promise(resolve => setTimeout(resolve, 50));
    }
    server.kill('SIGKILL');
    if (!/address|bind/i.test(output)) throw new Error(`varnex-server did not start: ${output}`);
  }
  throw new Error('varnex-server found no free port');
}

async function worldRun(browser, program, pageDir, recordingFile) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'varnex-world-'));
  const {server, url} = await startServer(program, pageDir, folder);
  const page = await browser.newPage();
  try {
    await page.goto(`${url}/spielen/`, {waitUntil: 'load'});
    await waitScreen(page, 'menu');
    // The table switched on as the options screen writes it; the address left empty: the page
    // asks its own origin.
    const stored = await readUserFile(page, 'Optionen.ini');
    const settings = stored ? Buffer.from(stored, 'base64').toString('latin1') : '';
    const recording = fs.readFileSync(recordingFile);
    await page.evaluate((folder, settings, bytes) => new Promise((resolve) => {
      Module.FS.writeFile(`${folder}/Optionen.ini`, settings);
      Module.FS.mkdirTree(`${folder}/World/Outbox`);
      Module.FS.writeFile(`${folder}/World/Outbox/000001-game-page.vxr`,
                          Uint8Array.from(atob(bytes), c => c.charCodeAt(0)));
      Module.FS.syncfs(false, resolve);
    }), USER, settings.replace(/\[Weltbestenliste\][^[]*/, '') + '[Weltbestenliste]\r\nAn=1\r\nUrl=\r\n',
        recording.toString('base64'));
    await page.reload({waitUntil: 'load'});
    await waitScreen(page, 'menu');
    await page.waitForFunction(folder => Module.FS.analyzePath(`${folder}/World/Uploads.txt`).exists &&
                                         Module.FS.readdir(`${folder}/World/Outbox`).every(n => !n.endsWith('.vxr')),
                               {timeout: TIMEOUT, polling: 200}, USER);
    const uploads = Buffer.from(await readUserFile(page, 'World/Uploads.txt'), 'base64').toString('latin1');
    const id = crypto.createHash('sha256').update(recording).digest('hex').slice(0, 32);
    if (!uploads.startsWith(`${id}\t`)) throw new Error(`Uploads.txt does not name the recording's id ${id}: ${uploads}`);
    let status = {};
    for (let i = 0; i < 600 && (status.status === undefined || status.status === 'pending'); ++i) {
      status = await (await fetch(`${url}/api/v1/recordings/${id}`)).json();
      if (status.status === 'pending') await new Promise(resolve => setTimeout(resolve, 100));
    }
    if (status.status !== 'part') throw new Error(`the server did not take the page's part: ${JSON.stringify(status)}`);
    log(`world table: the page uploaded its recording with fetch; the server played it: ${status.status}`);
  } finally {
    await page.close();
    server.kill('SIGTERM');
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

module.exports = {worldRun};
