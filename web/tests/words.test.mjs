// The page's words table (src/words.js): every key the page's modules and
// index.html ask for is there, with its English and the place for its
// Japanese; every entry asked for with the values the page gives says a
// text, no "undefined" in it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, test } from 'node:test';

import { hasWords, keys, languagesOf, say, sayText } from '../src/words.js';

const src = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'src');
const sources = fs
  .readdirSync(src)
  .filter((name) => /\.(js|html)$/.test(name))
  .map((name) => [name, fs.readFileSync(path.join(src, name), 'utf8')]);

// Keys the page builds from the module's or the reader's own keys, with
// every value they take.
const BUILT = {
  'stage-': ['unpack', 'cut', 'inspect'],
  'track-state-': ['regular', 'irregular', 'short', 'absent'],
  'unreadable-': ['NotFoundError', 'NotReadableError', 'SecurityError', 'shorter', 'other'],
};

// A value of every kind an entry is given: texts, counts, lists, parts.
const NUMBERS = new Set(
  'n at index size written total whole wanted disk first last from to method found entries head cylinder read status firstTrack lastTrack firstCylinder lastCylinder'.split(
    ' ',
  ),
);
const VALUES = new Proxy(
  {},
  {
    get: (_, name) =>
      ({
        others: ['disk 2'],
        disks: ['disk 2', 'disk 3'],
        names: ['PROG', 'MUS06'],
        reasons: ['entry 0'],
        runs: ['PROG, run of a whole cut'],
        unknown: null,
      })[name] ?? (NUMBERS.has(name) ? 2 : 'x'),
    has: () => true,
  },
);

describe("the page's words", () => {
  test('every key the page asks for is in the table', () => {
    const asked = new Set();
    for (const [, text] of sources) {
      for (const match of text.matchAll(/\bsay(?:Text)?\(\s*'([\w-]+)'/g)) asked.add(match[1]);
      for (const match of text.matchAll(/data-word(?:-label)?="([\w-]+)"/g)) asked.add(match[1]);
      for (const match of text.matchAll(/\bkey: '([\w-]+)'/g)) asked.add(match[1]);
      for (const match of text.matchAll(/new ZipProblem\('([\w-]+)'/g)) asked.add(match[1]);
    }
    for (const [prefix, values] of Object.entries(BUILT)) for (const value of values) asked.add(prefix + value);
    assert.ok(asked.size > 100, `${asked.size} keys asked for`);
    assert.deepEqual(
      [...asked].filter((key) => !hasWords(key)),
      [],
    );
  });

  test('each entry holds its English and a place for its Japanese, and says a whole text', () => {
    for (const key of keys()) {
      const said = sayText(key, VALUES);
      assert.equal(typeof said, 'string', key);
      assert.ok(said.length > 0 && !/undefined|\[object/.test(said), `${key}: "${said}"`);
      assert.deepEqual(languagesOf(key), ['en', 'ja'], key);
    }
  });

  test('counts and lists are said by the rules of the language', () => {
    assert.equal(sayText('status-done-all', { n: 1 }), 'Done: all 1 file read.');
    assert.equal(sayText('status-done-all', { n: 1234 }), 'Done: all 1,234 files read.');
    assert.equal(
      sayText('file-plain-set', { disks: ['disk 2', 'disk 3', 'disk 4'], unknown: null }).slice(0, 40),
      'It holds disk 2, disk 3 and disk 4 of th',
    );
    assert.deepEqual(say('file-download-all', { zip: 'a.zip' }), ['Download all as ', 'a.zip']);
  });
});
