// The browser build delivered like a game (game-page.mjs): the files sent compressed as the browser
// accepts them, a loading screen with one bar over all of the game's bytes, the manifest and icons
// that let it be installed, a start with the network gone after one visit (also inside another
// site's iframe, served as a portal serves it), and a new build taken whole (or not at all) at the
// next start.
//
//   tools/web/build.sh && (cd tests/web && npm ci && node --test delivery.test.mjs)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, renameSync, rmSync, statSync, symlinkSync, writeFileSync } from 'node:fs';
import { createServer, request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { serve } from '../../tools/web/serve.mjs';
import { GamePage, readText, repo, site, startBrowser } from './game-page.mjs';

let env;
before(async () => {
  env = await startBrowser();
});
after(async () => {
  await env?.close();
});

const gameFiles = ['edgewave.js', 'edgewave.wasm', 'edgewave.data'];
const playButton = { x: 640, y: 280 };

/** GETs `path` from `url` with these headers; resolves to { status, headers, body }. */
function get(url, path, headers) {
  return new Promise((done, fail) => {
    request(new URL(path, url), { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => done({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    })
      .on('error', fail)
      .end();
  });
}

/** A page of its own browser context with the console captured, not yet loaded. */
async function blankGame(environment, viewport = { width: 1280, height: 720 }) {
  const context = await environment.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  return new GamePage(environment, context, page);
}

/** Waits until the service worker has the build in its cache and serves it; its cache names. */
async function kept(frame) {
  return frame.evaluate(async () => {
    const ready = (async () => {
      const worker = (await navigator.serviceWorker.ready).active;
      if (worker.state !== 'activated')
        await new Promise((done) => worker.addEventListener('statechange', () => worker.state === 'activated' && done()));
      return caches.keys();
    })();
    const late = new Promise((done, fail) => setTimeout(() => fail(new Error('no service worker kept the build')), 20000));
    return Promise.race([ready, late]);
  });
}

test('the server sends the compressed copies each request accepts, and they hold the same bytes', async () => {
  const decode = { br: brotliDecompressSync, gzip: gunzipSync, undefined: (b) => b };
  for (const file of gameFiles) {
    const plain = readFileSync(join(site, file));
    for (const [accept, encoding] of [
      ['gzip, deflate, br, zstd', 'br'],
      ['gzip, deflate', 'gzip'],
      ['br;q=0, gzip;q=0.8', 'gzip'],
      ['identity', undefined],
      [undefined, undefined],
    ]) {
      const what = `${file} with Accept-Encoding ${accept}`;
      const res = await get(env.url, file, accept === undefined ? {} : { 'Accept-Encoding': accept });
      assert.equal(res.status, 200, what);
      assert.equal(res.headers['content-encoding'], encoding, what);
      assert.equal(res.headers.vary, 'Accept-Encoding', what);
      assert.equal(Number(res.headers['content-length']), res.body.length, what);
      assert.ok(decode[encoding](res.body).equals(plain), `${what}: the bytes differ from the file`);
      if (encoding) assert.ok(res.body.length < plain.length * 0.8, `${what}: ${res.body.length} of ${plain.length} bytes`);
      // Asked again with its tag, nothing is sent again.
      const again = await get(env.url, file, { 'Accept-Encoding': accept ?? '', 'If-None-Match': res.headers.etag });
      assert.equal(again.status, 304, what);
      assert.equal(again.body.length, 0, what);
    }
  }

  // Chromium takes Brotli, and the page's three files come that way.
  const game = await blankGame(env);
  try {
    const encodings = {};
    game.page.on('response', (r) => {
      const name = new URL(r.url()).pathname.slice(1);
      if (gameFiles.includes(name)) encodings[name] = r.headers()['content-encoding'];
    });
    await game.load(env.url);
    assert.deepEqual(encodings, Object.fromEntries(gameFiles.map((f) => [f, 'br'])));
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

test('a loading screen in the game\'s look shows one bar over all three files until the first frame', async () => {
  // A phone, on a link slow enough to watch the bar move.
  const game = await blankGame(env, { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  try {
    const cdp = await game.page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 1e6, uploadThroughput: 1e6 });
    await game.page.goto(env.url, { waitUntil: 'domcontentloaded' });
    const samples = [];
    let text = '';
    for (const end = Date.now() + 60000; Date.now() < end; ) {
      const s = await game.page.evaluate(() => {
        const bar = document.getElementById('loading-bar');
        const line = document.getElementById('loading-text');
        return {
          hidden: document.getElementById('loading').hidden,
          now: Number(bar.getAttribute('aria-valuenow')),
          max: Number(bar.getAttribute('aria-valuemax')),
          fontPx: parseFloat(getComputedStyle(line).fontSize),
        };
      });
      if (s.hidden) break;
      samples.push(s);
      if (!text && s.now > s.max * 0.2) text = readText(await game.page.screenshot());
    }
    const total = gameFiles.reduce((sum, f) => sum + statSync(join(site, f)).size, 0);
    const during = samples.filter((s) => s.max > 0);
    assert.ok(during.length > 0, 'the bar never showed');
    assert.ok(during.every((s) => s.max === total), `the bar counts to ${during[0].max}, the files hold ${total} bytes`);
    assert.ok(during.every((s, i) => i === 0 || s.now >= during[i - 1].now), 'the bar went back');
    const between = new Set(during.map((s) => s.now).filter((n) => n > 0 && n < total));
    assert.ok(between.size >= 3, `the bar moved through ${between.size} values only`);
    assert.equal(during[during.length - 1].now, total, 'the bar never filled');
    assert.ok(during.every((s) => s.fontPx >= 16), 'the loading line is too small to read on a phone');
    for (const word of ['EDGEWAVE', 'Survive the waves', 'Loading'])
      assert.ok(text.includes(word), `"${word}" is not on the loading screen; tesseract read:\n${text}`);

    // The screen goes with the game's first frame.
    await game.waitForLine(/^drawing with /, 30000);
    assert.equal(await game.page.evaluate(() => document.getElementById('loading').hidden), true);
    assert.deepEqual(game.errors, []);
    await cdp.detach();
  } finally {
    await game.close();
  }
});

test('a file that cannot be fetched leaves a note on the loading screen, not a half-started game', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'edgewave-broken-'));
  const broken = await serve(dir);
  try {
    cpSync(site, dir, { recursive: true, filter: (f) => !/\/(bench|edgewave\.data[^/]*)$/.test(f) });
    const game = await blankGame({ browser: env.browser, url: broken.url });
    await game.page.goto(broken.url);
    await game.page.waitForSelector('#loading.failed', { timeout: 20000 });
    const note = await game.page.evaluate(() => document.getElementById('loading-text').textContent);
    assert.match(note, /could not be loaded.*reload/);
    assert.deepEqual(game.errors, ['error: Edgewave could not be loaded: Error: edgewave.data: 404 Not Found']);
    await game.close();
  } finally {
    broken.server.closeAllConnections();
    await new Promise((done) => broken.server.close(done));
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the manifest, the icons and the favicon make the page an app to install', async () => {
  const game = await GamePage.open(env);
  try {
    const cdp = await game.page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const data = JSON.parse(manifest.data);
    assert.equal(data.name, 'Edgewave');
    assert.equal(data.short_name, 'Edgewave');
    assert.equal(data.display, 'fullscreen');
    assert.equal(data.orientation, 'landscape');
    // The loading screen's colours, so that a start from the home screen shows no other.
    const background = await game.page.evaluate(() => getComputedStyle(document.getElementById('loading')).backgroundColor);
    const hex = (c) => '#' + c.match(/\d+/g).slice(0, 3).map((n) => Number(n).toString(16).padStart(2, '0')).join('');
    assert.equal(data.background_color, hex(background));
    assert.equal(data.theme_color, hex(background));

    // Every icon, of the manifest and of the page, is the PNG of the size it claims.
    const links = await game.page.evaluate(() =>
      [...document.querySelectorAll('link[rel=icon], link[rel=apple-touch-icon]')].map((l) => ({ src: l.href, sizes: l.sizes.value })));
    assert.ok(links.length > 0 && links.every((l) => !l.src.startsWith('data:')), JSON.stringify(links));
    const icons = [...data.icons.map((i) => ({ src: new URL(i.src, manifest.url).href, sizes: i.sizes })), ...links];
    assert.ok(data.icons.some((i) => parseInt(i.sizes, 10) >= 192), 'no icon large enough for a home screen');
    for (const icon of icons) {
      const png = await get(env.url, icon.src, {});
      assert.equal(png.status, 200, icon.src);
      assert.equal(png.headers['content-type'], 'image/png', icon.src);
      const size = `${png.body.readUInt32BE(16)}x${png.body.readUInt32BE(20)}`;
      if (icon.sizes) assert.equal(size, icon.sizes, icon.src);
    }

    // Chromium would offer to install it (a fresh context is incognito, which it never does).
    await kept(game.page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
    await cdp.detach();
  } finally {
    await game.close();
  }
});

test('after one visit the game starts and plays with the network gone', async () => {
  // A server of its own, to stop.
  const own = await startBrowser();
  try {
    const game = await blankGame(own);
    await game.load(own.url);
    assert.equal((await kept(game.page)).length, 1);

    own.server.closeAllConnections();
    await new Promise((done) => own.server.close(done));
    await game.page.setOfflineMode(true);
    const fromNetwork = [];
    game.page.on('response', (r) => r.fromServiceWorker() || r.url().startsWith('blob:') || fromNetwork.push(r.url()));
    await game.load();
    assert.deepEqual(fromNetwork, []);
    await game.page.mouse.click(playButton.x, playButton.y);
    await game.waitForPlay();
    assert.deepEqual(game.errors, []);
    await game.close();
  } finally {
    await own.close();
  }
});

test('embedded in another site\'s iframe, served without the isolation headers, it loads, is kept and starts offline', async () => {
  const game = await serve(site, 0, { isolate: false });
  // The portal: another site (localhost against the game's 127.0.0.1) with the game in an iframe.
  const portal = createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end(`<!doctype html><body style="margin:0"><iframe src="${game.url}" width="1280" height="720" ` +
      'allow="fullscreen; autoplay; gamepad" style="border:0; display:block"></iframe></body>');
  });
  await new Promise((done) => portal.listen(0, '127.0.0.1', done));
  const context = await env.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    const errors = [];
    page.on('console', (m) => m.type() === 'error' && m.text().startsWith('error: ') && m.text() !== 'error: File does not exist' && errors.push(m.text()));
    const frame = () => page.frames().find((f) => f.url().startsWith(game.url));
    const started = () => frame().waitForFunction(() => window.Module?.edgewaveFirstFrame !== undefined, { timeout: 30000 });
    await page.goto(`http://localhost:${portal.address().port}/`);
    await started();
    assert.equal(await frame().evaluate(() => crossOriginIsolated), false);
    assert.equal((await kept(frame())).length, 1);

    game.server.closeAllConnections();
    await new Promise((done) => game.server.close(done));
    await page.reload();
    await started();
    await page.mouse.click(playButton.x, playButton.y);
    await frame().waitForFunction(() => JSON.parse(Module.ccall('edgewave_state', 'string', [], [])).scene === 'PlayScene',
      { timeout: 20000 });
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    game.server.closeAllConnections();
    portal.closeAllConnections();
    await new Promise((done) => portal.close(done));
  }
});

test('a new build is taken whole at the next start, and one the server holds half of is not', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'edgewave-builds-'));
  const own = { env: undefined };
  try {
    // Build a: this build. Build b: other bytes in the page and the game's script, sealed anew.
    // Build half: b's list and service worker over a's files, as a server caught mid-upload.
    const copy = (to) => cpSync(site, join(dir, to), { recursive: true, preserveTimestamps: true, filter: (f) => !f.endsWith('/bench') });
    copy('a');
    copy('b');
    writeFileSync(join(dir, 'b/edgewave.js'), readFileSync(join(dir, 'b/edgewave.js'), 'utf8') + '\nModule.edgewaveMark = "b";\n');
    writeFileSync(join(dir, 'b/index.html'), readFileSync(join(dir, 'b/index.html'), 'utf8').replace('</body>', '<!-- build b -->\n</body>'));
    execFileSync('node', [join(repo, 'tools/web/site.mjs'), join(dir, 'b')], { stdio: 'ignore' });
    copy('half');
    for (const f of ['sw.js', 'sw.js.br', 'sw.js.gz', 'edgewave-files.json', 'edgewave-files.json.br', 'edgewave-files.json.gz'])
      cpSync(join(dir, 'b', f), join(dir, 'half', f), { preserveTimestamps: true });
    const version = (build) => JSON.parse(readFileSync(join(dir, build, 'edgewave-files.json'), 'utf8')).version;
    const live = join(dir, 'live');
    const publish = (build) => {
      symlinkSync(join(dir, build), join(dir, 'next'));
      renameSync(join(dir, 'next'), live);
    };
    publish('a');
    own.env = await startBrowser(live);

    const game = await blankGame(own.env);
    const build = () =>
      game.page.evaluate(async () => ({
        version: Module.edgewaveVersion,
        mark: Module.edgewaveMark ?? null,
        page: document.body.innerHTML.includes('<!-- build b -->'),
        caches: await caches.keys(),
      }));
    await game.load(own.env.url);
    await kept(game.page);
    await game.load();
    const a = { version: version('a'), mark: null, page: false, caches: [`edgewave-${version('a')}`] };
    assert.deepEqual(await build(), a);

    publish('half');
    await game.load();
    assert.deepEqual(await build(), a, 'a build that could not be fetched whole was taken');

    publish('b');
    await game.load();
    assert.deepEqual(await build(), { version: version('b'), mark: 'b', page: true, caches: [`edgewave-${version('b')}`] });
    await game.page.mouse.click(playButton.x, playButton.y);
    await game.waitForPlay();
    assert.deepEqual(game.errors, []);
    await game.close();
  } finally {
    await own.env?.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
