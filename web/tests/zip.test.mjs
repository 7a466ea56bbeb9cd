// The page's ZIP reader (src/zip.js) in Node, no browser: a row per kind
// of archive and per way one is broken or made hostile, each entry's fate
// and bytes as the row says; then archives mutated at random (a fixed
// seed), read by the page's reader and by Python's zipfile, an
// independent one: whatever both unpack is the same bytes, whatever the
// page's reader unpacks has the size and checksum its archive declares,
// and its reader fails only as its own words say (never a crash).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import zlib from 'node:zlib';

import { LARGEST_ENTRY, ZipProblem, entrySkip, readDirectory, startsAsZip, unpackEntry } from '../src/zip.js';
import { hasWords } from '../src/words.js';
import { SHIFT_JIS_NAME, makeZip } from './zips.mjs';

const reader = (bytes) => async (start, end) => new Uint8Array(bytes.subarray(start, Math.min(end, bytes.length)));

// Every entry of an archive: its name and what became of it, with its
// bytes where it was unpacked; or the archive's own problem.
async function readAll(bytes) {
  let directory;
  try {
    directory = await readDirectory(reader(bytes), bytes.length);
  } catch (error) {
    if (!(error instanceof ZipProblem)) throw error;
    return { problem: error.key };
  }
  const entries = [];
  for (const entry of directory.entries) {
    const skip = entrySkip(entry);
    if (skip) {
      entries.push({ name: entry.name, fate: skip.key, entry });
      continue;
    }
    const chunks = [];
    try {
      await unpackEntry(reader(bytes), entry, (chunk) => chunks.push(Buffer.from(chunk)));
      entries.push({ name: entry.name, fate: 'unpacked', data: Buffer.concat(chunks), entry });
    } catch (error) {
      if (!(error instanceof ZipProblem)) throw error;
      entries.push({ name: entry.name, fate: error.key, entry });
    }
  }
  return { entries, zip64: directory.zip64 };
}

const data = (n, seed = 1) => {
  const bytes = Buffer.alloc(n);
  let x = seed;
  for (let i = 0; i < n; i += 1) {
    x = (x * 1103515245 + 12345) >>> 0;
    bytes[i] = x >>> 24;
  }
  return bytes;
};
const text = Buffer.from('A text file, not a disk image.\n'.repeat(40));

const ROWS = [
  {
    what: 'stored and deflated entries, a folder, names in UTF-8 and in Shift_JIS without the flag',
    zip: () =>
      makeZip([
        { name: 'Game (Disk 1).d88', data: data(5000), method: 0 },
        { name: 'disks/' },
        { name: 'disks/ディスク.88d', data: data(7000, 2) },
        { nameBytes: SHIFT_JIS_NAME.bytes, data: text },
      ]),
    fates: [
      ['Game (Disk 1).d88', 'unpacked', data(5000)],
      ['disks/', 'zip-entry-folder'],
      ['disks/ディスク.88d', 'unpacked', data(7000, 2)],
      [SHIFT_JIS_NAME.text, 'unpacked', text],
    ],
  },
  {
    what: 'ZIP64: sizes and offsets in the ZIP64 field, the ZIP64 end records',
    zip: () =>
      makeZip(
        [
          { name: 'a', data: data(3000) },
          { name: 'b', data: text, method: 0 },
        ],
        { zip64: true },
      ),
    fates: [
      ['a', 'unpacked', data(3000)],
      ['b', 'unpacked', text],
    ],
    zip64: true,
  },
  {
    what: 'an empty archive',
    zip: () => makeZip([]),
    fates: [],
  },
  {
    what: 'bytes after the archive',
    zip: () => Buffer.concat([makeZip([{ name: 'a', data: text }]), Buffer.from('trailing')]),
    fates: [['a', 'unpacked', text]],
  },
  {
    what: 'an encrypted entry, and one of another method',
    zip: () =>
      makeZip([
        { name: 'locked', data: text, encrypted: true },
        { name: 'bzip2', data: text, method: 12 },
      ]),
    fates: [
      ['locked', 'zip-entry-encrypted'],
      ['bzip2', 'zip-entry-method'],
    ],
  },
  {
    what: 'an entry that unpacks past the size it declares',
    zip: () => makeZip([{ name: 'bomb', data: Buffer.alloc(20e6), size: 100000 }]),
    fates: [['bomb', 'zip-entry-expands']],
  },
  {
    what: 'an entry that unpacks short of the size it declares',
    zip: () => makeZip([{ name: 'short', data: text, size: text.length + 1 }]),
    fates: [['short', 'zip-entry-broken']],
  },
  {
    what: 'an entry that declares more than 2 GiB',
    zip: () => makeZip([{ name: 'huge', data: text, size: LARGEST_ENTRY + 1 }], { zip64: true }),
    fates: [['huge', 'zip-entry-too-large']],
    zip64: true,
  },
  {
    what: 'a stored entry whose sizes differ',
    zip: () => makeZip([{ name: 'odd', data: text, method: 0, size: text.length - 1 }]),
    fates: [['odd', 'zip-entry-broken']],
  },
  {
    what: 'a wrong checksum',
    zip: () => makeZip([{ name: 'bad', data: text, crc: 1 }]),
    fates: [['bad', 'zip-entry-checksum']],
  },
  {
    what: 'entries that share their data',
    zip: () =>
      makeZip(
        ['a', 'b'].map((name) => ({ name, data: text })),
        { overlap: true },
      ),
    problem: 'zip-overlapping',
  },
  {
    what: 'an archive cut short',
    zip: () => makeZip([{ name: 'a', data: data(4000) }], { cut: 0.5 }),
    problem: 'zip-no-directory',
  },
  { what: 'no archive at all', zip: () => text, problem: 'zip-no-directory' },
];

