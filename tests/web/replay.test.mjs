// One run on every platform: a run the desktop build records (edgewave --record) plays in the page,
// from ?replay=URL or from a file dropped on it, and ends in the state hash the desktop recorded. A
// replay from another site, a missing one or a damaged one is refused with a clear error, and the
// page plays on.
//
//   ./test (which builds build/test/edgewave first), or: tools/web/build.sh && (cd tests/web && npm ci
//   && node --test replay.test.mjs)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { GamePage, repo, site, startBrowser } from './game-page.mjs';

const desktop = process.env.EDGEWAVE_NATIVE || resolve(repo, 'build/test/edgewave');
const noDesktop = existsSync(desktop)
  ? false
  : `no desktop build at ${desktop} to record a run with (./test builds it before the browser tests)`;
// Recordings are served from the site itself: the page plays only files of its own site.
const served = join(site, `replays-${process.pid}`);
const work = mkdtempSync(join(tmpdir(), 'edgewave-replay-'));

/** Records `seconds` of the bot's play with the desktop build, from no save; returns its text. */
function record(name, seconds, seed) {
  const file = join(served, name);
  execFileSync(desktop, ['--headless', '--autoplay', '--record', file, '--seconds', String(seconds), '--seed', String(seed),
    '--data-dir', join(work, name)], { stdio: ['ignore', 'ignore', 'pipe'] });
  return readFileSync(file, 'utf8');
}
const endOf = (text) => /\nend (\d+) ([0-9a-f]{16})\n$/.exec(text);

let env;
before(async () => {
  mkdirSync(served, { recursive: true });
  env = await startBrowser();
});
after(async () => {
  await env?.close();
  rmSync(served, { recursive: true, force: true });
  rmSync(work, { recursive: true, force: true });
});

test('a minute the desktop recorded plays in the page to the same state hash', { skip: noDesktop }, async () => {
  const text = record('minute.txt', 60, 3);
  const [, frames, hash] = endOf(text);
  // A page of another shape than the recording's screen: the recorded screen holds.
  const game = await GamePage.open(env, { width: 1000, height: 620, query: `replay=replays-${process.pid}/minute.txt&speed=10` });
  try {
    const end = await game.replayEnd();
    assert.deepEqual(end, { state: 'ended', frames: Number(frames), hash, recorded: hash, matches: true });
    await game.waitForLine(new RegExp(`^replay .*: ${frames} frames, state hash ${hash} as recorded`));
    assert.equal(await game.page.$eval('#replay', (n) => (n.hidden ? '' : n.textContent)),
      `The replay has ended after ${frames} frames in state ${hash}, as recorded.`);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

test('a dropped recording plays; a bad one is refused and the page plays on', { skip: noDesktop }, async () => {
  const good = record('short.txt', 8, 5);
  const cases = [
    { what: 'another site', query: 'replay=http://example.com/run.txt', error: /http:\/\/example\.com\/run\.txt is refused: only files of this site play/ },
    { what: 'a missing file', query: 'replay=no-such-run.txt', error: /cannot read the replay at http:\S+\/no-such-run\.txt: HTTP 404/ },
    { what: 'not a recording', drop: 'P1\n2 2\n0 1 1 0\n', error: /damaged replay \S+:1: not an edgewave replay/ },
    { what: 'binary garbage', drop: 'edgewave replay 1\n\u0000\u00ff garbage', error: /damaged replay \S+:2: not a text line/ },
    { what: 'cut short', drop: good.slice(0, good.lastIndexOf('\nframe ') + 1), error: /damaged replay \S+: no end line: the file is cut short/ },
    { what: 'a scene the content lacks', drop: good.replace('scene PlayScene', 'scene Nowhere'), error: /scenes\/Nowhere\.json/ },
  ];
  for (const c of cases) {
    const game = await GamePage.open(env, { query: c.query || '' });
    const asked = [];
    game.page.on('request', (r) => asked.push(r.url()));
    try {
      if (c.drop) await game.dropFile('run.txt', c.drop);
      const end = await game.replayEnd(20000);
      assert.equal(end.state, 'failed', c.what);
      assert.match(end.error, c.error, c.what);
      assert.equal(game.errors.length, 1, `${c.what}: ${game.errors.join('\n')}`);
      assert.match(game.errors[0], c.error, c.what);
      // The page says so, and its game runs on at the menu.
      assert.match(await game.page.$eval('#replay', (n) => (n.hidden ? '' : n.textContent)), /^The replay cannot play: /);
      await game.script('wait 5'); // ends only while the game's frames run
      assert.equal((await game.state()).scene, 'Menu', c.what);
      assert.ok(!asked.some((u) => !u.startsWith(env.url)), `${c.what}: the page asked another site: ${asked}`);
    } finally {
      await game.close();
    }
  }
  // The short recording, dropped on a page at its menu, plays from its own start and seed.
  const [, frames, hash] = endOf(good);
  const game = await GamePage.open(env, { width: 900, height: 700, touch: true });
  try {
    await game.dropFile('short.txt', good);
    assert.deepEqual(await game.replayEnd(), { state: 'ended', frames: Number(frames), hash, recorded: hash, matches: true });
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});
