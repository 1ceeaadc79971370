#!/usr/bin/env node
// The browser build's speed in headless chromium, for docs/performance.md (a measurement, not a
// test: nothing here passes or fails).
//
//   tools/web/build.sh && (cd tests/web && npm ci)
//   node tools/web/measure.mjs [--native build/bench/edgewave_bench] [--seconds 20] [--repetitions 5]
//                              [--raise 20] [--raised-only] [--renderers webgl,software] [--ratios 1,2]
//                              [--throttle 4] [--query ...]
//
// 1. Frames per second during normal waves: the bot of app/Autoplay.h plays a run (?autoplay=1),
//    once with level 1's waves and once with the waves raised (LevelManager.IncreaseDifficulty,
//    --raise times), with each renderer (?renderer=) at each device pixel ratio (a phone's is 2 or
//    3); the page's animation frames over the measured seconds, the slowest frame intervals (a
//    frame over 25 ms is counted: a 60 Hz display has shown a frame twice), the time the page was
//    busy (scripts, WebAssembly, drawing) per frame, and the canvas's pixels against its CSS size.
//    The busy time is split by the game's own clocks (Browser.cpp's edgewave_frame_clock, read on
//    the page's clock, which tools/web/serve.mjs's isolation makes fine to 5 µs): the simulation
//    (input and the frame's steps), the drawing (the renderer, SDL's present with its WebGL or 2D
//    canvas calls, the spread over a dense canvas), and the rest around them: the page's glue
//    (requestAnimationFrame's dispatch into WebAssembly, events, console lines, garbage collection)
//    and chromium's own work on the page's thread (style, layout, the canvas's commit, and without
//    a GPU the wait for each WebGL frame read back).
//    --throttle N slows the page's processor N times (DevTools' Emulation.setCPUThrottlingRate), as
//    a phone's is slower than this machine's; --raised-only skips the runs with level 1's waves.
// 2. The simulation cost of the game's normal peak frame (BM_GamePeakFrame of bench/game_bench.cpp)
//    compiled to WebAssembly and run in the same browser, beside the same benchmark built natively
//    (--native: an edgewave_bench of the desktop build, tools/bench.sh's build/bench for one): the
//    two in turns, --repetitions times, and the median of the pairs' ratios.
// --network measures the page's delivery instead (and only that): a first visit in a fresh browser
// context on a link emulated through the DevTools protocol (--mbits, default 10 Mbit/s, and
// --latency, default 100 ms a request): the bytes on the wire and their encodings, the time to the
// game's first frame, what the server sent in all (the service worker's copies included), and a
// second start, from the service worker's cache.
import { execFileSync } from 'node:child_process';
import { parseArgs } from 'node:util';
import { GamePage, startBrowser } from '../../tests/web/game-page.mjs';

const { values: opts } = parseArgs({
  options: {
    native: { type: 'string' },
    seconds: { type: 'string', default: '20' },
    repetitions: { type: 'string', default: '5' },
    raise: { type: 'string', default: '20' }, // times the second run's waves are raised
    renderers: { type: 'string', default: 'webgl,software' },
    ratios: { type: 'string', default: '1,2' }, // device pixel ratios
    throttle: { type: 'string', default: '1' }, // times the page's processor is slowed down
    'raised-only': { type: 'boolean', default: false },
    query: { type: 'string', default: '' }, // more of the page's address, e.g. controls=touch
    network: { type: 'boolean', default: false },
    mbits: { type: 'string', default: '10' },
    latency: { type: 'string', default: '100' },
  },
});
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];
const count = (state, type) => {
  let n = 0;
  const walk = (o) => {
    if (o.active && (o.components || []).some((c) => c.type === type)) ++n;
    (o.children || []).forEach(walk);
  };
  state.objects.forEach(walk);
  return n;
};

if (opts.network) {
  await measureDelivery();
  process.exit(0);
}

