// The page's side of the worker: compiles the module once it is first
// needed (a failed load is forgotten, so the next try loads it again),
// makes the worker and hands it the module, sends it what to read (a
// chosen file, or an entry of a ZIP archive) and requests for records,
// reads for it the slices of a file it cannot read itself, and ends it to
// cancel. One worker serves every choice while it is idle. Whatever goes
// wrong is told by kind, with a key of the words table's for why, never
// the browser's own text: the page's own parts not loading, a worker of
// another build than the page's, the worker failing, the file no longer
// readable, an archive's entry that cannot be unpacked, or a cancel.
import { BUILD } from './build.js';
import { compileWasm, newWorker } from './sources.js';

export class EngineError extends Error {
  constructor(kind, reason = null, values = {}) {
    super(reason ? `${kind}: ${reason}` : kind);
    this.kind = kind;
    this.reason = reason;
    this.values = values;
  }
}

// The File whose bytes a source reads: the file itself, or its archive.
function fileOf(source) {
  return source.file || source.archive;
}

export function createEngine() {
  let compiled = null;
  let current = null;

  function compile() {
    compiled ||= compileWasm().catch((error) => {
      compiled = null;
      throw new EngineError('load', error?.status ? 'load-wasm-status' : 'load-wasm', { status: error?.status });
    });
    return compiled;
  }

  function fail(state, error) {
    if (current !== state) return;
    current = null;
    state.worker?.terminate();
    for (const { reject } of state.pending.values()) reject(error);
    state.pending.clear();
    state.rejectReady(error);
  }

  function start() {
    const state = { pending: new Map(), files: new Map(), started: false };
    state.ready = new Promise((resolve, reject) => {
      state.resolveReady = resolve;
      state.rejectReady = reject;
    });
    state.ready.catch(() => {});
    current = state;
    compile().then(
      (module) => {
        if (current !== state) return;
        try {
          state.worker = newWorker();
        } catch {
          fail(state, new EngineError('load', 'load-worker'));
          return;
        }
        state.worker.addEventListener('error', (event) => {
          event.preventDefault();
          fail(
            state,
            state.started ? new EngineError('worker', 'worker-failed') : new EngineError('load', 'load-worker'),
          );
        });
        state.worker.addEventListener('message', (event) => receive(state, event.data));
        state.worker.postMessage({ type: 'module', module });
      },
      (error) => fail(state, error),
    );
    return state;
  }

  // A slice of a file the worker cannot read itself, read here for it.
  function sendSlice(state, { id, fileKey, start, end }) {
    const source = state.files.get(fileKey);
    const read = source ? fileOf(source).slice(start, end).arrayBuffer() : Promise.reject(new Error('gone'));
    read.then(
      (bytes) => state.worker.postMessage({ type: 'slice', id, bytes }, [bytes]),
      (error) => state.worker.postMessage({ type: 'slice', id, errorName: error?.name || 'Error' }),
    );
  }

  function receive(state, message) {
    if (current !== state) return;
    if (message.type === 'started') {
      state.started = true;
      if (message.build !== BUILD) fail(state, new EngineError('update', null, { build: message.build }));
      return;
    }
    if (message.type === 'ready') {
      state.words = message.words;
      state.resolveReady(message.words);
      return;
    }
    if (message.type === 'broken') {
      fail(state, new EngineError('load', 'load-module'));
      return;
    }
    if (message.type === 'slice') {
      sendSlice(state, message);
      return;
    }
    const request = state.pending.get(message.key);
    if (!request) return;
    request.receive(message);
  }

  function runError(message) {
    if (message.archive) return new EngineError('archive', message.archive.key, message.archive.values);
    if (message.unreadable) return new EngineError('unreadable', message.unreadable);
    return new EngineError('run', 'run-failed');
  }

  function session() {
    if (!current) start();
    return current;
  }

  // Sends message about source (the file read under fileKey) once the
  // worker is ready; handle(answer, settle) takes each answer under id
  // until it settles the promise, which ends the wait.
  function ask(id, fileKey, source, message, handle) {
    const state = session();
    return state.ready.then(
      () =>
        new Promise((resolve, reject) => {
          const settle = {
            resolve(value) {
              state.pending.delete(id);
              resolve(value);
            },
            reject(error) {
              state.pending.delete(id);
              reject(error);
            },
          };
          state.files.set(fileKey, source);
          state.pending.set(id, { reject, receive: (answer) => handle(answer, settle) });
          state.worker.postMessage(message);
        }),
    );
  }

  return {
    // The module's words; the first call loads the page's parts.
    ready() {
      return session().ready;
    },

    // Reads source ({ file } or { archive, entry }): onStage(stage) as
    // each stage starts, onCut(result) when the cut has run; yields
    // d88info's document in its parts, deflated (docparts.js).
    open(key, source, { onStage, onCut }) {
      return ask(key, key, source, { type: 'open', key, source }, (message, settle) => {
        if (message.type === 'stage') onStage(message.stage);
        else if (message.type === 'cut') onCut(message);
        else if (message.type === 'info') settle.resolve(message.doc);
        else if (message.type === 'failed') settle.reject(runError(message));
      });
    },

    // count records of a track of the source read under key, from first.
    records(key, source, image, track, first, count) {
      const id = `records:${key}:${image}:${track}:${first}`;
      const message = { type: 'records', key: id, fileKey: key, source, image, track, first, count };
      return ask(id, key, source, message, (answer, settle) => {
        if (answer.type === 'records') settle.resolve(answer.records);
        else settle.reject(runError(answer));
      });
    },

    busy() {
      return Boolean(current && current.pending.size);
    },

    // The files of earlier choices, no longer asked about.
    forget() {
      current?.files.clear();
    },

    // Ends the worker and all it was doing; the next call makes a new one.
    cancel() {
      if (current) fail(current, new EngineError('cancel'));
    },
  };
}
