// The page's pure functions (no browser) against the native tools: the
// summary of a file from d88cut's run and d88info's document without its
// records (as the module gives it), the titles, and the map's model.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, describe, test } from 'node:test';

import { mapModel } from '../src/mapmodel.js';
import { beyondRecordCap, fileSummary } from '../src/summary.js';
import { nativeCut, nativeInfoJson, writeImages } from './helpers.mjs';

let dir;
const image = (name) => `${dir}/${name}`;
const sjis = new TextDecoder('shift_jis');

before(() => {
  dir = writeImages();
});

after(() => {
  fs.rmSync(dir, { recursive: true, force: true });
});

// d88info's document as the module gives it to the page: every track's
// records left out.
function withoutRecords(doc) {
  for (const file of doc.files) {
    for (const image of file.images) for (const track of image.tracks || []) delete track.records;
  }
  return doc;
}

// The module's words, as the native tools show them: d88cut's line for each
// image of the sample set and of the image of no disk (its bytes, found by
// the verdict d88info gives), and disk 1's cut list with what each file is.
function nativeWords() {
  const verdicts = new Map();
  for (const name of ['sample.d88', 'unrecognised.d88']) {
    const doc = nativeInfoJson(image(name));
    const output = nativeCut(image(name)).output;
    const lines = [];
    for (let at = 0; at < output.length;) {
      const end = output.indexOf(0x0a, at);
      lines.push(output.subarray(at, end));
      at = end + 1;
    }
    for (const { verdict } of doc.files[0].images) {
      const line = lines.find((bytes) => sjis.decode(bytes) === verdict.message);
      verdicts.set(verdict.message, {
        disk: verdict.disk,
        message_hex: line.toString('hex'),
        meaning: verdict.meaning,
      });
    }
  }
  const cuts = nativeInfoJson(image('sample.d88')).files[0].images[0].cuts.map(({ name, meaning }) => ({
    name,
    meaning,
  }));
  return { verdicts: [...verdicts.values()], cuts };
}

function cutOf(name) {
  const native = nativeCut(image(name));
  return {
    status: native.status,
    chunks: native.output.length ? [{ stream: 'stdout', bytes: new Uint8Array(native.output) }] : [],
    files: [...native.files],
  };
}

describe('the summary of a file', () => {
  const rows = [
    // name, images read, files written of 36 (null: no disk 1), not a D88 file
    ['sample.d88', 4, 36, false],
    ['damaged.d88', 1, 32, false],
    ['unrecognised.d88', 2, null, false],
    ['beyond-cap.d88', 1, 36, false],
    ['empty.d88', 0, null, true],
    ['notes.txt', 1, null, true],
  ];
  for (const [name, images, written, notD88] of rows) {
    test(`${name}: before and after d88info's document`, () => {
      const words = nativeWords();
      const cut = cutOf(name);
      const doc = nativeInfoJson(image(name));
      const before = fileSummary({ cut, words, doc: null });
      const after = fileSummary({ cut, words, doc: withoutRecords(structuredClone(doc)) });
      for (const summary of [before, after]) {
        assert.equal(summary.groups.length, images);
        assert.equal(summary.files?.written ?? null, written);
        if (written !== null) {
          assert.deepEqual(
            summary.files.rows.map((row) => row.name),
            words.cuts.map((c) => c.name),
          );
          for (const row of summary.files.rows) {
            const bytes = cut.files.find(([file]) => file === row.name)?.[1] || null;
            assert.equal(row.bytes, bytes, row.name);
          }
        }
      }
      assert.equal(before.notD88, null);
      assert.equal(after.notD88 !== null, notD88);
      if (notD88) assert.equal(after.notD88, doc.files[0].not_d88_reason);
      // Every verdict line is d88cut's, with the meaning d88info gives.
      const meanings = after.images.flatMap((shown) => shown.groups.map(() => shown.verdict.meaning));
      assert.deepEqual(
        after.images.flatMap((shown) => shown.groups.map((group) => group.verdict.verdict.meaning)),
        meanings,
      );
      assert.deepEqual(
        after.images.flatMap((shown) => shown.groups.map((group) => group.verdict.text)),
        after.images.flatMap((shown) => shown.groups.map(() => shown.verdict.message)),
      );
      // A file not written has the last reason d88info gives for it.
      for (const row of after.files?.rows || []) {
        if (row.bytes) continue;
        const cuts = doc.files[0].images.flatMap((i) => i.cuts).filter((c) => c.name === row.name);
        assert.equal(row.cut?.reason_text ?? null, cuts.length ? cuts[cuts.length - 1].reason_text : null, row.name);
      }
      assert.equal(beyondRecordCap(after), name === 'beyond-cap.d88');
      assert.equal(after.unshown.length, name === 'beyond-cap.d88' ? 1 : 0);
    });
  }
});