const env = await startBrowser();
try {
  // ---- frames per second while the bot plays: level 1's waves, then larger ones, with each
  // renderer at each pixel ratio
  const runs = [];
  for (const renderer of opts.renderers.split(',').filter(Boolean))
    for (const ratio of opts.ratios.split(',').filter(Boolean).map(Number))
      for (const raise of opts['raised-only'] ? [Number(opts.raise)] : [0, Number(opts.raise)])
        runs.push({ renderer, ratio, raise });
  const throttle = Number(opts.throttle);
  for (const { renderer, ratio, raise } of runs) {
    const query = ['autoplay=1', `renderer=${renderer}`, opts.query].filter(Boolean).join('&');
    const game = await GamePage.open(env, { query, ratio });
    await game.frames(30);
    if (raise) await game.script(Array(raise).fill('call /Controller#LevelManager.IncreaseDifficulty').join('\n'));
    await new Promise((done) => setTimeout(done, 5000)); // the first wave comes in
    const cdp = await game.page.createCDPSession();
    await cdp.send('Performance.enable');
    if (throttle > 1) {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
      await new Promise((done) => setTimeout(done, 2000)); // the frames settle at the slower pace
    }
    const clock = async () => JSON.parse(await game.page.evaluate(() => Module.ccall('edgewave_frame_clock', 'string', [], [])));
    const busy = async () => {
      const { metrics } = await cdp.send('Performance.getMetrics');
      return metrics.find((m) => m.name === 'TaskDuration').value;
    };
    const seconds = Number(opts.seconds);
    const busy0 = await busy();
    const clock0 = await clock();
    const sampled = await game.page.evaluate(
      (ms) =>
        new Promise((done) => {
          const times = [];
          const end = performance.now() + ms;
          const step = (t) => {
            times.push(t);
            if (t < end) requestAnimationFrame(step);
            else done(times);
          };
          requestAnimationFrame(step);
        }),
      seconds * 1000,
    );
    const busyMs = ((await busy()) - busy0) * 1000;
    const clock1 = await clock();
    if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const gameFrames = clock1.frames - clock0.frames;
    const simulation = (clock1.simulationMs - clock0.simulationMs) / gameFrames;
    const drawing = (clock1.drawingMs - clock0.drawingMs) / gameFrames;
    let most = { enemies: 0, bullets: 0 };
    for (let i = 0; i < 5; ++i) {
      const state = await game.state();
      const enemies = count(state, 'Enemy');
      const bullets = count(state, 'Bullet') + count(state, 'BulletEnemy');
      if (enemies + bullets > most.enemies + most.bullets) most = { enemies, bullets };
      await game.frames(20);
    }
    const gaps = sampled.slice(1).map((t, i) => t - sampled[i]).sort((a, b) => a - b);
    const fps = gaps.length / ((sampled[sampled.length - 1] - sampled[0]) / 1000);
    const canvas = await game.page.$eval('#canvas', (c) => `${c.width}x${c.height} pixels for ${c.clientWidth}x${c.clientHeight} CSS pixels`);
    const slowed = throttle > 1 ? `, processor slowed ${throttle} times` : '';
    console.log(`${renderer}, pixel ratio ${ratio}, waves raised ${raise} times${slowed}: ${fps.toFixed(1)} frames per second over ${seconds} s; ` +
      `frame interval median ${median(gaps).toFixed(1)} ms, p99 ${gaps[Math.floor(gaps.length * 0.99)].toFixed(1)} ms, ` +
      `longest ${gaps[gaps.length - 1].toFixed(1)} ms, ${gaps.filter((g) => g > 25).length} of ${gaps.length} over 25 ms; ` +
      `the page busy ${(busyMs / gaps.length).toFixed(2)} ms a frame (simulation ${simulation.toFixed(2)}, drawing ` +
      `${drawing.toFixed(2)}, the rest ${(busyMs / gaps.length - simulation - drawing).toFixed(2)}); up to ${most.enemies} enemies and ` +
      `${most.bullets} bullets; canvas ${canvas}; ${await game.waitForLine(/^drawing with /)}`);
    await cdp.detach();
    await game.close();
  }

  // ---- the normal peak frame, WebAssembly against native: runs taken in turns, so that a busy
  // spell of the machine falls on both sides of a pair
  const repetitions = Number(opts.repetitions); // 0: the frames per second only
  if (repetitions > 0) {
    const filter = 'BM_GamePeakFrame/';
    // Counters of no frames print as NaN, which JSON has no word for.
    const parse = (t) => JSON.parse(t.slice(t.indexOf('{'), t.lastIndexOf('}') + 1).replace(/\bNaN\b/g, 'null'));
    // The frames' median, and their mean (the benchmark's time per iteration): the page's clock reads
    // in steps of 5 µs, which the median keeps and the mean of 6,000 frames smooths out.
    const medianOf = (json) => {
      const run = json.benchmarks.find((b) => b.run_type === 'iteration');
      return { median: run.median_us, mean: run.real_time };
    };
    const page = await env.browser.newPage();
    const out = [];
    page.on('console', (m) => m.type() === 'log' && out.push(m.text()));
    const wasmRun = async () => {
      out.length = 0;
      await page.goto(`${env.url}bench/?filter=${encodeURIComponent(filter)}`);
      await page.waitForFunction(() => window.benchmarkDone === true, { timeout: 600000 });
      return medianOf(parse(out.join('\n')));
    };
    const nativeRun = () =>
      medianOf(parse(execFileSync(opts.native, [`--benchmark_filter=${filter}`, '--benchmark_format=json'],
        { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })));
    const wasm = [], native = [], ratios = [], wasmMeans = [], nativeMeans = [], meanRatios = [];
    for (let i = 0; i < repetitions; ++i) {
      const w = await wasmRun();
      wasm.push(w.median);
      wasmMeans.push(w.mean);
      if (!opts.native) continue;
      const n = nativeRun();
      native.push(n.median);
      nativeMeans.push(n.mean);
      ratios.push(wasm[i] / native[i]);
      meanRatios.push(w.mean / n.mean);
    }
    const timer = await page.evaluate(() => (crossOriginIsolated ? '5 µs' : '100 µs'));
    console.log(`peak frame in WebAssembly: median ${median(wasm).toFixed(0)} µs (runs: ${wasm.map((v) => v.toFixed(0)).join(', ')}; ` +
      `the page's clock reads to ${timer})`);
    if (opts.native) {
      console.log(`peak frame native: median ${median(native).toFixed(1)} µs (runs: ` +
        `${native.map((v) => v.toFixed(1)).join(', ')}); WebAssembly / native, run by run: ` +
        `${ratios.map((r) => r.toFixed(2)).join(', ')}; median ${median(ratios).toFixed(2)}`);
      console.log(`peak frame, mean of the frames: WebAssembly ${median(wasmMeans).toFixed(1)} µs, native ` +
        `${median(nativeMeans).toFixed(1)} µs (medians of the runs); WebAssembly / native, run by run: ` +
        `${meanRatios.map((r) => r.toFixed(2)).join(', ')}; median ${median(meanRatios).toFixed(2)}`);
    }
  }
} finally {
  await env.close();
}

