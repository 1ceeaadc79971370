// The page on the screens and in the places a phone's player meets it (game-page.mjs): dense screens
// drawn whole by both renderers with presses landing on what is drawn, the game inside another
// site's iframe taking the keyboard without scrolling the site, and full screen entered from the
// game's own buttons and left by the browser.
//
//   tools/web/build.sh && (cd tests/web && npm ci && node --test display.test.mjs)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { GamePage, startBrowser } from './game-page.mjs';

let env;
before(async () => {
  env = await startBrowser();
});
after(async () => {
  await env?.close();
});

const playerX = (state) => GamePage.find(state, '/Player').position[0];

const withGame = (options, body) => GamePage.with(env, options, body);

/**
 * What the page shows, as the browser composes it: for each quarter of the canvas the share of its
 * pixels that are drawn (not black), and where the Play button's green is, in CSS pixels.
 */
async function picture(page) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const ctx = canvas.getContext('2d');
    ctx.drawImage(image, 0, 0);
    const { width: w, height: h } = canvas;
    const px = ctx.getImageData(0, 0, w, h).data;
    const drawn = [0, 0, 0, 0];
    let greenX = 0, greenY = 0, green = 0;
    for (let y = 0; y < h; ++y)
      for (let x = 0; x < w; ++x) {
        const i = (y * w + x) * 4;
        const [r, g, b] = [px[i], px[i + 1], px[i + 2]];
        if (r + g + b > 0) drawn[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)] += 1;
        if (g > 80 && g > r + 50 && g > b + 10) (greenX += x), (greenY += y), ++green;
      }
    const scale = w / innerWidth;
    return {
      quarters: drawn.map((n) => n / ((w * h) / 4)),
      play: green ? { x: greenX / green / scale, y: greenY / green / scale } : null,
    };
  }, png);
}

test('both renderers draw the whole canvas at 1, 2 and 3 pixels a point, and Play starts where it is drawn', async () => {
  // A desktop window, phones at their own densities held sideways, and a tall window as dense
  // (a phone upright asks to be turned: phone.test.mjs); presses by mouse and by finger. Without
  // ?renderer the page picks the software renderer where WebGL is only emulated, as in headless
  // chromium.
  const screens = [
    { width: 1280, height: 720, dpr: 1, touch: false },
    { width: 915, height: 412, dpr: 2, touch: true },
    { width: 844, height: 390, dpr: 3, touch: true },
    { width: 412, height: 915, dpr: 2, touch: false },
  ];
  const cases = [
    ...screens.map((screen) => ({ renderer: 'software', ...screen })),
    ...screens.map((screen) => ({ renderer: 'webgl', ...screen })),
    { renderer: '', ...screens[2] },
  ];
  for (const { renderer, width, height, dpr, touch } of cases) {
    const what = `${renderer || 'the default renderer'} at ${width}x${height}, ${dpr} pixels a point`;
    await withGame({ width, height, dpr, touch, query: renderer && `renderer=${renderer}` }, async (game) => {
      const drawnWith = await game.waitForLine(/^drawing with /);
      assert.equal(/^drawing with software/.test(drawnWith), renderer !== 'webgl', `${what}: ${drawnWith}`);

      const { quarters, play } = await picture(game.page);
      for (const [i, share] of quarters.entries())
        assert.ok(share > 0.95, `${what}: quarter ${i} of the canvas is ${(share * 100).toFixed(1)}% drawn`);
      assert.ok(play, `${what}: no Play button on the picture`);
      if (touch) await game.drag(play.x, play.y, play.x, play.y, 0);
      else await game.page.mouse.click(play.x, play.y);
      await game.until(`${what}: the run after a press on Play`, (s) => s.scene === 'PlayScene', 10000);
    });
  }
});

/**
 * Serves a games portal's page from another origin (localhost, not 127.0.0.1) that embeds `game`,
 * tall enough to scroll; an `isolated` portal is cross-origin isolated itself, and `fullscreen`
 * lets the game's iframe go full screen.
 */
