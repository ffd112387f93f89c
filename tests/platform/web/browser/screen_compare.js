// The page's picture against the headless runner's frame of the same screen.
'use strict';

// Mean colour difference between the canvas as the page shows it (a screenshot of the element,
// scaled) and the reference frame, both drawn at the element's size; within `area` (x, y, w, h
// of the 1024x768 frame) when given.
async function screenDifference(page, reference, area = [0, 0, 1024, 768]) {
  const shot = await (await page.$('#canvas')).screenshot({encoding: 'base64'});
  return page.evaluate(async (shotBase64, referenceUrl, area) => {
    const load = (src) => new Promise((resolve, reject) => {
      const image = new Image();
      image.onload = () => resolve(image);
      image.onerror = reject;
      image.src = src;
    });
    const shown = await load('data:image/png;base64,' + shotBase64);
    const reference = await load(referenceUrl);
    const w = shown.width, h = shown.height;
    const pixels = (image) => {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0, w, h);
      return g.getImageData(0, 0, w, h).data;
    };
    const a = pixels(shown), b = pixels(reference);
    const x0 = Math.round(area[0] * w / 1024), y0 = Math.round(area[1] * h / 768);
    const x1 = Math.round((area[0] + area[2]) * w / 1024), y1 = Math.round((area[1] + area[3]) * h / 768);
    let sum = 0;
    for (let y = y0; y < y1; ++y) {
      for (let x = x0; x < x1; ++x) {
        const i = (y * w + x) * 4;
        sum += Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]);
      }
    }
    return {difference: sum / ((x1 - x0) * (y1 - y0) * 3), width: w, height: h};
  }, shot, reference, area);
}

module.exports = {screenDifference};
