// The page's own clocks of its frames (edgewave_frame_clock), which tools/web/measure.mjs splits the
// page's busy time by: every frame counted once, and the simulation and the drawing each timed
// within the time that passed.
//
//   tools/web/build.sh && (cd tests/web && npm ci && node --test frame-clock.test.mjs)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { GamePage, browserForTests } from './game-page.mjs';

const env = browserForTests();

const sample = (page) =>
  page.evaluate(() => {
    const clock = JSON.parse(Module.ccall('edgewave_frame_clock', 'string', [], []));
    return { ...clock, now: performance.now() };
  });

for (const renderer of ['webgl', 'software'])
  test(`the ${renderer} renderer's frames are counted and their simulation and drawing timed`, async () => {
    await GamePage.with(env(), { query: `autoplay=1&renderer=${renderer}` }, async (game) => {
      const before = await sample(game.page);
      await game.frames(60);
      const after = await sample(game.page);
      const frames = after.frames - before.frames;
      // The 60 animation frames, give or take the two the evaluations fall between.
      assert.ok(frames >= 59 && frames <= 62, `${frames} frames counted`);
      const simulation = after.simulationMs - before.simulationMs;
      const drawing = after.drawingMs - before.drawingMs;
      assert.ok(simulation > 0 && drawing > 0, `simulation ${simulation} ms, drawing ${drawing} ms`);
      assert.ok(simulation + drawing < after.now - before.now,
        `${simulation} + ${drawing} ms of frames in ${after.now - before.now} ms`);
    });
  });
