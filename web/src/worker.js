// The page's worker: runs d88cut and d88info on the file the page was
// given, off the page's own thread, so that the page answers while a
// costly image is being read.
import createD88Module from './d88web.js';
import { reduceInfo } from './info.js';
import { IMAGE_PATH, TOOL_CUT, TOOL_INFO, runTool } from './runner.js';

let compiled = null;

// The module is compiled once; every run instantiates it anew.
function wasmModule() {
  if (!compiled) {
    compiled = fetch(new URL('d88web.wasm', import.meta.url))
      .then((response) => {
        if (!response.ok) throw new Error(`d88web.wasm: ${response.status} ${response.statusText}`);
        return response.arrayBuffer();
      })
      .then((bytes) => WebAssembly.compile(bytes));
  }
  return compiled;
}

// d88info's JSON document, its records grouped. d88info writes the
// document whatever its exit status: a file it cannot read whole still
// has its facts.
async function examine(wasm, image) {
  const json = await runTool(createD88Module, wasm, TOOL_INFO, ['d88info', '--json', IMAGE_PATH], image, {
    stdoutToFile: true,
  });
  const doc = JSON.parse(new TextDecoder().decode(json.stdout));
  return { status: json.status, info: reduceInfo(doc), stderr: json.stderr };
}

self.onmessage = async (event) => {
  const { job, bytes } = event.data;
  try {
    const wasm = await wasmModule();
    const image = new Uint8Array(bytes);
    const cut = await runTool(createD88Module, wasm, TOOL_CUT, ['d88cut', IMAGE_PATH], image);
    // The files and messages stand even when d88info's part fails.
    const info = await examine(wasm, image).catch((error) => ({
      status: -1,
      info: { facts: [], images: [] },
      stderr: new TextEncoder().encode(`d88info: ${(error && error.message) || error}`),
    }));
    const files = [...cut.files];
    self.postMessage(
      { job, ok: true, size: image.length, cut: { status: cut.status, chunks: cut.chunks, files }, info },
      files.map(([, data]) => data.buffer),
    );
  } catch (error) {
    self.postMessage({ job, ok: false, error: String((error && error.message) || error) });
  }
};
