// The page's state, in one object: the phase of the page, what its status
// line says, the choice being read and each of its files with what is
// known of it. The page's wiring (app.js, and the modules it hands it
// to) changes it and then draws from it; nothing of it is read back from the page's elements, and nothing in
// it is worded in a language: it holds the words table's keys and values,
// said when drawn. Pure: no page.
import { nameOf } from './words.js';

export function pageState() {
  return {
    // idle, working, done, cancelled or error: the page as a whole.
    phase: 'idle',
    // The status line: a key of the words table's and its values.
    status: null,
    // Which of Retry and Reload the page offers.
    offer: null,
    // Whether the page is reloading of its own accord (Reload, or after
    // an update): it then does not ask first.
    leaving: false,
    // The choice being read, or last read.
    choice: null,
    // The number of the last choice, and of the last file given to the
    // worker (a file read again is read under a new key).
    choices: 0,
    keys: 0,
  };
}

// A choice: what was chosen (files, folders and archives, in order), and
// the files to read, which grow as archives are opened.
export function newChoice(number, items) {
  return { number, items, files: [], archives: [], stopped: null, ended: 0 };
}

// A file to read: a chosen one, or a D88 file's candidate in an archive.
// stage: waiting, unpack, cut, inspect, then done, failed, refused
// (a folder), cancelled, skipped (an archive's entry that turned out no
// D88 file), or archive (a file chosen that is a ZIP archive, read as
// its entries).
// name: its name as the page keeps it (an archive's entry: the archive's
// and the entry's); shownName: the same as words take it (nameOf, or the
// archive's words for both names), shown as the tools show a name.
export function newFile(
  choice,
  { name, shownName = nameOf(name), baseName, size, source, archive = null, entry = null, folder = false },
) {
  const file = {
    kind: 'file',
    choice,
    file: source.file || null,
    position: choice.files.length,
    name,
    shownName,
    baseName,
    size,
    source,
    archive,
    entry,
    folder,
    stage: 'waiting',
    failure: null,
    key: 0,
    cut: null,
    summary: null,
    docParts: null,
    // The page's own figures taken of it (performance marks).
    measured: new Set(),
  };
  choice.files.push(file);
  return file;
}

export const ENDED = new Set(['done', 'failed', 'refused', 'cancelled', 'skipped', 'archive']);
const READING = new Set(['unpack', 'cut', 'inspect']);

export function isReading(file) {
  return READING.has(file.stage);
}

// The files the page shows: all but an archive's entries that are not
// D88 files or are not known to be one yet.
export function shownFiles(choice) {
  return choice.files.filter((file) => file.stage !== 'archive' && (!file.entry || file.shown));
}

// The files the reading goes through: all but the files chosen that are
// archives, read as their entries.
export function filesToRead(choice) {
  return choice.files.filter((file) => file.stage !== 'archive');
}

export function notD88(file) {
  return file.stage === 'done' && Boolean(file.summary?.notD88);
}

// The status line's last word on a choice: counts, never the list of
// names, however many files there were.
export function finalStatus(choice) {
  const files = shownFiles(choice);
  const n = files.length;
  if (!n) return { key: 'status-none' };
  const failed = files.filter((file) => file.stage !== 'done').length;
  const other = files.filter(notD88).length;
  const read = n - failed - other;
  if (n === 1) {
    const [only] = files;
    if (failed) return { key: 'status-done-one-failed', values: { name: only.shownName } };
    if (other) return { key: 'status-done-one-not-d88', values: { name: only.shownName } };
    return { key: 'status-done-one', values: { name: only.shownName } };
  }
  if (!failed && !other) return { key: 'status-done-all', values: { n } };
  return { key: 'status-done-some', values: { n, read, failed, notD88: other } };
}

export function cancelledStatus(choice) {
  const files = shownFiles(choice);
  if (files.length === 1 && !choice.archives.length)
    return { key: 'status-cancelled-one', values: { name: files[0].shownName } };
  return {
    key: 'status-cancelled',
    values: { read: files.filter((file) => file.stage === 'done').length, n: files.length },
  };
}
