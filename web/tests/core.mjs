// The core of the browser tests, run alike in every engine (engines.mjs):
// the sample set's verdicts and files, and the ZIP, as the native d88cut
// writes them; ZIP archives of each kind people have and of each way one
// breaks; d88cut.html opened from disk; the site offline after its first
// visit, and updated; the states around a read (a new choice, a cancel,
// the page's parts not loading, a newer worker, a reload asked while
// reading); and files of 2 GB and past 2 GiB, read where they lie.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';

import { unzipSync } from 'fflate';

import { engineMissing, openBrowser, waitInPage } from './engines.mjs';
import { latinWords, pageWords, reveal, unfoldAll } from './inpage.mjs';
import { SHIFT_JIS_NAME, makeZip } from './zips.mjs';
import { say } from '../src/words.js';
import {
  assertSameFiles,
  nativeCut,
  nativeInfo,
  nativeInfoJson,
  resultsDir,
  serveSite,
  singlePage,
  siteDir,
  trackRecords,
  writeImages,
} from './helpers.mjs';

// In the page: every file link's name, download name and bytes (base64).
async function pageFiles(scope) {
  const links = [...document.querySelectorAll(`${scope} a[data-file]`)];
  return Promise.all(
    links.map(async (link) => {
      const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return [link.dataset.file, link.getAttribute('download'), btoa(text)];
    }),
  );
}

// In the page: downloads the page starts itself (the ZIP) are kept, by
// name and bytes, instead of being saved.
function catchDownloads() {
  window.d88Downloads = [];
  document.addEventListener(
    'click',
    (event) => {
      const link = event.target.closest?.('a[download]');
      if (!link || link.dataset.file) return;
      event.preventDefault();
      window.d88Downloads.push(
        fetch(link.href)
          .then((response) => response.arrayBuffer())
          .then((buffer) => {
            const bytes = new Uint8Array(buffer);
            let text = '';
            for (let i = 0; i < bytes.length; i += 0x8000)
              text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
            return [link.getAttribute('download'), btoa(text)];
          }),
      );
    },
    true,
  );
  return true;
}

// In the page: what it shows, as the tests compare it.
function shown() {
  return {
    state: document.body.dataset.state,
    status: document.querySelector('#status').textContent,
    names: [...document.querySelectorAll('article.file-result')].map((a) => a.dataset.name),
    stages: [...document.querySelectorAll('article.file-result')].map((a) => a.dataset.stage),
    texts: [...document.querySelectorAll('article.file-result .file-stage')].map((p) => p.textContent),
    // Each verdict line, with the count of images it stands for.
    verdicts: [...document.querySelectorAll('article.file-result')].map((a) =>
      [...a.querySelectorAll('.summary .verdict-line')].map((line) => [
        line.querySelector('.message').textContent,
        Number(/\d+/.exec(line.querySelector('.times')?.textContent.replace(/,/g, '') || '1')[0]),
      ]),
    ),
    focus: document.activeElement?.id || document.activeElement?.tagName.toLowerCase(),
    buttons: Object.fromEntries(['cancel', 'retry', 'reload'].map((id) => [id, !document.getElementById(id).hidden])),
    // What the chooser shows it holds.
    chosen: document.querySelector('#d88-file').files.length,
  };
}

function fileMap(entries) {
  const files = new Map();
  for (const [name, download, base64] of entries) {
    assert.equal(download, name, `${name} downloads as ${download}`);
    files.set(name, Buffer.from(base64, 'base64'));
  }
  return files;
}

// d88cut's verdicts on the images d88info shows, each once with the count
// of images read that it was given to, in the order first given.
function nativeVerdicts(doc) {
  const counts = new Map();
  for (const image of doc.files[0].images) {
    counts.set(image.verdict.message, (counts.get(image.verdict.message) || 0) + Math.max(1, image.repeats || 1));
  }
  return [...counts];
}

// Why the browser could not read a file, in the page's words.
const UNREADABLE = ['NotFoundError', 'NotReadableError', 'SecurityError', 'shorter', 'other'].map((kind) =>
  say(`unreadable-${kind}`),
);

// The Latin words a page in Japanese may show: names of files, tools,
// formats and of the language it switches to, and the marks of the map.
const ALLOWED_LATIN = [
  'PROG',
  'MUS\\d\\d',
  // The fields of a sector ID, as the map and the records name them, and
  // the ID itself, as the glossary writes it (セクタ ID).
  '[CHRN]\\d+',
  'ID',
  // A key, as the keyboard names it.
  'Tab',
  'd88cut',
  'd88info',
  'html',
  'D88',
  'Disk',
  'ZIP',
  'WebAssembly',
  'JavaScript',
  'C\\+\\+',
  'GiB',
  'English',
];

