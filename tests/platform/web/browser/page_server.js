// The local web server the page is loaded from.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');

// Serves the page folder (changeable: `server.folder`), a precompressed copy where the browser
// takes it, and counts the bytes it sends (`server.bytesSent`). `references` maps a path to a
// file outside the folder (the runner's frames); a path whose file is not given is the folder's.
function serve(folder, references) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.data': 'application/octet-stream', '.png': 'image/png',
                 '.webmanifest': 'application/manifest+json'};
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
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

module.exports = {serve};
