// The page in headless Chromium, driven by Playwright, on images written
// by the project's own builder: what it shows and offers must be what the
// native d88cut prints and writes, and d88info's reasons.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { unzipSync } from 'fflate';
import {
  nativeCut, nativeInfo, openImage as openSession, resultsDir, startPage,
} from './helpers.mjs';

const sjis = new TextDecoder('shift_jis');
const MESSAGE_LINE = /^(?:Disk [1-4] を認識しました\.|認識できないディスクです\.)$/;

let session;
let page;
let image;

before(async () => {
  session = await startPage();
  page = session.page;
  image = session.image;
});

after(async () => {
  await session?.close();
});

const openImage = (name) => openSession(session, name);

// Every a[data-file] link's bytes, read through its URL inside the page.
async function linkedFiles() {
  const entries = await page.$$eval('a[data-file]', (links) => Promise.all(links.map(async (link) => {
    const blob = await (await fetch(link.href)).blob();
    const dataUrl = await new Promise((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result);
      reader.readAsDataURL(blob);
    });
    return [link.dataset.file, link.getAttribute('download'), dataUrl.slice(dataUrl.indexOf(',') + 1)];
  })));
  const files = new Map();
  for (const [name, download, base64] of entries) {
    assert.equal(download, name, `${name} downloads under its own name`);
    files.set(name, Buffer.from(base64, 'base64'));
  }
  return files;
}

function assertSameFiles(actual, expected) {
  assert.deepEqual([...actual.keys()].sort(), [...expected.keys()].sort());
  for (const [name, bytes] of expected) {
    assert.ok(Buffer.from(actual.get(name)).equals(bytes), `${name}: ${actual.get(name).length} bytes, d88cut wrote ${bytes.length}`);
  }
}

// d88cut's lines for each image, as the native tool prints them.
function nativeLinesByImage(output) {
  const groups = [];
  for (const line of sjis.decode(output).split('\n')) {
    if (line === '') continue;
    if (MESSAGE_LINE.test(line) || !groups.length) groups.push([]);
    groups[groups.length - 1].push(line);
  }
  return groups;
}

async function pageLinesByImage() {
  return page.$$eval('article.image', (articles) => articles.map(
    (article) => [...article.querySelectorAll('.verdict p')].map((p) => p.textContent),
  ));
}

// Each cut d88info calls not whole, with its outcome and reason as the
// text output gives them.
function nativeReasons(text) {
  const reasons = new Map();
  for (const line of text.split('\n')) {
    const match = /^ {2}(PROG|MUS\d\d): ((?:unreadable|read in part): .*)$/.exec(line);
    if (match) reasons.set(match[1], match[2]);
  }
  return reasons;
}

// For each image d88info does not recognise, why, as its text output says.
function nativeVerdictReasons(text) {
  const reasons = [];
  for (const line of text.split('\n')) {
    const match = /^ {2}d88cut: not recognised:? \(?(.*?)\)?$/.exec(line);
    if (match) reasons.push(match[1]);
  }
  return reasons;
}

// The facts d88info gives of the file as a whole: its indented lines before
// the first image.
function nativeFileFacts(text) {
  const facts = [];
  for (const line of text.split('\n')) {
    if (line.startsWith('image ')) break;
    if (line.startsWith('  ')) facts.push(line.trim());
  }
  return facts;
}