describe("the map's model", () => {
  test("the sample set's disk 1: the cylinders d88info maps, the tracks past them named, the runs on each track", () => {
    const doc = nativeInfoJson(image('sample.d88'));
    const shown = doc.files[0].images[0];
    const model = mapModel(shown, doc.vocabulary);
    assert.equal(model.cylinders, shown.map_cylinders);
    assert.equal(model.cells.length, 2 * shown.map_cylinders);
    assert.deepEqual(model.past, {
      firstTrack: 80,
      lastTrack: 163,
      firstCylinder: 40,
      lastCylinder: 81,
      reasons: ['entry 0'],
    });
    assert.deepEqual(
      model.stateLegend.map((line) => [line.key, line.mark, line.count]),
      doc.vocabulary.track_states.map((w) => [w.key, w.mark, w.key === 'regular' ? 80 : 0]),
    );
    // Every sector of every run lies on its track, once.
    const sectors = shown.cuts.reduce((sum, cut) => sum + cut.sectors.length, 0);
    assert.equal(
      model.cells.reduce((sum, cell) => sum + cell.runs.reduce((n, run) => n + run.count, 0), 0),
      sectors,
    );
    // Track 2: the end of PROG's run and the start of what follows it.
    const onTrack2 = shown.cuts
      .filter((cut) => cut.sectors.some(([t]) => t === 2))
      .map((cut) => {
        const rs = cut.sectors.filter(([t]) => t === 2).map(([, r]) => r);
        return [cut.name, Math.min(...rs), Math.max(...rs)];
      });
    assert.equal(onTrack2[0][0], 'PROG');
    assert.deepEqual(
      model.cells.find((cell) => cell.index === 2).runs.map((run) => [run.name, run.first, run.last]),
      onTrack2,
    );
  });

  test('a damaged disk 1: the outcomes that share a mark and a legend share a line of it', () => {
    const doc = nativeInfoJson(image('damaged.d88'));
    const model = mapModel(doc.files[0].images[0], doc.vocabulary);
    // The outcomes not whole that its cuts have (no read of it fails).
    const had = new Set(doc.files[0].images[0].cuts.map((cut) => cut.outcome));
    const notWhole = doc.vocabulary.cut_outcomes.filter((w) => w.key !== 'whole' && had.has(w.key));
    assert.deepEqual(
      model.outcomeLegend.map((line) => line.keys),
      [['whole'], notWhole.map((w) => w.key)],
    );
    // Track 11, where MUS06 stopped: its sector there not delivered, those
    // of the runs after it delivered.
    const onTrack11 = doc.files[0].images[0].cuts
      .filter((cut) => cut.sectors.some(([t]) => t === 11))
      .map((cut) => [cut.name, cut.sectors.findIndex(([t]) => t === 11) < cut.sectors_read]);
    assert.deepEqual(onTrack11[0], ['MUS06', false]);
    const short = model.cells.find((cell) => cell.index === 11);
    assert.deepEqual(
      short.runs.map((run) => [run.name, run.read]),
      onTrack11,
    );
  });
});
