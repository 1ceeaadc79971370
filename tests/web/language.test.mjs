// The page speaks its reader's language: a browser whose languages are German draws the German
// menu, the settings screen's Language row switches the language at once (English here), and the
// choice outlasts a reload. The German words are read from po/de.po, the catalogue the page packs.
//
//   tools/web/build.sh && (cd tests/web && npm ci && node --test language.test.mjs)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { GamePage, browserForTests, readText, repo } from './game-page.mjs';

const env = browserForTests();

// The translation of `msgid` in a .po file (single-line entries, as the menu's are).
function translation(po, msgid) {
  const m = new RegExp(`\\nmsgid "${msgid}"\\nmsgstr "([^"]*)"\\n`).exec(readFileSync(join(repo, 'po', po), 'utf8'));
  assert.ok(m && m[1], `po/${po} translates "${msgid}"`);
  return m[1];
}

// A page whose browser says it reads German (navigator.languages, before the game starts).
const german = () =>
  Object.defineProperty(Navigator.prototype, 'languages', { get: () => ['de-DE', 'de'], configurable: true });

// The menu's words as tesseract reads them (light text on buttons reads best turned dark on light).
async function menuText(game) {
  await game.page.evaluate(() => (document.getElementById('canvas').style.filter = 'grayscale(1) invert(1)'));
  const text = readText(await game.page.screenshot());
  await game.page.evaluate(() => (document.getElementById('canvas').style.filter = ''));
  return text;
}

test("the page's languages choose German, and the Language row switches at once and stays", () =>
  GamePage.with(env(), { newDocument: german }, async (game) => {
    const play = translation('de.po', 'Play');
    const howTo = translation('de.po', 'How to play');
    assert.ok(game.lines.includes('language: de'), `the page chose German:\n${game.lines.join('\n')}`);
    let text = await menuText(game);
    for (const word of [play, howTo]) assert.ok(text.includes(word), `"${word}" on the German menu; read:\n${text}`);
    const label = '/Canvas/Panels/Main/Play/Text#Text.text';
    assert.equal(await game.get(label), 'Play', 'the label keeps its English text');

    // Deutsch is the row's fourth choice after Automatic; then Français, then English.
    const row = '/Canvas/Panels/Settings/Language/Button';
    const from = game.lines.length;
    await game.script(
      'call /Canvas/Panels/Main/Settings#Button.Click\nwait 1\n' +
        `call ${row}#Button.Click\n`.repeat(6) +
        `wait 1\nassert ${row}/Value#Text.text == "English"\ncall /Canvas/Panels/Settings/Back#Button.Click\nwait 2\n`,
    );
    assert.ok(game.lines.slice(from).includes('language: en'), 'English at once');
    await game.frames(5);
    text = await menuText(game);
    assert.ok(text.includes('How to play') && !text.includes(howTo), `the English menu; read:\n${text}`);

    // Remembered in the page's storage: a reload of the German browser stays English.
    await game.page.evaluate(() => new Promise((done) => setTimeout(done, 500))); // IndexedDB lands
    await game.load();
    assert.ok(game.lines.includes('language: en'), `the choice outlasts a reload:\n${game.lines.join('\n')}`);
  }));
