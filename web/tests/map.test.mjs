// The track map against the native d88info's JSON document: every track
// drawn with its state and d88info's mark, the tracks past the disk's last
// cylinder named, every cut's run, and a track's records when asked for.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  chooseFiles,
  nativeInfoJson,
  openImage as openSession,
  resultsDir,
  settled,
  startPage,
  trackRecords,
} from './helpers.mjs';
import { makeZip } from './zips.mjs';
import { reveal } from './inpage.mjs';
import { say } from '../src/words.js';

let session;

// The image opened and every map of it brought onto the screen in turn.
async function openImage(opened, name) {
  await openSession(opened, name);
  assert.ok(await opened.page.evaluate(reveal, 'body'), 'every part drawn');
}

before(async () => {
  session = await startPage();
});

after(async () => {
  await session?.close();
});

// Per image: the state and mark of every track drawn, and the cuts whose
// runs are drawn on each, as the page's buttons hold them.
async function drawnMaps() {
  // In the order of the track indexes, whatever the order drawn.
  return session.page.$$eval('figure.map', (maps) =>
    maps.map((map) => {
      const buttons = [...map.querySelectorAll('button.track')].sort((a, b) => a.dataset.track - b.dataset.track);
      return {
        tracks: buttons.map((track) => [
          Number(track.dataset.track),
          track.dataset.state,
          track.querySelector('.mark').textContent,
        ]),
        runs: buttons.map((track) => [...track.querySelectorAll('.run')].map((run) => run.className)),
        past: map.querySelector('.map-past')?.textContent || null,
        // Why they are not drawn, in d88info's words, in the technical part.
        pastWhy: map.querySelector('.map-past-why')?.textContent || null,
      };
    }),
  );
}

function assertMapsMatch(drawn, doc) {
  const images = doc.files[0].images;
  const marks = new Map(doc.vocabulary.track_states.map((words) => [words.key, words.mark]));
  assert.equal(drawn.length, images.length);
  drawn.forEach((map, i) => {
    const shown = images[i].tracks.filter((track) => track.cylinder < images[i].map_cylinders);
    assert.deepEqual(
      map.tracks,
      shown.map((track) => [track.index, track.state, marks.get(track.state)]),
      `image ${i}: track states`,
    );
    const past = images[i].tracks.filter((track) => track.cylinder >= images[i].map_cylinders);
    if (past.length) {
      assert.ok(map.past.includes(`Tracks ${past[0].index} to ${past[past.length - 1].index}`), map.past);
      for (const track of past) assert.ok(map.pastWhy.includes(track.absent_reason), map.pastWhy);
    } else {
      assert.equal(map.past, null);
    }
    // Every sector of every run is drawn on its track, those the reader
    // did not deliver apart from those it did.
    const expected = new Map();
    for (const cut of images[i].cuts) {
      cut.sectors.forEach(([track], k) => {
        const kinds = expected.get(track) || new Set();
        kinds.add(`${cut.outcome}:${k < cut.sectors_read ? 'read' : 'unread'}`);
        expected.set(track, kinds);
      });
    }
    map.tracks.forEach(([index], k) => {
      const kinds = new Set(
        map.runs[k].map((name) => `${/outcome-(\w+)/.exec(name)[1]}:${name.includes('unread') ? 'unread' : 'read'}`),
      );
      assert.deepEqual([...kinds].sort(), [...(expected.get(index) || [])].sort(), `image ${i} track ${index}: runs`);
    });
  });
}

