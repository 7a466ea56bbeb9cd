// d88info's document cut into parts (src/docparts.js) against the whole
// document parsed: every test image's document from the native d88info,
// with and without records, and documents made to trip a scanner (keys
// and brackets inside strings, escapes, spaces, "tracks" elsewhere than
// in an image, an image without tracks).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { splitTracks, withTracks } from '../src/docparts.js';
import { nativeDir, writeImages } from './helpers.mjs';

let dir;

before(() => {
  dir = writeImages();
});

after(() => {
  fs.rmSync(dir, { recursive: true, force: true });
});

const utf8 = new TextEncoder();
const text = new TextDecoder();

// The document put together again from its parts, as the page does.
function rejoined(bytes) {
  const { head, tracks: all, spans } = splitTracks(bytes);
  const tracks = spans.map((span) => (span === null ? null : all.subarray(...span)));
  const doc = JSON.parse(text.decode(head));
  // The tracks of every file's images, in turn.
  let at = 0;
  for (const file of doc.files || []) {
    if (!file.images) continue;
    file.images = file.images.map((image) => {
      const part = tracks[at++];
      return withTracks(image, part === null ? null : JSON.parse(text.decode(part)));
    });
  }
  assert.equal(at, tracks.length, 'a part for every image');
  return { doc, head, tracks };
}

function d88info(args) {
  const tool = [path.join(nativeDir, 'd88cut', 'd88info'), path.join(nativeDir, 'd88info')].find((p) =>
    fs.existsSync(p),
  );
  return spawnSync(tool, args, { maxBuffer: 1 << 28 }).stdout;
}

describe("d88info's document in parts", () => {
  test('every test image: the parts put together are the document, the head holds no track', () => {
    const names = fs.readdirSync(dir).sort();
    assert.ok(names.length > 5, names.join(' '));
    for (const name of names) {
      for (const options of [['--json'], ['--json', '--tracks']]) {
        const bytes = new Uint8Array(d88info([...options, path.join(dir, name)]));
        const whole = JSON.parse(text.decode(bytes));
        const { doc, head, tracks } = rejoined(bytes);
        assert.deepEqual(doc, whole, `${name} ${options.join(' ')}`);
        const images = whole.files[0].images;
        assert.equal(tracks.length, images.length, name);
        const headDoc = JSON.parse(text.decode(head));
        headDoc.files[0].images.forEach((image, i) => {
          assert.deepEqual(image.tracks, Array.isArray(images[i].tracks) ? [] : images[i].tracks, `${name} ${i}`);
        });
      }
    }
  });

  const tricky = {
    '"tracks": inside strings, quotes and backslashes escaped': {
      files: [
        {
          path: 'a"tracks":[x.d88\\',
          images: [
            { title: '"tracks":[', tracks: [{ note: ']}"tracks":[{\\"', n: 1 }], after: '\\' },
            { title: '\\"', tracks: [] },
          ],
        },
      ],
    },
    '"tracks" elsewhere: the file, a fact, the vocabulary, a track': {
      files: [
        {
          tracks: [1, 2],
          facts: [{ tracks: [3] }],
          images: [{ verdict: { tracks: [4] }, tracks: [{ tracks: [5] }] }],
        },
      ],
      vocabulary: { tracks: [6], track_states: [{ tracks: [7] }] },
    },
    'an image whose tracks are null, one without tracks, one whose tracks come first': {
      files: [{ images: [{ tracks: null, title: 'x' }, { title: 'y' }, { tracks: [{ index: 0 }], title: 'z' }] }],
    },
    'no images, no files': { files: [{ images: [] }, { not_d88_reason: 'short' }] },
    'Japanese and characters outside the basic plane': {
      files: [{ images: [{ title: 'ディスク 1 😀', tracks: [{ note_ja: 'トラックなし (エントリ 0)' }] }] }],
    },
  };
  for (const [what, doc] of Object.entries(tricky)) {
    test(what, () => {
      for (const spaces of [0, 2, '\t']) {
        const bytes = utf8.encode(JSON.stringify(doc, null, spaces));
        assert.deepEqual(rejoined(bytes).doc, JSON.parse(JSON.stringify(doc)), `${what}, spaces ${spaces}`);
      }
      const { tracks } = rejoined(utf8.encode(JSON.stringify(doc)));
      const images = (doc.files || []).flatMap((file) => file.images || []);
      assert.deepEqual(
        tracks.map((part) => (part === null ? null : JSON.parse(text.decode(part)))),
        images.map((image) => (Array.isArray(image.tracks) ? image.tracks : null)),
      );
    });
  }
});
