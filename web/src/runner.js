// Runs d88cut and d88info, compiled to WebAssembly from the console tools'
// own sources, on one D88 file held in memory. Every run gets a fresh
// instance of the module, as every console run gets a fresh process: the
// tools' globals start anew and nothing of an earlier file stays behind.
// Used by the page's worker.

export const TOOL_CUT = 0;
export const TOOL_INFO = 1;

// Where the image stands in the instance's in-memory file system, and the
// directory the run starts in (d88cut writes its files there).
export const IMAGE_PATH = '/image/disk.d88';
const WORK_DIR = '/work';
const STDOUT_FILE = '/image/stdout';

const STDOUT = 1;
const STDERR = 2;

// The bytes a stream device receives arrive one by one, as signed values
// of the module's heap.
class ByteSink {
  constructor() {
    this.bytes = new Uint8Array(256);
    this.length = 0;
  }

  push(value) {
    if (this.length === this.bytes.length) {
      const grown = new Uint8Array(this.bytes.length * 2);
      grown.set(this.bytes);
      this.bytes = grown;
    }
    this.bytes[this.length++] = value & 0xff;
  }

  take() {
    return this.bytes.slice(0, this.length);
  }
}

// Copies argv into the instance's memory as main() receives it.
function writeArgv(module, args) {
  const pointers = args.map((arg) => writeString(module, arg));
  const argv = module._malloc(4 * (args.length + 1));
  pointers.forEach((at, i) => module.setValue(argv + 4 * i, at, 'i32'));
  module.setValue(argv + 4 * args.length, 0, 'i32');
  return argv;
}

function writeString(module, text) {
  const size = module.lengthBytesUTF8(text) + 1;
  const at = module._malloc(size);
  module.stringToUTF8(text, at, size);
  return at;
}

// The regular files the run left in its working directory, by name.
function readWorkDir(FS) {
  const files = new Map();
  for (const name of FS.readdir(WORK_DIR).sort()) {
    const path = `${WORK_DIR}/${name}`;
    if (name === '.' || name === '..' || !FS.isFile(FS.stat(path).mode)) continue;
    files.set(name, FS.readFile(path));
  }
  return files;
}

// Runs one tool with args (argv[0] first) on image (a Uint8Array) and
// yields its exit status, its two streams as bytes, both streams in the
// order they were written (chunks of {stream, bytes}), and the files it
// left in its working directory. With stdoutToFile the standard output is
// collected through a file instead of byte by byte.
export async function runTool(createModule, wasmModule, tool, args, image, { stdoutToFile = false } = {}) {
  const out = new ByteSink();
  const err = new ByteSink();
  const order = [];
  const note = (stream, sink) => (value) => {
    if (value === null || value === undefined) return;
    sink.push(value);
    const last = order[order.length - 1];
    if (last && last.stream === stream) {
      last.count += 1;
    } else {
      order.push({ stream, count: 1 });
    }
  };
  const module = await createModule({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasmModule, imports).then((instance) => receive(instance, wasmModule));
      return {};
    },
    stdin: () => null,
    stdout: note(STDOUT, out),
    stderr: note(STDERR, err),
  });
  const { FS } = module;
  FS.mkdir('/image');
  FS.mkdir(WORK_DIR);
  FS.writeFile(IMAGE_PATH, image);
  const status = module._D88WebRun(
    tool,
    writeString(module, WORK_DIR),
    writeString(module, stdoutToFile ? STDOUT_FILE : ''),
    args.length,
    writeArgv(module, args),
  );
  const stdout = stdoutToFile && FS.analyzePath(STDOUT_FILE).exists ? FS.readFile(STDOUT_FILE) : out.take();
  const stderr = err.take();
  const chunks = [];
  let at = { [STDOUT]: 0, [STDERR]: 0 };
  for (const { stream, count } of order) {
    const bytes = stream === STDOUT ? stdout : stderr;
    chunks.push({ stream: stream === STDOUT ? 'stdout' : 'stderr', bytes: bytes.slice(at[stream], at[stream] + count) });
    at = { ...at, [stream]: at[stream] + count };
  }
  return { status, stdout, stderr, chunks, files: readWorkDir(FS) };
}
