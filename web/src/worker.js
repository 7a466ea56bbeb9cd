// The page's worker: runs d88cut on a file, then d88info's gathering, in
// the worker's one instance of the module, off the page's thread.
// The file is read where it lies: the module's image is a file whose
// reads take slices of the File (image_fs.js), a few blocks of it kept,
// so memory does not grow with the file's size. Where the worker cannot
// read a File itself (WebKit, the page opened from disk), the page reads
// each slice for it and the run sleeps until the bytes come. An entry of
// a ZIP archive is unpacked here first, one at a time, into a Blob where
// this worker reads Blobs and into memory where it cannot. The one
// instance reads every file, one after another, each cut and gathering
// its own, and nothing of a file stays in it once the next is placed; it
// keeps the last file's gathering, so that one of its tracks' records can
// be listed when the page asks, and a file asked about later is read
// again. Work is done one message at a time, in order.
import { deflateSync } from 'fflate';

import { BUILD } from './build.js';
import createD88Module from './d88web.js';
import { splitTracks } from './docparts.js';
import { ZipProblem, unpackEntry } from './zip.js';

const IMAGE_DIR = '/image';
const IMAGE_NAME = 'disk.d88';
const IMAGE_PATH = `${IMAGE_DIR}/${IMAGE_NAME}`;
const WORK_DIR = '/work';
// The slices kept of the file: the reader reads 64 KiB at a time, so two
// blocks hold any one read; 32 MiB kept spare the reads that come back,
// and read a file of that size from the disk once for both tools. With 8
// MiB kept d88info read a file of 64 images four times over: in WebKit
// its 60 files took 45% longer, and Chromium, which frees what a worker
// read only when its collector runs, held 1,688 MB (web/bench/RESULTS.md).
const BLOCK = 1 << 20;
const BLOCKS_KEPT = 32;

let wasmModule = null;
// The instance, made when the module comes, and made again after a
// failure that may have left it in the middle of a call.
let instance = null;
// The key of the file whose gathering the instance holds.
let gathered = null;
let queue = Promise.resolve();

// Whether this worker can read a Blob itself: WebKit's workers cannot in
// a page opened from disk, whatever the Blob.
const readsFiles = (() => {
  try {
    return new FileReaderSync().readAsArrayBuffer(new Blob([new Uint8Array(1)])).byteLength === 1;
  } catch {
    return false;
  }
})();

// The page's answers to the slices asked of it, by the number asked.
const asked = new Map();
let asks = 0;

function askPage(fileKey, start, end) {
  asks += 1;
  const id = asks;
  return new Promise((resolve, reject) => {
    asked.set(id, { resolve, reject });
    postMessage({ type: 'slice', id, fileKey, start, end });
  });
}

// A reason the file could not be read, told apart from a fault of the
// module or of the page.
// The browser's own text stays out of the page: what the page says comes
// from the kind of failure, the error's name (NotFoundError,
// NotReadableError, ...) or a shorter file.
function unreadable(error) {
  const failure = new Error(String(error?.message || error));
  failure.unreadable = error?.name || 'Error';
  return failure;
}

function shorter() {
  return Object.assign(new Error('shorter'), { unreadable: 'shorter' });
}

// A block's memory given back at once. WebKit's collector does not count
// the buffers a worker reads a File into: a worker that had read 60 files
// (382 MB) held most of what it read. A buffer transferred to one of no
// bytes gives its own back; where the browser cannot (no transfer), its
// collector takes it in time.
function letGo(bytes) {
  if (typeof bytes.buffer.transfer === 'function' && !bytes.buffer.detached) bytes.buffer.transfer(0);
}