describe('the page', () => {
  test('the sample set: four verdicts and 36 files equal to d88cut\'s, one by a click, all in the ZIP', async () => {
    const native = nativeCut(image('sample.d88'));
    assert.equal(native.files.size, 36);
    await openImage('sample.d88');

    assert.deepEqual(await pageLinesByImage(), nativeLinesByImage(native.output));
    const verdicts = await page.$$eval('article.image .verdict p:first-child', (ps) => ps.map((p) => p.textContent));
    assert.deepEqual(verdicts, [1, 2, 3, 4].map((n) => `Disk ${n} を認識しました.`));
    assert.equal(await page.textContent('#cut-output'), sjis.decode(native.output));
    assert.equal(await page.textContent('#cut-exit'), `Exit status ${native.status}.`);

    assertSameFiles(await linkedFiles(), native.files);
    const sizes = await page.$$eval('#file-list tbody tr', (rows) => rows.map((row) => row.cells[1].textContent));
    assert.deepEqual(sizes, [...native.files.keys()].sort((a, b) => (a === 'PROG' ? -1 : b === 'PROG' ? 1 : a < b ? -1 : 1))
      .map((name) => `${native.files.get(name).length.toLocaleString('en')} bytes`));

    const [single] = await Promise.all([page.waitForEvent('download'), page.click('a[data-file="PROG"]')]);
    assert.equal(single.suggestedFilename(), 'PROG');
    assert.ok(fs.readFileSync(await single.path()).equals(native.files.get('PROG')));

    const [zip] = await Promise.all([page.waitForEvent('download'), page.click('#download-all')]);
    assert.equal(zip.suggestedFilename(), 'd88cut-files.zip');
    const zipped = unzipSync(new Uint8Array(fs.readFileSync(await zip.path())));
    assertSameFiles(new Map(Object.entries(zipped)), native.files);

    await page.screenshot({ path: path.join(resultsDir, 'sample-set.png'), fullPage: true });
  });

  test('the sample set\'s maps: 80 regular tracks of 164 each, records shown on focus, arrows move the focus', async () => {
    const states = await page.$$eval('svg.track-map', (maps) => maps.map((map) => {
      const counts = {};
      for (const track of map.querySelectorAll('rect.track')) counts[track.dataset.state] = (counts[track.dataset.state] || 0) + 1;
      return counts;
    }));
    assert.deepEqual(states, Array(4).fill({ regular: 80, absent: 84 }));

    const firstMap = page.locator('article.image').first();
    await firstMap.locator('rect[data-track="10"]').focus();
    const detail = firstMap.locator('.track-detail');
    assert.match(await detail.textContent(), /Track 10 \(cylinder 5, head 0\): regular, 16 records/);
    assert.match(await detail.textContent(), /C5 H0 R1-16 N1/);
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.track), '12');
    assert.match(await detail.textContent(), /C6 H0 R1-16 N1/);
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.track), '13');

    await firstMap.locator('rect[data-track="3"]').hover();
    assert.match(await detail.textContent(), /Track 3 \(cylinder 1, head 1\)/);
  });

  test('at 320 pixels wide the page needs no sideways scrolling', async () => {
    await page.setViewportSize({ width: 320, height: 800 });
    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    assert.ok(widths[0] <= widths[1], `content ${widths[0]} px wide in a ${widths[1]} px window`);
    await page.screenshot({ path: path.join(resultsDir, 'sample-set-320px.png') });
    await page.setViewportSize({ width: 1280, height: 800 });
  });

  test('a damaged disk 1 dropped on the page: its missing files in the list, with d88info\'s reasons', async () => {
    const native = nativeCut(image('damaged.d88'));
    const reasons = nativeReasons(nativeInfo(image('damaged.d88')));
    assert.deepEqual([...reasons.keys()].sort(), ['MUS06', 'MUS17', 'MUS29', 'PROG']);

    const bytes = fs.readFileSync(image('damaged.d88')).toString('base64');
    await page.evaluate(async (data) => {
      const transfer = new DataTransfer();
      const raw = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      transfer.items.add(new File([raw], 'damaged.d88'));
      document.querySelector('#drop-area').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, bytes);
    await page.waitForFunction(() => document.body.dataset.state === 'done' && document.querySelector('#results-heading').textContent.startsWith('damaged.d88'));

    assert.deepEqual(await pageLinesByImage(), nativeLinesByImage(native.output));
    assert.equal(await page.textContent('#cut-output'), sjis.decode(native.output));
    assertSameFiles(await linkedFiles(), native.files);
    const missing = await page.$$eval('#file-list tr[data-missing]', (rows) => rows.map((row) => [row.dataset.missing, row.textContent]));
    assert.deepEqual(missing.map(([name]) => name), ['PROG', 'MUS06', 'MUS17', 'MUS29']);
    for (const [name, text] of missing) assert.ok(text.includes(reasons.get(name)), `${name}: "${text}" lacks "${reasons.get(name)}"`);
    await page.screenshot({ path: path.join(resultsDir, 'damaged-disk-1.png'), fullPage: true });
  });

  test('an image of no disk of the set and an empty file give their messages', async () => {
    const native = nativeCut(image('unrecognised.d88'));
    assert.equal(native.files.size, 0);
    await openImage('unrecognised.d88');
    assert.deepEqual(await pageLinesByImage(), [['認識できないディスクです.'], ['認識できないディスクです.']]);
    assert.deepEqual(await pageLinesByImage(), nativeLinesByImage(native.output));
    assert.equal(await page.locator('a[data-file]').count(), 0);
    assert.equal(await page.isVisible('#files'), false);
    const reasons = nativeVerdictReasons(nativeInfo(image('unrecognised.d88')));
    assert.equal(reasons.length, 2);
    const facts = await page.$$eval('article.image .facts', (lists) => lists.map((list) => list.textContent));
    reasons.forEach((reason, i) => assert.ok(facts[i].includes(reason), `image ${i}: "${facts[i]}" lacks "${reason}"`));

    const empty = nativeCut(image('empty.d88'));
    assert.equal(empty.output.length, 0);
    await openImage('empty.d88');
    assert.equal(await page.textContent('#cut-output'), '(nothing: the file is empty, so it holds no image)');
    assert.equal(await page.textContent('#cut-exit'), `Exit status ${empty.status}.`);
    assert.equal(await page.locator('article.image').count(), 0);
    assert.equal(await page.locator('a[data-file]').count(), 0);
    const shownFacts = await page.$$eval('#file-facts li', (items) => items.map((item) => item.textContent));
    for (const fact of nativeFileFacts(nativeInfo(image('empty.d88')))) assert.ok(shownFacts.includes(fact), fact);
  });

  test('the costly image finishes in the worker while the page keeps answering', async () => {
    const native = nativeCut(image('costly.d88'));
    await page.setInputFiles('#d88-file', image('costly.d88'));
    // Two animation frames on the page's thread while the worker is busy:
    // the page renders and takes events during the work.
    const during = await page.evaluate(async () => {
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return { state: document.body.dataset.state, status: document.querySelector('#status').textContent };
    });
    assert.equal(during.state, 'working');
    assert.match(during.status, /^Reading costly\.d88/);
    await page.waitForFunction(() => document.body.dataset.state === 'done', null, { timeout: 120000 });
    assert.deepEqual(await pageLinesByImage(), nativeLinesByImage(native.output));
    assertSameFiles(await linkedFiles(), native.files);
  });

  test('no request leaves the page\'s own origin, and nothing failed on the page', async () => {
    const { server } = session;
    assert.ok(server.requests.includes('/d88web.wasm'), server.requests.join(' '));
    const foreign = [];
    for (const request of session.requests) {
      const url = new URL(request);
      if (!(url.origin === server.origin || url.protocol === 'blob:' || url.protocol === 'data:')) foreign.push(request);
    }
    assert.deepEqual(foreign, []);
    assert.deepEqual(session.problems, []);
  });
});
