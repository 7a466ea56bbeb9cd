// The module's image file system (wasm/image_fs.js) in Chromium: a block
// the page cannot read reaches the tools' pread as a failed read (EIO),
// never as the end of the file, so that d88cut says the file cannot be
// read, writes no file of a run that met it, and ends with status 1; the
// source keeps why, for the page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { chromium } from 'playwright-core';
import { chromiumArgs, chromiumPath, nativeDir, root } from './helpers.mjs';

// The module as Emscripten wrote it (web/build), before it is bundled.
const moduleDir = path.join(process.env.D88WEB_OUT || path.join(root, 'build-web'), 'wasm', 'targets', 'web');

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
  images = fs.mkdtempSync(path.join(os.tmpdir(), 'd88web-imagefs-'));
  const sample = [path.join(nativeDir, 'd88cut', 'd88sample'), path.join(nativeDir, 'd88sample')].find(fs.existsSync);
  execFileSync(sample, [path.join(images, 'set.d88')]);
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (images) fs.rmSync(images, { recursive: true, force: true });
});

// d88cut in the module on bytes whose range [start, end) the source
// cannot give (its peek throws there, as a File gone since it was chosen
// does): its status, standard error's bytes, the files it wrote, and what
// the source kept of the failure.
async function cutFailing(bytes, start, end) {
  return page.evaluate(
    async ([origin, url, failStart, failEnd]) => {
      const source = `import createD88Module from '${origin}/d88web.js';
      onmessage = async ({ data: [bytes, start, end] }) => {
        const err = [];
        const module = await createD88Module({ stdout() {}, stderr(c) { if (c !== null) err.push(c & 0xff); } });
        const image = {
          peek(position, length) {
            if (position < end && position + length > start) throw new Error('not readable here');
            return bytes.subarray(position, position + length);
          },
          fill() { return Promise.resolve(); },
        };
        module.FS.mkdir('/image');
        module.FS.mkdir('/work');
        module.FS.mount(module.D88ImageFS, { name: 'disk.d88', size: bytes.length, source: image }, '/image');
        const text = (value) => {
          const size = module.lengthBytesUTF8(value) + 1;
          const at = module._malloc(size);
          module.stringToUTF8(value, at, size);
          return at;
        };
        const argv = module._malloc(12);
        module.setValue(argv, text('d88cut'), 'i32');
        module.setValue(argv + 4, text('/image/disk.d88'), 'i32');
        module.setValue(argv + 8, 0, 'i32');
        const status = await module.ccall('D88WebCut', 'number', ['number', 'number', 'number'],
          [text('/work'), 2, argv], { async: true });
        const files = module.FS.readdir('/work').filter((name) => name !== '.' && name !== '..').sort();
        postMessage({ status, err, files, failure: String(image.failure?.message || '') });
      };`;
      const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })), {
        type: 'module',
      });
      const data = new Uint8Array(await (await fetch(url)).arrayBuffer());
      return new Promise((resolve, reject) => {
        worker.onmessage = ({ data: result }) => resolve(result);
        worker.onerror = (event) => reject(new Error(event.message));
        worker.postMessage([data, failStart, failEnd]);
      });
    },
    [server.origin, `data:application/octet-stream;base64,${bytes.toString('base64')}`, start, end],
  );
}

// NAME の一部を読み込めません. and ファイルを読み込めません.
const partRead = (name) => [
  ...Buffer.from(name),
  ...Buffer.from('2082cc88ea959482f093c782dd8d9e82df82dc82b982f12e0a', 'hex'),
];
const readFailed = [...Buffer.from('837483408343838b82f093c782dd8d9e82df82dc82b982f12e0a', 'hex')];

test('a block the page cannot read is a failed read: PROG not written, the file said not readable, status 1', async () => {
  const bytes = fs.readFileSync(path.join(images, 'set.d88'));
  // PROG's sectors on disk 1: track index 1 and R1 to R14 of track index 2.
  const result = await cutFailing(bytes, 688 + 1 * 4352, 688 + 2 * 4352 + 14 * 272);
  assert.equal(result.status, 1);
  assert.deepEqual(result.err, [...partRead('PROG'), ...readFailed]);
  assert.equal(result.files.length, 35);
  assert.ok(!result.files.includes('PROG'));
  assert.equal(result.failure, 'not readable here');
});

test('the first header unreadable: no image made up, the file said not readable', async () => {
  const bytes = fs.readFileSync(path.join(images, 'set.d88'));
  const result = await cutFailing(bytes, 0, 688);
  assert.equal(result.status, 1);
  assert.deepEqual(result.err, readFailed);
  assert.deepEqual(result.files, []);
});

