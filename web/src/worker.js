// The page's worker: runs d88cut on a file, then d88info's gathering, in
// an instance of the module made for that file, off the page's thread.
// The instance of the last file stays, so that one of its tracks' records
// can be listed when the page asks; a file asked about later is read again
// into a new instance. Work is done one message at a time, in order.
import createD88Module from './d88web.js';

const IMAGE_DIR = '/image';
const IMAGE_PATH = '/image/disk.d88';
const WORK_DIR = '/work';

let wasmModule = null;
// { key, module } of the file whose gathering the instance holds.
let current = null;
let queue = Promise.resolve();

// A new instance of the compiled module, its two streams kept as the
// bytes written, in the order written.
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
  return module;
}

// The text the module's last call gave, at the address it returned.
function textAt(module, address) {
  const bytes = module.HEAPU8.subarray(address, address + module._D88WebTextLength());
  return new TextDecoder().decode(bytes);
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

// The file's bytes in the instance's file system, owned by it rather
// than copied into its memory.
async function placeFile(module, file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  module.FS.mkdir(IMAGE_DIR);
  module.FS.mkdir(WORK_DIR);
  module.FS.writeFile(IMAGE_PATH, bytes, { canOwn: true });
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

function cut(module) {
  const status = module._D88WebCut(writeString(module, WORK_DIR), 2, writeArgv(module, ['d88cut', IMAGE_PATH]));
  const chunks = module.chunks.map(({ stream, bytes }) => ({ stream, bytes: Uint8Array.from(bytes) }));
  return { status, chunks, files: writtenFiles(module.FS) };
}

function inspect(module) {
  return textAt(module, module._D88WebInspect(writeString(module, IMAGE_PATH)));
}

// Reads one file: the cut's result goes to the page as soon as it is
// there, then d88info's document.
async function open({ key, file }) {
  current = null;
  postMessage({ type: 'stage', key, stage: 'cut' });
  const module = await instantiate();
  await placeFile(module, file);
  const result = cut(module);
  postMessage({ type: 'cut', key, ...result }, result.files.map(([, bytes]) => bytes.buffer));
  postMessage({ type: 'stage', key, stage: 'inspect' });
  const doc = inspect(module);
  current = { key, module };
  postMessage({ type: 'info', key, doc });
}

async function records({ key, fileKey, file, image, track, first, count }) {
  if (!current || current.key !== fileKey) {
    current = null;
    const module = await instantiate();
    await placeFile(module, file);
    inspect(module);
    current = { key: fileKey, module };
  }
  const text = textAt(current.module, current.module._D88WebTrackRecords(image, track, first, count));
  postMessage({ type: 'records', key, image, track, first, records: JSON.parse(text) });
}

async function words() {
  const module = await instantiate();
  postMessage({ type: 'ready', words: JSON.parse(textAt(module, module._D88WebWords())) });
}

const TASKS = { open, records };

self.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'module') {
    wasmModule = message.module;
    queue = queue.then(words).catch((error) => postMessage({ type: 'broken', error: String(error?.message || error) }));
    return;
  }
  const task = TASKS[message.type];
  if (!task) return;
  queue = queue.then(() => task(message)).catch((error) => {
    current = null;
    postMessage({ type: 'failed', key: message.key, request: message.type, error: String(error?.message || error) });
  });
};

postMessage({ type: 'started' });