// The File's bytes by blocks of BLOCK, the last BLOCKS_KEPT used kept;
// those let go of, given back at once (letGo). What it gives is read at
// once (copied), never kept.
function fileSource(fileKey, file) {
  const blocks = new Map();
  const keep = (index, bytes) => {
    blocks.set(index, bytes);
    while (blocks.size > BLOCKS_KEPT) {
      const [oldest, held] = blocks.entries().next().value;
      blocks.delete(oldest);
      letGo(held);
    }
  };
  const bounds = (index) => [index * BLOCK, Math.min(file.size, (index + 1) * BLOCK)];
  const block = (index) => {
    const held = blocks.get(index);
    if (held) {
      blocks.delete(index);
      blocks.set(index, held);
      return held;
    }
    if (!readsFiles) return null;
    let bytes;
    try {
      bytes = new Uint8Array(new FileReaderSync().readAsArrayBuffer(file.slice(...bounds(index))));
    } catch (error) {
      throw unreadable(error);
    }
    if (bytes.length !== bounds(index)[1] - bounds(index)[0]) throw shorter();
    keep(index, bytes);
    return bytes;
  };
  return {
    // Every block given back: the file is read no more.
    release() {
      for (const bytes of blocks.values()) letGo(bytes);
      blocks.clear();
    },
    // The bytes at position, or null where they must be fetched first.
    peek(position, length) {
      const first = Math.floor(position / BLOCK);
      const last = Math.floor((position + length - 1) / BLOCK);
      const parts = [];
      for (let index = first; index <= last; index += 1) {
        const bytes = block(index);
        if (!bytes) return null;
        parts.push(bytes);
      }
      if (parts.length === 1) {
        const from = position - first * BLOCK;
        return parts[0].subarray(from, from + length);
      }
      const joined = new Uint8Array(length);
      parts.forEach((bytes, i) => {
        const start = (first + i) * BLOCK;
        const from = Math.max(position, start);
        joined.set(
          bytes.subarray(from - start, Math.min(position + length, start + bytes.length) - start),
          from - position,
        );
      });
      return joined;
    },
    async fill(position, length) {
      const first = Math.floor(position / BLOCK);
      const last = Math.floor((position + length - 1) / BLOCK);
      for (let index = first; index <= last; index += 1) {
        if (blocks.has(index)) continue;
        const [start, end] = bounds(index);
        try {
          const bytes = new Uint8Array(await askPage(fileKey, start, end));
          if (bytes.length !== end - start) throw shorter();
          keep(index, bytes);
        } catch (error) {
          throw error.unreadable ? error : unreadable(error);
        }
      }
    },
  };
}

// A new instance of the compiled module, its two streams kept as the
// bytes written, in the order written; the names its calls take, written
// into it once; its folders made.
async function instantiate() {
  const chunks = [];
  const sink = (stream) => (value) => {
    if (value === null || value === undefined) return;
    const last = chunks[chunks.length - 1];
    if (last && last.stream === stream) {
      last.bytes.push(value & 0xff);
    } else {
      chunks.push({ stream, bytes: [value & 0xff] });
    }
  };
  const module = await createD88Module({
    locateFile: (name) => name,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasmModule, imports).then((instance) => receive(instance, wasmModule));
      return {};
    },
    stdin: () => null,
    stdout: sink('stdout'),
    stderr: sink('stderr'),
  });
  module.chunks = chunks;
  module.FS.mkdir(IMAGE_DIR);
  module.FS.mkdir(WORK_DIR);
  module.names = {
    work: writeString(module, WORK_DIR),
    image: writeString(module, IMAGE_PATH),
    argv: writeArgv(module, ['d88cut', IMAGE_PATH]),
  };
  return module;
}

async function theInstance() {
  instance ||= await instantiate();
  return instance;
}

// The text the module's last call gave, at the address it returned: its
// UTF-8 bytes in the instance's memory, good until the next call.
function bytesAt(module, address) {
  return module.HEAPU8.subarray(address, address + module._D88WebTextLength());
}

function textAt(module, address) {
  return new TextDecoder().decode(bytesAt(module, address));
}

function writeString(module, text) {
  const size = module.lengthBytesUTF8(text) + 1;
  const at = module._malloc(size);
  module.stringToUTF8(text, at, size);
  return at;
}

function writeArgv(module, args) {
  const argv = module._malloc(4 * (args.length + 1));
  args.forEach((arg, i) => module.setValue(argv + 4 * i, writeString(module, arg), 'i32'));
  module.setValue(argv + 4 * args.length, 0, 'i32');
  return argv;
}

