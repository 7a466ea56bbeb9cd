// The page's side of the worker: compiles the module once it is first
// needed (a failed load is forgotten, so the next try loads it again),
// makes the worker and hands it the module, sends it files and requests
// for records, reads for it the slices of a file it cannot read itself,
// and ends it to cancel. One worker serves every choice while it is idle.
// Whatever goes wrong is told by kind: the page's own parts not loading,
// a worker of another build than the page's, the worker failing, the
// file no longer readable, or a cancel; none but the fourth is a fault
// of the file.
import { BUILD } from './build.js';
import { compileWasm, newWorker } from './sources.js';

export class EngineError extends Error {
  constructor(kind, message) {
    super(message);
    this.kind = kind;
  }
}

function reasonOf(error) {
  return String(error?.message || error || 'unknown error');
}

export function createEngine() {
  let compiled = null;
  let current = null;

  function compile() {
    compiled ||= compileWasm().catch((error) => {
      compiled = null;
      throw new EngineError('load', `the page's WebAssembly module could not be loaded: ${reasonOf(error)}`);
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
        } catch (error) {
          fail(state, new EngineError('load', `the page's worker could not be started: ${reasonOf(error)}`));
          return;
        }
        state.worker.addEventListener('error', (event) => {
          event.preventDefault();
          const detail = event.message || 'its script did not load';
          fail(
            state,
            state.started
              ? new EngineError('worker', `the page's worker failed (${detail})`)
              : new EngineError('load', `the page's worker could not be loaded: ${detail}`),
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
    const file = state.files.get(fileKey);
    const read = file ? file.slice(start, end).arrayBuffer() : Promise.reject(new Error('no such file'));
    read.then(
      (bytes) => state.worker.postMessage({ type: 'slice', id, bytes }, [bytes]),
      (error) => state.worker.postMessage({ type: 'slice', id, error: reasonOf(error) }),
    );
  }

  function receive(state, message) {
    if (current !== state) return;
    if (message.type === 'started') {
      state.started = true;
      if (message.build !== BUILD) {
        fail(
          state,
          new EngineError('update', 'a newer version of this page has been installed, and this copy of it is older'),
        );
      }
      return;
    }
    if (message.type === 'ready') {
      state.words = message.words;
      state.resolveReady(message.words);
      return;
    }
    if (message.type === 'broken') {
      fail(state, new EngineError('load', `the page's WebAssembly module could not be started: ${message.error}`));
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
    return new EngineError(message.unreadable ? 'unreadable' : 'run', message.error);
  }

  function session() {
    if (!current) start();
    return current;
  }

  return {
    // The module's words; the first call loads the page's parts.
    ready() {
      return session().ready;
    },

    // Reads file: onStage(stage) as each stage starts, onCut(result) when
    // the cut has run; yields d88info's document as text.
    open(key, file, { onStage, onCut }) {
      const state = session();
      return state.ready.then(
        () =>
          new Promise((resolve, reject) => {
            state.files.set(key, file);
            state.pending.set(key, {
              reject,
              receive(message) {
                if (message.type === 'stage') onStage(message.stage);
                else if (message.type === 'cut') onCut(message);
                else if (message.type === 'info') {
                  state.pending.delete(key);
                  resolve(message.doc);
                } else if (message.type === 'failed') {
                  state.pending.delete(key);
                  reject(runError(message));
                }
              },
            });
            state.worker.postMessage({ type: 'open', key, file });
          }),
      );
    },

    // count records of a track of the file read under key, from first.
    records(key, file, image, track, first, count) {
      const state = session();
      const id = `records:${key}:${image}:${track}:${first}`;
      return state.ready.then(
        () =>
          new Promise((resolve, reject) => {
            state.files.set(key, file);
            state.pending.set(id, {
              reject,
              receive(message) {
                state.pending.delete(id);
                if (message.type === 'records') resolve(message.records);
                else reject(runError(message));
              },
            });
            state.worker.postMessage({ type: 'records', key: id, fileKey: key, file, image, track, first, count });
          }),
      );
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
      if (current) fail(current, new EngineError('cancel', 'cancelled'));
    },
  };
}