// One instance of the module, as a process of each tool would, file after
// file: d88cut on a file one of whose files cannot be written (a folder
// stands under PROG), then on a whole one into another folder; then
// d88info's document of each. The second cut's status is its own, and
// each document is its file's.
test('one instance cuts and inspects file after file, each on its own', async () => {
  const set = fs.readFileSync(path.join(images, 'set.d88'));
  const result = await page.evaluate(
    async ([origin, url]) => {
      const source = `import createD88Module from '${origin}/d88web.js';
      onmessage = async ({ data: bytes }) => {
        const err = [];
        const module = await createD88Module({ stdout() {}, stderr(c) { if (c !== null) err.push(c & 0xff); } });
        const text = (value) => {
          const size = module.lengthBytesUTF8(value) + 1;
          const at = module._malloc(size);
          module.stringToUTF8(value, at, size);
          return at;
        };
        const cut = async (dir, file) => {
          const argv = module._malloc(12);
          module.setValue(argv, text('d88cut'), 'i32');
          module.setValue(argv + 4, text(file), 'i32');
          module.setValue(argv + 8, 0, 'i32');
          err.length = 0;
          const status = await module.ccall('D88WebCut', 'number', ['number', 'number', 'number'],
            [text(dir), 2, argv], { async: true });
          const files = module.FS.readdir(dir).filter((name) => name !== '.' && name !== '..');
          return { status, err: [...err], files: files.length };
        };
        const inspect = async (file) => {
          const at = await module.ccall('D88WebInspect', 'number', ['number'], [text(file)], { async: true });
          return JSON.parse(new TextDecoder().decode(module.HEAPU8.subarray(at, at + module._D88WebTextLength())));
        };
        module.FS.writeFile('/set.d88', bytes);
        module.FS.writeFile('/disk2.d88', bytes.subarray(348848, 2 * 348848));
        module.FS.mkdir('/first');
        module.FS.mkdir('/first/PROG');
        module.FS.mkdir('/second');
        const first = await cut('/first', '/set.d88');
        const second = await cut('/second', '/set.d88');
        const set = await inspect('/set.d88');
        const disk2 = await inspect('/disk2.d88');
        postMessage({ first, second, images: [set.files[0].images.length, disk2.files[0].images.length],
          disks: [set.files[0].images[0].verdict.disk, disk2.files[0].images[0].verdict.disk] });
      };`;
      const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })), {
        type: 'module',
      });
      const data = new Uint8Array(await (await fetch(url)).arrayBuffer());
      return new Promise((resolve, reject) => {
        worker.onmessage = ({ data: got }) => resolve(got);
        worker.onerror = (event) => reject(new Error(event.message));
        worker.postMessage(data);
      });
    },
    [server.origin, `data:application/octet-stream;base64,${set.toString('base64')}`],
  );
  // PROG を書き込めません.
  const prog = [...Buffer.from('PROG'), ...Buffer.from('2082f08f9182ab8d9e82df82dc82b982f12e0a', 'hex')];
  assert.deepEqual(result.first, { status: 1, err: prog, files: 36 });
  assert.deepEqual(result.second, { status: 0, err: [], files: 36 });
  assert.deepEqual(result.images, [4, 1]);
  assert.deepEqual(result.disks, [1, 2]);
});

// One instance reads file after file, each image mounted in place of the
// one before: the image unmounted, the file system lets go of its file
// and so of its source (whose blocks are the bytes read of the File),
// and cuts and gatherings read the image mounted now.
test('an image unmounted is let go of: its file and source leave the file system, the next image is read', async () => {
  const set = fs.readFileSync(path.join(images, 'set.d88'));
  const result = await page.evaluate(
    async ([origin, url]) => {
      const source = `import createD88Module from '${origin}/d88web.js';
      onmessage = async ({ data: bytes }) => {
        const module = await createD88Module({ stdout() {}, stderr() {} });
        const { FS } = module;
        const holding = (image) => {
          let nodes = 0;
          for (const head of Object.values(FS.nameTable)) {
            for (let node = head; node; node = node.name_next) if (node.source === image) nodes += 1;
          }
          return nodes;
        };
        const sources = [bytes, bytes.subarray(348848, 2 * 348848), bytes.subarray(0, 348848)].map((part) => ({
          size: part.length,
          peek: (position, length) => part.subarray(position, position + length),
          fill: () => Promise.resolve(),
        }));
        FS.mkdir('/image');
        const path = module._malloc(16);
        module.stringToUTF8('/image/disk.d88', path, 16);
        const seen = [];
        for (const [i, image] of sources.entries()) {
          if (i) FS.unmount('/image');
          FS.mount(module.D88ImageFS, { name: 'disk.d88', size: image.size, source: image }, '/image');
          const at = await module.ccall('D88WebInspect', 'number', ['number'], [path], { async: true });
          const doc = JSON.parse(new TextDecoder().decode(module.HEAPU8.subarray(at, at + module._D88WebTextLength())));
          seen.push({
            images: doc.files[0].images.length,
            disk: doc.files[0].images[0].verdict.disk,
            held: sources.map(holding),
          });
        }
        postMessage(seen);
      };`;
      const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })), {
        type: 'module',
      });
      const data = new Uint8Array(await (await fetch(url)).arrayBuffer());
      return new Promise((resolve, reject) => {
        worker.onmessage = ({ data: got }) => resolve(got);
        worker.onerror = (event) => reject(new Error(event.message));
        worker.postMessage(data);
      });
    },
    [server.origin, `data:application/octet-stream;base64,${set.toString('base64')}`],
  );
  assert.deepEqual(result, [
    { images: 4, disk: 1, held: [1, 0, 0] },
    { images: 1, disk: 2, held: [0, 1, 0] },
    { images: 1, disk: 1, held: [0, 0, 1] },
  ]);
});
