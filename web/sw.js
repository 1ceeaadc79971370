// The service worker: it keeps the game's files so that the game starts and plays offline after one
// visit. tools/web/site.mjs puts `build` in front of this file: the build's version and its files.
//
// Each version lives whole in a cache of its own, named by the version. A new version's worker fills
// its cache completely (every file checked against its SHA-256) before it may take over, and it takes
// over only when the page asks at its start (web/loader.js), before the page has read a file; the
// page then reloads. Until then the old worker keeps serving the old version's cache alone, so a
// page never mixes the files of two builds. Files this worker does not know (the benchmark page)
// come from the network as they are.

const cacheName = `edgewave-${build.version}`;
const scope = new URL(self.registration.scope);
const known = new Set(build.files.map((f) => new URL(f.path, scope).pathname));

const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');

/** Tells the pages how far the download of this version has got. */
async function report(done, total) {
  for (const client of await self.clients.matchAll({ includeUncontrolled: true }))
    client.postMessage({ edgewaveUpdate: build.version, done, total });
}

async function fill() {
  await caches.delete(cacheName); // what an earlier attempt left
  const cache = await caches.open(cacheName);
  try {
    const total = build.files.reduce((sum, f) => sum + f.size, 0);
    let done = 0;
    for (const file of build.files) {
      // Revalidated, never taken on trust from the HTTP cache: with the server's validators an
      // unchanged file costs a 304.
      const response = await fetch(new Request(new URL(file.path, scope), { cache: 'no-cache' }));
      if (!response.ok) throw new Error(`${file.path}: ${response.status}`);
      const body = await response.arrayBuffer();
      if (hex(await crypto.subtle.digest('SHA-256', body)) !== file.sha256)
        throw new Error(`${file.path} is not this build's (the server has another version)`);
      // The body is stored decoded, so the headers of its transfer go.
      const headers = new Headers(response.headers);
      for (const name of ['content-encoding', 'content-length', 'vary', 'etag']) headers.delete(name);
      await cache.put(new URL(file.path, scope), new Response(body, { headers }));
      done += file.size;
      report(done, total);
    }
  } catch (error) {
    await caches.delete(cacheName);
    throw error;
  }
}

self.addEventListener('install', (event) => event.waitUntil(fill()));

self.addEventListener('activate', (event) =>
  event.waitUntil(
    caches.keys().then((names) =>
      Promise.all(names.filter((n) => n.startsWith('edgewave-') && n !== cacheName).map((n) => caches.delete(n))))));

self.addEventListener('message', (event) => {
  if (event.data === 'edgewave-take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  // The page, whatever its query (?controls=touch ...), is index.html.
  let path = url.pathname;
  if (request.mode === 'navigate' && path === scope.pathname) path += 'index.html';
  if (!known.has(path)) return;
  event.respondWith(
    caches.open(cacheName).then(async (cache) => {
      const kept = await cache.match(new URL(path, url.origin));
      return kept || fetch(request);
    }));
});
