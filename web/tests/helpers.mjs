// What the browser tests need around the page: the site served on
// 127.0.0.1, the system's Chromium, the images written by the project's
// own builder, and the native d88cut's output and files to compare with.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
const build = process.env.D88WEB_OUT || path.join(root, 'build-web');
export const siteDir = process.env.D88WEB_SITE || path.join(build, 'site');
// The native tools configured from web/CMakeLists.txt.
export const nativeDir = process.env.D88WEB_NATIVE || path.join(build, 'native');
export const resultsDir = process.env.D88WEB_RESULTS || path.join(build, 'test-results');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
};

// Serves siteDir on 127.0.0.1 at a free port; every path asked for is
// kept in requests. A path in failing is answered 404, as a part of the
// site that did not load; one in replaced gets the text given instead of
// its file's.
export async function serveSite() {
  const requests = [];
  const failing = new Set();
  const replaced = new Map();
  const server = http.createServer((request, response) => {
    requests.push(request.url);
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = url.pathname === '/' ? '/index.html' : decodeURIComponent(url.pathname);
    const file = path.join(siteDir, path.normalize(name));
    if (
      failing.has(url.pathname) ||
      !file.startsWith(siteDir + path.sep) ||
      !fs.existsSync(file) ||
      !fs.statSync(file).isFile()
    ) {
      response.writeHead(404).end('not found');
      return;
    }
    response.writeHead(200, {
      'content-type': TYPES[path.extname(file)] || 'application/octet-stream',
      'cache-control': 'no-store',
    });
    if (replaced.has(url.pathname)) response.end(replaced.get(url.pathname));
    else fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    requests,
    failing,
    replaced,
    close: () =>
      new Promise((resolve) => {
        server.close(resolve);
        server.closeAllConnections();
      }),
  };
}

// The first of the programs named found on PATH, or null.
export function onPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

// Debian's Chromium: the CHROMIUM setting, else chromium on PATH.
export function chromiumPath() {
  const found = process.env.CHROMIUM || onPath(['chromium', 'chromium-browser']);
  if (!found) throw new Error("chromium not found: install Debian's chromium or set CHROMIUM");
  return found;
}

// Debian's Firefox ESR: the FIREFOX setting, else firefox-esr on PATH.
export function firefoxPath() {
  const found = process.env.FIREFOX || onPath(['firefox-esr', 'firefox']);
  if (!found) throw new Error("firefox-esr not found: install Debian's firefox-esr or set FIREFOX");
  return found;
}

// No background traffic of the browser's own (updates, sync, field
// trials) on a machine whose network may be closed. Chromium's sandbox
// cannot start as root; anyone else keeps it.
export function chromiumArgs() {
  const args = [
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--disable-quic',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

function nativeTool(name) {
  for (const candidate of [path.join(nativeDir, 'd88cut', name), path.join(nativeDir, name)]) {
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error(
    `${name} not built in ${nativeDir}: cmake -S web -B build-web/native && cmake --build build-web/native`,
  );
}

// The test images, written by the project's builder into a new directory.
export function writeImages() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'd88web-images-'));
  execFileSync(path.join(nativeDir, 'd88webimages'), [dir]);
  return dir;
}

// The native d88cut run on image in an empty directory: its exit status,
// both streams written to one file as a terminal would show them, and the
// files it wrote, by name.
export function nativeCut(image) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'd88web-cut-'));
  const outputPath = path.join(work, '..', `${path.basename(work)}.out`);
  const output = fs.openSync(outputPath, 'w');
  const run = spawnSync(nativeTool('d88cut'), [image], { cwd: work, stdio: ['ignore', output, output] });
  fs.closeSync(output);
  const files = new Map();
  for (const name of fs.readdirSync(work).sort()) files.set(name, fs.readFileSync(path.join(work, name)));
  const merged = fs.readFileSync(outputPath);
  fs.rmSync(work, { recursive: true, force: true });
  fs.rmSync(outputPath, { force: true });
  return { status: run.status, output: merged, files };
}

// The native d88info's text output on image, whatever its exit status (a
// file it cannot show whole still has its facts); in Japanese for a user
// whose LANG is Japanese (japanese: true).
export function nativeInfo(image, { japanese = false } = {}) {
  const env = japanese ? { ...process.env, LANG: 'ja_JP.UTF-8', LC_ALL: '', LC_MESSAGES: '', LANGUAGE: '' } : undefined;
  return spawnSync(nativeTool('d88info'), [image], { env }).stdout.toString('utf8');
}

// The facts d88info gives of the file as a whole: its indented lines before
// the first image.
export function nativeFileFacts(text) {
  const facts = [];
  for (const line of text.split('\n')) {
    if (line.startsWith('image ')) break;
    if (line.startsWith('  ')) facts.push(line.trim());
  }
  return facts;
}