describe('the track map', () => {
  test('the sample set: its 80 tracks drawn, the 84 past cylinder 39 named, the 36 whole runs of disk 1, records on focus', async () => {
    const doc = nativeInfoJson(session.image('sample.d88'), ['--tracks']);
    await openImage(session, 'sample.d88');
    const drawn = await drawnMaps();
    assertMapsMatch(drawn, doc);
    assert.deepEqual(
      drawn.map((map) => map.tracks.length),
      [80, 80, 80, 80],
    );

    const { page } = session;
    const first = page.locator('article.image').first();
    const detail = first.locator('.track-detail');
    const track10 = doc.files[0].images[0].tracks[10];
    await first.locator('button[data-track="10"]').focus();
    assert.match(await detail.textContent(), /Track 10, cylinder 5, head 0/);
    assert.ok((await detail.textContent()).includes(`${track10.record_count} records: ${track10.records_text}`));
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.track), '12');
    assert.match(await detail.textContent(), /Track 12, cylinder 6, head 0/);
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.track), '13');
    // A track's name for assistive technology says each run on it and
    // what it is, as the strip does by colour.
    const outcomes = new Map(doc.vocabulary.cut_outcomes.map((w) => [w.key, w.legend]));
    const onTrack2 = doc.files[0].images[0].cuts.filter((cut) => cut.sectors.some(([t]) => t === 2));
    assert.equal(onTrack2[0].name, 'PROG');
    assert.equal(
      await first.locator('button[data-track="2"]').getAttribute('aria-label'),
      `Track 2, cylinder 1, head 0: ${say(`track-state-${doc.vocabulary.track_states[0].key}`)}; ${onTrack2.map((cut) => `${cut.name}, ${outcomes.get(cut.outcome)}`).join('; ')}`,
    );
    // The legend names only the states drawn.
    assert.deepEqual(
      await first.locator('.legend li .swatch[class*="state-"]').evaluateAll((s) => s.map((x) => x.className)),
      ['swatch state-regular'],
    );
    // A track of PROG's run names it, with what it is.
    await first.locator('button[data-track="2"]').click();
    assert.match(await detail.textContent(), /PROG \(the program file\): R1 to R14/);
    // The records, listed when asked for, are d88info's.
    await detail.locator('button.list-records').click();
    // The records arrive from the worker after the click.
    await detail.locator('.record-table tbody tr').first().waitFor();
    const rows = await detail
      .locator('.record-table tbody tr')
      .evaluateAll((trs) =>
        trs.map((tr) => [...tr.cells].slice(1).map((c) => Number(c.textContent.replace(/,/g, '')))),
      );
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
  });

  test('a damaged disk 1: its irregular and short tracks, and the runs not read whole drawn apart', async () => {
    const doc = nativeInfoJson(session.image('damaged.d88'));
    await openImage(session, 'damaged.d88');
    assertMapsMatch(await drawnMaps(), doc);
    const short = doc.files[0].images[0].tracks[11];
    assert.equal(short.state, 'short');
    await session.page.locator('button[data-track="11"]').focus();
    const detail = await session.page.textContent('.track-detail');
    assert.ok(detail.includes(short.note), `"${detail}" lacks "${short.note}"`);
    assert.ok(detail.includes(short.records_text), detail);
    assert.match(detail, /MUS06 \(music file 06\): R1, .*not delivered by the reader/);
    // PROG cannot be read: its track's name says so.
    assert.match(
      await session.page.getAttribute('button[data-track="1"]', 'aria-label'),
      /; PROG, run of a cut not whole, not all delivered by the reader/,
    );
    const drawn = new Set(
      doc.files[0].images[0].tracks
        .filter((t) => t.cylinder < doc.files[0].images[0].map_cylinders)
        .map((t) => t.state),
    );
    assert.deepEqual(
      await session.page.$$eval('figure.map .legend li .swatch[class*="state-"]', (s) =>
        s.map((x) => x.className.replace('swatch state-', '')),
      ),
      doc.vocabulary.track_states.map((w) => w.key).filter((key) => drawn.has(key)),
    );
    await session.page
      .locator('figure.map')
      .first()
      .screenshot({ path: path.join(resultsDir, 'damaged-disk-1-map.png') });
  });

  test('the costly image: 65,535 records of a track as d88info groups them, a page at a time, any record reached by its number', async () => {
    const doc = nativeInfoJson(session.image('costly.d88'), ['--tracks']);
    await openImage(session, 'costly.d88');
    assertMapsMatch(await drawnMaps(), doc);
    const { page } = session;
    await page.locator('button[data-track="1"]').focus();
    const track = doc.files[0].images[0].tracks[1];
    const records = trackRecords(doc.files[0], track);
    assert.equal(records.length, 65535);
    assert.equal(await page.textContent('.track-records code'), track.records_text);
    const rows = () =>
      page.$$eval('.record-table tbody tr', (trs) =>
        trs.map((tr) => [...tr.cells].map((c) => Number(c.textContent.replace(/,/g, '')))),
      );
    const expected = (from, to) =>
      records
        .slice(from - 1, to)
        .map((r, i) => [from + i, r.c, r.h, r.r, r.n, r.sector_count, r.data_size, r.data_in_file]);
    const shownText = () => page.textContent('.track-detail .records-shown');
    await page.click('.track-detail button.list-records');
    await page.waitForFunction(() => document.querySelector('.records-shown')?.textContent.startsWith('Records 1 to'));
    assert.deepEqual(await rows(), expected(1, 256));
    assert.equal(await page.isDisabled('.records-earlier'), true);
    await page.click('.records-later');
    await page.waitForFunction(() => document.querySelector('.records-shown').textContent.startsWith('Records 257 to'));
    assert.deepEqual(await rows(), expected(257, 512));
    // The last records, by their number: one step, not 256.
    await page.fill('.record-jump input', '65400');
    await page.press('.record-jump input', 'Enter');
    await page.waitForFunction(() =>
      document.querySelector('.records-shown').textContent.startsWith('Records 65,400 to'),
    );
    assert.equal(await shownText(), 'Records 65,400 to 65,535 of 65,535');
    assert.deepEqual(await rows(), expected(65400, 65535));
    assert.equal(await page.isDisabled('.records-later'), true);
    await page.click('.records-earlier');
    await page.waitForFunction(() =>
      document.querySelector('.records-shown').textContent.startsWith('Records 65,144 to'),
    );
    assert.deepEqual(await rows(), expected(65144, 65399));
  });

  test("an archive's D88 file: its maps as d88info's on the file, and a track's records listed once the worker has read the next file", async () => {
    const { page } = session;
    fs.writeFileSync(
      session.image('pair.zip'),
      makeZip([
        { name: 'damaged.d88', data: fs.readFileSync(session.image('damaged.d88')) },
        { name: 'sample.d88', data: fs.readFileSync(session.image('sample.d88')), method: 0 },
      ]),
    );
    await chooseFiles(page, [session.image('pair.zip')]);
    await settled(session, ['pair.zip › damaged.d88', 'pair.zip › sample.d88']);
    const scope = 'article.file-result[data-name="pair.zip › damaged.d88"]';
    assert.ok(await page.evaluate(reveal, scope));
    const doc = nativeInfoJson(session.image('damaged.d88'), ['--tracks']);
    const drawn = (await drawnMaps()).slice(0, 1);
    assertMapsMatch(drawn, doc);
    // The worker holds the archive's second file: the first is unpacked
    // again for its records.
    const first = page.locator(`${scope} figure.map`).first();
    await first.locator('button[data-track="2"]').click();
    await first.locator('.track-detail button.list-records').click();
    await first.locator('.record-table tbody tr').first().waitFor();
    const rows = await first
      .locator('.record-table tbody tr')
      .evaluateAll((trs) =>
        trs.map((tr) => [...tr.cells].slice(1).map((c) => Number(c.textContent.replace(/,/g, '')))),
      );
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
  });

  test("high contrast (forced colours): the runs' strips and the legend's swatches keep their colours", async () => {
    const { page } = session;
    await openImage(session, 'damaged.d88');
    await page.emulateMedia({ forcedColors: 'active' });
    try {
      const colours = await page.$eval('figure.map', (figure) => {
        const colour = (node) => getComputedStyle(node).backgroundColor;
        const strip = figure.querySelector('button[data-track="2"] .runs');
        return {
          strip: colour(strip),
          whole: colour(figure.querySelector('.run.outcome-whole.read')),
          notWhole: colour(figure.querySelector('.run.read:not(.outcome-whole)')),
          unread: getComputedStyle(figure.querySelector('.run.unread')).backgroundImage,
          swatches: [...figure.querySelectorAll('.legend .run-swatch .run')].map((run) => [
            colour(run),
            getComputedStyle(run).backgroundImage,
          ]),
        };
      });
      const none = ['rgba(0, 0, 0, 0)', 'transparent'];
      assert.ok(!none.includes(colours.whole) && colours.whole !== colours.strip, JSON.stringify(colours));
      assert.ok(
        !none.includes(colours.notWhole) && colours.notWhole !== colours.strip && colours.notWhole !== colours.whole,
        JSON.stringify(colours),
      );
      assert.match(colours.unread, /gradient/);
      assert.equal(colours.swatches.length, 3);
      for (const [colour, image] of colours.swatches)
        assert.ok(!none.includes(colour) || /gradient/.test(image), JSON.stringify(colours.swatches));
      await page
        .locator('figure.map')
        .first()
        .screenshot({ path: path.join(resultsDir, 'map-forced-colours.png') });
    } finally {
      await page.emulateMedia({ forcedColors: 'none' });
    }
  });
});
