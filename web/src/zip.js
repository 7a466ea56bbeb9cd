// ZIP archives as the page opens them: the central directory read from
// the archive's end (ZIP64 too), each entry with what it is, and an
// entry's bytes unpacked (stored or deflated) one piece at a time, never
// past the size it declares nor past 2 GiB, its checksum checked. Pure:
// bytes come through read(start, end), a promise of a Uint8Array, so
// that the page's thread, a worker and the tests read alike. What is
// wrong with an archive or an entry is a key of the words table's.
import { Inflate } from 'fflate';

// The most an entry may hold: what the page's reader takes as one file.
export const LARGEST_ENTRY = 2 ** 31;
const LOCAL = 0x04034b50;
const CENTRAL = 0x02014b50;
const END = 0x06054b50;
const END64 = 0x06064b50;
const LOCATOR64 = 0x07064b50;
const END_SIZE = 22;
const LONGEST_COMMENT = 0xffff;
const ZIP64_FIELD = 0x0001;
const UNICODE_PATH_FIELD = 0x7075;
const ENCRYPTED_FLAG = 0x0001;
const UTF8_FLAG = 0x0800;
export const STORED = 0;
export const DEFLATED = 8;
// Compressed bytes given to the inflater at a time: at most about 1,000
// times as many come out of one piece, so a bound is never passed by much.
const INFLATE_PIECE = 1 << 14;
const READ_PIECE = 1 << 20;

export class ZipProblem extends Error {
  constructor(key, values = {}) {
    super(key);
    this.key = key;
    this.values = values;
  }
}

