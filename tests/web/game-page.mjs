// The browser build's page in Debian's chromium, headless, driven by puppeteer-core (which uses the
// installed browser and downloads none), served by tools/web/serve.mjs on 127.0.0.1. Shared by the
// browser tests and tools/web/measure.mjs.
import puppeteer from 'puppeteer-core';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { after, before } from 'node:test';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../tools/web/serve.mjs';

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const site = process.env.EDGEWAVE_WEB_SITE || resolve(repo, 'build/web/site');

/** Serves the site (or `folder`) and starts the browser; `close()` ends both. */
export async function startBrowser(folder = site) {
  const { server, url } = await serve(folder);
  const args = [
    // The network is closed here: nothing that calls home.
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic',
    // Sound waits for a gesture that activates the page, as in a browser a person uses.
    '--autoplay-policy=document-user-activation-required',
    // WebGL without a GPU (CI has none) goes through the software rasteriser.
    '--enable-unsafe-swiftshader',
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
  });
  return {
    browser,
    url,
    server,
    async close() {
      await browser.close();
      server.closeAllConnections();
      await new Promise((done) => server.close(done));
    },
  };
}

/** For a test file: the browser started before its tests and closed after them; call the returned
 *  function for it (startBrowser's object). */
export function browserForTests() {
  let env;
  before(async () => {
    env = await startBrowser();
  });
  after(async () => {
    await env?.close();
  });
  return () => env;
}