// The native d88info's JSON document on image, with options (--tracks
// for the records). (The costly image's document with its records is over
// 1 MiB, the default limit of a child's output.)
// The document is written whatever the exit status.
export function nativeInfoJson(image, options = []) {
  const run = spawnSync(nativeTool('d88info'), ['--json', ...options, image], { maxBuffer: 1 << 28 });
  if (run.error) throw run.error;
  return JSON.parse(run.stdout.toString('utf8'));
}

// The records of a track of a document with its records: its own, or the
// file's shared records from where its walk starts, each the one after
// the last one's data.
export function trackRecords(file, track) {
  if (!track.records_shared) return track.records;
  const shared = new Map(file.shared_records.map((record) => [record.position, record]));
  const records = [];
  for (let at = track.first_record; records.length < track.record_count;) {
    const record = shared.get(at);
    records.push(record);
    at += 16 + record.data_size;
  }
  return records;
}

// The single-file page web/build writes beside the site.
export const singlePage = process.env.D88WEB_PAGE || path.join(build, 'd88cut.html');

// The site served (or, with url, that address opened instead), the images
// written, and the page open in a fresh browser; every request of the
// browser context and every error on the page are kept.
export async function startPage({
  url = null,
  viewport = { width: 1280, height: 800 },
  serviceWorkers = 'allow',
  locale = 'en-US',
} = {}) {
  fs.mkdirSync(resultsDir, { recursive: true });
  const images = writeImages();
  const server = await serveSite();
  const browser = await chromium.launch({ executablePath: chromiumPath(), args: chromiumArgs() });
  const context = await browser.newContext({ acceptDownloads: true, viewport, serviceWorkers, locale });
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  await page.goto(url || `${server.origin}/`);
  return {
    page,
    context,
    server,
    requests,
    problems,
    image: (name) => path.join(images, name),
    async close() {
      await browser.close();
      await server.close();
      fs.rmSync(images, { recursive: true, force: true });
    },
  };
}

// Waits until the page has read every file of its last choice, and its
// state is the one given.
export async function settled(session, names, state = 'done', timeout = 120000) {
  await session.page.waitForFunction(
    ([expected, wanted]) =>
      document.body.dataset.state === wanted &&
      JSON.stringify([...document.querySelectorAll('article.file-result')].map((a) => a.dataset.name)) ===
        JSON.stringify(expected),
    [names, state],
    { timeout },
  );
}

// Chooses files as a user does: the click on the chooser clears it
// first (the page does so itself), then the files are set.
export async function chooseFiles(page, paths) {
  await page.evaluate(() => {
    document.querySelector('#d88-file').value = '';
  });
  await page.setInputFiles('#d88-file', paths);
}

// Opens the images (one name or several) through the file chooser and
// waits for the page's answer.
export async function openImage(session, names, state = 'done') {
  const list = [].concat(names);
  await chooseFiles(
    session.page,
    list.map((name) => session.image(name)),
  );
  await settled(session, list, state);
}

// Drops files on the page at the point given, from inside the page, as a
// user's drop delivers them: the files' bytes in a DataTransfer.
export async function dropFiles(session, names, at = 'body') {
  const files = [].concat(names).map((name) => [name, fs.readFileSync(session.image(name)).toString('base64')]);
  await session.page.evaluate(
    ([list, target]) => {
      const transfer = new DataTransfer();
      for (const [name, data] of list) {
        const raw = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
        transfer.items.add(new File([raw], name));
      }
      document
        .querySelector(target)
        .dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    },
    [files, at],
  );
}

// The page's files by name against d88cut's, byte for byte.
export function assertSameFiles(actual, expected) {
  assert.deepEqual([...actual.keys()].sort(), [...expected.keys()].sort());
  for (const [name, bytes] of expected) {
    assert.ok(
      Buffer.from(actual.get(name)).equals(bytes),
      `${name}: ${actual.get(name).length} bytes, d88cut wrote ${bytes.length}`,
    );
  }
}

// Every a[data-file] link's bytes, read through its URL inside the page;
// each link downloads under its own name.
export async function linkedFiles(page, scope = 'body') {
  const entries = await page.$$eval(`${scope} a[data-file]`, (links) =>
    Promise.all(
      links.map(async (link) => {
        const blob = await (await fetch(link.href)).blob();
        const dataUrl = await new Promise((resolve) => {
          const reader = new FileReader();
          reader.onload = () => resolve(reader.result);
          reader.readAsDataURL(blob);
        });
        return [link.dataset.file, link.getAttribute('download'), dataUrl.slice(dataUrl.indexOf(',') + 1)];
      }),
    ),
  );
  const files = new Map();
  for (const [name, download, base64] of entries) {
    if (download !== name) throw new Error(`${name} downloads as ${download}`);
    files.set(name, Buffer.from(base64, 'base64'));
  }
  return files;
}
