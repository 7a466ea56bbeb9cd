// Where the page's worker and WebAssembly come from: the site's own files,
// or, in the single-file page (d88cut.html, which works opened from disk),
// the copies web/build put inside the page itself.
const embeddedWasm = document.getElementById('d88web-wasm');
const embeddedWorker = document.getElementById('d88web-worker');

export const singleFile = Boolean(embeddedWasm && embeddedWorker);

let workerUrl = null;

// The module's bytes, compiled; a failure rejects this call only.
export async function compileWasm() {
  if (singleFile) {
    const text = atob(embeddedWasm.textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i += 1) bytes[i] = text.charCodeAt(i);
    return WebAssembly.compile(bytes);
  }
  const response = await fetch(new URL('d88web.wasm', document.baseURI));
  if (!response.ok) throw Object.assign(new Error('d88web.wasm'), { status: response.status });
  return WebAssembly.compile(await response.arrayBuffer());
}

export function newWorker() {
  if (singleFile) {
    workerUrl ||= URL.createObjectURL(new Blob([embeddedWorker.textContent], { type: 'text/javascript' }));
    return new Worker(workerUrl);
  }
  return new Worker(new URL('worker.js', document.baseURI));
}
