// The player's files as the game writes them, read and changed here as the game would.
'use strict';

// The saved game's values as the game writes them (masked, little-endian 32-bit).
function savedValues(base64) {
  const bytes = Buffer.from(base64, 'base64').map(b => b ^ 0x6B);
  const values = [];
  for (let i = 0; i + 4 <= bytes.length; i += 4) values.push(bytes.readInt32LE(i));
  return values;
}

const CRC_TABLE = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

// A saved game changed as the game would have written it: values set, checksum renewed.
function changedSave(save, icon, changes) {
  const plain = Buffer.from(save, 'base64').map(b => b ^ 0x6B);
  for (const [index, value] of Object.entries(changes)) plain.writeInt32LE(value, 4 * index);
  const masked = plain.map(b => b ^ 0x6B);
  const iconBytes = Buffer.from(icon, 'base64');
  const checksum = Buffer.alloc(4);
  checksum.writeUInt32LE(crc32(masked));
  return {save: masked.toString('base64'),
          icon: Buffer.concat([iconBytes.subarray(0, iconBytes.length - 4), checksum]).toString('base64')};
}

// The names in the highscore table (Latin-1, as the file keeps them).
function highscoreNames(base64) {
  const key = Buffer.from('Nachtfalk', 'latin1');
  const plain = Buffer.from(base64, 'base64').map(b => b ^ 0x6B).toString('latin1');
  const lines = plain.split('\r\n').map(line => Buffer.from(line, 'latin1')
      .map((b, i) => (~(b ^ key[i % key.length])) & 0xFF).toString('latin1'));
  return lines.filter((_, i) => i % 3 === 1);
}

module.exports = {savedValues, changedSave, highscoreNames};
