// Finishes the page's folder after the link (node, run by cmake/web.cmake):
//   node web_page.js <source folder of the page> <page folder> <version>
// Writes index.html with the files' sizes (the loading bar counts against them), the manifest,
// sw.js with its cache name (the version and a hash of every file it keeps, so that any change
// is a new cache) and its file list, and beside each file a .gz and a .br for servers that
// send precompressed files.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [source, page, version] = process.argv.slice(2);
const inPage = (name) => path.join(page, name);

const sizes = {};
for (const name of ['varnex.js', 'varnex.wasm', 'varnex.data']) sizes[name] = fs.statSync(inPage(name)).size;
const marker = '<script src="varnex.js"></script>';
const html = fs.readFileSync(path.join(source, 'index.html'), 'utf8');
if (!html.includes(marker)) throw new Error('index.html: no ' + marker);
fs.writeFileSync(inPage('index.html'), html.replace(marker,
    `<script>var varnexFileSizes = ${JSON.stringify(sizes)};</script>\n${marker}`));
fs.copyFileSync(path.join(source, 'manifest.webmanifest'), inPage('manifest.webmanifest'));

const kept = ['index.html', 'varnex.js', 'varnex.wasm', 'varnex.data', 'manifest.webmanifest',
              'icon-192.png', 'icon-512.png'];
const hash = crypto.createHash('sha256');
for (const name of kept) hash.update(name).update(fs.readFileSync(inPage(name)));
const cache = `varnex-${version}-${hash.digest('hex').slice(0, 12)}`;
const worker = fs.readFileSync(path.join(source, 'sw.js'), 'utf8')
    .replace('@CACHE@', cache)
    .replace('@FILES@', JSON.stringify(['./'].concat(kept)));
fs.writeFileSync(inPage('sw.js'), worker);

// Compressed again only when the file is newer than its compressed copies (the data package
// and the program take most of the time at the strongest settings).
for (const name of ['index.html', 'varnex.js', 'varnex.wasm', 'varnex.data', 'manifest.webmanifest', 'sw.js']) {
  const file = inPage(name);
  const modified = fs.statSync(file).mtimeMs;
  const fresh = (copy) => fs.existsSync(copy) && fs.statSync(copy).mtimeMs >= modified;
  if (fresh(file + '.gz') && fresh(file + '.br')) continue;
  const bytes = fs.readFileSync(file);
  fs.writeFileSync(file + '.gz', zlib.gzipSync(bytes, {level: 9}));
  fs.writeFileSync(file + '.br', zlib.brotliCompressSync(bytes, {params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
  }}));
}
console.log(`web_page: ${cache}`);
