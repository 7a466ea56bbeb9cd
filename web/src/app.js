// The page's wiring: takes files from the chooser or a drop anywhere on
// the window, reads them one after another through the engine, and puts
// an overview of them all first, then each file's summary, files, images
// and output as they come.
import { zipSync } from 'fflate';
import { element, named } from './dom.js';
import { EngineError, createEngine } from './engine.js';
import { outputText } from './output.js';
import { singleFile } from './sources.js';
import { fileSummary } from './summary.js';
import { renderFiles, renderImages, renderSummary } from './view-file.js';
import { bytes, count } from './words.js';

const $ = (selector) => document.querySelector(selector);
const input = $('#d88-file');
const status = $('#status');
const progress = $('#progress');
const cancelButton = $('#cancel');
const retryButton = $('#retry');
const reloadButton = $('#reload');
const results = $('#results');

const engine = createEngine();
let batch = 0;
let keys = 0;
let urls = [];
// The files of the last choice, for Retry.
let chosen = [];

const STAGES = { cut: 'cutting (stage 1 of 2)', inspect: 'inspecting (stage 2 of 2)' };
const ENDED = ['done', 'refused', 'failed', 'cancelled'];

function setState(state, message) {
  document.body.dataset.state = state;
  status.textContent = message;
}

function urlOf(name, data) {
  const url = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
  urls.push(url);
  return url;
}

function download(name, data) {
  const link = element('a', { href: urlOf(name, data), download: name });
  document.body.append(link);
  link.click();
  link.remove();
}

// The overview: one row per file, with its verdicts, the files ready and
// a link to its part of the page, filled in as each file is read.
function newOverview(total) {
  const section = element('section', { id: 'overview', 'aria-labelledby': 'overview-heading' });
  section.append(element('h2', { id: 'overview-heading' }, `The ${count(total, 'file', 'files')} at a glance`));
  const table = element('table', { class: 'overview' });
  const head = element('tr');
  for (const name of ['File', 'Verdicts', 'Files of disk 1 ready', 'State'])
    head.append(element('th', { scope: 'col' }, name));
  table.append(element('thead'), element('tbody'));
  table.tHead.append(head);
  section.append(table);
  results.append(section);
  return table.tBodies[0];
}

function overviewRow(body, entry) {
  const row = element('tr', { 'data-name': entry.file.name });
  const link = element('a', { href: `#file-${entry.position}-heading` });
  link.append(named(entry.file.name));
  const name = element('td');
  name.append(link);
  const verdicts = element('td', { class: 'overview-verdicts' });
  const ready = element('td', { class: 'overview-ready' });
  const state = element('td', { class: 'overview-state' }, 'Waiting');
  row.append(name, verdicts, ready, state);
  body.append(row);
  return { verdicts, ready, state };
}

function fillOverview(entry, summary) {
  const { row } = entry;
  if (!row) return;
  row.verdicts.replaceChildren();
  if (summary.notD88) {
    row.verdicts.textContent = 'Not a D88 file';
  } else if (!summary.groups.length) {
    row.verdicts.textContent = 'No image';
  } else {
    const list = element('ul', { class: 'overview-list' });
    // Repeated verdicts, one after another, stand once with their count.
    const runs = [];
    for (const group of summary.groups) {
      const last = runs[runs.length - 1];
      if (last && last.text === group.verdict.text) last.times += 1;
      else runs.push({ text: group.verdict.text, meaning: group.verdict.verdict.meaning, times: 1 });
    }
    for (const { text, meaning, times } of runs) {
      const item = element('li', { title: meaning });
      item.append(element('span', { lang: 'ja' }, text), times > 1 ? ` ×${times}` : '');
      list.append(item);
    }
    row.verdicts.append(list);
  }
  const { files } = summary;
  row.ready.textContent = files ? `${files.written} of ${files.total}` : '—';
}

function newEntry(file, position, body) {
  const article = element('article', {
    class: 'file-result',
    'data-name': file.name,
    'data-stage': 'waiting',
    'aria-labelledby': `file-${position}-heading`,
  });
  const heading = element('h2', { id: `file-${position}-heading`, tabindex: -1 });
  heading.append(named(file.name), ' ', element('span', { class: 'file-size' }, bytes(file.size)));
  const stage = element('p', { class: 'file-stage' }, 'Waiting');
  const skip = element('a', { class: 'skip-link', href: `#file-${position}-map`, hidden: '' }, 'Skip to the track map');
  const summary = element('section', { class: 'summary', 'aria-label': `Summary of ${file.name}` });
  const files = element('section', { class: 'files', hidden: '' });
  const images = element('section', { class: 'images' });
  const output = element('details', { class: 'cut-output', hidden: '' });
  article.append(heading, stage, skip, summary, files, images, output);
  results.append(article);
  return {
    file,
    position,
    article,
    stage,
    skip,
    summary,
    files,
    images,
    output,
    cut: null,
    doc: null,
    key: 0,
    row: body ? overviewRow(body, { file, position }) : null,
  };
}

