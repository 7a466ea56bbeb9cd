// The track map against the native d88info's JSON document: every track's
// state, every cut's run and outcome, and the records of a track.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { nativeInfoJson, openImage, resultsDir, startPage } from './helpers.mjs';

let session;

before(async () => {
  session = await startPage();
});

after(async () => {
  await session?.close();
});

// Per image: the state of every track and the outcome of every cut, as the
// page's SVG holds them.
async function drawnMaps() {
  return session.page.$$eval('svg.track-map', (maps) => maps.map((map) => ({
    states: [...map.querySelectorAll('rect.track')].map((track) => [Number(track.dataset.track), track.dataset.state]),
    cuts: [...map.querySelectorAll('g.cut')].map((cut) => ({
      name: cut.dataset.cut,
      outcome: cut.dataset.outcome,
      read: cut.querySelectorAll('rect.read').length,
      unread: cut.querySelectorAll('rect.unread').length,
    })),
  })));
}

function expectedMaps(doc) {
  return doc.files[0].images.map((image) => ({
    states: image.tracks.map((track) => [track.index, track.state]),
    cuts: image.cuts.map((cut) => ({ name: cut.name, outcome: cut.outcome })),
  }));
}

function assertMapsMatch(drawn, doc) {
  const expected = expectedMaps(doc);
  assert.equal(drawn.length, expected.length);
  drawn.forEach((map, i) => {
    assert.deepEqual(map.states, expected[i].states, `image ${i}: track states`);
    assert.deepEqual(map.cuts.map(({ name, outcome }) => ({ name, outcome })), expected[i].cuts, `image ${i}: cuts`);
    for (const cut of map.cuts) {
      // Something of every run is drawn; a run not read whole shows the
      // sectors that were not delivered, a whole run none.
      assert.ok(cut.read + cut.unread > 0, `${cut.name}: no run drawn`);
      assert.equal(cut.unread > 0, cut.outcome !== 'whole', `${cut.name}: ${cut.unread} unread spans`);
    }
  });
}

describe('the track map', () => {
  test('the sample set: every track and the 36 whole runs of disk 1 as d88info has them', async () => {
    await openImage(session, 'sample.d88');
    const drawn = await drawnMaps();
    assertMapsMatch(drawn, nativeInfoJson(session.image('sample.d88')));
    assert.deepEqual(drawn.map((map) => map.cuts.length), [36, 0, 0, 0]);
  });

  test('a damaged disk 1: its irregular and short tracks, and its missing files on the map', async () => {
    const doc = nativeInfoJson(session.image('damaged.d88'));
    await openImage(session, 'damaged.d88');
    const drawn = await drawnMaps();
    assertMapsMatch(drawn, doc);
    assert.deepEqual(drawn[0].cuts.filter((cut) => cut.outcome !== 'whole').map((cut) => cut.name), ['PROG', 'MUS06', 'MUS17', 'MUS29']);

    // The short record of track 11, with its size, when the track has the focus.
    const short = doc.files[0].images[0].tracks[11];
    assert.equal(short.state, 'short');
    await session.page.locator('rect[data-track="11"]').focus();
    const detail = await session.page.textContent('.track-detail');
    assert.ok(detail.includes(short.note), `"${detail}" lacks "${short.note}"`);
    const record = short.records.find((r) => r.data_size !== 128 << r.n);
    assert.ok(detail.includes(`C${record.c} H${record.h} R${record.r} N${record.n}, ${record.data_size} bytes`), detail);
    await session.page.screenshot({ path: path.join(resultsDir, 'damaged-disk-1-map.png') });
  });

  test('the costly image: 65,535 records of a track shown as a few groups', async () => {
    const doc = nativeInfoJson(session.image('costly.d88'));
    await openImage(session, 'costly.d88');
    assertMapsMatch(await drawnMaps(), doc);
    await session.page.locator('rect[data-track="1"]').focus();
    const items = await session.page.$$eval('.track-detail li', (lis) => lis.map((li) => li.textContent));
    assert.ok(items.length < 30, `${items.length} lines`);
    assert.match(items[0], /^C255 H255 R255 N255 x\d+, 0 bytes$/);
  });
});
