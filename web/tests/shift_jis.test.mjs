// The tools' one Shift_JIS table (platform/shift_jis_table.h) against the
// browser's own decoder, TextDecoder('shift_jis') in Chromium, on every
// byte alone and every byte from 0x80 up with each second byte; and the
// module's d88info in the browser, whose titles and messages of the sample
// set and the titled set must be the native d88info's.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { chromium } from 'playwright-core';
import { chromiumArgs, chromiumPath, nativeDir, nativeInfoJson, root } from './helpers.mjs';

// The module as Emscripten wrote it (web/build), before it is bundled.
const moduleDir = path.join(process.env.D88WEB_OUT || path.join(root, 'build-web'), 'wasm', 'targets', 'web');

// The table as the tools read it: each byte alone, and the pairs by their
// lead byte's row and their trail byte.
function readTable() {
  const text = fs.readFileSync(path.join(root, 'platform', 'shift_jis_table.h'), 'utf8');
  const block = (name) => {
    const start = text.indexOf(`${name}[`);
    assert.ok(start >= 0, `the table has no ${name}`);
    const body = text.slice(text.indexOf('{', start), text.indexOf('};', start));
    return [...body.replace(/\/\/.*$/gm, '').matchAll(/-?(?:0x[0-9A-Fa-f]+|\d+)/g)].map((m) => Number(m[0]));
  };
  const constant = (name) => Number(new RegExp(`${name} = (0x[0-9A-Fa-f]+)`).exec(text)[1]);
  return {
    none: constant('kNone'),
    single: block('kSingle'),
    pairRow: block('kPairRow'),
    firstTrail: constant('kFirstTrail'),
    lastTrail: constant('kLastTrail'),
    pairs: block('kPairs'),
  };
}

// The one character the table makes of bytes, as a code point; null for none.
function tableCharacter(table, bytes) {
  let code = table.none;
  if (bytes.length === 1) {
    code = table.single[bytes[0]];
  } else if (table.pairRow[bytes[0]] >= 0 && bytes[1] >= table.firstTrail && bytes[1] <= table.lastTrail) {
    const trails = table.lastTrail - table.firstTrail + 1;
    code = table.pairs[table.pairRow[bytes[0]] * trails + bytes[1] - table.firstTrail];
  }
  return code === table.none ? null : code;
}

// Every byte alone, and every byte from 0x80 up with each second byte.
function sequences() {
  const all = [];
  for (let first = 0; first < 256; ++first) all.push([first]);
  for (let first = 0x80; first < 256; ++first) {
    for (let second = 0; second < 256; ++second) all.push([first, second]);
  }
  return all;
}

// Serves the module's folder and a page to load it from, on 127.0.0.1.
async function serveModule() {
  const types = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html' };
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname.slice(1);
    if (name === '' || name === 'index.html') {
      response.writeHead(200, { 'content-type': types['.html'] }).end('<!doctype html><title>module</title>');
      return;
    }
    const file = path.join(moduleDir, path.basename(name));
    if (!fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

let browser;
let server;
let page;
let images;

before(async () => {
  assert.ok(fs.existsSync(path.join(moduleDir, 'd88web.js')), `no module in ${moduleDir}: run web/build`);
  server = await serveModule();
  browser = await chromium.launch({ executablePath: chromiumPath(), args: chromiumArgs() });
  page = await browser.newPage();
  await page.goto(`${server.origin}/`);
  images = fs.mkdtempSync(path.join(os.tmpdir(), 'd88web-titles-'));
  const sample = [path.join(nativeDir, 'd88cut', 'd88sample'), path.join(nativeDir, 'd88sample')].find(fs.existsSync);
  execFileSync(sample, [path.join(images, 'set.d88')]);
  execFileSync(sample, ['--titled', path.join(images, 'titled.d88')]);
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (images) fs.rmSync(images, { recursive: true, force: true });
});

test('the browser decodes every byte and pair as the table does, 0x80 alone aside', async () => {
  const table = readTable();
  const all = sequences();
  assert.equal(all.length, 256 + 128 * 256);
  const browserCodes = await page.evaluate((list) => {
    const decoder = new TextDecoder('shift_jis', { fatal: true });
    return list.map((bytes) => {
      try {
        const characters = [...decoder.decode(Uint8Array.from(bytes))];
        return characters.length === 1 ? characters[0].codePointAt(0) : null;
      } catch {
        return null;
      }
    });
  }, all);
  const hex = (n) => n.toString(16).toUpperCase().padStart(2, '0');
  const differing = [];
  all.forEach((bytes, i) => {
    const ours = tableCharacter(table, bytes);
    if (ours !== browserCodes[i])
      differing.push(
        `${bytes.map(hex).join(' ')}: table ${ours?.toString(16) ?? 'none'}, browser ${browserCodes[i]?.toString(16) ?? 'none'}`,
      );
  });
  // The browser reads 0x80 as the control U+0080, which d88info shows as
  // \x80 all the same; the table, as glibc, reads it as no character.
  assert.deepEqual(differing, ['80: table none, browser 80']);
});

test('the module in the browser gives the native titles and messages of both sets', async () => {
  const files = ['set.d88', 'titled.d88'];
  const docs = await page.evaluate(
    async ([origin, list]) => {
      const source = `import createD88Module from '${origin}/d88web.js';
      onmessage = async ({ data }) => {
        const module = await createD88Module({ print() {}, printErr() {} });
        const docs = [];
        for (const [name, bytes] of data) {
          module.FS.writeFile('/' + name, bytes);
          const size = module.lengthBytesUTF8('/' + name) + 1;
          const at = module._malloc(size);
          module.stringToUTF8('/' + name, at, size);
          const text = module._D88WebInspect(at);
          docs.push(new TextDecoder().decode(module.HEAPU8.subarray(text, text + module._D88WebTextLength())));
        }
        postMessage(docs);
      };`;
      const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })), {
        type: 'module',
      });
      const read = await Promise.all(
        list.map(async ([name, url]) => [name, new Uint8Array(await (await fetch(url)).arrayBuffer())]),
      );
      return new Promise((resolve, reject) => {
        worker.onmessage = ({ data }) => resolve(data);
        worker.onerror = (event) => reject(new Error(event.message));
        worker.postMessage(read);
      });
    },
    [
      server.origin,
      files.map((name) => [
        name,
        `data:application/octet-stream;base64,${fs.readFileSync(path.join(images, name)).toString('base64')}`,
      ]),
    ],
  );
  const words = (doc) => doc.files[0].images.map((image) => ({ title: image.title, message: image.verdict.message }));
  files.forEach((name, i) => {
    const native = words(nativeInfoJson(path.join(images, name)));
    assert.equal(native.length, 4);
    assert.deepEqual(words(JSON.parse(docs[i])), native, name);
  });
});
