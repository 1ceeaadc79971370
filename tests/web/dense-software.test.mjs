// SDL's software renderer on a dense screen: the canvas holds the frame's own points and the
// browser spreads them over the device's pixels, so the page copies no frame to a canvas four or
// nine times its size; after the window changes (SDL sizes the canvas to the device's pixels again)
// it goes back to the frame's size. That the picture still fills the screen and a press lands on
// what is drawn, display.test.mjs checks.
//
//   tools/web/build.sh && (cd tests/web && npm ci && node --test dense-software.test.mjs)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { GamePage, browserForTests } from './game-page.mjs';

const env = browserForTests();

const sizes = (page) =>
  page.$eval('#canvas', (c) => ({ pixels: `${c.width}x${c.height}`, points: `${c.clientWidth}x${c.clientHeight}` }));

test("the software renderer's canvas keeps the frame's points at 2 and 3 pixels a point, turned too", async () => {
  for (const ratio of [2, 3])
    await GamePage.with(env(), { width: 844, height: 390, ratio, touch: true, query: 'renderer=software' }, async (game) => {
      await game.frames(10);
      let { pixels, points } = await sizes(game.page);
      assert.equal(pixels, points, `at ${ratio} pixels a point`);
      assert.equal(pixels, '844x390');
      await game.page.setViewport({ width: 390, height: 844, deviceScaleFactor: ratio, hasTouch: true, isMobile: true });
      await game.frames(30);
      ({ pixels, points } = await sizes(game.page));
      assert.equal(pixels, '390x844', `turned, at ${ratio} pixels a point`);
      assert.equal(points, '390x844');
    });
});
