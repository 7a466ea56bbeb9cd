// A ZIP archive chosen, on the page: told from other files by its first
// bytes, its directory read and each entry that may be a D88 file put in
// the reading after it, each entry settled once read, and the archive's
// part and overview row drawn from what became of its entries. Given the
// page's state and its ways to draw (app.js): it keeps nothing of its own.
import { named } from './dom.js';
import { newFile } from './state.js';
import { failureWords } from './stage-words.js';
import { archiveSection, archiveWhat, entryLine } from './view-archive.js';
import { fillArchiveRow, newOverview, overviewGroup, overviewRow } from './view-overview.js';
import { flat, nameOf, say, sayText, wordsOf } from './words.js';
import { ZipProblem, entrySkip, readDirectory } from './zip.js';

// Why an archive's reading stopped before its directory was read.
function stoppedWords(archive) {
  const { stopped } = archive;
  if (!stopped) return null;
  return stopped.kind === 'cancel' ? say('stage-cancelled') : flat(failureWords(stopped, nameOf(archive.name)));
}

// view: the archive's part and row (archiveView).
export function drawArchive(view, archive) {
  const read = archive.entries || [];
  const found = read.filter((entry) => entry.fate === 'read').length;
  const stopped = stoppedWords(archive);
  archiveWhat(view, {
    entries: read.length,
    found,
    broken: archive.broken,
    done: archive.done,
    stopped,
  });
  for (const entry of read) entryLine(view, entry);
  if (view.row) {
    fillArchiveRow(view.row, {
      found,
      entries: read.length,
      broken: archive.broken,
      stage: archive.broken ? 'failed' : archive.stopped ? 'cancelled' : archive.done ? 'done' : 'reading',
      stageText: archive.broken
        ? sayText('archive-broken', { why: say(archive.broken.key, archive.broken.values) })
        : (stopped ?? (archive.done ? say('stage-done') : say('stage-reading', { stage: say('stage-unpack') }))),
    });
  }
}

// The start of a file, to tell a ZIP archive from anything else.
export async function startOf(file) {
  try {
    return new Uint8Array(await file.slice(0, 4).arrayBuffer());
  } catch {
    return new Uint8Array(0);
  }
}

async function readSlice(file, start, end) {
  return new Uint8Array(await file.slice(start, end).arrayBuffer());
}

// An archive's directory read, its entries listed, and each that may be
// a D88 file put in the reading after the archive.
export async function openArchive({ state, redraw }, choice, archive, queue, at) {
  let directory;
  try {
    directory = await readDirectory((start, end) => readSlice(archive.file, start, end), archive.file.size);
  } catch (error) {
    if (choice !== state.choice) return;
    archive.broken = error instanceof ZipProblem ? { key: error.key } : { key: 'unreadable-other' };
    redraw(archive);
    return;
  }
  if (choice !== state.choice) return;
  archive.entries = directory.entries.map((entry) => {
    const skip = entrySkip(entry);
    return { ...entry, fate: skip ? 'skipped' : 'waiting', why: skip, file: null, target: null };
  });
  const files = [];
  for (const entry of archive.entries) {
    if (entry.fate !== 'waiting') continue;
    const { name, method, compressedSize, size, crc, localOffset } = entry;
    entry.file = newFile(choice, {
      name: sayText('archive-entry-name', { archive: archive.name, entry: name }),
      shownName: wordsOf('archive-entry-name', { archive: nameOf(archive.name), entry: nameOf(name) }),
      baseName: name.slice(name.lastIndexOf('/') + 1),
      size,
      source: { archive: archive.file, entry: { method, compressedSize, size, crc, localOffset } },
      archive,
      entry,
    });
    files.push(entry.file);
  }
  queue.splice(at + 1, 0, ...files);
  if (!files.length) archive.done = true;
  redraw(archive);
}

// Why an archive's entry could not be read, as its line in the archive's
// list says it.
function entryWhy(error) {
  if (error?.kind === 'archive') return { key: error.reason, values: error.values };
  if (error?.kind === 'unreadable') return { key: 'archive-entry-unreadable' };
  return { key: 'archive-entry-run' };
}

// An archive's entry, once read: a D88 file of its own on the page, or
// skipped with why.
export function settleEntry({ redraw }, file) {
  const { entry } = file;
  if (file.stage === 'done' && file.summary?.notD88) {
    file.stage = 'skipped';
    entry.fate = 'skipped';
    entry.why = { key: 'zip-entry-not-d88', values: { reason: file.summary.notD88Reason } };
  } else if (file.stage === 'done') {
    file.shown = true;
    entry.fate = 'read';
    entry.target = `file-${file.position}-heading`;
    redraw(file);
  } else if (file.stage === 'cancelled') {
    entry.fate = 'cancelled';
  } else {
    entry.fate = 'failed';
    entry.why = entryWhy(file.failure);
  }
  const { archive } = file;
  archive.done = archive.entries.every((one) => one.fate !== 'waiting' && one.fate !== 'reading');
  redraw(archive);
}

// A file chosen that turns out to be a ZIP archive, by its first bytes:
// its part and row become the archive's.
export function asArchive(page, choice, file) {
  const { views, results, redraw } = page;
  const archive = {
    kind: 'archive',
    choice,
    file: file.file,
    name: file.name,
    position: file.position,
    entries: null,
    broken: null,
    stopped: null,
    done: false,
  };
  file.stage = 'archive';
  choice.archives.push(archive);
  const old = views.get(file);
  if (!choice.overview) choice.overview = newOverview(results, choice.items.length);
  const view = archiveView(page, archive, old.row?.row || null);
  old.article.replaceWith(view.section, view.files);
  old.row?.row.remove();
  views.delete(file);
  redraw(archive);
  return archive;
}

// An archive's part, after what came before it, and its rows in the
// overview, before the row given (or in a group of their own).
export function archiveView({ views, results }, archive, before = null) {
  const view = archiveSection(results, { name: archive.name, size: archive.file.size, position: archive.position });
  view.body = before ? before.parentElement : overviewGroup(archive.choice.overview);
  view.row = overviewRow(
    view.body,
    { name: archive.name, label: [named(archive.name)], target: `${view.id}-heading` },
    before,
  );
  views.set(archive, view);
  return view;
}
