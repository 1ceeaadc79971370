// The browser build in a real browser (game-page.mjs): the menu drawn with its text, the canvas
// following the page's size, a run started and played with keyboard and mouse and with the touch
// sticks, the run paused when the page is hidden, sound held until a gesture, and the coins of a
// finished run kept across a reload in the exact bytes of the save file.
//
//   tools/web/build.sh && (cd tests/web && npm ci && npm test)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { GamePage, readText, repo, startBrowser } from './game-page.mjs';

let env;
before(async () => {
  env = await startBrowser();
});
after(async () => {
  await env?.close();
});

// The menu's Play button and the sticks' centres, in a 1280x720 page (the content's reference
// resolution, so the canvases' layout is one to one).
const playButton = { x: 640, y: 280 };
const quitButton = { x: 640, y: 600 };
const moveStick = { x: 150, y: 570 };
const aimStick = { x: 1130, y: 570 };
const savePath = '/home/web_user/.local/share/Edgewave/Edgewave/SaveFile.sav';

const playerX = (state) => GamePage.find(state, '/Player').position[0];
const shown = (state, path) => GamePage.find(state, path)?.active === true;

const withGame = (options, body) => GamePage.with(env, options, body);

async function soundState(game) {
  return game.page.evaluate(() => Module.SDL2?.audioContext?.state);
}

test('the page loads and draws the menu, text and all', () =>
  withGame({}, async (game) => {
    // Light text on coloured buttons reads best turned dark on light.
    await game.page.evaluate(() => (document.getElementById('canvas').style.filter = 'grayscale(1) invert(1)'));
    const text = readText(await game.page.screenshot());
    for (const word of ['EDGEWAVE', 'Survive the waves', 'Play', 'How to play', 'Credits'])
      assert.ok(text.includes(word), `"${word}" is not on the menu's picture; tesseract read:\n${text}`);
    assert.match(await game.waitForLine(/^drawing with /), /controls: keyboard$/);

    // There is no window to close, so the page offers no Quit; a game that stops anyway (here the
    // menu's exit, called by a script) leaves the page saying so.
    assert.ok(!text.includes('Quit'), `the page's menu has no Quit; tesseract read:\n${text}`);
    await game.page.evaluate(() => (document.getElementById('canvas').style.filter = ''));
    await game.page.mouse.click(quitButton.x, quitButton.y);
    await game.frames(5);
    assert.ok(await game.page.$eval('#ended', (e) => e.hidden), 'where Quit was, nothing quits');
    await game.script('call /Menu#Scene.Exit');
    await game.page.waitForSelector('#ended:not([hidden])', { timeout: 5000 });
  }));

for (const renderer of ['webgl', 'software'])
  test(`the canvas fills the page at any size and orientation (${renderer})`, () =>
    withGame({ query: `renderer=${renderer}` }, async (game) => {
      // Landscape, portrait, a wide strip, and a phone's dense screen (two pixels a point), where
      // WebGL draws the device's pixels and the software renderer's canvas keeps the frame's points
      // for the browser to spread.
      const perPoint = (dpr) => (renderer === 'webgl' ? dpr : 1);
      for (const [width, height, dpr] of [[1280, 720, 1], [600, 900, 1], [900, 400, 1], [400, 800, 2]]) {
        await game.page.setViewport({ width, height, deviceScaleFactor: dpr });
        await game.frames(5);
        const canvas = await game.page.evaluate(() => {
          const c = document.getElementById('canvas');
          const box = c.getBoundingClientRect();
          return { width: c.width, height: c.height, boxW: box.width, boxH: box.height };
        });
        const expected = { width: width * perPoint(dpr), height: height * perPoint(dpr), boxW: width, boxH: height };
        assert.deepEqual(canvas, expected, `at ${width}x${height}, ${dpr} pixels a point`);
      }
    }));

