// The mouse as a desktop player uses it, on the game's 1024x768 picture.
'use strict';
const {waitFrames} = require('./page_game');

// Moves the game's pointer to (x, y) of the 1024x768 frame: first against the top-left corner
// (the pointer stops at the edges), then by exactly (x, y) from there. Works with and without
// pointer lock, as the game sees only relative motion.
async function pointTo(page, box, x, y) {
  const scale = box.width / 1024;
  for (let i = 0; i < 3; ++i) {
    await page.mouse.move(box.x + box.width - 1, box.y + box.height - 1, {steps: 2});
    await page.mouse.move(box.x, box.y, {steps: 2});
  }
  await page.mouse.move(box.x + x * scale, box.y + y * scale, {steps: 4});
  await waitFrames(page, 3);
}

async function click(page) {
  await page.mouse.down();
  await waitFrames(page, 3);
  await page.mouse.up();
}

module.exports = {pointTo, click};