// The image in the instance's file system in place of the one before, read
// where it lies; its source stays with the instance, which asks it after
// each call whether a read failed (unreadBy). A file the tools still hold
// open reads on from the image it was opened on, until they close it.
function placeImage(module, image) {
  if (module.source) {
    module.FS.unmount(IMAGE_DIR);
    module.source.release();
  }
  module.source = image.source;
  module.FS.mount(module.D88ImageFS, { name: IMAGE_NAME, size: image.size, source: image.source }, IMAGE_DIR);
}

// Bytes start to end of a source, as the archive's reader asks for them:
// a copy, which the reader may keep.
function reader(source) {
  return async (start, end) => {
    if (end <= start) return new Uint8Array(0);
    let bytes = source.peek(start, end - start);
    if (!bytes) {
      await source.fill(start, end - start);
      bytes = source.peek(start, end - start);
    }
    return bytes.slice();
  };
}

// Bytes kept in blocks of BLOCK in memory, for the worker that cannot
// read a Blob: every read is at hand.
function memorySource(blocks) {
  return {
    release() {
      for (const bytes of blocks) letGo(bytes);
      blocks.length = 0;
    },
    peek(position, length) {
      const out = new Uint8Array(length);
      for (let at = 0; at < length;) {
        const index = Math.floor((position + at) / BLOCK);
        const from = position + at - index * BLOCK;
        const part = blocks[index].subarray(from, from + length - at);
        out.set(part, at);
        at += part.length;
      }
      return out;
    },
    fill: () => Promise.resolve(),
  };
}

// Blocks of this many bytes become a Blob of their own as they are
// unpacked, so that the worker's memory holds no more than these.
const BLOCKS_PER_BLOB = 64;

// An entry of an archive, unpacked: a Blob where this worker reads
// Blobs (the browser keeps its bytes), else blocks in memory.
async function unpacked(fileKey, archive, entry) {
  const parts = [];
  let blocks = [];
  let block = new Uint8Array(BLOCK);
  let filled = 0;
  const take = (chunk) => {
    for (let at = 0; at < chunk.length;) {
      const part = chunk.subarray(at, at + BLOCK - filled);
      block.set(part, filled);
      filled += part.length;
      at += part.length;
      if (filled === BLOCK) {
        blocks.push(block);
        block = new Uint8Array(BLOCK);
        filled = 0;
        if (readsFiles && blocks.length === BLOCKS_PER_BLOB) {
          parts.push(new Blob(blocks));
          blocks.forEach(letGo);
          blocks = [];
        }
      }
    }
  };
  const packed = fileSource(fileKey, archive);
  try {
    await unpackEntry(reader(packed), entry, take);
  } finally {
    packed.release();
  }
  if (filled) blocks.push(block.subarray(0, filled));
  if (!readsFiles) return { size: entry.size, source: memorySource(blocks) };
  const blob = new Blob([...parts, ...blocks]);
  blocks.forEach(letGo);
  return { size: blob.size, source: fileSource(fileKey, blob) };
}

// The image a request names: a chosen file, or an entry of an archive.
function imageOf(key, { file, archive, entry }) {
  if (file) return { size: file.size, source: fileSource(key, file) };
  postMessage({ type: 'stage', key, stage: 'unpack' });
  return unpacked(key, archive, entry);
}

// A read the browser could not make failed in the module as EIO, which the
// tools said; the page says the file could not be read, as of a file that
// is gone since it was chosen.
function unreadBy(module) {
  if (module.source.failure) throw unreadable(module.source.failure);
}

// The regular files d88cut left in its working directory, by name.
function writtenFiles(FS) {
  const files = [];
  for (const name of FS.readdir(WORK_DIR).sort()) {
    const path = `${WORK_DIR}/${name}`;
    if (name !== '.' && name !== '..' && FS.isFile(FS.stat(path).mode)) files.push([name, FS.readFile(path)]);
  }
  return files;
}

// The module's calls that read the file may sleep while its bytes are
// fetched: each yields a promise of what the call returns.
function call(module, name, args) {
  return module.ccall(
    name,
    'number',
    args.map(() => 'number'),
    args,
    { async: true },
  );
}

