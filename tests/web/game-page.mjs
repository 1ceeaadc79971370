// The browser build's page in Debian's chromium, headless, driven by puppeteer-core (which uses the
// installed browser and downloads none), served by tools/web/serve.mjs on 127.0.0.1. Shared by the
// browser tests and tools/web/measure.mjs.
import puppeteer from 'puppeteer-core';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../tools/web/serve.mjs';

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const site = process.env.EDGEWAVE_WEB_SITE || resolve(repo, 'build/web/site');

/** Serves the site and starts the browser; `close()` ends both. */
export async function startBrowser() {
  const { server, url } = await serve(site);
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
    async close() {
      await browser.close();
      await new Promise((done) => server.close(done));
    },
  };
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

/** One page of the game in a browser context of its own (its own IndexedDB). */
export class GamePage {
  static async open(env, { width = 1280, height = 720, touch = false, query = '', ratio = 1 } = {}) {
    const context = await env.browser.createBrowserContext();
    const page = await context.newPage();
    const game = new GamePage(env, context, page);
    // A touch device's page: its primary pointer is a finger (pointer: coarse).
    // `ratio`: the device's pixels per CSS pixel (a phone's is 2 or 3).
    await page.setViewport({ width, height, hasTouch: touch, isMobile: touch, deviceScaleFactor: ratio });
    await game.load(env.url + (query ? '?' + query : ''));
    return game;
  }

  constructor(env, context, page) {
    this.env = env;
    this.context = context;
    this.page = page;
    this.lines = [];
    this.errors = [];
    page.on('console', (m) => {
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