function setStage(entry, stage, text) {
  entry.article.dataset.stage = stage;
  entry.stage.textContent = text;
  if (entry.row) {
    entry.row.state.textContent = text;
    entry.row.state.parentElement.dataset.stage = stage;
  }
}

// The ZIP's entries in the order of the table: the cut list's.
function zipOf(summary) {
  return zipSync(
    Object.fromEntries(summary.files.rows.filter((row) => row.bytes).map((row) => [row.name, row.bytes])),
    { level: 6 },
  );
}

function render(entry, words, { cancelled = false } = {}) {
  const summary = fileSummary({ cut: entry.cut, words, doc: entry.doc });
  const onDownloadAll = (zipName) => download(zipName, zipOf(summary));
  renderSummary(entry.summary, summary, { fileName: entry.file.name, isFirst: entry.position === 0, onDownloadAll });
  renderFiles(entry.files, summary, urlOf, { cancelled });
  fillOverview(entry, summary);
  if (entry.doc) {
    const mapId = `file-${entry.position}-map`;
    renderImages(
      entry.images,
      summary,
      (image, track, first, n) => engine.records(entry.key, entry.file, image, track, first, n),
      mapId,
    );
    entry.skip.hidden = !entry.images.querySelector(`#${mapId}`);
  }
}

function renderOutput(entry) {
  const { output, cut } = entry;
  output.hidden = false;
  output.replaceChildren(element('summary', {}, `What d88cut printed (exit status ${cut.status})`));
  const pre = element('pre', { lang: 'ja' });
  for (const chunk of cut.chunks) pre.append(element('span', { class: chunk.stream }, outputText([chunk])));
  if (!cut.chunks.length) pre.append(element('span', { class: 'none', lang: 'en' }, '(nothing)'));
  output.append(pre);
}

// What stopped a file, in words that say what to do; a fault of the page
// is said the same way in the file's part and in the status line.
function loadText(error) {
  return `Part of this page did not load (${error.message}). Nothing is wrong with the files; use Retry to try again.`;
}

const UPDATE_TEXT = 'This page has been updated since it was opened: reload it to read files with the new version.';

function failureText(error, file) {
  if (error instanceof EngineError && error.kind === 'load') return `Not read. ${loadText(error)}`;
  if (error instanceof EngineError && error.kind === 'update') return `Not read. ${UPDATE_TEXT}`;
  if (error instanceof EngineError && error.kind === 'unreadable') {
    return `Not read: the browser could not read ${file.name} (${error.message}). It may have been moved, renamed or deleted since it was chosen. Choose it again.`;
  }
  if (error instanceof EngineError && error.kind === 'worker') {
    return `Not read to the end: ${error.message}. Choose the file again to try again.`;
  }
  return `Not read to the end: ${error.message}`;
}

async function readOne(entry, total, mine, chosenMark) {
  const words = await engine.ready();
  if (mine !== batch) return;
  entry.words = words;
  const { file } = entry;
  if (entry.folder) {
    setStage(
      entry,
      'refused',
      `Not read: ${file.name} is a folder. Drop or choose the D88 files in it, not the folder.`,
    );
    return;
  }
  keys += 1;
  entry.key = keys;
  const mark = (what) => performance.mark(`d88:${entry.key}:${what}`);
  entry.article.dataset.key = entry.key;
  const about = total > 1 ? `file ${entry.position + 1} of ${total}` : file.name;
  const onStage = (stage) => {
    setStage(entry, stage, `Reading: ${STAGES[stage]}…`);
    setState('working', `Reading ${about}: ${STAGES[stage]}…`);
    progress.value = 2 * entry.position + (stage === 'cut' ? 0 : 1);
  };
  const onCut = (cut) => {
    entry.cut = cut;
    render(entry, words);
    renderOutput(entry);
    mark('verdicts');
    performance.measure(`verdicts:${entry.key}`, chosenMark, `d88:${entry.key}:verdicts`);
  };
  const doc = await engine.open(entry.key, file, { onStage, onCut });
  entry.doc = JSON.parse(doc);
  render(entry, words);
  mark('inspected');
  performance.measure(`inspected:${entry.key}`, chosenMark, `d88:${entry.key}:inspected`);
  setStage(entry, 'done', 'Read.');
}

// The status line's last word on a choice: counts, never the list of
// names, however many files there were.
function finalText(entries) {
  const failed = entries.filter((entry) => entry.article.dataset.stage !== 'done').length;
  const total = entries.length;
  if (total === 1)
    return failed ? `Done, but ${entries[0].file.name} could not be read.` : `Done: ${entries[0].file.name} read.`;
  if (!failed) return `Done: all ${count(total, 'file', 'files')} read.`;
  return `Done: ${total - failed} of ${count(total, 'file', 'files')} read; ${failed} could not be.`;
}

