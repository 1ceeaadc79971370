#!/usr/bin/env node
// A static web server for the browser build, on this machine only (127.0.0.1).
//
//   node tools/web/serve.mjs [FOLDER] [PORT]     (defaults: build/web/site, 8080; port 0 picks one)
//
// It serves FOLDER's files with their types (a .wasm as application/wasm, so the browser compiles it
// while it downloads) and isolates the page (cross-origin isolation), which gives the page's clock
// its finest resolution for the speed measurements. Other sites may embed the game (a games portal's
// iframe), isolated or not: its files say so (Cross-Origin-Resource-Policy). It prints "serving URL"
// once it listens.
//
// The build keeps a compressed copy beside each file that shrinks (NAME.br, NAME.gz): a request that
// accepts Brotli or gzip gets that copy with its Content-Encoding, the others the plain file. Each
// answer has an ETag, so the browser's revalidations (and the service worker's fetches right after
// the page's own) cost a 304 and no body.
import { createServer } from 'node:http';
import { open, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// The compressed copies the build makes, in the order they are preferred.
const encodings = [
  { name: 'br', suffix: '.br' },
  { name: 'gzip', suffix: '.gz' },
];

/** The codings an Accept-Encoding header takes (those with q=0 refused). */
export function acceptedEncodings(header) {
  const accepted = new Set();
  for (const part of (header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    if (name && !(q && Number(q[1]) === 0)) accepted.add(name);
  }
  return accepted;
}

async function fileOf(path) {
  try {
    const info = await stat(path);
    return info.isFile() ? info : undefined;
  } catch {
    return undefined;
  }
}

/**
 * Starts serving `folder` on 127.0.0.1:`port`; resolves to { server, url }. `isolate: false` leaves
 * the isolation headers out, as a games portal's file host does.
 */
export function serve(folder, port = 0, { isolate = true } = {}) {
  const root = resolve(folder);
  const isolation = isolate
    ? { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' }
    : {};
  const server = createServer(async (req, res) => {
    const headers = { ...isolation, 'Cross-Origin-Resource-Policy': 'cross-origin', 'Cache-Control': 'no-cache' };
    try {
      let path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
      let file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw new Error('outside the folder');
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      const plain = await fileOf(file);
      if (!plain) throw new Error('not a file');
      const accepted = acceptedEncodings(req.headers['accept-encoding']);
      let sent = { path: file, info: plain, encoding: undefined };
      for (const { name, suffix } of encodings) {
        if (!accepted.has(name)) continue;
        const info = await fileOf(file + suffix);
        // A copy older than its file is left over from an earlier build.
        if (info && info.mtimeMs >= plain.mtimeMs) {
          sent = { path: file + suffix, info, encoding: name };
          break;
        }
      }
      const tag = `"${sent.info.size.toString(16)}-${Math.floor(sent.info.mtimeMs).toString(16)}${sent.encoding ? '-' + sent.encoding : ''}"`;
      Object.assign(headers, {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        Vary: 'Accept-Encoding',
        ETag: tag,
      });
      if (sent.encoding) headers['Content-Encoding'] = sent.encoding;
      if (req.headers['if-none-match']?.split(',').some((t) => t.trim() === tag)) {
        res.writeHead(304, headers);
        res.end();
        return;
      }
      headers['Content-Length'] = sent.info.size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') {
        res.end();
        return;
      }
      const handle = await open(sent.path);
      handle.createReadStream().pipe(res);
    } catch {
      res.writeHead(404, { ...headers, 'Content-Type': 'text/plain' });
      res.end('not found\n');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const { url } = await serve(process.argv[2] || 'build/web/site', Number(process.argv[3] ?? 8080));
  console.log(`serving ${url}`);
}
