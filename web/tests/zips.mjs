// ZIP archives for the tests, written field by field here (not by the
// page's reader nor by its ZIP library), so that each kind of archive
// people have, and each way one can be broken or made hostile, is one row:
// stored and deflated entries, names in UTF-8 and in Shift_JIS without
// the flag, folders, ZIP64, encryption, a method the page does not
// unpack, a wrong checksum, sizes that lie, entries that overlap, and an
// archive cut short.
import zlib from 'node:zlib';

const u16 = (value) => {
  const bytes = Buffer.alloc(2);
  bytes.writeUInt16LE(value);
  return bytes;
};
const u32 = (value) => {
  const bytes = Buffer.alloc(4);
  bytes.writeUInt32LE(value >>> 0);
  return bytes;
};
const u64 = (value) => {
  const bytes = Buffer.alloc(8);
  bytes.writeBigUInt64LE(BigInt(value));
  return bytes;
};

// One entry: name (text, or nameBytes written as they are), data, method
// (0 stored, 8 deflated, any other number written as given), and what to
// write falsely: crc, size (the size declared), encrypted (the flag).
function packed(entry) {
  const data = entry.data || Buffer.alloc(0);
  const method = entry.method ?? 8;
  const body = method === 8 ? zlib.deflateRawSync(data) : data;
  const nameBytes = entry.nameBytes || Buffer.from(entry.name, 'utf8');
  let flags = 0;
  if (entry.encrypted) flags |= 0x0001;
  if (!entry.nameBytes && /[^\x00-\x7f]/.test(entry.name)) flags |= 0x0800;
  return {
    nameBytes,
    flags,
    method,
    body,
    crc: entry.crc ?? zlib.crc32(data),
    size: entry.size ?? data.length,
  };
}

// The archive's bytes. zip64 writes every entry's sizes and offset in a
// ZIP64 field, and the ZIP64 end records; overlap makes every entry's
// header in the directory point at the first entry's data; cut keeps
// only that share of the bytes.
export function makeZip(entries, { zip64 = false, overlap = false, cut = 1 } = {}) {
  const parts = [];
  const central = [];
  let offset = 0;
  const first = { offset: 0 };
  entries.forEach((entry, i) => {
    const p = packed(entry);
    const wide = zip64 || p.size > 0xfffffffe;
    const extra = wide
      ? Buffer.concat([u16(0x0001), u16(24), u64(p.size), u64(p.body.length), u64(offset)])
      : Buffer.alloc(0);
    const local = Buffer.concat([
      u32(0x04034b50),
      u16(wide ? 45 : 20),
      u16(p.flags),
      u16(p.method),
      u16(0),
      u16(0x21),
      u32(p.crc),
      u32(wide ? 0xffffffff : p.body.length),
      u32(wide ? 0xffffffff : p.size),
      u16(p.nameBytes.length),
      u16(extra.length),
      p.nameBytes,
      extra,
    ]);
    const at = overlap && i > 0 ? first.offset : offset;
    if (i === 0) first.offset = offset;
    if (!(overlap && i > 0)) {
      parts.push(local, p.body);
      offset += local.length + p.body.length;
    }
    central.push(
      Buffer.concat([
        u32(0x02014b50),
        u16(0x031e),
        u16(wide ? 45 : 20),
        u16(p.flags),
        u16(p.method),
        u16(0),
        u16(0x21),
        u32(p.crc),
        u32(wide ? 0xffffffff : p.body.length),
        u32(wide ? 0xffffffff : p.size),
        u16(p.nameBytes.length),
        u16(extra.length),
        u16(0),
        u16(0),
        u16(0),
        u32(entry.name?.endsWith('/') ? 0x10 : 0),
        u32(wide ? 0xffffffff : at),
        p.nameBytes,
        wide ? Buffer.concat([u16(0x0001), u16(24), u64(p.size), u64(p.body.length), u64(at)]) : Buffer.alloc(0),
      ]),
    );
  });
  const directory = Buffer.concat(central);
  const directoryAt = offset;
  const ends = [];
  if (zip64) {
    const recordAt = directoryAt + directory.length;
    ends.push(
      Buffer.concat([
        u32(0x06064b50),
        u64(44),
        u16(45),
        u16(45),
        u32(0),
        u32(0),
        u64(entries.length),
        u64(entries.length),
        u64(directory.length),
        u64(directoryAt),
      ]),
      Buffer.concat([u32(0x07064b50), u32(0), u64(recordAt), u32(1)]),
    );
  }
  ends.push(
    Buffer.concat([
      u32(0x06054b50),
      u16(0),
      u16(0),
      u16(zip64 ? 0xffff : entries.length),
      u16(zip64 ? 0xffff : entries.length),
      u32(zip64 ? 0xffffffff : directory.length),
      u32(zip64 ? 0xffffffff : directoryAt),
      u16(0),
    ]),
  );
  const whole = Buffer.concat([...parts, directory, ...ends]);
  return cut < 1 ? whole.subarray(0, Math.floor(whole.length * cut)) : whole;
}

// ゲーム (Disk 2).d77 in Shift_JIS, as an archive made on a Japanese
// system writes a name, without the flag that says UTF-8.
export const SHIFT_JIS_NAME = {
  bytes: Buffer.concat([Buffer.from([0x83, 0x51, 0x81, 0x5b, 0x83, 0x80]), Buffer.from(' (Disk 2).d77')]),
  text: 'ゲーム (Disk 2).d77',
};