async function readAll(items, chosenMark) {
  // A worker still reading is stopped; an idle one reads the new files.
  if (engine.busy()) engine.cancel();
  engine.forget();
  batch += 1;
  const mine = batch;
  chosen = items;
  for (const url of urls) URL.revokeObjectURL(url);
  urls = [];
  results.replaceChildren();
  results.hidden = false;
  retryButton.hidden = true;
  reloadButton.hidden = true;
  const body = items.length > 1 ? newOverview(items.length) : null;
  const entries = items.map(({ file, folder }, position) => ({ ...newEntry(file, position, body), folder }));
  progress.max = 2 * entries.length;
  progress.value = 0;
  progress.hidden = false;
  cancelButton.hidden = false;
  setState('working', `Reading ${count(items.length, 'file', 'files')}…`);
  let stopped = null;
  for (const entry of entries) {
    if (mine !== batch) return;
    try {
      await readOne(entry, entries.length, mine, chosenMark);
    } catch (error) {
      if (mine !== batch) return;
      if (error instanceof EngineError && ['cancel', 'load', 'update'].includes(error.kind)) {
        stopped = error;
        break;
      }
      setStage(entry, 'failed', failureText(error, entry.file));
    }
  }
  if (mine !== batch) return;
  const hadFocus = document.activeElement === cancelButton;
  progress.hidden = true;
  cancelButton.hidden = true;
  if (stopped) {
    for (const entry of entries) {
      if (ENDED.includes(entry.article.dataset.stage)) continue;
      if (stopped.kind === 'cancel') {
        setStage(entry, 'cancelled', 'Cancelled.');
        if (entry.cut) render(entry, entry.words, { cancelled: true });
      } else {
        setStage(entry, 'failed', failureText(stopped, entry.file));
      }
    }
  }
  if (stopped?.kind === 'cancel') {
    const read = entries.filter((entry) => entry.article.dataset.stage === 'done').length;
    setState(
      'cancelled',
      entries.length === 1
        ? `Cancelled before ${entries[0].file.name} was read to the end.`
        : `Cancelled: ${read} of ${count(entries.length, 'file', 'files')} read.`,
    );
  } else if (stopped?.kind === 'load') {
    setState('error', loadText(stopped));
    retryButton.hidden = false;
  } else if (stopped?.kind === 'update') {
    setState('error', UPDATE_TEXT);
    reloadButton.hidden = false;
  } else {
    setState(entries.every((entry) => entry.article.dataset.stage === 'done') ? 'done' : 'error', finalText(entries));
  }
  // The button that had the focus is gone: the focus goes back to where
  // files are chosen, not to the page's start.
  if (hadFocus || document.activeElement === document.body) input.focus();
}

function take(items, chosenMark) {
  if (items.length) readAll(items, chosenMark);
}

// The choice's moment, from which the page's own figures count.
function markChoice() {
  const name = `d88:choice:${batch + 1}:${performance.now()}`;
  performance.mark(name);
  return name;
}

input.addEventListener('change', () => {
  const chosenMark = markChoice();
  const files = [...input.files].map((file) => ({ file, folder: false }));
  // The same file chosen again is a change all the same.
  input.value = '';
  take(files, chosenMark);
});

cancelButton.addEventListener('click', () => engine.cancel());
retryButton.addEventListener('click', () => take(chosen, markChoice()));
reloadButton.addEventListener('click', () => location.reload());

window.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && document.body.dataset.state === 'working') {
    event.preventDefault();
    engine.cancel();
  }
});

// The whole window takes a drop, and a drop never leaves the page.
for (const type of ['dragenter', 'dragover']) {
  window.addEventListener(type, (event) => {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
    document.body.classList.add('dragging');
  });
}
window.addEventListener('dragleave', (event) => {
  if (!event.relatedTarget) document.body.classList.remove('dragging');
});

// The files dropped, each with whether it is a folder, which the browser
// hands over as a file it cannot read.
function droppedItems(transfer) {
  const files = [...(transfer?.files || [])];
  const items = [...(transfer?.items || [])].filter((item) => item.kind === 'file');
  return files.map((file, i) => {
    const entry = items.length === files.length ? items[i].webkitGetAsEntry?.() : null;
    return { file, folder: Boolean(entry?.isDirectory) };
  });
}

window.addEventListener('drop', (event) => {
  const chosenMark = markChoice();
  event.preventDefault();
  document.body.classList.remove('dragging');
  take(droppedItems(event.dataTransfer), chosenMark);
});

// The site keeps its own files for use offline; the single-file page is
// one file already.
if (!singleFile && 'serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
  navigator.serviceWorker.register(new URL('sw.js', document.baseURI)).catch(() => {});
}
