// The page's wiring: takes files from the chooser or a drop anywhere on
// the window (controls.js), reads them one after another through the
// engine (a ZIP archive's D88 files each in turn, archives.js), keeps
// what it learns in the page's state (state.js) and draws from it, once a
// frame: an overview of them all first, then each file's summary, and its
// files, images and output as they come near the screen. The page's
// modules are given what they act on (page, below).
import { inflateSync, zipSync } from 'fflate';
import { asArchive, archiveView, drawArchive, openArchive, settleEntry, startOf } from './archives.js';
import { BUILD } from './build.js';
import { takeKept, wireControls } from './controls.js';
import { element, fill, named } from './dom.js';
import { withTracks } from './docparts.js';
import { EngineError, createEngine } from './engine.js';
import { keepFiles } from './keep.js';
import { startLanguage } from './language.js';
import { forget } from './lazy.js';
import { singleFile } from './sources.js';
import { stageWords } from './stage-words.js';
import {
  ENDED,
  cancelledStatus,
  filesToRead,
  finalStatus,
  newChoice,
  newFile,
  pageState,
  shownFiles,
} from './state.js';
import { fileSummary } from './summary.js';
import { hasMap, renderParts, renderSummary } from './view-file.js';
import { fillRow, newOverview, overviewGroup, overviewRow } from './view-overview.js';
import { flat, say, sayText, wordsOf } from './words.js';
import { startsAsZip } from './zip.js';

const $ = (selector) => document.querySelector(selector);
const input = $('#d88-file');
const status = $('#status');
const progress = $('#progress');
const cancelButton = $('#cancel');
const retryButton = $('#retry');
const reloadButton = $('#reload');
const results = $('#results');

const engine = createEngine();
const state = pageState();
// What is drawn of the state: each file's and archive's elements, by the
// file or archive; the parsed documents of the files last drawn, and
// their tracks inflated.
const views = new Map();
const documents = new Map();
const tracksHeld = new Map();
const DOCUMENTS_KEPT = 2;
// The page's own reload after an update: said once per build, so that a
// page that is still the old one after it does not reload again.
const RELOADED = 'd88cut-page-reloaded';
let focusBack = false;
// What the page's modules are given of it: its state, its engine, its
// elements, what is drawn of the state, and its ways to draw and to read.
const page = {
  state,
  engine,
  results,
  views,
  input,
  cancelButton,
  retryButton,
  reloadButton,
  redraw,
  setStatus,
  redrawAll,
  take,
};

// Drawing: what changed is drawn at the next frame, all of it together,
// the page's status last, so the page is never half drawn.
const changed = new Set();
let drawing = false;

function redraw(thing = null) {
  if (thing) changed.add(thing);
  if (drawing) return;
  drawing = true;
  requestAnimationFrame(draw);
}

function draw() {
  drawing = false;
  const choice = state.choice;
  for (const thing of changed) {
    if (!choice || thing.choice !== choice) continue;
    if (thing.kind === 'archive') drawArchive(views.get(thing), thing);
    // A file chosen that is an archive is drawn as the archive.
    else if (thing.stage !== 'archive') drawFile(thing);
  }
  changed.clear();
  drawPage();
}

// The status line says each thing as it happens, not once a frame: it is
// one line of text, and a reader of the status hears every step.
function setStatus(said) {
  state.status = said;
  status.textContent = said ? sayText(said.key, said.values) : '';
}

function drawPage() {
  const { phase } = state;
  document.body.dataset.state = phase;
  const choice = state.choice;
  const working = phase === 'working';
  progress.hidden = !working;
  if (choice) {
    progress.max = Math.max(1, filesToRead(choice).length);
    progress.value = choice.ended;
    if (choice.overview) {
      fill(choice.overview.heading, say('overview-heading', { n: shownFiles(choice).length }));
    }
  }
  cancelButton.hidden = !working;
  retryButton.hidden = state.offer !== 'retry';
  reloadButton.hidden = state.offer !== 'reload';
  // The button that had the focus is gone: the focus goes back to where
  // files are chosen, not to the page's start.
  if (!working && (focusBack || document.activeElement === document.body)) input.focus();
  focusBack = false;
}

function urlOf(name, data) {
  const url = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
  state.choice.urls.push(url);
  return url;
}

function download(name, data) {
  const link = element('a', { href: urlOf(name, data), download: name });
  document.body.append(link);
  link.click();
  link.remove();
}

