// The page for every reader: axe-core finds nothing serious or critical on
// the idle page and on result pages at desktop and phone sizes; the map's
// tracks fit a phone's width with readable labels; and a keyboard alone
// reaches the files, the ZIP, the map and a track's records.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';

import { chooseFiles, openImage, resultsDir, settled, startPage } from './helpers.mjs';
import { makeZip } from './zips.mjs';
import { reveal } from './inpage.mjs';

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let session;
let page;

before(async () => {
  session = await startPage();
  page = session.page;
});

after(async () => {
  await session?.close();
});

// axe-core's serious and critical findings on the page as it is, with
// every folded part unfolded so that it is checked too.
async function seriousFindings() {
  await page.evaluate(() =>
    document.querySelectorAll('details').forEach((d) => {
      d.open = true;
    }),
  );
  await page.evaluate(axeSource);
  const results = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  await page.evaluate(() =>
    document.querySelectorAll('details').forEach((d) => {
      d.open = false;
    }),
  );
  return results.violations
    .filter((v) => ['serious', 'critical'].includes(v.impact))
    .map(
      (v) =>
        `${v.id}: ${v.nodes
          .slice(0, 3)
          .map((n) => n.target.join(' '))
          .join('; ')}`,
    );
}

// Each size in each colour scheme the page follows.
const SIZES = [
  ['desktop', 1280, 800, 'light'],
  ['phone', 390, 844, 'light'],
  ['desktop', 1280, 800, 'dark'],
  ['phone', 390, 844, 'dark'],
];

describe('access', () => {
  for (const [size, width, height, scheme] of SIZES) {
    test(`axe-core at ${size} size (${width} px, ${scheme} scheme): idle, the sample set, a damaged disk and a text file, a ZIP archive`, async () => {
      await page.setViewportSize({ width, height });
      await page.emulateMedia({ colorScheme: scheme });
      await page.reload();
      const background = await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
      assert.equal(background === 'rgb(255, 255, 255)', scheme === 'light', background);
      assert.deepEqual(await seriousFindings(), [], 'idle');
      await page.screenshot({ path: path.join(resultsDir, `idle-${size}-${scheme}.png`) });
      for (const names of [['sample.d88'], ['damaged.d88', 'notes.txt']]) {
        await openImage(session, names);
        assert.ok(await page.evaluate(reveal, 'body'));
        assert.deepEqual(await seriousFindings(), [], names.join(', '));
        const [scroll, client] = await page.evaluate(() => [
          document.documentElement.scrollWidth,
          document.documentElement.clientWidth,
        ]);
        assert.ok(scroll <= client, `${names}: content ${scroll} px wide in a ${client} px window`);
      }
      await page.screenshot({ path: path.join(resultsDir, `results-${size}-${scheme}.png`), fullPage: true });
      // An archive: its entries listed, skipped ones with why, its D88 file.
      fs.writeFileSync(
        session.image('disks.zip'),
        makeZip([
          { name: 'Game (Disk 1).d88', data: fs.readFileSync(session.image('damaged.d88')) },
          { name: 'readme.txt', data: fs.readFileSync(session.image('notes.txt')) },
          { name: 'locked.d88', data: fs.readFileSync(session.image('sample.d88')), encrypted: true },
        ]),
      );
      await chooseFiles(page, [session.image('disks.zip')]);
      await settled(session, ['disks.zip › Game (Disk 1).d88']);
      assert.ok(await page.evaluate(reveal, 'body'));
      assert.deepEqual(await seriousFindings(), [], 'disks.zip');
      await page.setViewportSize({ width: 1280, height: 800 });
      await page.emulateMedia({ colorScheme: 'light' });
    });
  }

  test('at 390 px an 80-track map fits the width, its labels and marks 11 px or more', async () => {
    await page.setViewportSize({ width: 390, height: 844 });
    await openImage(session, 'sample.d88');
    assert.ok(await page.evaluate(reveal, 'body'));
    const map = page.locator('figure.map').first();
    const fit = await map.evaluate((figure) => {
      const right = figure.getBoundingClientRect().right;
      const tracks = [...figure.querySelectorAll('button.track')];
      const texts = [...figure.querySelectorAll('.block-label, .head-label, .mark')];
      return {
        count: tracks.length,
        overflow: tracks.filter((t) => t.getBoundingClientRect().right > right + 0.5).length,
        smallest: Math.min(...texts.map((t) => parseFloat(getComputedStyle(t).fontSize))),
      };
    });
    assert.equal(fit.count, 80);
    assert.equal(fit.overflow, 0);
    assert.ok(fit.smallest >= 11, `a label of ${fit.smallest} px`);
    await map.screenshot({ path: path.join(resultsDir, 'map-390px.png') });
    await page.setViewportSize({ width: 1280, height: 800 });
  });

  test("keyboard only: Tab reaches the ZIP, the files and the map; the arrows move along it; Enter lists a track's records", async () => {
    await openImage(session, 'damaged.d88');
    await page.focus('#d88-file');
    const reached = [];
    for (let i = 0; i < 60 && !reached.includes('track'); i += 1) {
      await page.keyboard.press('Tab');
      reached.push(
        await page.evaluate(() => {
          const at = document.activeElement;
          if (at.id === 'download-all') return 'zip';
          if (at.dataset.file) return 'file';
          if (at.classList.contains('track')) return 'track';
          return at.tagName.toLowerCase();
        }),
      );
    }
    assert.ok(reached.includes('zip') && reached.includes('file') && reached.includes('track'), reached.join(' '));
    // The map is one stop: the arrows move within it.
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.track), '3');
    await page.keyboard.press('Tab');
    assert.ok(await page.evaluate(() => document.activeElement.classList.contains('list-records')));
    await page.keyboard.press('Enter');
    await page.waitForSelector('.record-table');
    assert.equal(
      await page.locator('.track-detail .record-table tbody tr').first().locator('td').nth(3).textContent(),
      '1',
    );
  });

  test('the skip link leads past the summary and the files to the map, and Escape cancels a read', async () => {
    await openImage(session, 'damaged.d88');
    assert.ok(await page.evaluate(reveal, 'body'));
    await page.focus('.skip-link');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'file-0-map');
    await page.keyboard.press('Tab');
    assert.ok(await page.evaluate(() => document.activeElement.classList.contains('track')));
    // Escape, from wherever the focus is, cancels the read under way.
    await chooseFiles(page, session.image('records64.d88'));
    await page.waitForSelector('article.file-result[data-stage="inspect"]');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.body.dataset.state === 'cancelled');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'd88-file');
    // The page cancelled, and a part of it not loading, are states too.
    assert.deepEqual(await seriousFindings(), [], 'cancelled');
    session.server.failing.add('/worker.js');
    await page.reload();
    await chooseFiles(page, [session.image('sample.d88')]);
    await page.waitForFunction(() => document.body.dataset.state === 'error');
    assert.deepEqual(await seriousFindings(), [], 'a part not loaded');
    session.server.failing.delete('/worker.js');
  });
});
