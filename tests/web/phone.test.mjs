// The game on phones, emulated at their real pixel densities in both orientations (game-page.mjs):
// held sideways the HUD's touch targets are at least 44 CSS pixels and clear of the sticks; held
// upright a readable note asks for the phone to be turned while the run waits, resumed by the
// player; the hints speak of the sticks, a web page offers no Quit, v-sync or F11, and a game that
// ends leaves a readable panel with a button that starts it again.
//
//   tools/web/build.sh && (cd tests/web && npm ci && node --test phone.test.mjs)
//   EDGEWAVE_PHONE_SHOTS=DIR also keeps the screenshots (docs/screenshots/phone_*.png come from here).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { GamePage, startBrowser } from './game-page.mjs';

let env;
before(async () => {
  env = await startBrowser();
});
after(async () => {
  await env?.close();
});

// Phones as they report themselves held upright: CSS pixels and device pixels per CSS pixel.
const phones = [
  { name: 'a 390x844 phone', width: 390, height: 844, dpr: 3 },
  { name: 'a 412x915 phone', width: 412, height: 915, dpr: 2.625 },
  { name: 'a 360x800 phone', width: 360, height: 800, dpr: 3 },
];
const hudButtons = ['Pause', 'Shop', 'Item0', 'Item1', 'Item2'];
const sticks = ['MoveStick', 'AimStick'];
const shown = (state, path) => GamePage.find(state, path)?.active === true;
const textOf = (state, path) => GamePage.find(state, path)?.components.find((c) => c.type === 'Text');
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

async function shot(game, name) {
  const png = await game.page.screenshot();
  const dir = process.env.EDGEWAVE_PHONE_SHOTS;
  if (dir) {
    mkdirSync(dir, { recursive: true });
    writeFileSync(join(dir, name), png);
  }
  return png;
}