// The ZIP's entries in the order of the table: the cut list's.
function zipOf(summary) {
  const rows = summary.files.rows.filter((row) => row.bytes);
  return zipSync(Object.fromEntries(rows.map((row) => [row.name, row.bytes])), { level: 6 });
}

// The file's document, kept as the worker gave it (docparts.js: its
// images' tracks apart from the rest, each part deflated, moved to the
// page rather than copied). The rest is parsed when the file is read and
// again when its parts are drawn, an image's tracks only when its map is:
// only the last few files' are held parsed or inflated, so memory grows
// little with files.
const utf8 = new TextDecoder();
function parsed(parts) {
  return JSON.parse(utf8.decode(inflateSync(parts.head)));
}

function documentOf(file) {
  return documents.get(file) || keepDocument(file, parsed(file.docParts));
}

function keepDocument(file, doc) {
  documents.delete(file);
  documents.set(file, doc);
  if (documents.size > DOCUMENTS_KEPT) documents.delete(documents.keys().next().value);
  return doc;
}

function tracksOf(file) {
  const held = tracksHeld.get(file) || inflateSync(file.docParts.tracks);
  tracksHeld.delete(file);
  tracksHeld.set(file, held);
  if (tracksHeld.size > DOCUMENTS_KEPT) tracksHeld.delete(tracksHeld.keys().next().value);
  return held;
}

// An image of the file's document with its tracks.
function imageOf(file, position) {
  const image = documentOf(file).files[0].images[position];
  const span = file.docParts.spans[position];
  if (!image || !span) return image;
  return withTracks(image, JSON.parse(utf8.decode(tracksOf(file).subarray(...span))));
}

function fileContext(file) {
  return {
    urlOf,
    imageDetail: (position) => (file.docParts ? imageOf(file, position) : null),
    fetchRecords: (image, track, first, n) => engine.records(file.key, file.source, image, track, first, n),
  };
}

// A file's name as its heading and overview row show it: an archive's
// entry as its archive's name and its own, each a name of its own.
function nameParts(file) {
  if (!file.entry) return [named(file.name)];
  return say('archive-entry-name', { archive: named(file.archive.name), entry: named(file.entry.name) });
}

// Where a file's part and row go: after what came before it, and for an
// archive's D88 file, after its archive's part and row.
function fileView(file) {
  let view = views.get(file);
  if (view) return view;
  const choice = state.choice;
  const id = `file-${file.position}`;
  const article = element('article', {
    class: 'file-result',
    'data-name': file.name,
    'aria-labelledby': `${id}-heading`,
  });
  const heading = element('h2', { id: `${id}-heading`, tabindex: -1 });
  heading.append(
    ...nameParts(file),
    ' ',
    element('span', { class: 'file-size' }, say('file-size', { size: file.size })),
  );
  const stage = element('p', { class: 'file-stage' });
  const skip = element('a', { class: 'skip-link', href: `#${id}-map`, hidden: '' }, say('file-skip-map'));
  const summary = element('section', {
    class: 'summary',
    'aria-label': sayText('file-summary-label', { name: file.shownName }),
  });
  const parts = element('div', { class: 'file-parts' });
  article.append(heading, stage, skip, summary, parts);
  const archive = file.archive ? views.get(file.archive) : null;
  (archive ? archive.files : results).append(article);
  let row = null;
  if (choice.overview) {
    const body = archive ? archive.body : overviewGroup(choice.overview);
    row = overviewRow(body, { name: file.name, label: nameParts(file), target: `${id}-heading` });
  }
  view = { id, article, stage, skip, summary, parts, row, drawn: null };
  views.set(file, view);
  return view;
}

// A file's stage is written as it changes, as the status line is: an
// attribute and a line of text, where the rest waits for the next frame.
function showStage(file) {
  const view = views.get(file);
  if (!view) return;
  const words = stageWords(file);
  view.article.dataset.stage = file.stage;
  fill(view.stage, words);
  if (view.row) {
    view.row.row.dataset.stage = file.stage;
    view.row.state.textContent = flat(words);
  }
}

