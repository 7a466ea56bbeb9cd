// The page in headless Chromium, driven by Playwright, on images written
// by the project's own builder: what it shows and offers must be what the
// native d88cut prints and writes, and d88info's verdicts and reasons.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { unzipSync } from 'fflate';
import {
  assertSameFiles,
  chooseFiles,
  dropFiles,
  linkedFiles,
  nativeCut,
  nativeFileFacts,
  nativeInfo,
  nativeInfoJson,
  openImage as openSession,
  resultsDir,
  settled,
  startPage,
} from './helpers.mjs';
import { reveal } from './inpage.mjs';
import { makeZip } from './zips.mjs';

const sjis = new TextDecoder('shift_jis');
// d88cut's line for an image: the tests know its wording; the page does not.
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

// The images opened, and every part of them brought onto the screen in
// turn, as a reader scrolling through would: then all of it is drawn.
async function openImage(names) {
  await openSession(session, names);
  assert.ok(await page.evaluate(reveal, 'body'), 'every part drawn');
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

// Per image article: its verdict line, then every other line of d88cut's.
async function pageLinesByImage(scope = 'article.file-result') {
  return page.$$eval(`${scope} article.image`, (articles) =>
    articles.map((article) => [...article.querySelectorAll('.verdict p:not(.meaning)')].map((p) => p.textContent)),
  );
}

// The summary's verdict lines: d88cut's message and its meaning.
async function summaryVerdicts(scope = 'article.file-result') {
  return page.$$eval(`${scope} .summary .verdict-line`, (items) =>
    items.map((item) => ({
      message: item.querySelector('.message').textContent,
      lang: item.querySelector('.message').lang,
      meaning: item.querySelector('.meaning').textContent,
    })),
  );
}

// d88info's verdicts on a file's images, each kind once with the number
// of images it was given to, as the overview says them: "Disk 1 ×16".
function countedVerdicts(doc) {
  const counts = new Map();
  for (const image of doc.files[0].images) {
    const label = image.verdict.disk ? `Disk ${image.verdict.disk}` : 'No disk of the set';
    counts.set(label, (counts.get(label) || 0) + Math.max(1, image.repeats || 1));
  }
  return [...counts].map(([label, times]) => (times > 1 ? `${label} ×${times}` : label));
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

// The same in Japanese, as d88info says them to a Japanese user.
function nativeReasonsInJapanese(text) {
  const reasons = new Map();
  for (const line of text.split('\n')) {
    const match = /^ {2}(PROG|MUS\d\d): ((?:読み込めない|一部のみ): .*)$/.exec(line);
    if (match) reasons.set(match[1], match[2]);
  }
  return reasons;
}

// The module's words the page shows of the files open: the verdicts'
// meanings (summary and images), d88info's reasons for the files not
// written, the images' facts, the map's legend and why a file is no D88
// file, each list in the page's order.
async function moduleWordsShown() {
  return page.evaluate(() => {
    const texts = (selector) => [...document.querySelectorAll(selector)].map((node) => node.textContent);
    return {
      meanings: texts('.summary .verdict-line .meaning, article.image .verdict .meaning'),
      titles: [...document.querySelectorAll('#overview li[title]')].map((item) => item.title),
      reasons: texts('.files .tool-reason'),
      plain: texts('.files .plain'),
      facts: texts('article.image .facts li'),
      legends: texts('.map-legend li, .map-past-why'),
      notD88: texts('.summary .what.not-d88'),
    };
  });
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

// Whatever the page shows of the order of the summary: what the file is
// first, then the verdicts, the files, the images and d88cut's output.
async function sectionOrder(scope = 'article.file-result') {
  return page.$eval(scope, (article) =>
    [
      ...article.querySelectorAll(
        '.summary .what, .summary .verdicts, .summary .ready, .files table, article.image, details.cut-output',
      ),
    ].map((node) => node.className || node.tagName.toLowerCase()),
  );
}

describe('the page', () => {
  test("the sample set: summary first, four verdicts with their meanings, 36 files equal to d88cut's, one by a click, all in the ZIP", async () => {
    const native = nativeCut(image('sample.d88'));
    const doc = nativeInfoJson(image('sample.d88'));
    assert.equal(native.files.size, 36);
    await openImage('sample.d88');

    const verdicts = await summaryVerdicts();
    assert.deepEqual(
      verdicts.map((v) => v.message),
      [1, 2, 3, 4].map((n) => `Disk ${n} を認識しました.`),
    );
    assert.deepEqual(
      verdicts.map((v) => v.message),
      doc.files[0].images.map((i) => i.verdict.message),
    );
    assert.deepEqual(
      verdicts.map((v) => v.meaning),
      doc.files[0].images.map((i) => `(${i.verdict.meaning})`),
    );
    assert.ok(verdicts.every((v) => v.lang === 'ja'));
    assert.equal(await page.textContent('.summary .ready'), '36 files ready');
    const order = await sectionOrder();
    assert.deepEqual(order.slice(0, 3), ['what', 'verdicts', 'ready']);
    assert.equal(order[order.length - 1], 'cut-output');

    assert.deepEqual(await pageLinesByImage(), nativeLinesByImage(native.output));
    assert.equal(await page.textContent('details.cut-output pre'), sjis.decode(native.output));
    assert.equal(
      await page.textContent('details.cut-output summary'),
      `What d88cut printed (exit status ${native.status})`,
    );
    assert.equal(await page.$eval('details.cut-output', (d) => d.open), false);

    assertSameFiles(await linkedFiles(page), native.files);
    const rows = await page.$$eval('.files tbody tr', (trs) =>
      trs.map((tr) => [...tr.cells].map((c) => c.textContent)),
    );
    const cuts = doc.files[0].images[0].cuts;
    assert.deepEqual(
      rows.map(([name]) => name),
      cuts.map((cut) => cut.name),
    );
    assert.deepEqual(
      rows.map(([, meaning]) => meaning),
      cuts.map((cut) => cut.meaning),
    );
    assert.deepEqual(
      rows.map(([, , size]) => size),
      cuts.map((cut) => `${native.files.get(cut.name).length.toLocaleString('en')} bytes`),
    );

    const [single] = await Promise.all([page.waitForEvent('download'), page.click('a[data-file="PROG"]')]);
    assert.equal(single.suggestedFilename(), 'PROG');
    assert.ok(fs.readFileSync(await single.path()).equals(native.files.get('PROG')));

    const [zip] = await Promise.all([page.waitForEvent('download'), page.click('#download-all')]);
    assert.equal(zip.suggestedFilename(), 'sample.d88-files.zip');
    const zipped = unzipSync(new Uint8Array(fs.readFileSync(await zip.path())));
    assertSameFiles(new Map(Object.entries(zipped)), native.files);
    // In the table's order, the cut list's: PROG first.
    assert.deepEqual(
      Object.keys(zipped),
      cuts.map((cut) => cut.name),
    );

    await page.screenshot({ path: path.join(resultsDir, 'sample-set.png'), fullPage: true });
  });

  test("a damaged disk 1 dropped beside the box: its missing files with the reason in plain words and d88info's beside it", async () => {
    const native = nativeCut(image('damaged.d88'));
    const reasons = nativeReasons(nativeInfo(image('damaged.d88')));
    const cuts = new Map(nativeInfoJson(image('damaged.d88')).files[0].images[0].cuts.map((cut) => [cut.name, cut]));
    assert.deepEqual([...reasons.keys()].sort(), ['MUS06', 'MUS17', 'MUS29', 'PROG']);

    // While files are dragged over the page, its outline stands over the
    // whole window, as a drop anywhere is taken.
    await page.evaluate(() =>
      window.dispatchEvent(
        new DragEvent('dragenter', { dataTransfer: new DataTransfer(), bubbles: true, cancelable: true }),
      ),
    );
    const outline = await page.evaluate(() => {
      const style = getComputedStyle(document.body, '::after');
      return [style.position, style.top, style.right, style.bottom, style.left, style.borderTopStyle];
    });
    assert.deepEqual(outline, ['fixed', '0px', '0px', '0px', '0px', 'dashed']);
    await page.screenshot({ path: path.join(resultsDir, 'dragging.png') });
    // Dropped on the page's header, outside the drop box: the page takes
    // it and stays where it is.
    const url = page.url();
    await dropFiles(session, 'damaged.d88', 'header');
    await settled(session, ['damaged.d88']);
    assert.ok(await page.evaluate(reveal, 'body'));
    assert.equal(page.url(), url);
    assert.equal(await page.evaluate(() => document.body.classList.contains('dragging')), false);

    assert.deepEqual(await pageLinesByImage(), nativeLinesByImage(native.output));
    assert.equal(await page.textContent('details.cut-output pre'), sjis.decode(native.output));
    assertSameFiles(await linkedFiles(page), native.files);
    assert.equal(await page.textContent('.summary .ready'), '32 of 36 files ready: 4 could not be read');
    // The reasons stand in a column of their own, the sizes in theirs.
    assert.deepEqual(await page.$$eval('.files thead th', (cells) => cells.map((cell) => cell.textContent)), [
      'File',
      'What it is',
      'Size',
      'Why it was not written',
    ]);
    const missing = await page.$$eval('.files tr[data-missing]', (rows) =>
      rows.map((row) => [
        row.dataset.missing,
        row.querySelector('.plain').textContent,
        row.querySelector('.tool-reason').textContent,
        row.cells[2].textContent,
        row.cells[3] === row.querySelector('.not-written'),
      ]),
    );
    for (const [name, , , size, ownColumn] of missing) assert.deepEqual([size, ownColumn], ['not written', true], name);
    assert.deepEqual(
      missing.map(([name]) => name),
      ['PROG', 'MUS06', 'MUS17', 'MUS29'],
    );
    for (const [name, plain, tool] of missing) {
      assert.equal(tool, `d88info: ${reasons.get(name)}`);
      const cut = cuts.get(name);
      assert.ok(
        plain.includes(`could read ${cut.sectors_read} of its ${cut.sectors_wanted} sector`),
        `${name}: "${plain}"`,
      );
    }
    await page.screenshot({ path: path.join(resultsDir, 'damaged-disk-1.png'), fullPage: true });
  });

  test("the module's words in the page's language: in Japanese d88info's reasons as it says them to a Japanese user, the meanings in Japanese; in English again what they were", async () => {
    const names = ['damaged.d88', 'unrecognised.d88', 'notes.txt'];
    await openImage(names);
    const english = await moduleWordsShown();
    for (const [part, texts] of Object.entries(english)) assert.ok(texts.length, `${part}: none shown`);

    await page.click('.languages [data-language="ja"]');
    assert.ok(await page.evaluate(reveal, 'body'), 'every part drawn in Japanese');
    const japanese = await moduleWordsShown();
    const reasons = nativeReasonsInJapanese(nativeInfo(image('damaged.d88'), { japanese: true }));
    assert.deepEqual([...reasons.keys()].sort(), ['MUS06', 'MUS17', 'MUS29', 'PROG']);
    const missing = await page.$$eval('.files tr[data-missing]', (rows) => rows.map((row) => row.dataset.missing));
    assert.deepEqual(
      japanese.reasons,
      missing.map((name) => `d88info: ${reasons.get(name)}`),
    );
    // Every line d88info says of an image, as it says it in Japanese.
    const nativeLines = names
      .slice(0, 2)
      .flatMap((name) => nativeInfo(image(name), { japanese: true }).split('\n'))
      .map((line) => line.trim());
    for (const fact of japanese.facts) assert.ok(nativeLines.includes(fact), `"${fact}" is no line of d88info's`);
    assert.ok(
      japanese.facts.some((fact) => fact.startsWith('d88cut: 認識できない: 識別バイト 0x07')),
      'the reason an image is of no disk of the set',
    );
    // Each of the module's texts is in Japanese where it was in English,
    // every one changed, in the same number.
    const kana = /[\u3040-\u30ff\u4e00-\u9fff]/;
    for (const [part, texts] of Object.entries(japanese)) {
      assert.equal(texts.length, english[part].length, part);
      texts.forEach((text, i) => {
        assert.match(text, kana, `${part}: "${text}"`);
        assert.notEqual(text, english[part][i], `${part}: "${text}"`);
      });
    }

    await page.click('.languages [data-language="en"]');
    assert.ok(await page.evaluate(reveal, 'body'), 'every part drawn in English');
    assert.deepEqual(await moduleWordsShown(), english);
  });

  test('an image of no disk of the set, an empty file, a text file and a short one: each named for what it is', async () => {
    const native = nativeCut(image('unrecognised.d88'));
    assert.equal(native.files.size, 0);
    await openImage('unrecognised.d88');
    assert.deepEqual(await pageLinesByImage(), [['認識できないディスクです.'], ['認識できないディスクです.']]);
    assert.deepEqual(await pageLinesByImage(), nativeLinesByImage(native.output));
    assert.equal(await page.textContent('.summary .what'), 'A D88 file of 2 images');
    assert.equal(await page.locator('a[data-file]').count(), 0);
    assert.equal(await page.isVisible('.files'), false);
    const reasons = nativeVerdictReasons(nativeInfo(image('unrecognised.d88')));
    assert.equal(reasons.length, 2);
    const facts = await page.$$eval('article.image .facts', (lists) => lists.map((list) => list.textContent));
    reasons.forEach((reason, i) => assert.ok(facts[i].includes(reason), `image ${i}: "${facts[i]}" lacks "${reason}"`));

    for (const name of ['empty.d88', 'notes.txt', 'tiny.bin']) {
      const doc = nativeInfoJson(image(name));
      assert.ok(doc.files[0].not_d88_reason, name);
      await openImage(name);
      assert.equal(await page.textContent('.summary .what'), `Not a D88 file: ${doc.files[0].not_d88_reason}.`);
      assert.equal(await page.locator('a[data-file]').count(), 0);
      assert.equal(await page.isVisible('article.image'), false, `${name}: no image shown but folded`);
      assert.equal(
        await page.textContent('details.cut-output pre'),
        sjis.decode(nativeCut(image(name)).output) || '(nothing)',
      );
      // Every fact of the file but the one the reason already says.
      const shownFacts = await page.$$eval('.file-facts li', (items) => items.map((item) => item.textContent));
      const keys = doc.files[0].facts.map((fact) => fact.key);
      nativeFileFacts(nativeInfo(image(name))).forEach((fact, i) => {
        assert.equal(shownFacts.includes(fact), keys[i] !== 'no_image', fact);
      });
    }
    await page.screenshot({ path: path.join(resultsDir, 'not-d88.png'), fullPage: true });
  });

  test('a Shift_JIS title decoded, its bytes that are no character shown as the tools show them', async () => {
    const doc = nativeInfoJson(image('title.d88'));
    const { title } = doc.files[0].images[0];
    assert.match(title, /ディスク/);
    assert.match(title, /\\x5C/);
    await openImage('title.d88');
    assert.equal(await page.textContent('article.image h3'), `Image 0: ${title}`);
    assert.ok((await page.textContent('article.image .facts')).includes(`title ${title}`));
    assert.ok((await page.textContent('.summary .what')).includes(title));
    // Japanese text is marked as such wherever it stands, in English words.
    for (const scope of ['article.image h3', 'article.image .facts', '.summary .what']) {
      assert.equal(await page.$eval(`${scope} [lang="ja"]`, (span) => span.textContent), title, scope);
    }
  });

  test("a file named in Japanese: its name marked as Japanese in its heading, the overview and the ZIP's button", async () => {
    const named = image('ディスク 1.d88');
    fs.copyFileSync(image('sample.d88'), named);
    try {
      await openImage(['ディスク 1.d88', 'sample.d88']);
      assert.equal(
        await page.$eval('article.file-result h2 [lang="ja"]', (span) => span.textContent),
        'ディスク 1.d88',
      );
      assert.equal(await page.$eval('#overview tbody tr a [lang="ja"]', (span) => span.textContent), 'ディスク 1.d88');
      assert.equal(
        await page.$eval('article.file-result .download-all [lang="ja"]', (span) => span.textContent),
        'ディスク 1.d88-files.zip',
      );
      assert.equal(
        await page.$$eval('article.file-result[data-name="sample.d88"] h2 [lang="ja"]', (spans) => spans.length),
        0,
      );
    } finally {
      fs.rmSync(named);
    }
  });

  test('names that would turn or hide the text around them: shown as the tools show them, each isolated, in every place a name is shown; downloaded under its own name', async () => {
    // "evil", U+202E (right-to-left override), "gpj.d88": read as it
    // stands it shows as "evil88d.jpg".
    const evil = 'evil\u202egpj.d88';
    const shownEvil = 'evil\\xE2\\x80\\xAEgpj.d88';
    fs.copyFileSync(image('sample.d88'), image(evil));
    const entry = 'x\u2067\u200b\ufeffy.d88';
    const shownEntry = 'x\\xE2\\x81\\xA7\\xE2\\x80\\x8B\\xEF\\xBB\\xBFy.d88';
    fs.writeFileSync(image('turns.zip'), makeZip([{ name: entry, data: fs.readFileSync(image('damaged.d88')) }]));
    try {
      await chooseFiles(page, [image(evil), image('turns.zip')]);
      await settled(session, [evil, `turns.zip › ${entry}`]);
      assert.ok(await page.evaluate(reveal, 'body'), 'every part drawn');
      // Each name stands in a <bdi> of its own, as the tools show it.
      const headings = await page.$$eval('article.file-result h2', (all) =>
        all.map((h2) => [...h2.querySelectorAll('bdi')].map((bdi) => bdi.textContent)),
      );
      assert.deepEqual(headings, [[shownEvil], ['turns.zip', shownEntry]]);
      assert.deepEqual(
        await page.$$eval('#overview tbody a', (links) => links.map((link) => link.querySelector('bdi').textContent)),
        [shownEvil, 'turns.zip', 'turns.zip'],
      );
      assert.equal(await page.$eval('.archive-entries li bdi', (bdi) => bdi.textContent), shownEntry);
      // No character that turns or hides text anywhere a reader meets the
      // page's words, but for the isolates around a name in a text.
      const hidden = await page.evaluate(() => {
        const turning = /[\p{Cf}\p{Zl}\p{Zp}\p{Default_Ignorable_Code_Point}]/u;
        const outside = (text) => text.replace(/\u2068[^\u2068\u2069]*\u2069/g, '');
        const found = [];
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          if (node.nodeType === Node.TEXT_NODE) {
            if (turning.test(outside(node.data))) found.push(node.data);
            continue;
          }
          for (const name of ['aria-label', 'title']) {
            const value = node.getAttribute(name);
            if (value && turning.test(outside(value))) found.push(`${name}: ${value}`);
          }
        }
        return found;
      });
      assert.deepEqual(hidden, []);
      assert.match(
        await page.$eval(`article.file-result .summary`, (summary) => summary.getAttribute('aria-label')),
        new RegExp(`\u2068${shownEvil.replace(/\\/g, '\\\\')}\u2069`),
      );
      // The ZIP of its files downloads under the file's own name.
      const downloaded = await page.evaluate(() => {
        let name = null;
        const take = (event) => {
          const link = event.target.closest?.('a[download]');
          if (link && !link.dataset.file) {
            name = link.getAttribute('download');
            event.preventDefault();
          }
        };
        document.addEventListener('click', take, true);
        document.querySelector('article.file-result .summary .download-all').click();
        document.removeEventListener('click', take, true);
        return name;
      });
      assert.equal(downloaded, `${evil}-files.zip`);
      // One file: the status line names it, isolated, as the tools show it.
      await openImage([evil]);
      assert.equal(await page.textContent('#status'), `Done: \u2068${shownEvil}\u2069 read.`);
    } finally {
      fs.rmSync(image(evil), { force: true });
      fs.rmSync(image('turns.zip'), { force: true });
    }
  });

  test('several files at once: a summary each, in the order given; the same file chosen again is read again', async () => {
    const names = ['damaged.d88', 'sample.d88', 'unrecognised.d88'];
    await openImage(names);
    const shown = await page.$$eval('article.file-result', (articles) =>
      articles.map((a) => [a.dataset.name, a.dataset.stage]),
    );
    assert.deepEqual(
      shown,
      names.map((name) => [name, 'done']),
    );
    assert.equal(await page.textContent('#status'), 'Done: all 3 files read.');
    // The overview first: a row per file, its verdicts, its files ready,
    // and a link to its part of the page.
    const overview = await page.$$eval('#overview tbody tr', (rows) =>
      rows.map((row) => {
        const link = row.querySelector('a');
        return [
          link.textContent,
          document.querySelector(link.getAttribute('href')).closest('article').dataset.name,
          [...row.querySelectorAll('.overview-verdicts li')].map((m) => m.textContent),
          row.cells[2].querySelector('.ready-count')?.textContent ?? row.cells[2].textContent,
          row.cells[3].textContent,
        ];
      }),
    );
    assert.deepEqual(
      overview.map(([name, target]) => [name, target]),
      names.map((name) => [name, name]),
    );
    assert.deepEqual(
      overview.map(([, , , ready, state]) => [ready, state]),
      [
        ['32 of 36', 'Read.'],
        ['36 of 36', 'Read.'],
        ['—', 'Read.'],
      ],
    );
    // Each file's verdicts counted, in short words, by the disk d88info
    // gives for each image.
    for (const [name, , verdicts] of overview) {
      assert.deepEqual(verdicts, countedVerdicts(nativeInfoJson(image(name))), name);
    }
    assert.ok(
      await page.$eval(
        '#overview',
        (o) =>
          o.compareDocumentPosition(document.querySelector('article.file-result')) & Node.DOCUMENT_POSITION_FOLLOWING,
      ),
    );
    for (const name of names) {
      const native = nativeCut(image(name));
      assertSameFiles(await linkedFiles(page, `article.file-result[data-name="${name}"]`), native.files);
    }
    // One #download-all, the first file's.
    assert.equal(await page.locator('#download-all').count(), 1);
    assert.equal(await page.$eval('#download-all', (b) => b.closest('[data-name]').dataset.name), 'damaged.d88');
    // It is on the first screen.
    assert.ok(await page.$eval('#download-all', (b) => b.getBoundingClientRect().bottom <= window.innerHeight));

    const keyBefore = await page.$eval('article.file-result', (a) => Number(a.dataset.key));
    await openImage('sample.d88');
    await openImage('sample.d88');
    const keyAfter = await page.$eval('article.file-result', (a) => Number(a.dataset.key));
    assert.ok(keyAfter >= keyBefore + 2, `read again: key ${keyBefore} then ${keyAfter}`);
    assert.equal(await page.locator('article.file-result').count(), 1);
  });

  test('the costly image finishes in the worker while the page keeps answering', async () => {
    const native = nativeCut(image('costly.d88'));
    await chooseFiles(page, image('costly.d88'));
    // Two animation frames on the page's thread while the worker is busy:
    // the page renders and takes events during the work.
    const during = await page.evaluate(async () => {
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return { state: document.body.dataset.state, status: document.querySelector('#status').textContent };
    });
    assert.equal(during.state, 'working');
    assert.match(during.status, /^Reading /);
    await settled(session, ['costly.d88']);
    assert.ok(await page.evaluate(reveal, 'body'));
    assert.deepEqual(await pageLinesByImage(), nativeLinesByImage(native.output));
    assertSameFiles(await linkedFiles(page), native.files);
  });

  test("more records than d88info keeps: said in plain words, d88cut's files all there, no internal path", async () => {
    const native = nativeCut(image('beyond-cap.d88'));
    assert.equal(native.files.size, 36);
    await openImage('beyond-cap.d88');
    assert.match(await page.textContent('.summary .cap'), /its images are not inspected/);
    assert.equal(await page.textContent('.summary .ready'), '36 files ready');
    assertSameFiles(await linkedFiles(page), native.files);
    for (const fact of nativeFileFacts(nativeInfo(image('beyond-cap.d88')))) {
      assert.ok((await page.textContent('.file-facts')).includes(fact), fact);
    }
    assert.equal(await page.locator('article.image').count(), 0);
    // Its verdict, d88cut's one line, stands in the summary all the same.
    assert.deepEqual(
      await page.$$eval('.summary .verdict-line .message', (lines) => lines.map((line) => line.textContent)),
      nativeLinesByImage(native.output).map(([line]) => line),
    );
    const text = await page.textContent('body');
    assert.ok(!text.includes('/image/') && !text.includes('disk.d88'), 'an internal path on the page');
  });

  test('60 files: the status line says counts, never the names; the overview has a row for each', async () => {
    const names = Array.from({ length: 60 }, (_, i) => `disk-${String(i).padStart(2, '0')}.d88`);
    for (const name of names) fs.linkSync(image('sample.d88'), image(name));
    try {
      // Every text the status line takes while the files are read.
      await page.evaluate(() => {
        window.d88Said = [];
        new MutationObserver(() => window.d88Said.push(document.querySelector('#status').textContent)).observe(
          document.querySelector('#status'),
          { childList: true, characterData: true, subtree: true },
        );
      });
      await openSession(session, names);
      assert.equal(await page.textContent('#status'), 'Done: all 60 files read.');
      // The chooser says what was chosen.
      assert.equal(await page.$eval('#d88-file', (chooser) => chooser.files.length), 60);
      const said = await page.evaluate(() => window.d88Said);
      assert.ok(
        said.some((text) => /^Reading file 60 of 60: /.test(text)),
        said.slice(-3).join(' | '),
      );
      assert.deepEqual(
        said.filter((text) => names.some((name) => text.includes(name))),
        [],
      );
      assert.equal(await page.locator('#overview tbody tr').count(), 60);
      // The overview stands first, whatever follows it.
      const [overviewTop, firstTop] = await page.evaluate(() => [
        document.querySelector('#overview').getBoundingClientRect().top,
        document.querySelector('article.file-result').getBoundingClientRect().top,
      ]);
      assert.ok(overviewTop < firstTop);
      await page.screenshot({ path: path.join(resultsDir, 'sixty-files.png') });
    } finally {
      for (const name of names) fs.rmSync(image(name));
    }
  });

  test('a file of 64 images (16 sample sets): its verdicts counted, in the overview a line, in its summary four', async () => {
    fs.writeFileSync(image('sets16.d88'), Buffer.concat(Array(16).fill(fs.readFileSync(image('sample.d88')))));
    try {
      await openSession(session, ['sets16.d88', 'damaged.d88']);
      const row = await page.$$eval('#overview tbody tr[data-name="sets16.d88"] .overview-verdicts li', (items) =>
        items.map((item) => item.textContent),
      );
      assert.deepEqual(row, countedVerdicts(nativeInfoJson(image('sets16.d88'))));
      assert.deepEqual(row, ['Disk 1 ×16', 'Disk 2 ×16', 'Disk 3 ×16', 'Disk 4 ×16']);
      // The row takes a line.
      const [height, line] = await page.$eval('#overview tbody tr[data-name="sets16.d88"]', (tr) => [
        tr.getBoundingClientRect().height,
        parseFloat(getComputedStyle(tr.cells[1]).lineHeight),
      ]);
      assert.ok(height < 1.7 * line, `a row ${height} px high, its line ${line} px`);
      const summary = await page.$$eval('article.file-result[data-name="sets16.d88"] .summary .verdict-line', (lines) =>
        lines.map((li) => [li.querySelector('.message').textContent, li.querySelector('.times')?.textContent]),
      );
      assert.deepEqual(
        summary,
        [1, 2, 3, 4].map((n) => [`Disk ${n} を認識しました.`, '×16']),
      );
    } finally {
      fs.rmSync(image('sets16.d88'), { force: true });
    }
  });

  test('at 1,280 px no row of the overview or of the files of disk 1 wraps', async () => {
    await openImage(['damaged.d88', 'sample.d88', 'notes.txt']);
    const rows = await page.$$eval('#overview tbody tr, .file-list tbody tr', (trs) =>
      trs.map((tr) => [
        tr.getBoundingClientRect().height,
        Math.max(...[...tr.cells].map((cell) => parseFloat(getComputedStyle(cell).lineHeight))),
        tr.textContent.slice(0, 30),
      ]),
    );
    assert.ok(rows.length > 70, `${rows.length} rows`);
    for (const [height, line, text] of rows)
      assert.ok(height < 1.7 * line, `"${text}": ${height} px for a line of ${line}`);
  });

  test('printed: every part made, the maps in their colours, no chooser and no button', async () => {
    await openSession(session, ['damaged.d88', 'sample.d88']);
    const before = await page.evaluate(() => document.querySelectorAll('[data-lazy="near"]').length);
    assert.ok(before > 0, 'parts yet to come near the screen');
    await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    assert.equal(await page.evaluate(() => document.querySelectorAll('[data-lazy="near"]').length), 0);
    assert.equal(await page.locator('figure.map').count(), 5);
    await page.emulateMedia({ media: 'print' });
    try {
      const printed = await page.evaluate(() => ({
        // Drawn nowhere: no box of its own.
        hidden: ['#d88-file', '#download-all', '.skip-link', '.list-records'].map(
          (selector) => document.querySelector(selector).getClientRects().length,
        ),
        adjust: getComputedStyle(document.querySelector('button.track')).printColorAdjust,
        track: getComputedStyle(document.querySelector('button.track.state-regular')).backgroundColor,
        summary: getComputedStyle(document.querySelector('.summary')).display,
      }));
      assert.deepEqual(printed.hidden, [0, 0, 0, 0]);
      assert.equal(printed.adjust, 'exact');
      assert.equal(printed.track, 'rgb(46, 125, 50)');
      assert.notEqual(printed.summary, 'none');
      await page.pdf({ path: path.join(resultsDir, 'printed.pdf'), printBackground: true });
    } finally {
      await page.emulateMedia({ media: 'screen' });
    }
  });

  test("60 files: the page's elements grow with what is on the screen, a file's maps made when it comes near", async () => {
    const names = Array.from({ length: 60 }, (_, i) => `copy-${String(i).padStart(2, '0')}.d88`);
    for (const name of names) fs.linkSync(image('sample.d88'), image(name));
    try {
      await openSession(session, names);
      const counts = await page.evaluate(() => ({
        elements: document.querySelectorAll('*').length,
        maps: document.querySelectorAll('figure.map').length,
        rows: document.querySelectorAll('#overview tbody tr').length,
      }));
      // A row and a summary for each file; no map of a file far off.
      assert.equal(counts.rows, 60);
      assert.ok(counts.elements < 6000, `${counts.elements} elements`);
      assert.ok(counts.maps <= 4, `${counts.maps} maps`);
      const last = 'article.file-result[data-name="copy-59.d88"]';
      assert.equal(await page.locator(`${last} figure.map`).count(), 0);
      assert.ok(await page.evaluate(reveal, last));
      assert.equal(await page.locator(`${last} figure.map`).count(), 4);
    } finally {
      for (const name of names) fs.rmSync(image(name));
    }
  });

  test('a file gone since it was chosen, and a dropped folder: each said in plain words, with what to do', async () => {
    const gone = image('gone.d88');
    fs.copyFileSync(image('sample.d88'), gone);
    // The file goes while the one before it is read.
    await chooseFiles(page, [image('records64.d88'), gone]);
    fs.rmSync(gone);
    await settled(session, ['records64.d88', 'gone.d88'], 'error');
    assert.match(
      await page.textContent('article.file-result[data-name="gone.d88"] .file-stage'),
      /^Not read: the browser could not read \u2068gone\.d88\u2069 \(.+\)\. It may have been moved, renamed or deleted since it was chosen\. Choose it again\.$/,
    );
    assert.equal(await page.textContent('#status'), 'Done: 1 of 2 files read; 1 could not be.');

    // A folder dropped comes as a file the browser cannot read; the page
    // knows it by the drop's entry, here made to say it is a folder.
    await page.evaluate(() => {
      const own = DataTransferItem.prototype.webkitGetAsEntry;
      DataTransferItem.prototype.webkitGetAsEntry = function entry() {
        const file = this.getAsFile();
        return file?.name === 'disks' ? { isDirectory: true } : own.call(this);
      };
    });
    await page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([], 'disks'));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    });
    await settled(session, ['disks'], 'error');
    assert.equal(
      await page.textContent('.file-stage'),
      'Not read: \u2068disks\u2069 is a folder. Drop or choose the D88 files in it, not the folder.',
    );
  });

  test("no request leaves the page's own origin, and nothing failed on the page", async () => {
    const { server } = session;
    assert.ok(server.requests.includes('/d88web.wasm'), server.requests.join(' '));
    const foreign = [];
    for (const request of session.requests) {
      const url = new URL(request);
      if (!(url.origin === server.origin || url.protocol === 'blob:' || url.protocol === 'data:'))
        foreign.push(request);
    }
    assert.deepEqual(foreign, []);
    assert.deepEqual(session.problems, []);
  });
});