describe("the page's ZIP reader", () => {
  for (const row of ROWS) {
    test(row.what, async () => {
      const bytes = row.zip();
      const read = await readAll(bytes);
      if (row.problem) {
        assert.equal(read.problem, row.problem);
        return;
      }
      assert.equal(read.problem, undefined);
      assert.equal(read.zip64, Boolean(row.zip64));
      assert.deepEqual(
        read.entries.map(({ name, fate }) => [name, fate]),
        row.fates.map(([name, fate]) => [name, fate]),
      );
      row.fates.forEach(([, , expected], i) => {
        if (expected) assert.ok(read.entries[i].data.equals(expected), read.entries[i].name);
      });
      if (bytes.length >= 4)
        assert.equal(startsAsZip(new Uint8Array(bytes.subarray(0, 4))), row.what !== 'no archive at all');
    });
  }

  test('every problem the reader names is in the words table', async () => {
    for (const row of ROWS) {
      const read = await readAll(row.zip());
      for (const key of [read.problem, ...(read.entries || []).map((entry) => entry.fate)]) {
        if (key && key !== 'unpacked') assert.ok(hasWords(key), key);
      }
    }
  });
});

// Mutants of a few archives: bytes changed, cut, repeated or inserted,
// by a generator of fixed seed, so a failure comes back the same.
function mutants(seeds, count) {
  let x = 0x2545f491;
  const next = (n) => {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    return (x >>> 0) % n;
  };
  const out = [];
  for (let i = 0; i < count; i += 1) {
    let bytes = Buffer.from(seeds[next(seeds.length)]);
    for (let edits = 1 + next(2); edits > 0; edits -= 1) {
      const at = next(bytes.length);
      const kind = next(5);
      if (kind === 0) bytes[at] = next(256);
      else if (kind === 1) bytes[at] ^= 1 << next(8);
      else if (kind === 2) bytes = bytes.subarray(0, at);
      else if (kind === 3) bytes = Buffer.concat([bytes.subarray(0, at), Buffer.from([next(256)]), bytes.subarray(at)]);
      // A field's bytes set to their largest value, as ZIP64 marks them.
      else bytes.fill(0xff, at, Math.min(bytes.length, at + 2 + 2 * next(2)));
      if (!bytes.length) break;
    }
    out.push(bytes);
  }
  return out;
}

// Python's zipfile on each archive: per entry, its name and the SHA-256
// of its bytes, or that it could not be read; or that the archive could
// not be opened.
const PYTHON = String.raw`
import hashlib, json, sys, zipfile
out = []
for path in sys.argv[1:]:
    try:
        with zipfile.ZipFile(path) as archive:
            entries = []
            for info in archive.infolist():
                try:
                    if info.flag_bits & 1 or info.is_dir():
                        entries.append(None)
                        continue
                    with archive.open(info) as member:
                        body = member.read(1 << 31)
                    entries.append(hashlib.sha256(body).hexdigest())
                except Exception:
                    entries.append(None)
            out.append(entries)
    except Exception:
        out.append(None)
print(json.dumps(out))
`;

describe("the page's ZIP reader against Python's zipfile", () => {
  let dir;
  before(() => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'd88web-zips-'));
  });
  after(() => fs.rmSync(dir, { recursive: true, force: true }));

  const python = spawnSync('python3', ['-c', 'import zipfile'], { stdio: 'ignore' }).status === 0;
  test(
    '2,000 mutants: the same bytes wherever both unpack, and never a crash',
    { skip: python ? false : 'python3 is not installed' },
    async () => {
      const seeds = [
        makeZip([
          { name: 'a.d88', data: data(3000), method: 0 },
          { name: 'b/', data: Buffer.alloc(0) },
          { name: 'c.d88', data: Buffer.concat([text, data(500)]) },
        ]),
        makeZip(
          [
            { name: 'z', data: data(2000) },
            { name: 'y', data: text, method: 0 },
          ],
          { zip64: true },
        ),
        makeZip([
          { name: 'e', data: Buffer.alloc(0) },
          { name: 'f', data: zlib.deflateRawSync(text), method: 0 },
        ]),
      ];
      const list = mutants(seeds, 2000);
      const paths = list.map((bytes, i) => {
        const file = path.join(dir, `m${i}.zip`);
        fs.writeFileSync(file, bytes);
        return file;
      });
      const run = spawnSync('python3', ['-c', PYTHON, ...paths], { maxBuffer: 1 << 26 });
      assert.equal(run.status, 0, run.stderr.toString());
      const theirs = JSON.parse(run.stdout.toString());
      let compared = 0;
      for (const [i, bytes] of list.entries()) {
        const ours = await readAll(bytes);
        if (ours.problem) continue;
        ours.entries.forEach((entry, k) => {
          if (entry.fate !== 'unpacked') return;
          assert.equal(entry.data.length, entry.entry.size, `mutant ${i} entry ${k}: size`);
          assert.equal(zlib.crc32(entry.data), entry.entry.crc, `mutant ${i} entry ${k}: checksum`);
          const hash = theirs[i]?.[k];
          if (!hash || theirs[i].length !== ours.entries.length) return;
          assert.equal(crypto.createHash('sha256').update(entry.data).digest('hex'), hash, `mutant ${i} entry ${k}`);
          compared += 1;
        });
      }
      // The mutants reach deep enough that many entries are compared.
      assert.ok(compared > 800, `${compared} entries compared`);
    },
  );
});