function drawFile(file) {
  const view = fileView(file);
  const words = stageWords(file);
  view.article.dataset.stage = file.stage;
  if (file.key) view.article.dataset.key = file.key;
  fill(view.stage, words);
  const firstButton = file === firstWithFiles(state.choice);
  const onDownloadAll = (zipName) => download(zipName, zipOf(file.summary));
  if (view.row) {
    fillRow(view.row, {
      name: file.baseName,
      summary: file.summary,
      stage: file.stage,
      stageText: flat(words),
      firstButton,
      onDownloadAll,
    });
  }
  if (!file.summary) return;
  // The summary and parts are drawn again only when what they show changed.
  const drawn = `${file.docParts ? 'doc' : 'cut'}:${file.stage === 'cancelled'}`;
  if (view.drawn === drawn) return;
  const first = view.drawn === null;
  view.drawn = drawn;
  renderSummary(view.summary, file.summary, {
    name: file.baseName,
    firstButton: firstButton && !state.choice.overview,
    onDownloadAll,
  });
  forget(view.parts);
  renderParts(
    view.parts,
    { summary: file.summary, cut: file.cut, name: file.shownName, cancelled: file.stage === 'cancelled' },
    fileContext(file),
    `${view.id}-map`,
  );
  view.skip.hidden = !hasMap(file.summary);
  // The page's own figures: from the choice to the verdicts drawn, and to
  // the inspection's end drawn.
  if (first) measure(file, 'verdicts');
  if (file.docParts) measure(file, 'inspected');
}

function measure(file, what) {
  if (file.measured.has(what)) return;
  file.measured.add(what);
  const name = `d88:${file.key}:${what}`;
  performance.mark(name);
  performance.measure(`${what}:${file.key}`, state.choice.mark, name);
}

// The first file whose files are ready: its button is the one the page's
// first screen offers.
function firstWithFiles(choice) {
  return shownFiles(choice).find((file) => file.summary?.files?.written) || null;
}

async function readFile(choice, file) {
  const words = await engine.ready();
  if (choice !== state.choice) return;
  if (file.folder) {
    file.stage = 'refused';
    return;
  }
  state.keys += 1;
  file.key = state.keys;
  const reading = filesToRead(choice);
  const about =
    reading.length > 1 || choice.archives.length
      ? wordsOf('status-about-of', { at: reading.indexOf(file) + 1, n: reading.length })
      : wordsOf('status-about-one', { name: file.shownName });
  if (file.entry) file.entry.fate = 'reading';
  const onStage = (stage) => {
    file.stage = stage;
    setStatus({ key: 'status-reading', values: { about, stage: wordsOf(`stage-${stage}`) } });
    showStage(file);
    redraw(file.entry ? file.archive : file);
  };
  const onCut = (cut) => {
    file.cut = cut;
    file.summary = fileSummary({ cut, words, doc: null });
    if (!file.entry) redraw(file);
  };
  file.docParts = await engine.open(file.key, file.source, { onStage, onCut });
  if (choice !== state.choice) return;
  const doc = parsed(file.docParts);
  file.summary = fileSummary({ cut: file.cut, words, doc });
  keepDocument(file, doc);
  file.stage = 'done';
}

// Reads what was chosen, one file after another, archives opened in turn.
async function readChoice(choice) {
  const queue = [...choice.items];
  for (let at = 0; at < queue.length; at += 1) {
    if (choice !== state.choice) return;
    const item = queue[at];
    // A file chosen is read as a ZIP archive where it starts as one.
    if (!item.entry && !item.folder && startsAsZip(await startOf(item.file))) {
      if (choice !== state.choice) return;
      await openArchive(page, choice, asArchive(page, choice, item), queue, at);
      continue;
    }
    try {
      await readFile(choice, item);
    } catch (error) {
      if (choice !== state.choice) return;
      if (error instanceof EngineError && ['cancel', 'load', 'update'].includes(error.kind)) {
        choice.stopped = error;
        break;
      }
      item.stage = 'failed';
      item.failure = error;
    }
    if (choice !== state.choice) return;
    choice.ended += 1;
    if (item.entry) settleEntry(page, item);
    redraw(item.entry && !item.shown ? item.archive : item);
  }
  if (choice !== state.choice) return;
  await finish(choice);
}

// The files not read to the end when the reading stopped, each said so.
function stopEach(choice, error) {
  for (const file of choice.files) {
    if (ENDED.has(file.stage)) continue;
    if (error.kind === 'cancel') {
      file.stage = 'cancelled';
    } else {
      file.stage = 'failed';
      file.failure = error;
    }
    if (file.entry) settleEntry(page, file);
    if (!file.entry || file.shown) redraw(file);
  }
  for (const archive of choice.archives) {
    if (archive.entries || archive.broken) continue;
    archive.stopped = error;
    redraw(archive);
  }
}

