// A new player's first visit (game-page.mjs): the console shows no error and no warning, while the
// log file in the page's lasting folder keeps the game's records (no save yet) for a bug report,
// reaches IndexedDB without a write a line, and a reload keeps the visit before's log beside its own.
//
//   tools/web/build.sh && (cd tests/web && npm ci && node --test quiet.test.mjs)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { GamePage, browserForTests } from './game-page.mjs';

const browser = browserForTests();

const folder = '/home/web_user/.local/share/Edgewave/Edgewave';
const playButton = { x: 640, y: 280 }; // in a 1280x720 page

const readLog = (game, name) =>
  game.page.evaluate((path) => (FS.analyzePath(path).exists ? FS.readFile(path, { encoding: 'utf8' }) : null), `${folder}/${name}`);

/** Waits for the lasting folder's next landed write to IndexedDB. */
async function nextPersist(game) {
  const persisted = await game.page.evaluate(() => Module.edgewavePersisted);
  await game.page.waitForFunction((n) => Module.edgewavePersisted > n, { timeout: 10000 }, persisted);
}

test('a first visit logs no error or warning; its log file keeps the records and outlives a reload', async () => {
  const game = await GamePage.open(browser());
  try {
    await game.page.mouse.click(playButton.x, playButton.y);
    await game.waitForPlay();
    await game.frames(30);
    // Chromium's own note that the audio node SDL's sound plays through is deprecated is the
    // browser's to say, and no player's to act on: nothing the page can change short of SDL.
    const browsers = /^The ScriptProcessorNode is deprecated/;
    const loud = game.messages.filter((m) => ['error', 'warn', 'warning'].includes(m.type) && !browsers.test(m.text));
    assert.deepEqual(loud, [], 'the console of a first visit');

    const log = await readLog(game, 'edgewave.log');
    assert.ok(log, 'a log file beside the save');
    const lines = log.trimEnd().split('\n');
    assert.match(lines[0], /^edgewave \S+, started /);
    assert.equal(lines.filter((l) => l === 'error: File does not exist').length, 3, log);

    // Lines reach IndexedDB within a second or so of their coming; two seconds on, none is on its way.
    await game.frames(120);
    await game.load();
    assert.equal(await readLog(game, 'edgewave.log.1'), log, "the reload keeps the first visit's log");
    assert.doesNotMatch(await readLog(game, 'edgewave.log'), /File does not exist/, 'the save is there now');
    await game.load();
    const logs = await game.page.evaluate((dir) => FS.readdir(dir).filter((f) => f.startsWith('edgewave.log')), folder);
    assert.deepEqual(logs.sort(), ['edgewave.log', 'edgewave.log.1'], 'two visits are kept, no more');
  } finally {
    await game.close();
  }
});

test('an error every frame costs no write to IndexedDB a frame', async () => {
  const game = await GamePage.open(browser());
  try {
    await nextPersist(game).catch(() => {}); // whatever the start wrote has landed
    const before = await game.page.evaluate(() => Module.edgewavePersisted);
    // Two seconds of a refused script every frame: an error line each.
    const frames = await game.page.evaluate(
      () =>
        new Promise((done) => {
          const end = performance.now() + 2000;
          let count = 0;
          const step = () => {
            Module.ccall('edgewave_run_script', 'number', ['string'], ['no such command']);
            ++count;
            if (performance.now() < end) requestAnimationFrame(step);
            else done(count);
          };
          requestAnimationFrame(step);
        }),
    );
    await game.frames(90); // the last second's lines are written out too
    const writes = (await game.page.evaluate(() => Module.edgewavePersisted)) - before;
    assert.ok(frames > 30, `${frames} frames`);
    assert.ok(writes >= 1 && writes <= 4, `${writes} writes to IndexedDB for ${frames} error lines`);
    const log = await readLog(game, 'edgewave.log');
    assert.ok(log.split('\n').filter((l) => l.startsWith('error: ')).length >= frames, 'every line is in the file');
  } finally {
    await game.close();
  }
});
