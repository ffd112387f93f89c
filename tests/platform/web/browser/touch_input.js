// Touches as a phone sends them, through the DevTools protocol.
'use strict';
const {waitFramesOrTime} = require('./page_game');

async function touch(client, type, points) {
  await client.send('Input.dispatchTouchEvent',
                    {type, touchPoints: points.map(([x, y, id]) => ({x, y, id: id || 0, radiusX: 4, radiusY: 4}))});
}

async function tapAt(page, client, x, y) {
  await touch(client, 'touchStart', [[x, y]]);
  await waitFramesOrTime(page, 3, 250);
  await touch(client, 'touchEnd', []);
}

// Page coordinates of a point of the 1024x768 picture.
async function pictureToPage(page, x, y) {
  const box = await (await page.$('#canvas')).boundingBox();
  return [box.x + x * box.width / 1024, box.y + y * box.height / 768];
}

async function tapPicture(page, client, x, y) {
  const [px, py] = await pictureToPage(page, x, y);
  await tapAt(page, client, px, py);
}

async function tapElement(page, client, selector) {
  const box = await (await page.$(selector)).boundingBox();
  if (!box) throw new Error(`${selector} is not shown`);
  await tapAt(page, client, box.x + box.width / 2, box.y + box.height / 2);
}

module.exports = {touch, tapPicture, tapElement};
