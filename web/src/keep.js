// The files of a choice kept across the page's own reload, in the
// browser's IndexedDB: when the worker turns out to be of a newer build
// than the page, the page keeps what was chosen, reloads itself as the
// new version and reads it then, so that an update never loses a choice.
// Every failure (no IndexedDB, no room) is a plain false or nothing kept.
const DATABASE = 'd88cut-page';
const STORE = 'kept';
const KEY = 'choice';

function open() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DATABASE, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(STORE);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function done(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error);
  });
}

async function put(value) {
  const db = await open();
  try {
    const transaction = db.transaction(STORE, 'readwrite');
    transaction.objectStore(STORE).put(value, KEY);
    await done(transaction);
  } finally {
    db.close();
  }
}

// Where the browser cannot keep a File (WebKit keeps no Blob in IndexedDB
// in a session that leaves nothing behind), the files' bytes are kept
// instead, up to this many bytes in all.
const LARGEST_COPY = 256 * 2 ** 20;

// Keeps files (File objects); true when they are kept.
export async function keepFiles(files) {
  try {
    await put(files);
    return true;
  } catch {
    // The bytes, below.
  }
  if (files.reduce((sum, file) => sum + file.size, 0) > LARGEST_COPY) return false;
  try {
    const copies = [];
    for (const file of files) {
      copies.push({
        name: file.name,
        type: file.type,
        lastModified: file.lastModified,
        bytes: await file.arrayBuffer(),
      });
    }
    await put(copies);
    return true;
  } catch {
    return false;
  }
}

// The files kept, if any, no longer kept once taken.
export async function takeKeptFiles() {
  try {
    const db = await open();
    const transaction = db.transaction(STORE, 'readwrite');
    const store = transaction.objectStore(STORE);
    const request = store.get(KEY);
    store.delete(KEY);
    await done(transaction);
    db.close();
    const kept = Array.isArray(request.result) ? request.result : [];
    return kept.map((one) =>
      one instanceof Blob ? one : new File([one.bytes], one.name, { type: one.type, lastModified: one.lastModified }),
    );
  } catch {
    return [];
  }
}
