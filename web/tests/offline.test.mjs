// The page where there is no server: the site reloaded offline after its
// first visit (its service worker keeps its files), and the single-file
// d88cut.html opened from disk; each still cuts as the native d88cut does.
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { describe, test } from 'node:test';

import {
  assertSameFiles, linkedFiles, nativeCut, openImage, resultsDir, singlePage, startPage,
} from './helpers.mjs';


describe('the page without a server', () => {
  test('the site, its server gone after the first visit, reloads and cuts from its own cache', async () => {
    const session = await startPage();
    try {
      const { page } = session;
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload();
      assert.ok(await page.evaluate(() => Boolean(navigator.serviceWorker.controller)), 'no service worker controls the page');
      await session.server.close();
      await session.context.setOffline(true);
      await page.reload();
      await openImage(session, 'damaged.d88');
      assertSameFiles(await linkedFiles(page), nativeCut(session.image('damaged.d88')).files);
      assert.deepEqual(session.problems, []);
    } finally {
      await session.close().catch(() => {});
    }
  });

  test('d88cut.html opened from disk: no server, no network, every file and the ZIP as d88cut writes them', async () => {
    const session = await startPage({ url: pathToFileURL(singlePage).href });
    try {
      const { page } = session;
      await openImage(session, ['sample.d88', 'damaged.d88']);
      for (const name of ['sample.d88', 'damaged.d88']) {
        assertSameFiles(await linkedFiles(page, `article.file-result[data-name="${name}"]`), nativeCut(session.image(name)).files);
      }
      await page.locator('button[data-track="2"]').first().click();
      await page.click('.track-detail button.list-records');
      await page.waitForSelector('.record-table');
      const foreign = session.requests.filter((request) => !/^(file|blob|data):/.test(request));
      assert.deepEqual(foreign, []);
      assert.deepEqual(session.problems, []);
      await page.screenshot({ path: path.join(resultsDir, 'single-file-page.png') });
    } finally {
      await session.close();
    }
  });
});
