// The player's progress in the browser's storage (game-page.mjs): what a run picked up and used, a
// credited reward and a purchase closed a frame after its press all outlive the tab's close; and one
// tab plays at a time, so that two tabs never erase each other's purchases.
//
//   tools/web/build.sh && (cd tests/web && npm ci && node --test storage.test.mjs)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { GamePage, browserForTests } from './game-page.mjs';

const browser = browserForTests();

// In a 1280x720 page, one to one with the content's layout.
const playButton = { x: 640, y: 280 };
const buyHealth = { x: 360, y: 356 }; // the shop's items page: m_Health's price button
const buyProtection = { x: 640, y: 356 };

const text = (state, path) => GamePage.find(state, path)?.components.find((c) => c.type === 'Text')?.text;
/** What the play screen's HUD shows: the coins and the three stored items. */
function hud(state) {
  const counts = [0, 1, 2].map((i) => Number(text(state, `/Canvas/Screens/Play/Item${i}/Count`)));
  return { coins: Number(text(state, '/Canvas/Screens/Play/Coin')), items: counts };
}

async function startRun(game) {
  await game.page.mouse.click(playButton.x, playButton.y);
  await game.waitForPlay();
  return hud(await game.state());
}

/** A rewarded ad watched to its end: 200 coins, written at once. */
async function watchRewardedAd(game) {
  const { coins } = hud(await game.state());
  await game.script('call /Controller#GameManager.OnRewardPlay');
  await game.until('the reward', (s) => hud(s).coins === coins + 200, 30000);
}

async function openShop(game) {
  await game.script('call /Controller#GameManager.ChangeUI Shop');
  await game.frames(3);
}

/** Walks the player with the keys onto the next coin the arena offers (only coins, soon, and no
 *  enemies in the way), until the HUD counts it. */
async function pickUpACoin(game) {
  await game.script(
    'set /Controller#SpawnItem.ISO ["templates/items/coin"]\n' +
      'set /Controller#LevelManager.iN.itemSpawnTime 0.2\n' +
      'set /Controller#LevelManager.en.timeSpawn 1000',
  );
  const { coins } = hud(await game.state());
  const held = new Set();
  const hold = async (key, on) => {
    if (on === held.has(key)) return;
    if (on) await game.page.keyboard.down(key);
    else await game.page.keyboard.up(key);
    if (on) held.add(key);
    else held.delete(key);
  };
  try {
    for (const end = Date.now() + 30000; Date.now() < end; ) {
      const state = await game.state();
      if (hud(state).coins > coins) return hud(state).coins - coins;
      const coin = state.objects.find((o) => o.name === 'Coin');
      const me = GamePage.find(state, '/Player').position;
      const [dx, dy] = coin ? [coin.position[0] - me[0], coin.position[1] - me[1]] : [0, 0];
      await hold('KeyD', dx > 0.2);
      await hold('KeyA', dx < -0.2);
      await hold('KeyW', dy > 0.2);
      await hold('KeyS', dy < -0.2);
      await game.frames(3);
    }
    throw new Error('no coin picked up');
  } finally {
    for (const key of [...held]) await hold(key, false);
  }
}

test('progress outlives a closed tab: a reward, a purchase closed a frame after its press, a run\'s coin and a used item', async () => {
  let game = await GamePage.open(browser());
  try {
    assert.deepEqual(await startRun(game), { coins: 0, items: [0, 0, 0] }, 'a fresh browser');
    await watchRewardedAd(game);
    game = await game.reopen();
    assert.deepEqual(await startRun(game), { coins: 200, items: [0, 0, 0] }, 'the reward was kept');

    // The press, one frame drawn, and the tab is gone.
    await openShop(game);
    await game.page.mouse.click(buyHealth.x, buyHealth.y);
    await game.frames(1);
    game = await game.reopen();
    assert.deepEqual(await startRun(game), { coins: 140, items: [1, 0, 0] }, 'the purchase was kept');

    // Nothing saves during a run; closing the tab writes what changed, as closing the window does.
    const picked = await pickUpACoin(game);
    await game.page.keyboard.press('Digit1');
    await game.frames(3);
    assert.deepEqual(hud(await game.state()), { coins: 140 + picked, items: [0, 0, 0] });
    const errors = game.errors;
    game = await game.reopen();
    assert.deepEqual(await startRun(game), { coins: 140 + picked, items: [0, 0, 0] }, 'the run\'s coin and the used item were kept');
    assert.deepEqual([...errors, ...game.errors], []);
  } finally {
    await game.close();
  }
});

// Web Locks where the page is served securely; the playing tab's answers on a BroadcastChannel where
// it is not (plain http to a phone), here a page without navigator.locks.
const ways = [
  { name: 'Web Locks', newDocument: null },
  { name: 'a BroadcastChannel', newDocument: () => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined }) },
];
for (const way of ways) {
  test(`one tab plays at a time (${way.name}): a second tab offers to play here, and the tab it takes over writes no more`, async () => {
    const first = await GamePage.open(browser(), { newDocument: way.newDocument });
    assert.equal(await first.page.evaluate(() => !!navigator.locks), !way.newDocument);
    try {
      await startRun(first);
      await watchRewardedAd(first);

      const second = await first.newTab({ wait: false });
      await second.page.waitForSelector('#tab-elsewhere:not([hidden])', { timeout: 20000 });
      const notice = await second.page.$eval('#tab-elsewhere', (note) => ({
        text: note.innerText,
        smallest: Math.min(...[...note.querySelectorAll('*')].map((e) => parseFloat(getComputedStyle(e).fontSize))),
      }));
      assert.match(notice.text, /open in another tab/);
      assert.ok(notice.smallest >= 16, `the notice's text is ${notice.smallest} CSS px`);
      assert.ok(!second.lines.some((l) => /^drawing with /.test(l)), 'the second tab does not play before it is asked');

      await second.page.click('#tab-play-here');
      await second.waitForLine(/^drawing with /, 30000);
      await second.frames(10);
      await first.page.bringToFront();
      await first.page.waitForSelector('#tab-taken:not([hidden])', { timeout: 10000 });
      assert.match(await first.page.$eval('#tab-taken', (note) => note.innerText), /playing in another tab/);

      // The second tab's purchase is kept, and the first tab's later one, pressed and queued for its
      // coming frames, is never made.
      await second.page.bringToFront();
      assert.deepEqual(await startRun(second), { coins: 200, items: [0, 0, 0] }, 'the second tab reads what the first saved');
      await openShop(second);
      const persisted = await second.page.evaluate(() => Module.edgewavePersisted);
      await second.page.mouse.click(buyProtection.x, buyProtection.y);
      await second.page.waitForFunction((n) => Module.edgewavePersisted > n, { timeout: 10000 }, persisted);

      await first.page.bringToFront();
      await first.page.mouse.click(buyHealth.x, buyHealth.y);
      await first.page.evaluate(() => Module.ccall('edgewave_run_script', 'number', ['string'], ['call /Controller#ShopManager.BuyItem m_Health\ncall /Controller#GameManager.Save']));
      await first.frames(30);

      await first.page.close(); // its page going away writes nothing either
      const third = await second.reopen();
      assert.deepEqual(await startRun(third), { coins: 110, items: [0, 1, 0] }, 'only the second tab\'s purchase is in the storage');
      assert.deepEqual([...first.errors, ...second.errors, ...third.errors], []);
    } finally {
      await first.close();
    }
  });
}
