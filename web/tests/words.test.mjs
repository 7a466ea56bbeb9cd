// The page's words table (src/words.js): every key the page's modules and
// index.html ask for is there, with its English and its Japanese; every
// entry asked for with the values the page gives says a text in each, no
// "undefined" in it, the Japanese in Japanese; numbers by each language's
// rules; the page's language as the browser's preferences and the page's
// own choice give it; a file's name shown as the tools show it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, test } from 'node:test';

import { isolated, shownName } from '../src/names.js';
import {
  hasWords,
  keys,
  languageOf,
  languagesOf,
  nameOf,
  preferredLanguage,
  say,
  sayText,
  setLanguage,
  wordsOf,
} from '../src/words.js';

// Says fn's words in the language given, then back in English.
function inLanguage(code, fn) {
  setLanguage(code);
  try {
    return fn();
  } finally {
    setLanguage('en');
  }
}

// Entries whose words are the same in either language: marks, names and
// codes, or a frame around the module's words.
const ALIKE = new Set([
  'status-about-one',
  'overview-none',
  'disk-short',
  'times',
  'file-plain-disk',
  'file-zip-name',
  'files-tool-reason',
  'map-block',
  'map-head',
  'map-past-why',
  'archive-entry-name',
  'archive-entry-line',
  'language-ja',
  'language-en',
]);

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

  test('each entry holds its English and its Japanese, and says a whole text in each, the Japanese in Japanese', () => {
    for (const key of keys()) {
      assert.deepEqual(languagesOf(key), ['en', 'ja'], key);
      const english = sayText(key, VALUES);
      const japanese = inLanguage('ja', () => sayText(key, VALUES));
      for (const said of [english, japanese]) {
        assert.equal(typeof said, 'string', key);
        assert.ok(said.length > 0 && !/undefined|\[object/.test(said), `${key}: "${said}"`);
      }
      if (ALIKE.has(key)) continue;
      assert.notEqual(japanese, english, key);
      assert.match(japanese, /[\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Han}\u3000-\u303f]/u, key);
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
    inLanguage('ja', () => {
      assert.equal(sayText('status-done-all', { n: 1234 }), '完了: 1,234 個のファイルをすべて読み込みました。');
      assert.equal(sayText('file-size', { size: 1395392 }), '1,395,392 バイト');
      assert.equal(
        sayText('zip-entry-too-large', { size: 3 * 2 ** 30 }),
        '展開すると 3,221,225,472 バイト になり、このページで読める大きさ (2 GiB) を超えます',
      );
      // Japanese written as it is: a space between Latin and kana or kanji.
      assert.equal(
        sayText('file-plain-set', {
          disks: ['Disk 2', 'Disk 3'],
          unknown: sayText('file-plain-unrecognised', { n: 2 }),
        }),
        '4 枚組の Disk 2、Disk 3 と組のどのディスクでもないイメージ 2 枚を収めていますが、Disk 1 はありません。d88cut がファイルを切り出すのは Disk 1 だけなので、ダウンロードできるファイルはありません。',
      );
    });
  });

  test('words as values are said in the language of the moment they are said', () => {
    const status = {
      key: 'status-reading',
      values: { about: wordsOf('status-about-of', { at: 3, n: 60 }), stage: wordsOf('stage-cut') },
    };
    assert.equal(sayText(status.key, status.values), 'Reading file 3 of 60: cutting (stage 1 of 2)…');
    assert.equal(
      inLanguage('ja', () => sayText(status.key, status.values)),
      '3 個目のファイル (全 60 個) を読み込み中: 切り出し中 (段階 1/2)…',
    );
  });
});

// The page's language from the browser's preferences (navigator.languages)
// and the choice made on the page, if any.
const PREFERRED = [
  { languages: ['ja-JP', 'en-US'], stored: null, is: 'ja' },
  { languages: ['ja'], stored: null, is: 'ja' },
  { languages: ['JA-jp'], stored: null, is: 'ja' },
  { languages: ['en-US', 'ja'], stored: null, is: 'en' },
  { languages: ['fr-FR', 'ja-JP', 'en'], stored: null, is: 'ja' },
  { languages: ['fr-FR', 'en-GB', 'ja'], stored: null, is: 'en' },
  { languages: ['fr-FR'], stored: null, is: 'en' },
  { languages: ['C'], stored: null, is: 'en' },
  { languages: [], stored: null, is: 'en' },
  { languages: ['ja-JP'], stored: 'en', is: 'en' },
  { languages: ['en-US'], stored: 'ja', is: 'ja' },
  { languages: ['ja-JP'], stored: 'fr', is: 'ja' },
];

describe("the page's language", () => {
  for (const row of PREFERRED) {
    test(`${JSON.stringify(row.languages)}, ${row.stored ?? 'nothing'} chosen before: ${row.is}`, () => {
      assert.equal(preferredLanguage(row.languages, row.stored), row.is);
    });
  }

  test('a language the page has no words in leaves it in English', () => {
    setLanguage('fr');
    assert.equal(languageOf(), 'en');
  });
});

// A file's name as the tools show it to a person: what would turn or
// hide the text around it, and every control character, as the \xNN of
// its UTF-8 bytes.
const NAMES = [
  { what: 'a right-to-left override', name: 'evil\u202egpj.d88', shown: 'evil\\xE2\\x80\\xAEgpj.d88' },
  { what: 'an isolate', name: 'a\u2066b\u2069.d88', shown: 'a\\xE2\\x81\\xA6b\\xE2\\x81\\xA9.d88' },
  {
    what: 'a zero-width space and a direction mark',
    name: 'a\u200bb\u200f.d88',
    shown: 'a\\xE2\\x80\\x8Bb\\xE2\\x80\\x8F.d88',
  },
  { what: 'a byte order mark', name: '\ufeffgame.d88', shown: '\\xEF\\xBB\\xBFgame.d88' },
  { what: 'line and paragraph separators', name: 'a\u2028b\u2029c', shown: 'a\\xE2\\x80\\xA8b\\xE2\\x80\\xA9c' },
  { what: 'a variation selector', name: '葛\u{e0100}.d88', shown: '葛\\xF3\\xA0\\x84\\x80.d88' },
  { what: 'control characters', name: 'a\u0001b\u007fc\u0085', shown: 'a\\x01b\\x7Fc\\xC2\\x85' },
  { what: 'a backslash before an x', name: 'a\\x41 b\\c', shown: 'a\\x5Cx41 b\\c' },
  { what: 'Japanese and Hebrew, as they are', name: 'ゲーム ディスク שלום.d88', shown: 'ゲーム ディスク שלום.d88' },
];

describe("a file's name as the page shows it", () => {
  for (const row of NAMES) {
    test(row.what, () => {
      assert.equal(shownName(row.name), row.shown);
      assert.equal(sayText('status-done-one', { name: nameOf(row.name) }), `Done: ${isolated(row.shown)} read.`);
    });
  }
});