test('with keyboard and mouse: a click starts sound and Play, the keys move, a hidden page pauses', () =>
  withGame({}, async (game) => {
    assert.equal(await soundState(game), 'suspended', 'sound waits for a gesture');
    await game.page.mouse.click(playButton.x, playButton.y);
    await game.waitForPlay();
    assert.equal(await soundState(game), 'running', 'the first click starts the sound');
    const state = await game.state();
    assert.ok(shown(state, '/Canvas/Screens/Play'));
    assert.ok(!shown(state, '/Canvas/Screens/Play/MoveStick'), 'no sticks under the mouse');

    const x0 = playerX(state);
    await game.page.keyboard.down('KeyD');
    await game.frames(40);
    await game.page.keyboard.up('KeyD');
    const x1 = playerX(await game.state());
    assert.ok(x1 > x0 + 1, `D moves the player right: x ${x0} -> ${x1}`);

    // Another tab in front hides this page.
    const other = await game.context.newPage();
    await other.bringToFront();
    await game.page.waitForFunction(() => document.hidden);
    assert.equal(await soundState(game), 'suspended', 'no sound from a hidden page');
    await game.page.bringToFront();
    await game.frames(5);
    const paused = await game.state();
    assert.ok(shown(paused, '/Canvas/Screens/Pause'), 'the run waits on the pause screen');
    await game.frames(30);
    assert.ok(shown(await game.state(), '/Canvas/Screens/Pause'), 'until the player resumes');
    assert.equal(await soundState(game), 'running', 'the sound comes back with the page');
  }));

test('on a touch device: a tap starts Play, the left stick moves and the right stick fires', () =>
  withGame({ touch: true }, async (game) => {
    assert.match(await game.waitForLine(/^drawing with /), /controls: touch$/);
    await game.drag(playButton.x, playButton.y, playButton.x, playButton.y, 0);
    await game.waitForPlay();
    assert.equal(await soundState(game), 'running', 'a tap starts the sound');
    const state = await game.state();
    assert.ok(shown(state, '/Canvas/Screens/Play/MoveStick'));

    const x0 = playerX(state);
    await game.drag(moveStick.x, moveStick.y, moveStick.x + 100, moveStick.y, 700);
    const x1 = playerX(await game.state());
    assert.ok(x1 > x0 + 1, `the left stick pushed right moves the player right: x ${x0} -> ${x1}`);

    const shots = async () => (await game.get('/Player/Weapons/Pistol#Weapon.timeRecoilEnd')) ?? 0;
    const before = await shots();
    await game.frames(30);
    assert.equal(await shots(), before, 'no shot while the right stick is left alone');
    await game.drag(aimStick.x, aimStick.y, aimStick.x, aimStick.y - 100, 700);
    assert.ok((await shots()) > before, 'holding the right stick fires');
  }));

test('a reload keeps the coins of a finished run, in the save file exact to the byte', () =>
  withGame({}, async (game) => {
    await game.page.mouse.click(playButton.x, playButton.y);
    await game.waitForPlay();
    const coinsBefore = await game.get('/Canvas/Screens/Play/Coin#Text.text');
    const persisted = await game.page.evaluate(() => Module.edgewavePersisted);
    await game.script('set /Controller#GameManager.playingSystem.score 40\ncall /Controller#GameManager.ChangeUI GameOver');
    // The tally counts up and at its close saves; the page then writes the save out to IndexedDB.
    await game.page.waitForFunction((n) => Module.edgewavePersisted > n, { timeout: 30000 }, persisted);
    const balance = Number(await game.get('/Canvas/Screens/GameOver/Balance#Text.text'));
    assert.ok(balance > Number(coinsBefore), `the run paid coins: ${coinsBefore} -> ${balance}`);
    const saved = await game.page.evaluate((p) => Array.from(FS.readFile(p)), savePath);

    await game.load();
    const reloaded = await game.page.evaluate((p) => Array.from(FS.readFile(p)), savePath);
    assert.deepEqual(reloaded, saved, 'the save file comes back byte for byte');
    await game.page.mouse.click(playButton.x, playButton.y);
    await game.waitForPlay();
    assert.equal(Number(await game.get('/Canvas/Screens/Play/Coin#Text.text')), balance);

    // The desktop game reads the same file (when ./test has built it).
    const native = join(repo, 'build/test/edgewave');
    if (existsSync(native)) {
      const dir = mkdtempSync(join(tmpdir(), 'edgewave-save-'));
      try {
        writeFileSync(join(dir, 'SaveFile.sav'), Buffer.from(reloaded));
        const save = JSON.parse(execFileSync(native, ['save', 'show', '--data-dir', dir], { encoding: 'utf8' }));
        assert.equal(save.stats[0], balance, 'the desktop save tool reads the same coins');
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
    }
  }));
