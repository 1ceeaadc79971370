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
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
};

/** Starts serving `folder` on 127.0.0.1:`port`; resolves to { server, url }. */
export function serve(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer(async (req, res) => {
    const headers = {
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cross-Origin-Resource-Policy': 'cross-origin',
      'Cache-Control': 'no-cache',
    };
    try {
      let path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
      let file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw new Error('outside the folder');
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      const body = await readFile(file);
      res.writeHead(200, { ...headers, 'Content-Type': types[extname(file)] || 'application/octet-stream' });
      res.end(req.method === 'HEAD' ? undefined : body);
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
