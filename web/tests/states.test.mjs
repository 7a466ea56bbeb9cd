// The page's states in Chromium: a new choice while a file is being read,
// a cancel, the page's own parts failing to load and loading again, and a
// file larger than the tools read. Each move is made from inside the page
// the moment the stage it needs is shown, so that no test waits on time.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  assertSameFiles, linkedFiles, nativeCut, openImage, resultsDir, settled, startPage,
} from './helpers.mjs';

let session;
let page;

// The site's service worker would answer from its cache the requests
// these tests make fail.
before(async () => {
  session = await startPage({ serviceWorkers: 'block' });
  page = session.page;
});

after(async () => {
  await session?.close();
});


// Has the page, once the file being read reaches stage, make a move in
// that same moment (drop the files given, or press Cancel), and yields what
// the page showed right after it.
async function atStage(stage, move, files = []) {
  return page.evaluate(([wanted, how, list]) => new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      const article = document.querySelector(`article.file-result[data-stage="${wanted}"]`);
      if (!article) return;
      observer.disconnect();
      if (how === 'drop') {
        const transfer = new DataTransfer();
        for (const [name, data] of list) transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      } else {
        document.querySelector('#cancel').click();
      }
      resolve({
        names: [...document.querySelectorAll('article.file-result')].map((a) => a.dataset.name),
        links: document.querySelectorAll('a[data-file]').length,
        downloadAll: document.querySelector('#download-all')?.closest('article')?.dataset.name || null,
        state: document.body.dataset.state,
        status: document.querySelector('#status').textContent,
      });
    });
    observer.observe(document.body, { subtree: true, attributes: true, attributeFilter: ['data-stage'] });
  }), [stage, move, files.map((name) => [name, fs.readFileSync(session.image(name)).toString('base64')])]);
}

describe('the page\'s states', () => {
  test('a new file while one is read: the old results go at once, and what is offered is the new file\'s', async () => {
    await page.setInputFiles('#d88-file', session.image('records64.d88'));
    // The first file's verdicts and files are shown, its inspection runs.
    const shown = await atStage('inspect', 'drop', ['sample.d88']);
    assert.deepEqual(shown.names, ['sample.d88']);
    assert.equal(shown.links, 0);
    assert.equal(shown.downloadAll, null);
    await settled(session, ['sample.d88']);
    assertSameFiles(await linkedFiles(page), nativeCut(session.image('sample.d88')).files);
  });

  test('a cancel ends the read at once; the next file is read by a new worker', async () => {
    await page.setInputFiles('#d88-file', [session.image('records64.d88'), session.image('damaged.d88')]);
    const shown = await atStage('inspect', 'cancel');
    assert.deepEqual(shown.names, ['records64.d88', 'damaged.d88']);
    await settled(session, ['records64.d88', 'damaged.d88'], 'cancelled');
    const stages = await page.$$eval('article.file-result', (articles) => articles.map((a) => a.dataset.stage));
    assert.deepEqual(stages, ['cancelled', 'cancelled']);
    assert.equal(await page.textContent('#status'), 'Cancelled.');
    assert.equal(await page.isVisible('#cancel'), false);
    await openImage(session, 'damaged.d88');
    assertSameFiles(await linkedFiles(page), nativeCut(session.image('damaged.d88')).files);
  });

  for (const [part, pattern] of [['worker.js', /worker could not be loaded/], ['d88web.wasm', /WebAssembly module could not be loaded/]]) {
    test(`${part} failing to load is said as such, not blamed on the file, and tried again with the next file`, async () => {
      const problems = session.problems.length;
      await page.route(`**/${part}`, (route) => route.abort());
      // A fresh page: nothing of the page's parts is loaded yet.
      await page.reload();
      await openImage(session, 'sample.d88', 'error');
      const stage = await page.textContent('article.file-result .file-stage');
      assert.match(stage, pattern);
      assert.match(stage, /Nothing is wrong with the file/);
      assert.doesNotMatch(await page.textContent('#status'), /Reading/);
      await page.screenshot({ path: path.join(resultsDir, `failed-${part}.png`) });
      await page.unroute(`**/${part}`);
      await openImage(session, 'sample.d88');
      assertSameFiles(await linkedFiles(page), nativeCut(session.image('sample.d88')).files);
      // What the browser itself logs of the failed load is not the page's.
      session.problems.splice(problems);
    });
  }

  test('a file larger than the tools read is refused before it is read', async () => {
    const big = path.join(path.dirname(session.image('sample.d88')), 'big.d88');
    // A sparse file: 2 GiB that take no room on the disk.
    fs.closeSync(fs.openSync(big, 'w'));
    fs.truncateSync(big, 2 ** 31);
    await page.setInputFiles('#d88-file', big);
    await settled(session, ['big.d88']);
    assert.match(await page.textContent('article.file-result .file-stage'),
      /^Not read: 2,147,483,648 bytes, more than the 2,147,483,647 bytes the tools read\.$/);
    fs.rmSync(big);
  });

  test('nothing else failed on the page', async () => {
    assert.deepEqual(session.problems, []);
  });
});