// The archives people have, and those made to break a reader: each with
// its entries (read(name) gives a test image's bytes), the D88 files the
// page reads from it (their entries' names), and the fate of each entry.
const ARCHIVES = [
  {
    name: 'set.zip',
    what: 'stored and deflated entries, a folder, a text file, a name in Shift_JIS, and a D88 file without an extension',
    said: 'each D88 file read as a file of its own, the rest skipped with why',
    entries: (read) => [
      { name: 'Game (Disk 1).d88', from: 'sample.d88', data: read('sample.d88'), method: 0 },
      { name: 'disks/' },
      { name: 'disks/Damaged.88d', from: 'damaged.d88', data: read('damaged.d88') },
      { name: 'readme.txt', data: read('notes.txt') },
      { nameBytes: SHIFT_JIS_NAME.bytes, text: SHIFT_JIS_NAME.text, from: 'title.d88', data: read('title.d88') },
      { name: 'image', from: 'unrecognised.d88', data: read('unrecognised.d88') },
    ],
    read: ['Game (Disk 1).d88', 'disks/Damaged.88d', SHIFT_JIS_NAME.text, 'image'],
    fates: [
      ['Game (Disk 1).d88', 'read'],
      ['disks/', 'skipped'],
      ['disks/Damaged.88d', 'read'],
      ['readme.txt', 'skipped'],
      [SHIFT_JIS_NAME.text, 'read'],
      ['image', 'read'],
    ],
    why: { 'disks/': /skipped: a folder$/, 'readme.txt': /skipped: not a D88 file \(.+\)$/ },
  },
  {
    name: 'zip64.zip',
    what: 'in ZIP64 form',
    said: 'its D88 file read',
    options: { zip64: true },
    entries: (read) => [{ name: 'sample', from: 'sample.d88', data: read('sample.d88') }],
    read: ['sample'],
    fates: [['sample', 'read']],
  },
  {
    name: 'locked.zip',
    what: 'an encrypted entry and one packed by another method',
    said: 'each said so, not read',
    entries: (read) => [
      { name: 'Game.d88', data: read('sample.d88'), encrypted: true },
      { name: 'Other.d88', data: read('damaged.d88'), method: 12 },
    ],
    fates: [
      ['Game.d88', 'skipped'],
      ['Other.d88', 'skipped'],
    ],
    why: { 'Game.d88': /encrypted/, 'Other.d88': /method 12/ },
  },
  {
    name: 'bomb.zip',
    what: 'an entry that unpacks to 50,000,000 bytes where it declares 1,000,000',
    said: 'stopped at the size it declares, not followed',
    entries: () => [{ name: 'bomb.d88', data: Buffer.alloc(50e6), size: 1e6 }],
    fates: [['bomb.d88', 'failed']],
    why: { 'bomb.d88': /more than the 1,000,000 bytes it declares/ },
    state: 'error',
  },
  {
    name: 'huge.zip',
    what: 'an entry that declares 3 GiB',
    said: 'not read, as more than the page reads',
    options: { zip64: true },
    entries: (read) => [{ name: 'huge.d88', data: read('sample.d88'), size: 3 * 2 ** 30 }],
    fates: [['huge.d88', 'skipped']],
    why: { 'huge.d88': /more than the page reads/ },
  },
  {
    name: 'crc.zip',
    what: "an entry whose checksum is not its data's",
    said: 'said to be damaged, not read',
    entries: (read) => [{ name: 'bad.d88', data: read('sample.d88'), crc: 1 }],
    fates: [['bad.d88', 'failed']],
    why: { 'bad.d88': /checksum/ },
    state: 'error',
  },
  {
    name: 'overlap.zip',
    what: 'whose entries share their data',
    said: 'refused whole',
    options: { overlap: true },
    entries: (read) => ['a', 'b', 'c'].map((name) => ({ name: `${name}.d88`, data: read('sample.d88') })),
    broken: /cannot be read: its entries overlap/,
    state: 'error',
  },
  {
    name: 'cut.zip',
    what: 'cut short',
    said: 'said to be broken',
    options: { cut: 0.6 },
    entries: (read) => [{ name: 'a.d88', data: read('sample.d88'), method: 0 }],
    broken: /cannot be read: it has no directory/,
    state: 'error',
  },
];