// Whether the bytes start as a ZIP archive does: a local header, or the
// end of an empty archive.
export function startsAsZip(bytes) {
  if (bytes.length < 4) return false;
  const signature = new DataView(bytes.buffer, bytes.byteOffset, 4).getUint32(0, true);
  return signature === LOCAL || signature === END;
}

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n += 1) {
    let c = n;
    for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(bytes, crc = 0) {
  let c = ~crc >>> 0;
  for (let i = 0; i < bytes.length; i += 1) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return ~c >>> 0;
}

function view(bytes) {
  return new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
}

// A little-endian 64-bit field as a number; past 2^53 the archive names
// offsets no file has.
function uint64(data, at) {
  const value = data.getUint32(at, true) + data.getUint32(at + 4, true) * 2 ** 32;
  if (!Number.isSafeInteger(value)) throw new ZipProblem('zip-broken-directory');
  return value;
}

// The extra fields of a header, by their id.
function extraFields(bytes) {
  const fields = new Map();
  const data = view(bytes);
  for (let at = 0; at + 4 <= bytes.length;) {
    const id = data.getUint16(at, true);
    const size = data.getUint16(at + 2, true);
    if (at + 4 + size > bytes.length) break;
    if (!fields.has(id)) fields.set(id, bytes.subarray(at + 4, at + 4 + size));
    at += 4 + size;
  }
  return fields;
}

const utf8 = new TextDecoder('utf-8', { fatal: true });
const shiftJis = new TextDecoder('shift_jis');

// An entry's name: UTF-8 where the archive says so or gives a UTF-8 name
// of its own for it; else UTF-8 where the bytes are that, and else
// Shift_JIS, which archives of D88 files made without the flag use.
function entryName(nameBytes, flags, fields) {
  if (flags & UTF8_FLAG) return new TextDecoder('utf-8').decode(nameBytes);
  const unicode = fields.get(UNICODE_PATH_FIELD);
  if (unicode && unicode.length > 5 && unicode[0] === 1 && view(unicode).getUint32(1, true) === crc32(nameBytes)) {
    return new TextDecoder('utf-8').decode(unicode.subarray(5));
  }
  try {
    return utf8.decode(nameBytes);
  } catch {
    return shiftJis.decode(nameBytes);
  }
}

// Where the end record lies: the last signature from which the comment
// it declares reaches the archive's end exactly, else (bytes added after
// the archive) the last signature whose record fits.
function findEnd(tail, tailStart, size) {
  const data = view(tail);
  let fits = -1;
  for (let at = tail.length - END_SIZE; at >= 0; at -= 1) {
    if (data.getUint32(at, true) !== END) continue;
    if (tailStart + at + END_SIZE + data.getUint16(at + 20, true) === size) return at;
    if (fits < 0) fits = at;
  }
  return fits;
}

async function readExactly(read, start, end) {
  const bytes = await read(start, end);
  if (bytes.length !== end - start) throw new ZipProblem('zip-short');
  return bytes;
}

// The archive's directory: { entries, zip64 }, each entry { index, name,
// method, flags, encrypted, folder, compressedSize, size, crc,
// localOffset }; throws a ZipProblem where the archive is broken.
export async function readDirectory(read, size) {
  const tailStart = Math.max(0, size - END_SIZE - LONGEST_COMMENT);
  const tail = await readExactly(read, tailStart, size);
  const endAt = findEnd(tail, tailStart, size);
  if (endAt < 0) throw new ZipProblem('zip-no-directory');
  const end = view(tail.subarray(endAt));
  let count = end.getUint16(10, true);
  let directorySize = end.getUint32(12, true);
  let directoryOffset = end.getUint32(16, true);
  let zip64 = false;
  if (count === 0xffff || directorySize === 0xffffffff || directoryOffset === 0xffffffff) {
    const locatorAt = tailStart + endAt - 20;
    if (locatorAt < 0) throw new ZipProblem('zip-broken-directory');
    const locator = view(await readExactly(read, locatorAt, locatorAt + 20));
    if (locator.getUint32(0, true) !== LOCATOR64) throw new ZipProblem('zip-broken-directory');
    const recordAt = uint64(locator, 8);
    if (recordAt + 56 > size) throw new ZipProblem('zip-broken-directory');
    const record = view(await readExactly(read, recordAt, recordAt + 56));
    if (record.getUint32(0, true) !== END64) throw new ZipProblem('zip-broken-directory');
    count = uint64(record, 32);
    directorySize = uint64(record, 40);
    directoryOffset = uint64(record, 48);
    zip64 = true;
  }
  if (directoryOffset + directorySize > size || count > directorySize / 46)
    throw new ZipProblem('zip-broken-directory');
  const directory = await readExactly(read, directoryOffset, directoryOffset + directorySize);
  const data = view(directory);
  const entries = [];
  let at = 0;
  for (let index = 0; index < count; index += 1) {
    if (at + 46 > directory.length || data.getUint32(at, true) !== CENTRAL)
      throw new ZipProblem('zip-broken-directory');
    const flags = data.getUint16(at + 8, true);
    const method = data.getUint16(at + 10, true);
    const crc = data.getUint32(at + 16, true);
    let compressedSize = data.getUint32(at + 20, true);
    let entrySize = data.getUint32(at + 24, true);
    const nameLength = data.getUint16(at + 28, true);
    const extraLength = data.getUint16(at + 30, true);
    const commentLength = data.getUint16(at + 32, true);
    let localOffset = data.getUint32(at + 42, true);
    const next = at + 46 + nameLength + extraLength + commentLength;
    if (next > directory.length) throw new ZipProblem('zip-broken-directory');
    const nameBytes = directory.subarray(at + 46, at + 46 + nameLength);
    const fields = extraFields(directory.subarray(at + 46 + nameLength, at + 46 + nameLength + extraLength));
    // ZIP64's sizes and offset, in this order, for those the header
    // leaves at their largest value.
    const wide = fields.get(ZIP64_FIELD);
    let entryZip64 = false;
    if (wide) {
      const values = view(wide);
      let k = 0;
      const take = () => {
        if (k + 8 > wide.length) throw new ZipProblem('zip-broken-directory');
        const value = uint64(values, k);
        k += 8;
        entryZip64 = true;
        return value;
      };
      if (entrySize === 0xffffffff) entrySize = take();
      if (compressedSize === 0xffffffff) compressedSize = take();
      if (localOffset === 0xffffffff) localOffset = take();
    }
    const name = entryName(nameBytes, flags, fields);
    entries.push({
      index,
      name,
      method,
      flags,
      encrypted: Boolean(flags & ENCRYPTED_FLAG),
      folder: name.endsWith('/') && entrySize === 0,
      compressedSize,
      size: entrySize,
      crc,
      localOffset,
      zip64: entryZip64,
    });
    at = next;
  }
  checkNoOverlap(entries, directoryOffset);
  return { entries, zip64 };
}

// Entries whose data overlap, or reach into the directory, are an archive
// made to unpack to far more than it holds: refused whole.
function checkNoOverlap(entries, directoryOffset) {
  const spans = entries
    .filter((entry) => !entry.folder)
    .map((entry) => [entry.localOffset, entry.localOffset + 30 + entry.compressedSize])
    .sort((a, b) => a[0] - b[0]);
  for (let i = 0; i < spans.length; i += 1) {
    const limit = i + 1 < spans.length ? spans[i + 1][0] : directoryOffset;
    if (spans[i][1] > limit) throw new ZipProblem('zip-overlapping');
  }
}

// Why an entry is not read, before any of its bytes are: null where it is
// read (and its content decides whether it is a D88 file).
export function entrySkip(entry) {
  if (entry.folder) return { key: 'zip-entry-folder' };
  if (entry.encrypted) return { key: 'zip-entry-encrypted' };
  if (entry.method !== STORED && entry.method !== DEFLATED)
    return { key: 'zip-entry-method', values: { method: entry.method } };
  if (entry.size > LARGEST_ENTRY) return { key: 'zip-entry-too-large', values: { size: entry.size } };
  if (entry.method === STORED && entry.compressedSize !== entry.size) return { key: 'zip-entry-broken' };
  return null;
}

// The entry's bytes, handed to take(chunk) a piece at a time in order;
// throws a ZipProblem where its data is broken or would unpack past the
// size it declares.
export async function unpackEntry(read, entry, take) {
  const header = await readExactly(read, entry.localOffset, entry.localOffset + 30);
  const data = view(header);
  if (data.getUint32(0, true) !== LOCAL) throw new ZipProblem('zip-entry-broken');
  const start = entry.localOffset + 30 + data.getUint16(26, true) + data.getUint16(28, true);
  const end = start + entry.compressedSize;
  let out = 0;
  let crc = 0;
  const give = (chunk) => {
    out += chunk.length;
    if (out > entry.size || out > LARGEST_ENTRY) throw new ZipProblem('zip-entry-expands', { size: entry.size });
    crc = crc32(chunk, crc);
    take(chunk);
  };
  const inflater = entry.method === DEFLATED ? new Inflate((chunk) => give(chunk)) : null;
  for (let at = start; at < end; at += READ_PIECE) {
    const bytes = await readExactly(read, at, Math.min(end, at + READ_PIECE));
    if (!inflater) {
      give(bytes);
      continue;
    }
    for (let k = 0; k < bytes.length; k += INFLATE_PIECE) {
      const piece = bytes.subarray(k, k + INFLATE_PIECE);
      const last = at + k + piece.length === end;
      try {
        inflater.push(piece, last);
      } catch (error) {
        if (error instanceof ZipProblem) throw error;
        throw new ZipProblem('zip-entry-broken');
      }
    }
  }
  if (inflater && entry.compressedSize === 0) throw new ZipProblem('zip-entry-broken');
  if (out !== entry.size) throw new ZipProblem('zip-entry-broken');
  if (crc !== entry.crc) throw new ZipProblem('zip-entry-checksum');
}