/** The words tesseract reads in a PNG. */
export function readText(png) {
  const dir = mkdtempSync(join(tmpdir(), 'edgewave-ocr-'));
  try {
    writeFileSync(join(dir, 'shot.png'), png);
    return execFileSync('tesseract', [join(dir, 'shot.png'), 'stdout'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

/** One page of the game in a browser context of its own (its own IndexedDB). */
export class GamePage {
  static async open(env, { width = 1280, height = 720, touch = false, query = '', newDocument = null, dpr = 1, ratio = dpr } = {}) {
    const context = await env.browser.createBrowserContext();
    const page = await context.newPage();
    const game = new GamePage(env, context, page);
    // A function run in every document of this page and of its new tabs, before the page's scripts.
    game.newDocument = newDocument;
    if (newDocument) await page.evaluateOnNewDocument(newDocument);
    // A touch device's page: its primary pointer is a finger (pointer: coarse). `dpr` (or `ratio`):
    // device pixels a CSS pixel (a phone's dense screen, 2 or 3).
    await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch });
    await game.load(env.url + (query ? '?' + query : ''));
    return game;
  }

  /** Runs `body` on a fresh page of the game (`open`'s options); no error may be logged on the way. */
  static async with(env, options, body) {
    const game = await GamePage.open(env, options);
    try {
      await body(game);
      if (game.errors.length) throw new Error(`errors on the page's console:\n${game.errors.join('\n')}`);
    } finally {
      await game.close();
    }
  }

  constructor(env, context, page) {
    this.env = env;
    this.context = context;
    this.page = page;
    this.lines = [];
    this.errors = [];
    this.messages = []; // every console message with its type ('log', 'warn', 'error' ...), never cleared
    page.on('console', (m) => {
      this.messages.push({ type: m.type(), text: m.text() });
      this.lines.push(m.text());
      // A first run finds no save file and says so, as the game must; any other error counts.
      const text = m.text();
      if (m.type() === 'error' && text.startsWith('error: ') && text !== 'error: File does not exist')
        this.errors.push(text);
    });
    page.on('pageerror', (e) => this.errors.push(e.message));
  }

  /** Loads (or reloads) the page and waits for its first drawn frames. */
  async load(url) {
    this.lines.length = 0;
    if (url) await this.page.goto(url, { waitUntil: 'load' });
    else await this.page.reload({ waitUntil: 'load' });
    await this.waitForLine(/^drawing with /, 30000);
    await this.frames(10);
  }

  async close() {
    await this.context.close();
  }

  /** Another tab of this page's browser context (the same storage) opening the game; `wait` for its
   *  first frames, or only for the page's load (a tab that shows a notice before it plays). */
  async newTab({ wait = true } = {}) {
    const tab = await this.openTab(this.page.viewport());
    if (wait) await tab.load(this.env.url);
    else await tab.page.goto(this.env.url, { waitUntil: 'load' });
    return tab;
  }

  /** Closes this tab as a player does (the page hears it go), then opens the game in a new tab of
   *  the same browser context; returns that one. */
  async reopen() {
    const viewport = this.page.viewport();
    await this.page.close();
    const tab = await this.openTab(viewport);
    await tab.load(this.env.url);
    return tab;
  }

  async openTab(viewport) {
    const page = await this.context.newPage();
    await page.setViewport(viewport);
    if (this.newDocument) await page.evaluateOnNewDocument(this.newDocument);
    const tab = new GamePage(this.env, this.context, page);
    tab.newDocument = this.newDocument;
    return tab;
  }

  /** Waits until a console line matches; returns it. */
  async waitForLine(pattern, timeout = 10000, from = 0) {
    const end = Date.now() + timeout;
    for (;;) {
      const i = this.lines.findIndex((l, k) => k >= from && pattern.test(l));
      if (i >= 0) return this.lines[i];
      if (Date.now() > end) throw new Error(`no console line like ${pattern}; the last ones:\n${this.lines.slice(-15).join('\n')}`);
      await sleep(20);
    }
  }

  /** Waits for `n` animation frames of the page (the game's frames). */
  async frames(n) {
    await this.page.evaluate(
      (count) =>
        new Promise((done) => {
          let left = count;
          const step = () => (--left <= 0 ? done() : requestAnimationFrame(step));
          requestAnimationFrame(step);
        }),
      n,
    );
  }

  /** Runs a scenario script between the game's frames; returns the values its `get`s printed. */
  async script(text) {
    const from = this.lines.length;
    const ok = await this.page.evaluate((t) => Module.ccall('edgewave_run_script', 'number', ['string'], [t]), text);
    if (!ok) throw new Error(`the script did not parse: ${this.lines.slice(from).join('\n')}`);
    const end = await this.waitForLine(/^script (finished|failed)$/, 60000, from);
    const printed = this.lines.slice(from);
    if (end === 'script failed') throw new Error(`the script failed:\n${printed.join('\n')}`);
    const values = {};
    for (const line of printed) {
      const m = /^(\/\S+) = (.*)$/.exec(line);
      if (m) values[m[1]] = JSON.parse(m[2]);
    }
    return values;
  }

  async get(path) {
    return (await this.script(`get ${path}`))[path];
  }

  /** The scene's state, as `edgewave --dump-state` gives it. */
  async state() {
    return JSON.parse(await this.page.evaluate(() => Module.ccall('edgewave_state', 'string', [], [])));
  }

  /** The object at a path of names in a state (`/Canvas/Screens/Play`), or undefined. */
  static find(state, path) {
    let list = state.objects;
    let found;
    for (const name of path.split('/').filter(Boolean)) {
      found = (list || []).find((o) => o.name === name);
      if (!found) return undefined;
      list = found.children;
    }
    return found;
  }

  /** Waits until `check(state)` holds, reading the state every few frames. */
  async until(what, check, timeout = 20000) {
    const end = Date.now() + timeout;
    for (;;) {
      const state = await this.state();
      if (check(state)) return state;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await this.frames(5);
    }
  }

  /** Waits for the run's countdown to end: the play screen up, time running. */
  async waitForPlay() {
    await this.until('the play scene', (s) => s.scene === 'PlayScene', 20000);
    for (const end = Date.now() + 20000; ; ) {
      if ((await this.get('/Controller#GameManager.playingSystem.isCount')) === false) return;
      if (Date.now() > end) throw new Error('the countdown never ended');
      await this.frames(10);
    }
  }

  /** CSS pixels per canvas unit of the game's canvases (1280 x 720, grown to cover the screen). */
  async cssPerUnit() {
    return GamePage.perUnit(await this.canvasBox());
  }

  /** The canvas's size in CSS pixels. */
  async canvasBox() {
    return this.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { width: r.width, height: r.height };
    });
  }

  static perUnit(box) {
    return Math.min(box.width / 1280, box.height / 720);
  }

  /**
   * The rectangle, in CSS pixels from the page's top-left corner, of a UI object of `state` at
   * `path` whose ancestors up to its canvas all cover the whole canvas (a screen's own widgets).
   */
  async cssRect(state, path) {
    const rt = GamePage.find(state, path)?.components.find((c) => c.type === 'RectTransform');
    if (!rt) throw new Error(`no RectTransform at ${path}`);
    const box = await this.canvasBox();
    const s = GamePage.perUnit(box);
    const size = [box.width / s, box.height / s]; // the canvas in its units
    const r = {};
    for (const [axis, i] of [['x', 0], ['y', 1]]) {
      const lo = rt.anchorMin[i] * size[i], hi = rt.anchorMax[i] * size[i];
      const length = hi - lo + rt.sizeDelta[i];
      const pivotAt = lo + (hi - lo) * rt.pivot[i] + rt.anchoredPosition[i];
      r[axis] = pivotAt - length * rt.pivot[i];
      r[axis === 'x' ? 'width' : 'height'] = length;
    }
    // Canvas units have y up from the bottom; the page's pixels y down from the top.
    return { x: r.x * s, y: box.height - (r.y + r.height) * s, width: r.width * s, height: r.height * s };
  }

  /** A tap of one finger at (x, y) in CSS pixels. */
  async tap(x, y) {
    await this.drag(x, y, x, y, 0);
  }

  /** How the page's replay goes (Module.edgewaveReplay): null before any, else its state and figures. */
  async replay() {
    return this.page.evaluate(() => Module.edgewaveReplay);
  }

  /** Waits until a replay has ended or failed; returns how it went. */
  async replayEnd(timeout = 120000) {
    const end = Date.now() + timeout;
    for (;;) {
      const status = await this.replay();
      if (status && status.state !== 'playing') return status;
      if (Date.now() > end) throw new Error(`the replay did not end: ${JSON.stringify(status)}`);
      await sleep(100);
    }
  }

  /** Drops a file of `text` on the page, as a person drags one from their desktop. */
  async dropFile(name, text) {
    await this.page.evaluate(
      (n, t) => {
        const data = new DataTransfer();
        data.items.add(new File([t], n, { type: 'text/plain' }));
        document.getElementById('canvas').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
      },
      name,
      text,
    );
  }

  /** Presses with one finger at (x, y), moves to (toX, toY), holds for `holdMs`, lifts. */
  async drag(x, y, toX, toY, holdMs) {
    const cdp = await this.page.createCDPSession();
    const touch = (type, px, py) =>
      cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x: px, y: py, id: 1 }] });
    await touch('touchStart', x, y);
    await this.frames(3);
    for (let i = 1; i <= 5; ++i) {
      await touch('touchMove', x + ((toX - x) * i) / 5, y + ((toY - y) * i) / 5);
      await this.frames(1);
    }
    await sleep(holdMs);
    const during = await this.state();
    await touch('touchEnd');
    await this.frames(3);
    await cdp.detach();
    return during;
  }
}
