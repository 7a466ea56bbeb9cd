// The page's wiring: takes files from the chooser or a drop anywhere on
// the window, reads them one after another through the engine, and puts
// each file's summary, files, images and output on the page as they come.
import { zipSync } from 'fflate';
import { element } from './dom.js';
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
const results = $('#results');

const engine = createEngine();
let batch = 0;
let keys = 0;
let urls = [];

const STAGES = { cut: 'cutting (stage 1 of 2)', inspect: 'inspecting (stage 2 of 2)' };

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

function newEntry(file, position) {
  const article = element('article', { class: 'file-result', 'data-name': file.name, 'data-stage': 'waiting', 'aria-labelledby': `file-${position}-heading` });
  const heading = element('h2', { id: `file-${position}-heading`, tabindex: -1 }, file.name);
  heading.append(' ', element('span', { class: 'file-size' }, bytes(file.size)));
  const stage = element('p', { class: 'file-stage' }, 'Waiting');
  const summary = element('section', { class: 'summary', 'aria-label': `Summary of ${file.name}` });
  const files = element('section', { class: 'files', hidden: '' });
  const images = element('section', { class: 'images' });
  const output = element('details', { class: 'cut-output', hidden: '' });
  article.append(heading, stage, summary, files, images, output);
  results.append(article);
  return { file, position, article, stage, summary, files, images, output, cut: null, doc: null, key: 0 };
}

function setStage(entry, stage, text) {
  entry.article.dataset.stage = stage;
  entry.stage.textContent = text;
}

function render(entry, words) {
  const summary = fileSummary({ cut: entry.cut, words, doc: entry.doc });
  const onDownloadAll = (zipName) => download(zipName, zipSync(Object.fromEntries(entry.cut.files), { level: 6 }));
  renderSummary(entry.summary, summary, { fileName: entry.file.name, isFirst: entry.position === 0, onDownloadAll });
  renderFiles(entry.files, summary, urlOf);
  if (entry.doc) {
    renderImages(entry.images, summary, (image, track, first, n) => engine.records(entry.key, entry.file, image, track, first, n));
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

function failureText(error) {
  if (error instanceof EngineError && error.kind === 'load') {
    return `Not read: ${error.message}. Nothing is wrong with the file; choose it again to try again.`;
  }
  if (error instanceof EngineError && error.kind === 'worker') {
    return `Not read to the end: ${error.message}. Choose the file again to try again.`;
  }
  return `Not read to the end: ${error.message}`;
}

async function readOne(entry, total) {
  const words = await engine.ready();
  const { file } = entry;
  if (file.size > words.largest_file) {
    setStage(entry, 'refused', `Not read: ${bytes(file.size)}, more than the ${bytes(words.largest_file)} the tools read.`);
    return;
  }
  keys += 1;
  entry.key = keys;
  const mark = (what) => performance.mark(`d88:${entry.key}:${what}`);
  entry.article.dataset.key = entry.key;
  mark('chosen');
  const about = `${total > 1 ? `file ${entry.position + 1} of ${total}, ` : ''}${file.name}`;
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
    performance.measure(`verdicts:${entry.key}`, `d88:${entry.key}:chosen`, `d88:${entry.key}:verdicts`);
  };
  const doc = await engine.open(entry.key, file, { onStage, onCut });
  entry.doc = JSON.parse(doc);
  render(entry, words);
  mark('inspected');
  performance.measure(`inspected:${entry.key}`, `d88:${entry.key}:chosen`, `d88:${entry.key}:inspected`);
  setStage(entry, 'done', 'Read.');
}

async function readAll(files) {
  engine.cancel();
  batch += 1;
  const mine = batch;
  for (const url of urls) URL.revokeObjectURL(url);
  urls = [];
  results.replaceChildren();
  results.hidden = false;
  const entries = files.map((file, position) => newEntry(file, position));
  progress.max = 2 * entries.length;
  progress.value = 0;
  progress.hidden = false;
  cancelButton.hidden = false;
  setState('working', `Reading ${count(files.length, 'file', 'files')}…`);
  let failed = 0;
  for (const entry of entries) {
    if (mine !== batch) return;
    try {
      await readOne(entry, entries.length);
    } catch (error) {
      if (mine !== batch) return;
      if (error instanceof EngineError && error.kind === 'cancel') {
        for (const left of entries) {
          if (!['done', 'refused'].includes(left.article.dataset.stage)) setStage(left, 'cancelled', 'Cancelled.');
        }
        break;
      }
      failed += 1;
      setStage(entry, 'failed', failureText(error));
    }
  }
  if (mine !== batch) return;
  progress.hidden = true;
  cancelButton.hidden = true;
  const cancelled = entries.some((entry) => entry.article.dataset.stage === 'cancelled');
  if (cancelled) setState('cancelled', 'Cancelled.');
  else if (failed) setState('error', `Done, but ${count(failed, 'file was', 'files were')} not read to the end.`);
  else setState('done', `Done: ${entries.map((entry) => entry.file.name).join(', ')}.`);
}

function take(files) {
  if (files.length) readAll(files);
}

input.addEventListener('change', () => {
  const files = [...input.files];
  // The same file chosen again is a change all the same.
  input.value = '';
  take(files);
});

cancelButton.addEventListener('click', () => engine.cancel());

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
window.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dragging');
  take([...(event.dataTransfer?.files || [])]);
});

// The site keeps its own files for use offline; the single-file page is
// one file already.
if (!singleFile && 'serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
  navigator.serviceWorker.register(new URL('sw.js', document.baseURI)).catch(() => {});
}