async function portal(game, { isolated, fullscreen }) {
  const html = `<!doctype html><html><body style="margin:0">
<h1 style="height:120px;margin:0">A games portal</h1>
<iframe id="game" src="${game}" width="960" height="540" style="border:0;display:block"
  ${fullscreen ? 'allow="fullscreen"' : ''}></iframe>
<div style="height:3000px">More games below</div></body></html>`;
  const headers = isolated ? { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' } : {};
  const server = createServer((req, res) => {
    res.writeHead(200, { ...headers, 'Content-Type': 'text/html; charset=utf-8' });
    res.end(html);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return { url: `http://localhost:${server.address().port}/`, close: () => new Promise((done) => server.close(done)) };
}

test("in another site's iframe a click gives the game the keyboard, its keys leave the site unscrolled, and full screen works", async () => {
  const portals = [
    { isolated: false, fullscreen: true },
    { isolated: true, fullscreen: true },
    { isolated: false, fullscreen: false },
  ];
  for (const options of portals) {
    const what = `in a portal${options.isolated ? ', cross-origin isolated' : ''}${options.fullscreen ? '' : ', without full screen'}`;
    const host = await portal(env.url, options);
    const context = await env.browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.setViewport({ width: 1280, height: 800 });
      await page.goto(host.url, { waitUntil: 'load' });
      const frame = await (await page.$('#game')).contentFrame();
      await frame
        .waitForFunction(() => window.Module?.calledRun && document.getElementById('status').hidden, { timeout: 30000 })
        .catch((e) => assert.fail(`${what}: the game never started in the iframe (${e.message})`));
      const state = async () => JSON.parse(await frame.evaluate(() => Module.ccall('edgewave_state', 'string', [], [])));
      const scrolled = () => page.evaluate(() => scrollY);

      // The menu's Play in a 960x540 game: the centre, 80 canvas units up at 0.75 pixels a unit.
      await page.mouse.click(480, 120 + 270 - 80 * 0.75);
      for (const end = Date.now() + 10000; (await state()).scene !== 'PlayScene'; )
        assert.ok(Date.now() < end, `${what}: the click in the iframe starts the run`);

      // Held until the countdown is over and the player walks.
      const x0 = playerX(await state());
      let x1 = x0;
      await page.keyboard.down('ArrowRight');
      for (const end = Date.now() + 10000; x1 <= x0 + 1 && Date.now() < end; ) {
        await new Promise((done) => setTimeout(done, 100));
        x1 = playerX(await state());
      }
      await page.keyboard.up('ArrowRight');
      assert.ok(x1 > x0 + 1, `${what}: the arrow key moves the player right: x ${x0} -> ${x1}`);
      for (const key of ['ArrowDown', 'Space', 'PageDown']) await page.keyboard.press(key);
      assert.equal(await scrolled(), 0, `${what}: the game's keys do not scroll the portal's page`);

      // P pauses; the pause screen's full-screen button takes the game full screen, where the
      // portal lets it (and is not there where it does not).
      await page.keyboard.press('KeyP');
      if (!options.fullscreen) {
        for (const end = Date.now() + 5000; !GamePage.find(await state(), '/Canvas/Screens/Pause').active; )
          assert.ok(Date.now() < end, `${what}: P pauses`);
        await frame.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
        assert.deepEqual(await frame.evaluate(() => Module.edgewaveFullscreenButtons), [], `${what}: no full-screen button`);
        continue;
      }
      const button = await frame.waitForFunction(() => {
        const r = Module.edgewaveFullscreenButtons;
        return r.length === 4 && { x: r[0] + r[2] / 2, y: r[1] + r[3] / 2 };
      });
      const { x, y } = await button.jsonValue();
      await page.mouse.click(x, 120 + y);
      await frame.waitForFunction(() => document.fullscreenElement, { timeout: 5000 });
    } finally {
      await context.close();
      await host.close();
    }
  }
});

/** The page's full-screen element's tag, or null. */
const fullscreenElement = (game) => game.page.evaluate(() => document.fullscreenElement?.tagName ?? null);
/** The centres of the full-screen buttons the game shows, as the page knows them. */
const fullscreenButtons = (game) =>
  game.page.evaluate(() => {
    const r = Module.edgewaveFullscreenButtons;
    const out = [];
    for (let i = 0; i + 3 < r.length; i += 4) out.push({ x: r[i] + r[i + 2] / 2, y: r[i + 1] + r[i + 3] / 2 });
    return out;
  });
const settingShown = (game) => game.get('/Canvas/Panels/Settings/Fullscreen/Button/Value#Text.text');

/** Leaves full screen as the browser does for Esc or a phone's back gesture; waits for the game. */
async function leaveFullscreen(game) {
  await game.page.evaluate(() => document.exitFullscreen());
  await game.frames(5);
  assert.equal(await fullscreenElement(game), null);
}

test("full screen follows the settings' row and the menu's and pause screen's buttons, and Esc leaves it", () =>
  withGame({}, async (game) => {
    // The menu's own button, top left.
    const [menuButton] = await fullscreenButtons(game);
    assert.ok(menuButton && menuButton.x < 640 && menuButton.y < 200, `the menu's button: ${JSON.stringify(menuButton)}`);
    await game.page.mouse.click(menuButton.x, menuButton.y);
    await game.page.waitForFunction(() => document.fullscreenElement, { timeout: 5000 });
    await game.page.mouse.click(640, 360 + 80); // Settings
    await game.frames(5);
    assert.equal(await settingShown(game), 'On');
    await leaveFullscreen(game);
    assert.equal(await settingShown(game), 'Off', 'leaving full screen sets the setting back');

    // The settings' row: press and release on it switches, on and off.
    const row = (await fullscreenButtons(game)).find((b) => b.y > 200);
    assert.ok(row, `the settings' row is a full-screen button: ${JSON.stringify(await fullscreenButtons(game))}`);
    await game.page.mouse.click(row.x, row.y);
    await game.page.waitForFunction(() => document.fullscreenElement, { timeout: 5000 });
    await game.frames(3);
    assert.equal(await settingShown(game), 'On');
    await game.page.mouse.click(row.x, row.y);
    await game.page.waitForFunction(() => !document.fullscreenElement, { timeout: 5000 });
    await game.frames(3);
    assert.equal(await settingShown(game), 'Off');

    // A press that starts elsewhere and ends on the row clicks nothing.
    await game.page.mouse.move(row.x - 400, row.y);
    await game.page.mouse.down();
    await game.page.mouse.move(row.x, row.y);
    await game.page.mouse.up();
    await game.frames(5);
    assert.equal(await fullscreenElement(game), null);
    assert.equal(await settingShown(game), 'Off');

    // The pause screen's button, in a run.
    await game.script('call /Menu#Scene.ChangeScene PlayScene');
    await game.waitForPlay();
    await game.script('call /Controller#GameManager.ChangeUI Pause\nwait 3');
    const [pauseButton] = await fullscreenButtons(game);
    assert.ok(pauseButton && pauseButton.x < 640 && pauseButton.y < 200, `the pause screen's button: ${JSON.stringify(pauseButton)}`);
    await game.page.mouse.click(pauseButton.x, pauseButton.y);
    await game.page.waitForFunction(() => document.fullscreenElement, { timeout: 5000 });
    await leaveFullscreen(game);
    // By keys: the focus moved onto the button and Enter pressed (the frame asks, within the key's
    // activation).
    for (const key of ['ArrowLeft', 'ArrowLeft', 'ArrowUp', 'Enter']) {
      await game.page.keyboard.press(key);
      await game.frames(3);
    }
    await game.page.waitForFunction(() => document.fullscreenElement, { timeout: 5000 });
    await leaveFullscreen(game);
    assert.equal(GamePage.find(await game.state(), '/Canvas/Screens/Pause').active, true, 'the run stays paused');
  }));

test('on a phone, a tap on the full-screen button enters full screen and locks the landscape orientation', async () => {
  const context = await env.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const game = new GamePage(env, context, page);
    // Headless chromium cannot lock: the lock asked for is noted instead.
    await page.evaluateOnNewDocument(() => {
      screen.orientation.lock = (to) => ((window.lockedTo = to), Promise.resolve());
    });
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    await game.load(env.url);
    const [button] = await fullscreenButtons(game);
    assert.ok(button, 'the menu has a full-screen button in portrait too');
    await game.drag(button.x, button.y, button.x, button.y, 0);
    await page.waitForFunction(() => document.fullscreenElement, { timeout: 5000 });
    await page.waitForFunction(() => window.lockedTo === 'landscape', { timeout: 5000 });
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
  }
});