// ---- the page's delivery: a first visit on a slow link, then a start from the kept copy
async function measureDelivery() {
  const env = await startBrowser();
  let served = 0; // bytes the server sent, to the page and to its service worker
  const counted = new WeakMap();
  env.server.on('request', (req, res) =>
    res.on('finish', () => {
      const socket = req.socket;
      served += socket.bytesWritten - (counted.get(socket) || 0);
      counted.set(socket, socket.bytesWritten);
    }));
  const link = { offline: false, latency: Number(opts.latency), downloadThroughput: (Number(opts.mbits) * 1e6) / 8,
    uploadThroughput: (Number(opts.mbits) * 1e6) / 8 };
  const context = await env.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', link);
    const visit = async (load) => {
      const wire = new Map();
      const names = new Map();
      const onResponse = (e) => {
        const header = Object.entries(e.response.headers).find(([k]) => k.toLowerCase() === 'content-encoding');
        names.set(e.requestId, (e.response.url.split('/').pop() || 'index.html') + (header ? ` (${header[1]})` : ''));
      };
      const onFinished = (e) => wire.set(e.requestId, e.encodedDataLength);
      cdp.on('Network.responseReceived', onResponse);
      cdp.on('Network.loadingFinished', onFinished);
      await load();
      await page.waitForFunction(() => Module.edgewaveFirstFrame !== undefined, { timeout: 300000, polling: 50 });
      const firstFrame = await page.evaluate(() => Module.edgewaveFirstFrame);
      cdp.off('Network.responseReceived', onResponse);
      cdp.off('Network.loadingFinished', onFinished);
      const files = [...wire].filter(([, bytes]) => bytes > 0)
        .map(([id, bytes]) => `${names.get(id) || id} ${(bytes / 1e6).toFixed(3)} MB`);
      const total = [...wire.values()].reduce((a, b) => a + b, 0);
      return { firstFrame, total, files };
    };
    const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;
    const first = await visit(() => page.goto(env.url));
    console.log(`first visit on ${opts.mbits} Mbit/s, ${opts.latency} ms: ${mb(first.total)} on the wire before the ` +
      `first frame, which came ${(first.firstFrame / 1000).toFixed(2)} s after the navigation (${first.files.join(', ')})`);
    await page.evaluate(async () => {
      const worker = (await navigator.serviceWorker.ready).active;
      if (worker.state !== 'activated')
        await new Promise((done) => worker.addEventListener('statechange', () => worker.state === 'activated' && done()));
    });
    console.log(`the server sent ${mb(served)} over the first visit, the service worker's copy of the build included`);
    served = 0;
    const second = await visit(() => page.reload());
    console.log(`second start (from the service worker): ${mb(second.total)} on the wire, ${mb(served)} sent by the ` +
      `server, first frame ${(second.firstFrame / 1000).toFixed(2)} s after the navigation`);
  } finally {
    await context.close();
    await env.close();
  }
}
