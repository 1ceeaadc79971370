#!/usr/bin/env node
// Seals the browser build's folder once its files are in place (cmake/Web.cmake runs it after each
// build that changed one):
//
//   node tools/web/site.mjs FOLDER
//
// - edgewave-files.json: the build's version (a digest of every file the game needs and of the
//   service worker) and each file's size and SHA-256; the page's loading bar sums its downloads
//   against these sizes.
// - sw.js: web/sw.js with that list in front, so that its bytes change with every new build (which
//   is how browsers notice an update) and it can check each file it keeps.
// - NAME.br and NAME.gz beside every file that compresses (Debian's brotli and gzip, at their best
//   settings), for servers that send them as they are (tools/web/serve.mjs, nginx's brotli_static
//   and gzip_static).
// The benchmark page (bench/) is not part of the game and is left as it is.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const folder = process.argv[2];
if (!folder) {
  console.error('usage: node tools/web/site.mjs FOLDER');
  process.exit(2);
}
const template = resolve(dirname(fileURLToPath(import.meta.url)), '../../web/sw.js');
const made = new Set(['sw.js', 'edgewave-files.json']);

// The game's files: the folder's own and its icons.
const files = [];
for (const sub of ['', 'icons']) {
  for (const name of readdirSync(join(folder, sub)).sort()) {
    const path = sub ? `${sub}/${name}` : name;
    if (/\.(br|gz)$/.test(name)) continue;
    if (!made.has(path) && statSync(join(folder, path)).isFile()) files.push(path);
  }
}
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const entry = (path) => {
  const bytes = readFileSync(join(folder, path));
  return { path, size: bytes.length, sha256: sha256(bytes) };
};
const entries = files.map(entry);
// The worker's own code counts too: a new worker never refills the cache an older one serves from.
const worker = readFileSync(template, 'utf8');
const version = sha256(entries.map((e) => `${e.path} ${e.sha256}\n`).join('') + worker).slice(0, 16);

writeFileSync(join(folder, 'edgewave-files.json'), JSON.stringify({ version, files: entries }, null, 1) + '\n');
entries.push(entry('edgewave-files.json'));
const build = { version, files: entries };
writeFileSync(join(folder, 'sw.js'),
  `// Made by tools/web/site.mjs: this build's files.\nconst build = ${JSON.stringify(build)};\n\n` +
    worker);

// A copy newer than its file is kept (Brotli's best takes seconds on the .wasm and the .data);
// copies of files that are gone or changed are made again or removed.
const packable = new Set([...entries.map((e) => e.path), 'sw.js'].filter((p) => !p.endsWith('.png')));
for (const sub of ['', 'icons']) {
  for (const name of readdirSync(join(folder, sub))) {
    const path = sub ? `${sub}/${name}` : name;
    const plain = path.replace(/\.(br|gz)$/, '');
    if (plain !== path && (!packable.has(plain) || statSync(join(folder, path)).mtimeMs < statSync(join(folder, plain)).mtimeMs))
      rmSync(join(folder, path));
  }
}
for (const path of packable) {
  const file = join(folder, path);
  const size = statSync(file).size;
  for (const [suffix, tool, args] of [['.gz', 'gzip', ['-9', '-n', '-c']], ['.br', 'brotli', ['-q', '11', '-c']]]) {
    if (existsSync(file + suffix)) continue;
    const packed = execFileSync(tool, [...args, file], { maxBuffer: 1 << 30 });
    if (packed.length < size) writeFileSync(file + suffix, packed);
  }
}
console.log(`site ${folder}: version ${version}, ${entries.length} files`);