async function finish(choice) {
  const { stopped } = choice;
  focusBack = document.activeElement === cancelButton;
  state.offer = null;
  if (stopped) stopEach(choice, stopped);
  if (stopped?.kind === 'cancel') {
    state.phase = 'cancelled';
    setStatus(cancelledStatus(choice));
  } else if (stopped?.kind === 'load') {
    state.phase = 'error';
    setStatus({ key: 'status-load', values: { why: wordsOf(stopped.reason, stopped.values) } });
    state.offer = 'retry';
  } else if (stopped?.kind === 'update') {
    await updated(choice);
    return;
  } else {
    // An archive that cannot be read, or an entry of one, is a trouble
    // too, as a file that could not be read is.
    const troubled =
      shownFiles(choice).some((file) => file.stage !== 'done') ||
      choice.archives.some((archive) => archive.broken || archive.entries?.some((entry) => entry.fate === 'failed'));
    state.phase = troubled ? 'error' : 'done';
    setStatus(finalStatus(choice));
    sessionStorage.removeItem(RELOADED);
  }
  redraw();
}

// The worker is of a newer build than the page: the files chosen are
// kept and the page reloads itself as the new version, which reads
// them. A page that is still the older one after its reload says so.
async function updated(choice) {
  const files = choice.items.filter((item) => !item.folder).map((item) => item.file);
  const kept = files.length ? await keepFiles(files) : true;
  if (choice !== state.choice) return;
  state.phase = 'error';
  if (kept && sessionStorage.getItem(RELOADED) !== BUILD) {
    sessionStorage.setItem(RELOADED, BUILD);
    state.phase = 'working';
    setStatus({ key: 'status-updating' });
    state.leaving = true;
    draw();
    location.reload();
    return;
  }
  setStatus({ key: kept ? 'status-update' : 'status-update-again' });
  state.offer = 'reload';
  redraw();
}

// A new choice: what was read before goes at once.
async function take(items, mark) {
  if (!items.length) return;
  // A worker still reading is stopped; an idle one reads the new files.
  if (engine.busy()) engine.cancel();
  engine.forget();
  if (state.choice) for (const url of state.choice.urls) URL.revokeObjectURL(url);
  state.choices += 1;
  const choice = newChoice(state.choices, items);
  choice.urls = [];
  choice.mark = mark;
  state.choice = choice;
  state.phase = 'working';
  state.offer = null;
  setStatus({ key: 'status-reading-count', values: { n: items.length } });
  views.clear();
  documents.clear();
  tracksHeld.clear();
  forget(results);
  results.replaceChildren();
  results.hidden = false;
  choice.items = items.map(({ file, folder }) =>
    newFile(choice, { name: file.name, baseName: file.name, size: file.size, source: { file }, folder }),
  );
  if (choice.items.length > 1) choice.overview = newOverview(results, choice.items.length);
  // What was read before goes at once, each file chosen said to be waiting.
  for (const item of choice.items) {
    fileView(item);
    redraw(item);
  }
  drawPage();
  await readChoice(choice);
}

// The whole choice drawn again from the state, as when the page's
// language changes: each file's and archive's part and row made anew in
// their order, their parts below the summary made again as they come
// near the screen. What was opened or chosen in them (a folded part, a
// track) is not kept; the place on the page is.
function redrawAll() {
  const choice = state.choice;
  if (!choice) return;
  const scrolled = window.scrollY;
  views.clear();
  forget(results);
  results.replaceChildren();
  if (choice.overview) choice.overview = newOverview(results, choice.items.length);
  for (const item of choice.items) {
    const archive = item.stage === 'archive' ? choice.archives.find((one) => one.position === item.position) : null;
    if (archive) archiveView(page, archive);
    else fileView(item);
  }
  const files = shownFiles(choice);
  for (const file of files) if (file.entry) fileView(file);
  for (const archive of choice.archives) drawArchive(views.get(archive), archive);
  for (const file of files) drawFile(file);
  drawPage();
  window.scrollTo(0, scrolled);
}

wireControls(page);
startLanguage(page);
document.documentElement.dataset.build = BUILD;
takeKept(page);

// The site keeps its own files for use offline; the single-file page is
// one file already.
if (!singleFile && 'serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
  navigator.serviceWorker.register(new URL('sw.js', document.baseURI)).catch(() => {});
}