// Each cut writes into a working directory of its own, a file system
// mounted for it and let go of after it, whole: a file that replaced
// another leaves the one replaced in the file system's table of names
// until its mount goes.
async function cut(module) {
  const { FS } = module;
  module.chunks.length = 0;
  FS.mount(FS.filesystems.MEMFS, {}, WORK_DIR);
  try {
    const status = await call(module, 'D88WebCut', [module.names.work, 2, module.names.argv]);
    const chunks = module.chunks.map(({ stream, bytes }) => ({ stream, bytes: Uint8Array.from(bytes) }));
    return { status, chunks, files: writtenFiles(FS) };
  } finally {
    FS.unmount(WORK_DIR);
  }
}

async function inspect(module) {
  return bytesAt(module, await call(module, 'D88WebInspect', [module.names.image]));
}

// d88info's document as the page keeps it: its images' tracks apart
// from the rest (docparts.js), each part deflated, some 14 times smaller
// (2,482,859 bytes to 181,754 for a file of 64 images), so that the page
// holds little of each file it read however many there are.
function packed(doc) {
  const { head, tracks, spans } = splitTracks(doc);
  return { head: deflateSync(head, { level: 1 }), tracks: deflateSync(tracks, { level: 1 }), spans };
}

// Reads one file: the cut's result goes to the page as soon as it is
// there, then d88info's document.
async function open({ key, source }) {
  const image = await imageOf(key, source);
  postMessage({ type: 'stage', key, stage: 'cut' });
  const module = await theInstance();
  gathered = null;
  placeImage(module, image);
  const result = await cut(module);
  unreadBy(module);
  postMessage(
    { type: 'cut', key, ...result },
    result.files.map(([, bytes]) => bytes.buffer),
  );
  postMessage({ type: 'stage', key, stage: 'inspect' });
  const doc = packed(await inspect(module));
  unreadBy(module);
  // The file is read no more but for a track's records, whose blocks are
  // read again when asked.
  module.source.release();
  gathered = key;
  postMessage({ type: 'info', key, doc }, [doc.head.buffer, doc.tracks.buffer]);
}

async function records({ key, fileKey, source, image, track, first, count }) {
  const module = await theInstance();
  if (gathered !== fileKey) {
    gathered = null;
    placeImage(module, await imageOf(fileKey, source));
    await inspect(module);
    unreadBy(module);
    gathered = fileKey;
  }
  // The file's blocks were let go of once it was read: the records' bytes
  // may be fetched again, the call sleeping meanwhile.
  const text = textAt(module, await call(module, 'D88WebTrackRecords', [image, track, first, count]));
  unreadBy(module);
  postMessage({ type: 'records', key, image, track, first, records: JSON.parse(text) });
}

async function words() {
  const module = await theInstance();
  postMessage({ type: 'ready', words: JSON.parse(textAt(module, module._D88WebWords())) });
}

const TASKS = { open, records };

self.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'slice') {
    const waiting = asked.get(message.id);
    asked.delete(message.id);
    if (message.errorName) waiting?.reject(Object.assign(new Error(message.errorName), { name: message.errorName }));
    else waiting?.resolve(message.bytes);
    return;
  }
  if (message.type === 'module') {
    wasmModule = message.module;
    queue = queue.then(words).catch(() => postMessage({ type: 'broken' }));
    return;
  }
  const task = TASKS[message.type];
  if (!task) return;
  queue = queue
    .then(() => task(message))
    .catch((error) => {
      gathered = null;
      // A file that could not be read, or an archive's entry that could
      // not be unpacked, leaves the instance whole; anything else may
      // have stopped it in the middle of a call.
      if (!error?.unreadable && !(error instanceof ZipProblem)) instance = null;
      postMessage({
        type: 'failed',
        key: message.key,
        request: message.type,
        unreadable: error?.unreadable || null,
        archive: error instanceof ZipProblem ? { key: error.key, values: error.values } : null,
      });
    });
};

postMessage({ type: 'started', build: BUILD, readsFiles });