async function withPhone(phone, landscape, body) {
  const [width, height] = landscape ? [phone.height, phone.width] : [phone.width, phone.height];
  // WebGL: the software renderer's drawing at dense ratios is mended elsewhere.
  const game = await GamePage.open(env, { width, height, dpr: phone.dpr, touch: true, query: 'renderer=webgl' });
  try {
    await body(game);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
}

/** Taps the menu's Play button (its place read from the state) and waits for the run. */
async function play(game) {
  const box = await game.cssRect(await game.state(), '/Canvas/Panels/Main/Play');
  await game.tap(box.x + box.width / 2, box.y + box.height / 2);
  await game.waitForPlay();
}

/** Each named button of a screen (its widgets laid out on the whole canvas) is 44 CSS px or more. */
async function expectFingerSized(game, state, screen, buttons) {
  for (const name of buttons) {
    const r = await game.cssRect(state, `${screen}/${name}`);
    assert.ok(r.width >= 44 && r.height >= 44, `${screen}/${name} is ${r.width.toFixed(1)}x${r.height.toFixed(1)} CSS px`);
  }
}

async function rotate(game, landscape, phone) {
  const [width, height] = landscape ? [phone.height, phone.width] : [phone.width, phone.height];
  await game.page.setViewport({ width, height, deviceScaleFactor: phone.dpr, hasTouch: true, isMobile: true });
  await game.frames(10);
}

for (const phone of phones) {
  test(`${phone.name} held sideways: the buttons fit a finger, the HUD's keep off the sticks`, () =>
    withPhone(phone, true, async (game) => {
      await expectFingerSized(game, await game.state(), '/Canvas/Panels/Main', ['Play', 'HowTo', 'Settings', 'Credits']);
      await play(game);
      let state = await game.state();
      const rects = {};
      for (const name of [...hudButtons, ...sticks]) rects[name] = await game.cssRect(state, `/Canvas/Screens/Play/${name}`);
      await expectFingerSized(game, state, '/Canvas/Screens/Play', hudButtons);
      for (const name of hudButtons)
        for (const stick of sticks) assert.ok(!overlap(rects[name], rects[stick]), `${name} sits on ${stick}`);
      if (phone.width === 390) await shot(game, 'phone_landscape.png');
      await game.script('call /Controller#GameManager.ChangeUI Pause\nwait 3');
      state = await game.state();
      await expectFingerSized(game, state, '/Canvas/Screens/Pause', ['Resume', 'Replay', 'Shop', 'Settings', 'Save', 'Menu', 'Mute']);
    }));

  test(`${phone.name} held upright: a readable note asks to turn it, the run waits for the player`, () =>
    withPhone(phone, true, async (game) => {
      await play(game);
      await rotate(game, false, phone);
      let state = await game.until('the note', (s) => shown(s, '/TurnPhone/Note'));
      assert.ok(shown(state, '/Canvas/Screens/Pause'), 'the run waits on the pause screen');
      assert.equal(await game.get('/Controller#GameManager.running'), false);
      const s = await game.cssPerUnit();
      for (const label of ['Title', 'Text']) {
        const size = textOf(state, `/TurnPhone/Note/${label}`).fontSize * s;
        assert.ok(size >= 12, `the note's ${label} is ${size.toFixed(1)} CSS px`);
      }
      if (phone.width === 390) await shot(game, 'phone_portrait.png');

      await rotate(game, true, phone);
      await game.frames(30);
      state = await game.state();
      assert.ok(!shown(state, '/TurnPhone/Note'), 'turned, the note goes');
      assert.ok(shown(state, '/Canvas/Screens/Pause'), 'and the run waits for the player');
      const resume = await game.cssRect(state, '/Canvas/Screens/Pause/Resume');
      await game.tap(resume.x + resume.width / 2, resume.y + resume.height / 2);
      await game.frames(5);
      assert.equal(await game.get('/Controller#GameManager.running'), true, 'Resume plays on');
    }));
}

test('the menu upright asks to turn the phone too, and its hints speak of the sticks', () =>
  withPhone(phones[0], false, async (game) => {
    const state = await game.until('the note', (s) => shown(s, '/TurnPhone/Note'));
    assert.ok(!shown(state, '/Canvas/Panels/Main/Quit'), 'no Quit in a web page');
    await rotate(game, true, phones[0]);
    await play(game);
    await game.script('call /Controller#GameManager.ChangeUI Pause\nwait 2');
    const paused = await game.state();
    for (const path of ['/Canvas/Screens/Start/HowTo', '/Canvas/Screens/Pause/Controls']) {
      const text = textOf(paused, path).text;
      assert.match(text, /stick/, `${path}: ${text}`);
      assert.doesNotMatch(text, /WASD|[Mm]ouse|F11/, `${path}: ${text}`);
    }
  }));

test('with keyboard and mouse in a web page: no Quit, no v-sync, no F11; an ended game offers to start again', async () => {
  const game = await GamePage.open(env, {});
  try {
    let state = await game.state();
    assert.ok(!shown(state, '/Canvas/Panels/Main/Quit'), 'the menu has no Quit');
    await game.script('call /Menu#Scene.ChangeUI Settings\nwait 3');
    state = await game.state();
    assert.ok(shown(state, '/Canvas/Panels/Settings/Fullscreen'));
    assert.ok(!shown(state, '/Canvas/Panels/Settings/Vsync'), 'the settings have no v-sync row');
    await game.script('call /Menu#Scene.ChangeUI HowTo\nwait 3');
    state = await game.state();
    const howTo = textOf(state, '/Canvas/Panels/HowTo/Text').text;
    assert.match(howTo, /WASD/);
    assert.doesNotMatch(howTo, /F11/);

    // However the game ends, the page says so in the game's look and starts it again.
    await game.script('call /Menu#Scene.Exit');
    await game.page.waitForSelector('#ended:not([hidden])', { timeout: 5000 });
    const panel = await game.page.evaluate(() => {
      const sizes = [...document.querySelectorAll('#ended h1, #ended p, #ended button')].map((e) =>
        parseFloat(getComputedStyle(e).fontSize),
      );
      const button = document.getElementById('again').getBoundingClientRect();
      return { sizes, button: { width: button.width, height: button.height } };
    });
    assert.ok(Math.min(...panel.sizes) >= 16, `the panel's text is ${panel.sizes} CSS px`);
    assert.ok(panel.button.height >= 44 && panel.button.width >= 44, 'a button a finger can take');
    game.lines.length = 0;
    await Promise.all([game.page.waitForNavigation({ waitUntil: 'load' }), game.page.click('#again')]);
    await game.waitForLine(/^drawing with /, 30000);
    assert.ok(await game.page.$eval('#ended', (e) => e.hidden), 'a fresh game, the panel gone');
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});
