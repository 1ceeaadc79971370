// The page's loader: it fetches the game's three files (edgewave.js, edgewave.wasm, edgewave.data)
// side by side, draws one loading bar over all their bytes (their sizes come from
// edgewave-files.json, which tools/web/site.mjs writes beside them), compiles the WebAssembly while
// it downloads, and starts the game once everything is in. The loading screen goes at the game's
// first frame.
//
// It also keeps the game playable offline: after a visit's files are in, it registers the service
// worker (web/sw.js), which keeps a copy of this build. At the next start it asks the server
// whether a new build is out; if one is, the new worker fetches that build whole, and the page
// reloads into it before reading a single file, so a page never runs two builds' files mixed.
// Offline the question fails at once and the kept build starts.
(function () {
  const gameFiles = ['edgewave.js', 'edgewave.wasm', 'edgewave.data'];
  const screen = document.getElementById('loading');
  const bar = document.getElementById('loading-bar');
  const fill = document.getElementById('loading-fill');
  const line = document.getElementById('loading-text');
  const workers = 'serviceWorker' in navigator ? navigator.serviceWorker : null;

  let broken = false;

  function show(fraction, text, now, max) {
    if (broken) return; // the note of what went wrong stays
    const percent = Math.floor(Math.min(1, Math.max(0, fraction)) * 100);
    fill.style.width = percent + '%';
    bar.setAttribute('aria-valuenow', String(now));
    bar.setAttribute('aria-valuemax', String(max));
    bar.setAttribute('aria-valuetext', percent + ' %');
    line.textContent = text.replace('%p', percent + ' %');
  }

  function failed(error) {
    console.error('error: Edgewave could not be loaded: ' + error);
    broken = true;
    screen.classList.add('failed');
    line.textContent = 'Edgewave could not be loaded. Check the connection and reload the page.';
  }

  // While the loading screen shows, the runtime's own progress notes stay off the screen; any
  // other note (an error) replaces the loading screen.
  const setStatus = Module.setStatus;
  Module.setStatus = function (text) {
    if (!screen.hidden && (!text || /^(Running|Please wait|Downloading)/.test(text))) return;
    if (text) screen.hidden = true;
    setStatus(text);
  };
  Module.postMainLoop = function () {
    Module.edgewaveFirstFrame = performance.now(); // for tools/web/measure.mjs
    screen.hidden = true;
    Module.postMainLoop = undefined;
  };

  const withTimeout = (promise, ms) =>
    Promise.race([promise, new Promise((done) => setTimeout(done, ms))]);

  // The worker's state once it has filled its cache ('installed') or failed ('redundant').
  function settled(worker) {
    return new Promise((done) => {
      const check = () => {
        if (worker.state !== 'installing') done(worker.state);
        else worker.addEventListener('statechange', check, { once: true });
      };
      check();
    });
  }

  // Resolves when this start keeps the build it has; a new build reloads the page instead.
  async function takeNewBuild() {
    if (!workers || !workers.controller) return; // a first visit: everything from the network
    const registration = await workers.getRegistration();
    if (!registration) return;
    await withTimeout(registration.update().catch(function () {}), 3000);
    const next = registration.installing || registration.waiting;
    if (!next) return;
    let updating = true;
    show(0, 'Updating Edgewave… %p', 0, 1);
    workers.addEventListener('message', function (event) {
      const data = event.data || {};
      if (updating && data.edgewaveUpdate) show(data.done / data.total, 'Updating Edgewave… %p', data.done, data.total);
    });
    // A new build that fails to arrive whole is dropped; one that takes too long is left to finish
    // in the background and is taken at the next start.
    if ((await withTimeout(settled(next), 30000)) !== 'installed') {
      updating = false;
      return;
    }
    await new Promise(function (done) {
      workers.addEventListener('controllerchange', done, { once: true });
      next.postMessage('edgewave-take-over');
    });
    location.reload();
    await new Promise(function () {}); // the reload takes it from here
  }

  /** Fetches `path`; resolves to a Response whose body counts its bytes into `count`. */
  async function download(path, type, count) {
    const response = await fetch(path);
    if (!response.ok) throw new Error(path + ': ' + response.status + ' ' + response.statusText);
    if (!response.body) {
      // No streamed bodies in this browser: the bar moves by whole files.
      const whole = await response.arrayBuffer();
      count(whole.byteLength);
      return new Response(whole, { headers: { 'Content-Type': type } });
    }
    const reader = response.body.getReader();
    const counted = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) return controller.close();
        count(value.length);
        controller.enqueue(value);
      },
    });
    return new Response(counted, { headers: { 'Content-Type': type } });
  }

  async function load() {
    await takeNewBuild();
    // Another tab of the game may switch the worker over to a new build while this one loads;
    // then what came in may be half old, half new, and the page starts again.
    let switched = false;
    if (workers) workers.addEventListener('controllerchange', function () { switched = true; });
    const list = await (await fetch('edgewave-files.json')).json();
    Module.edgewaveVersion = list.version;
    const sizes = {};
    list.files.forEach(function (f) { sizes[f.path] = f.size; });
    const total = gameFiles.reduce(function (sum, f) { return sum + (sizes[f] || 0); }, 0);
    let loaded = 0;
    const count = function (n) {
      loaded += n;
      show(loaded / total, 'Loading %p', Math.min(loaded, total), total);
    };
    count(0);

    const [js, wasm, data] = [
      download('edgewave.js', 'text/javascript', count).then((r) => r.blob()),
      download('edgewave.wasm', 'application/wasm', count),
      download('edgewave.data', 'application/octet-stream', count).then((r) => r.arrayBuffer()),
    ];
    // Compiled while it downloads, where the browser can.
    const compiled = WebAssembly.compileStreaming
      ? WebAssembly.compileStreaming(wasm)
      : wasm.then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes));
    Module.instantiateWasm = function (imports, receive) {
      compiled
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch(failed);
      return {};
    };
    const [script, packed] = await Promise.all([js, data, compiled]);
    if (switched) {
      location.reload();
      return;
    }
    Module.getPreloadedPackage = function () { return packed; };
    show(1, 'Starting…', total, total);
    const tag = document.createElement('script');
    tag.src = URL.createObjectURL(script);
    document.body.appendChild(tag);

    // Kept for the next start, once this one has what it needs (so the two never share the line).
    if (workers) workers.register('sw.js', { updateViaCache: 'none' }).catch(function (error) {
      console.log('Edgewave will not be kept for playing offline: ' + error);
    });
  }

  load().catch(failed);
})();