// d88info's lines on each image, as its text output gives them: the
// image's own line, then those indented under it.
function nativeImageLines(text) {
  const images = [];
  for (const line of text.split('\n')) {
    if (line.startsWith('image ')) images.push([line]);
    else if (line.startsWith('  ') && images.length) images[images.length - 1].push(line.trim());
  }
  return images;
}

export function coreSuite(engine) {
  const missing = engineMissing(engine);
  const required = process.env.D88WEB_ENGINES_REQUIRED === '1';
  describe(
    `the page's core in ${engine}`,
    { skip: !required && missing ? `${engine} cannot run here: ${missing}` : false },
    () => {
      let images;
      let server;
      let browser;
      const image = (name) => path.join(images, name);
      const read = (name) => fs.readFileSync(image(name));
      const shot = (name) => browser.screenshot(path.join(resultsDir, `${engine}-${name}.png`));

      async function settle(names, state = 'done') {
        return waitInPage(
          browser,
          ([expected, wanted]) => {
            const articles = [...document.querySelectorAll('article.file-result')].map((a) => a.dataset.name);
            return document.body.dataset.state === wanted && JSON.stringify(articles) === JSON.stringify(expected);
          },
          [names, state],
          300000,
          `${names.join(', ')} ${state}`,
        );
      }

      // Every link to a file of disk 1 in scope, by name: each part brought
      // onto the screen first, as a reader scrolling through would.
      async function filesIn(scope) {
        assert.ok(await browser.evaluate(reveal, scope), `every part of ${scope} drawn`);
        return fileMap(await browser.evaluate(pageFiles, scope));
      }

      // Chooses the files named and waits for the page's answer: the
      // files shown (those named, or the D88 files in an archive named).
      async function choose(names, state = 'done', shownNames = names) {
        await browser.choose('#d88-file', names.map(image));
        await settle(shownNames, state);
        return browser.evaluate(shown);
      }

      before(async () => {
        if (missing) throw new Error(`${engine} cannot run here: ${missing}`);
        fs.mkdirSync(resultsDir, { recursive: true });
        images = writeImages();
        server = await serveSite();
        browser = await openBrowser(engine);
      });

      after(async () => {
        await browser?.close();
        await server?.close();
        if (images) fs.rmSync(images, { recursive: true, force: true });
      });

      test("the sample set: its verdicts and 36 files as d88cut's, and the ZIP of them in the table's order, PROG first", async () => {
        // No service worker in these tests: what they make fail must fail.
        server.failing.add('/sw.js');
        await browser.goto(`${server.origin}/`);
        await browser.evaluate(catchDownloads);
        const native = nativeCut(image('sample.d88'));
        const doc = nativeInfoJson(image('sample.d88'));
        const page = await choose(['sample.d88']);
        assert.deepEqual(page.verdicts, [nativeVerdicts(doc)]);
        assert.equal(page.status, 'Done: \u2068sample.d88\u2069 read.');
        assertSameFiles(await filesIn('body'), native.files);
        await browser.evaluate(() => {
          document.querySelector('#download-all').click();
          return true;
        });
        await waitInPage(browser, () => window.d88Downloads.length === 1);
        const [[name, base64]] = await browser.evaluate(() => Promise.all(window.d88Downloads));
        assert.equal(name, 'sample.d88-files.zip');
        const zipped = unzipSync(new Uint8Array(Buffer.from(base64, 'base64')));
        assert.deepEqual(
          Object.keys(zipped),
          doc.files[0].images[0].cuts.map((cut) => cut.name),
        );
        assertSameFiles(new Map(Object.entries(zipped)), native.files);
        await shot('sample-set');
        // Where the screenshot shows only the window: the first map too.
        await browser.evaluate(() => {
          document.querySelector('figure.map').scrollIntoView();
          return true;
        });
        await shot('sample-set-map');
      });

      test('a browser that prefers Japanese: no English word of the page its own; English chosen, the page says what it says in English, and the choice stays after a reload', async () => {
        const zip = image('language.zip');
        fs.writeFileSync(zip, makeZip(ARCHIVES[0].entries(read)));
        const names = ['sample.d88', 'damaged.d88', 'title.d88', 'unrecognised.d88', 'empty.d88', 'notes.txt'];
        const chosen = [...names, 'language.zip'].map(image);
        const shownNames = [...names, ...ARCHIVES[0].read.map((entry) => `language.zip › ${entry}`)];
        const japanese = await openBrowser(engine, { language: 'ja-JP' });
        try {
          await japanese.goto(`${server.origin}/`);
          assert.equal(await japanese.evaluate(() => document.documentElement.lang), 'ja');
          await japanese.choose('#d88-file', chosen);
          await waitInPage(
            japanese,
            (expected) =>
              document.body.dataset.state === 'done' &&
              JSON.stringify([...document.querySelectorAll('article.file-result')].map((a) => a.dataset.name)) ===
                JSON.stringify(expected),
            shownNames,
            300000,
            'the files in Japanese',
          );
          assert.ok(await japanese.evaluate(unfoldAll), 'every part unfolded');
          await japanese.screenshot(path.join(resultsDir, `${engine}-japanese.png`));
          assert.deepEqual(await japanese.evaluate(latinWords, { allowed: ALLOWED_LATIN }), []);

          // English chosen: the page as a browser that prefers English
          // shows it, the same files read and unfolded.
          await japanese.click('.languages [data-language="en"]');
          assert.equal(await japanese.evaluate(() => document.documentElement.lang), 'en');
          assert.ok(await japanese.evaluate(unfoldAll), 'every part unfolded again');
          await browser.goto(`${server.origin}/`);
          await choose([...names, 'language.zip'], 'done', shownNames);
          assert.ok(await browser.evaluate(unfoldAll), 'every part unfolded in English');
          assert.deepEqual(await japanese.evaluate(pageWords), await browser.evaluate(pageWords));

          // The choice stays: reloaded, the page is English, then Japanese.
          await japanese.reload();
          const heading = () => [document.documentElement.lang, document.querySelector('#open-heading').textContent];
          assert.deepEqual(await japanese.evaluate(heading), ['en', say('open-heading')]);
          await japanese.click('.languages [data-language="ja"]');
          await japanese.reload();
          const [lang, words] = await japanese.evaluate(heading);
          assert.equal(lang, 'ja');
          assert.notEqual(words, say('open-heading'));
        } finally {
          await japanese.close();
          fs.rmSync(zip, { force: true });
        }
      });

      test("the choice's moment starts the page's figures; an idle worker reads the next file, a busy one is ended", async () => {
        await browser.evaluate(() => {
          window.d88Changed = null;
          document.querySelector('#d88-file').addEventListener(
            'change',
            () => {
              window.d88Changed ??= performance.now();
            },
            { capture: true, once: true },
          );
          return true;
        });
        const workerLoads = server.requests.filter((url) => url === '/worker.js').length;
        await choose(['damaged.d88']);
        const timing = await browser.evaluate(() => {
          const measure = performance
            .getEntriesByType('measure')
            .filter((m) => m.name.startsWith('verdicts:'))
            .pop();
          const choice = performance
            .getEntriesByType('mark')
            .filter((m) => m.name.startsWith('d88:choice:'))
            .pop();
          return {
            changed: window.d88Changed,
            start: measure.startTime,
            choice: choice.startTime,
            duration: measure.duration,
          };
        });
        assert.equal(timing.start, timing.choice);
        assert.ok(
          timing.choice - timing.changed < 5,
          `the choice marked ${timing.choice - timing.changed} ms after its event`,
        );
        assert.ok(timing.duration > 0);
        assert.equal(
          server.requests.filter((url) => url === '/worker.js').length,
          workerLoads,
          'the idle worker was ended',
        );
      });

      test("a new file while one is read: the old results go at once, and what is offered is the new file's", async () => {
        await browser.choose('#d88-file', [image('records64.d88')]);
        // The moment the first file's inspection starts, a drop of another.
        const data = fs.readFileSync(image('sample.d88')).toString('base64');
        const during = await browser.evaluate(
          (base64) =>
            new Promise((resolve) => {
              const check = () => {
                if (!document.querySelector('article.file-result[data-stage="inspect"]')) return false;
                const transfer = new DataTransfer();
                transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], 'sample.d88'));
                document.body.dispatchEvent(
                  new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }),
                );
                resolve({
                  names: [...document.querySelectorAll('article.file-result')].map((a) => a.dataset.name),
                  links: document.querySelectorAll('a[data-file]').length,
                });
                return true;
              };
              if (check()) return;
              const observer = new MutationObserver(() => {
                if (check()) observer.disconnect();
              });
              observer.observe(document.body, { subtree: true, attributes: true, attributeFilter: ['data-stage'] });
            }),
          data,
        );
        assert.deepEqual(during, { names: ['sample.d88'], links: 0 });
        await settle(['sample.d88']);
        assertSameFiles(await filesIn('body'), nativeCut(image('sample.d88')).files);
      });

      test('Escape cancels: each file says so, its rows too; no button offers 0 files; the focus goes back to the chooser', async () => {
        await browser.choose('#d88-file', [image('damaged.d88'), image('sample.d88')]);
        await browser.evaluate(
          () =>
            new Promise((resolve) => {
              const check = () => {
                if (!document.querySelector('article.file-result[data-stage="inspect"]')) return false;
                window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
                resolve(true);
                return true;
              };
              if (check()) return;
              const observer = new MutationObserver(() => {
                if (check()) observer.disconnect();
              });
              observer.observe(document.body, { subtree: true, attributes: true, attributeFilter: ['data-stage'] });
            }),
        );
        await settle(['damaged.d88', 'sample.d88'], 'cancelled');
        const page = await browser.evaluate(shown);
        assert.deepEqual(page.stages, ['cancelled', 'cancelled']);
        assert.equal(page.status, 'Cancelled: 0 of 2 files read.');
        assert.equal(page.buttons.cancel, false);
        assert.equal(page.focus, 'd88-file');
        assert.ok(await browser.evaluate(reveal, 'body'));
        const rows = await browser.evaluate(() =>
          [...document.querySelectorAll('.files tr[data-missing] .not-written')].map((cell) => cell.textContent),
        );
        assert.equal(rows.length, 4);
        for (const row of rows) assert.match(row, /cancelled/);
        // The cut's files stay offered.
        assertSameFiles(
          await filesIn('article.file-result[data-name="damaged.d88"]'),
          nativeCut(image('damaged.d88')).files,
        );
        // A file none of whose files could be cut has no download button.
        const none = await choose(['records64.d88']);
        assert.deepEqual(none.stages, ['done']);
        assert.equal(await browser.evaluate(() => document.querySelectorAll('.download-all').length), 0);
        assert.match(
          await browser.evaluate(() => document.querySelector('.summary .ready').textContent),
          /^0 of 36 files ready/,
        );
      });

      test('the Cancel button: the focus goes back to the chooser when it hides itself', async () => {
        await browser.choose('#d88-file', [image('records64.d88')]);
        await browser.evaluate(
          () =>
            new Promise((resolve) => {
              const check = () => {
                if (!document.querySelector('article.file-result[data-stage="inspect"]')) return false;
                const cancel = document.querySelector('#cancel');
                cancel.focus();
                cancel.click();
                resolve(true);
                return true;
              };
              if (check()) return;
              const observer = new MutationObserver(() => {
                if (check()) observer.disconnect();
              });
              observer.observe(document.body, { subtree: true, attributes: true, attributeFilter: ['data-stage'] });
            }),
        );
        await settle(['records64.d88'], 'cancelled');
        assert.equal((await browser.evaluate(shown)).focus, 'd88-file');
        await shot('cancelled');
      });

      for (const part of ['d88web.wasm', 'worker.js']) {
        test(`${part} not loading: said once, the same in the status and the file's part, with a Retry that loads it again`, async () => {
          const problems = browser.problems.length;
          server.failing.add(`/${part}`);
          // A fresh page: nothing of the page's parts is loaded yet.
          await browser.reload();
          const page = await choose(['sample.d88'], 'error');
          assert.match(
            page.status,
            /^Part of this page did not load \(the page's (worker|WebAssembly module) could not be loaded: .+\)\. Nothing is wrong with the files; use Retry to try again\.$/,
          );
          assert.equal(page.texts[0], `Not read. ${page.status}`);
          assert.deepEqual(page.buttons, { cancel: false, retry: true, reload: false });
          await shot(`failed-${part}`);
          server.failing.delete(`/${part}`);
          await browser.evaluate(() => {
            document.querySelector('#retry').click();
            return true;
          });
          await settle(['sample.d88']);
          assertSameFiles(await filesIn('body'), nativeCut(image('sample.d88')).files);
          // What the browser itself reports of the failed load is not the page's.
          browser.problems.splice(problems);
        });
      }

      // The build's name as the site's scripts spell it, and the site's
      // scripts as a newer build of them would be.
      function builtAs(next) {
        const read = (name) => fs.readFileSync(path.join(siteDir, name), 'utf8');
        const build = /BUILD = "([0-9a-f]{16})"/.exec(read('worker.js'))?.[1];
        assert.ok(build, 'the worker names its build');
        return {
          build,
          '/app.js': read('app.js').replaceAll(build, next),
          '/worker.js': read('worker.js').replaceAll(build, next),
          '/sw.js': read('sw.js').replace(/d88cut-[^']+/, (cache) => `${cache}-${next}`),
        };
      }

      test('a worker of a newer build: the page keeps the file chosen and reloads itself; still the older page then, it says so, and reloaded it reads the file kept', async () => {
        const next = builtAs('f'.repeat(16));
        server.replaced.set('/worker.js', next['/worker.js']);
        await browser.reload();
        // The page's own reload brings the same older page: it says so.
        const page = await choose(['sample.d88'], 'error');
        assert.match(page.status, /updated since it was opened: reload it/);
        assert.deepEqual(page.buttons, { cancel: false, retry: false, reload: true });
        server.replaced.clear();
        await browser.evaluate(() => {
          document.querySelector('#reload').click();
          return true;
        });
        // Reloaded, the page reads the file it kept, not chosen again.
        await settle(['sample.d88']);
        assertSameFiles(await filesIn('body'), nativeCut(image('sample.d88')).files);
        assert.equal((await browser.evaluate(shown)).chosen, 1);
      });

      test('an update while the page is open: the file chosen is read by the new version, the page reloaded once by itself', async () => {
        const next = builtAs('e'.repeat(16));
        await browser.goto(`${server.origin}/`);
        server.replaced.set('/app.js', next['/app.js']);
        server.replaced.set('/worker.js', next['/worker.js']);
        try {
          const page = await choose(['sample.d88']);
          assert.equal(await browser.evaluate(() => document.documentElement.dataset.build), 'e'.repeat(16));
          assert.equal(page.status, 'Done: \u2068sample.d88\u2069 read.');
          assertSameFiles(await filesIn('body'), nativeCut(image('sample.d88')).files);
        } finally {
          server.replaced.clear();
        }
      });

      test('a reload while files are read asks first; none asks once they are read', async () => {
        await browser.goto(`${server.origin}/`);
        await browser.choose('#d88-file', [image('records64.d88')]);
        const asks = () => {
          const event = new Event('beforeunload', { cancelable: true });
          window.dispatchEvent(event);
          return { state: document.body.dataset.state, asked: event.defaultPrevented };
        };
        await waitInPage(browser, () => document.body.dataset.state === 'working');
        assert.deepEqual(await browser.evaluate(asks), { state: 'working', asked: true });
        await settle(['records64.d88']);
        assert.deepEqual(await browser.evaluate(asks), { state: 'done', asked: false });
      });

      test('a file that is no D88 file: the status line says what it is, not that it was read', async () => {
        const page = await choose(['notes.txt']);
        assert.equal(page.status, 'Done: \u2068notes.txt\u2069 is not a D88 file.');
        assert.equal(page.texts[0], 'Read: not a D88 file.');
        assert.equal(page.chosen, 1);
      });

      test('a title with escapes (\\x5C): each escape and backslash drawn as the tools print it, outside the Japanese text', async () => {
        const doc = nativeInfoJson(image('title.d88'));
        await choose(['title.d88']);
        assert.ok(await browser.evaluate(reveal, 'body'));
        const titles = await browser.evaluate(() =>
          [...document.querySelectorAll('.summary .what, article.image h3, article.image .facts li')]
            .filter((node) => node.querySelector('[lang="ja"]'))
            .map((node) => {
              const title = node.querySelector('[lang="ja"]');
              const inJapanese = [...title.childNodes]
                .filter((child) => child.nodeType === Node.TEXT_NODE && /[\\~]/.test(child.data))
                .map((child) => child.data);
              const apart = [...title.querySelectorAll('.escape')].map((escape) => [escape.textContent, escape.lang]);
              return { text: title.textContent, inJapanese, apart };
            }),
        );
        assert.equal(titles.length, 3);
        for (const title of titles) {
          assert.equal(title.text, doc.files[0].images[0].title);
          assert.deepEqual(title.inJapanese, []);
          assert.ok(
            title.apart.some(([text, lang]) => text === '\\x5C' && lang === 'en'),
            JSON.stringify(title.apart),
          );
        }
        await shot('titled');
      });

      test('files of 2,000,000,000 and 3,000,000,000 bytes (the sample set, then zeros): read where they lie, as d88cut reads them', async () => {
        const names = ['sample-2GB.d88', 'sample-3GB.d88'];
        const sizes = [2e9, 3e9];
        names.forEach((name, i) => {
          fs.copyFileSync(image('sample.d88'), image(name));
          // Sparse: the zeros take no room on the disk.
          fs.truncateSync(image(name), sizes[i]);
        });
        try {
          const page = await choose(names);
          for (const [i, name] of names.entries()) {
            const doc = nativeInfoJson(image(name));
            assert.equal(doc.files[0].size, sizes[i]);
            assert.deepEqual(page.verdicts[i], nativeVerdicts(doc), name);
            // Each image's facts too, the zeros' image repeated 60 times among them.
            assert.ok(await browser.evaluate(reveal, `article.file-result[data-name="${name}"]`));
            const facts = await browser.evaluate(
              (scope) =>
                [...document.querySelectorAll(`${scope} article.image`)].map((article) =>
                  [...article.querySelectorAll('.facts li')].map((li) => li.textContent),
                ),
              `article.file-result[data-name="${name}"]`,
            );
            assert.deepEqual(facts, nativeImageLines(nativeInfo(image(name))), name);
            assertSameFiles(await filesIn(`article.file-result[data-name="${name}"]`), nativeCut(image(name)).files);
          }
          assert.equal(page.status, 'Done: all 2 files read.');
          await shot('past-2GiB');
        } finally {
          for (const name of names) fs.rmSync(image(name), { force: true });
        }
      });

      for (const row of ARCHIVES) {
        test(`a ZIP archive, ${row.what}: ${row.said}`, async () => {
          fs.writeFileSync(image(row.name), makeZip(row.entries(read), row.options));
          const shownNames = (row.read || []).map((entry) => `${row.name} › ${entry}`);
          const page = await choose([row.name], row.state || 'done', shownNames);
          // The archive's part lists every entry, in the archive's order,
          // with what became of it.
          const listed = await browser.evaluate(
            (name) =>
              [...document.querySelectorAll(`.archive-result[data-name="${name}"] .archive-entries li`)].map((item) => [
                item.dataset.entry,
                item.dataset.fate,
                item.textContent,
              ]),
            row.name,
          );
          const what = await browser.evaluate(
            (name) => document.querySelector(`.archive-result[data-name="${name}"] .what`).textContent,
            row.name,
          );
          if (row.broken) {
            assert.match(what, row.broken);
            assert.deepEqual(listed, []);
          } else {
            assert.deepEqual(
              listed.map(([entry, fate]) => [entry, fate]),
              row.fates,
            );
            for (const [entry, pattern] of Object.entries(row.why || {})) {
              const line = listed.find(([name]) => name === entry);
              assert.match(line[2], pattern, entry);
            }
          }
          // Each D88 file in it: its verdicts and files as d88cut's on it.
          for (const [i, entry] of (row.read || []).entries()) {
            const from = row.entries(read).find((one) => one.name === entry || one.text === entry).from;
            const native = nativeCut(image(from));
            assert.deepEqual(page.verdicts[i], nativeVerdicts(nativeInfoJson(image(from))), entry);
            assertSameFiles(await filesIn(`article.file-result[data-name="${shownNames[i]}"]`), native.files);
          }
          await shot(`zip-${row.name}`);
        });
      }

      test('an update of the site with its service worker: one reload shows the new version, which reads', async () => {
        server.failing.clear();
        await browser.goto(`${server.origin}/`);
        await waitInPage(browser, () => navigator.serviceWorker.ready.then(() => true));
        await browser.reload();
        await waitInPage(browser, () => Boolean(navigator.serviceWorker.controller), null, 30000, 'a service worker');
        const next = builtAs('d'.repeat(16));
        for (const name of ['/app.js', '/worker.js', '/sw.js']) server.replaced.set(name, next[name]);
        try {
          await browser.reload();
          assert.equal(await browser.evaluate(() => document.documentElement.dataset.build), 'd'.repeat(16));
          await choose(['sample.d88']);
          assertSameFiles(await filesIn('body'), nativeCut(image('sample.d88')).files);
        } finally {
          server.replaced.clear();
        }
      });

      test('the site, its server gone after the first visit, reloads and cuts from its own cache', async () => {
        server.failing.clear();
        await browser.goto(`${server.origin}/`);
        await waitInPage(browser, () => navigator.serviceWorker.ready.then(() => true));
        await browser.reload();
        await waitInPage(
          browser,
          () => Boolean(navigator.serviceWorker.controller),
          null,
          30000,
          'a service worker controlling the page',
        );
        await server.close();
        await browser.reload();
        await choose(['damaged.d88']);
        assertSameFiles(await filesIn('body'), nativeCut(image('damaged.d88')).files);
        await shot('offline');
      });

      test("d88cut.html opened from disk: no server, every file and the ZIP as d88cut writes them, a track's records read again, nothing fetched from elsewhere", async () => {
        const problems = browser.problems.length;
        await browser.goto(pathToFileURL(singlePage).href);
        await browser.evaluate(catchDownloads);
        fs.writeFileSync(image('disks.zip'), makeZip([{ name: 'Game (Disk 1).d88', data: read('damaged.d88') }]));
        const page = await choose(['sample.d88', 'disks.zip'], 'done', ['sample.d88', 'disks.zip › Game (Disk 1).d88']);
        assert.deepEqual(page.stages, ['done', 'done']);
        assertSameFiles(
          await filesIn('article.file-result[data-name="disks.zip › Game (Disk 1).d88"]'),
          nativeCut(image('damaged.d88')).files,
        );
        for (const name of ['sample.d88']) {
          assertSameFiles(await filesIn(`article.file-result[data-name="${name}"]`), nativeCut(image(name)).files);
        }
        await browser.evaluate(() => {
          document.querySelector('#download-all').click();
          return true;
        });
        await waitInPage(browser, () => window.d88Downloads.length === 1);
        const [[, base64]] = await browser.evaluate(() => Promise.all(window.d88Downloads));
        assertSameFiles(
          new Map(Object.entries(unzipSync(new Uint8Array(Buffer.from(base64, 'base64'))))),
          nativeCut(image('sample.d88')).files,
        );
        const fetched = await browser.evaluate(() =>
          performance.getEntriesByType('resource').map((entry) => entry.name),
        );
        assert.deepEqual(
          fetched.filter((name) => !/^(file|blob|data):/.test(name)),
          [],
        );
        await shot('single-file-page');

        // The file read last, its blocks let go of once it was read: a
        // track's records, asked for, are read again (asked of the page
        // where the worker cannot read a File) and are d88info's.
        await choose(['sample.d88']);
        const rows = await browser.evaluate(async () => {
          const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
          for (let i = 0; i < 200 && !document.querySelector('figure.map button[data-track="2"]'); i += 1) {
            document.querySelector('[data-lazy="near"]')?.scrollIntoView();
            await frame();
          }
          document.querySelector('figure.map button[data-track="2"]').click();
          await frame();
          document.querySelector('.track-detail button.list-records').click();
          for (let i = 0; i < 600 && !document.querySelector('.record-table tbody tr'); i += 1) await frame();
          return [...document.querySelectorAll('.record-table tbody tr')].map((tr) =>
            [...tr.cells].slice(1).map((cell) => Number(cell.textContent.replace(/,/g, ''))),
          );
        });
        const doc = nativeInfoJson(image('sample.d88'), ['--tracks']);
        assert.deepEqual(
          rows,
          trackRecords(doc.files[0], doc.files[0].images[0].tracks[2]).map((r) => [
            r.c,
            r.h,
            r.r,
            r.n,
            r.sector_count,
            r.data_size,
            r.data_in_file,
          ]),
        );
        assert.deepEqual(browser.problems.slice(problems), []);
      });

      test('a file gone since it was chosen, in d88cut.html opened from disk: said so, with what to do, not taken for a damaged image', async () => {
        const gone = image('gone.d88');
        fs.copyFileSync(image('sample.d88'), gone);
        // The file goes while the one before it is read.
        await browser.choose('#d88-file', [image('records64.d88'), gone]);
        fs.rmSync(gone);
        await settle(['records64.d88', 'gone.d88'], 'error');
        const page = await browser.evaluate(shown);
        assert.deepEqual(page.stages, ['done', 'failed']);
        assert.match(
          page.texts[1],
          /^Not read: the browser could not read \u2068gone\.d88\u2069 \(.+\)\. It may have been moved, renamed or deleted since it was chosen\. Choose it again\.$/,
        );
        assert.deepEqual(page.verdicts[1], []);
        // Why, in the page's words, not the browser's.
        const why = /\((.+)\)\. It may/.exec(page.texts[1])[1];
        assert.ok(UNREADABLE.includes(why), why);
      });
    },
  );
}
