// The page: takes one D88 file from the chooser or a drop, has the worker
// run d88cut and d88info on it, and shows what they make of it.
import { zipSync } from './vendor/fflate.js';
import { element } from './dom.js';
import { STATE_TEXT, drawTrackMap } from './map.js';

const decoder = new TextDecoder('shift_jis');
const worker = new Worker(new URL('worker.js', import.meta.url), { type: 'module' });

// d88cut's line for each image starts with one of these; every other line
// of its output belongs to the image before it.
const VERDICT_LINE = /^(?:Disk [1-4] を認識しました\.|認識できないディスクです\.)$/;

const $ = (selector) => document.querySelector(selector);
const input = $('#d88-file');
const dropArea = $('#drop-area');
const status = $('#status');

let job = 0;
let fileName = '';
let objectUrls = [];
let zipFiles = null;

function plural(count, word) {
  return `${count.toLocaleString('en')} ${word}${count === 1 ? '' : 's'}`;
}

function hex(value, digits = 2) {
  return `0x${value.toString(16).toUpperCase().padStart(digits, '0')}`;
}

function setState(state, message) {
  document.body.dataset.state = state;
  status.textContent = message;
}

function open(file) {
  if (!file) return;
  job += 1;
  fileName = file.name;
  setState('working', `Reading ${file.name} (${plural(file.size, 'byte')})…`);
  file.arrayBuffer().then(
    (bytes) => worker.postMessage({ job, bytes }, [bytes]),
    (error) => setState('error', `${file.name} cannot be read: ${error.message}`),
  );
}

input.addEventListener('change', () => open(input.files[0]));
for (const type of ['dragenter', 'dragover']) {
  dropArea.addEventListener(type, (event) => {
    event.preventDefault();
    dropArea.classList.add('dragging');
  });
}
dropArea.addEventListener('dragleave', () => dropArea.classList.remove('dragging'));
dropArea.addEventListener('drop', (event) => {
  event.preventDefault();
  dropArea.classList.remove('dragging');
  const files = event.dataTransfer.files;
  if (files.length !== 1) {
    setState('error', 'Drop one D88 file at a time.');
    return;
  }
  // The chooser would go on naming the file opened before.
  input.value = '';
  open(files[0]);
});

worker.addEventListener('error', (event) => setState('error', `The worker failed: ${event.message}`));
worker.addEventListener('message', (event) => {
  const result = event.data;
  if (result.job !== job) return;  // an earlier file's answer
  if (!result.ok) {
    setState('error', `${fileName} could not be examined: ${result.error}`);
    return;
  }
  show(result);
});

// d88cut's output decoded, cut into one group of lines per image in the
// order the images were read; lines before the first verdict (none are
// expected) stand in a group of their own.
function linesByImage(chunks) {
  const groups = [];
  let pending = [];
  for (const { stream, bytes } of chunks) {
    for (const line of decoder.decode(bytes).split('\n')) {
      if (line === '') continue;
      if (VERDICT_LINE.test(line)) {
        pending = [];
        groups.push(pending);
      } else if (!groups.length) {
        groups.push(pending);
      }
      pending.push({ stream, line });
    }
  }
  return groups;
}

function showConsole(result) {
  const pre = $('#cut-output');
  pre.replaceChildren();
  for (const { stream, bytes } of result.cut.chunks) {
    pre.append(element('span', { class: stream }, decoder.decode(bytes)));
  }
  if (result.cut.chunks.length === 0) {
    pre.append(element('span', { class: 'none', lang: 'en' }, result.size === 0
      ? '(nothing: the file is empty, so it holds no image)'
      : '(nothing: no image was found in the file)'));
  }
  $('#cut-exit').textContent = `Exit status ${result.cut.status}.`;
}

function releaseUrls() {
  for (const url of objectUrls) URL.revokeObjectURL(url);
  objectUrls = [];
}

function downloadUrl(bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  objectUrls.push(url);
  return url;
}

// For each name a disk 1 cut and d88cut did not write, the last reason
// d88info gives: with several disk 1 images the later ones are cut last.
function missingReasons(images) {
  const reasons = new Map();
  for (const image of images) {
    for (const cut of image.cuts || []) {
      if (cut.outcome !== 'whole') reasons.set(cut.name, cut);
    }
  }
  return reasons;
}

// A cut that is not whole, in the words of d88info's text output.
function cutReason(cut) {
  // A run read in part has two sectors at least: "sectors" is always plural.
  if (cut.outcome === 'part') {
    return `read in part: ${cut.sectors_read} of ${cut.sectors_wanted} sectors; stopped at ${cut.reason}`;
  }
  if (cut.outcome === 'unreadable') return `unreadable: ${cut.reason || ''}`.trimEnd();
  return 'whole';
}

function cutOrder(name) {
  if (name === 'PROG') return -1;
  const music = /^MUS(\d\d)$/.exec(name);
  return music ? Number(music[1]) : 1000;
}

function showFiles(result, info) {
  const section = $('#files');
  const body = $('#file-list tbody');
  body.replaceChildren();
  const files = new Map(result.cut.files);
  const reasons = missingReasons(info.images);
  for (const name of files.keys()) reasons.delete(name);
  const names = [...files.keys(), ...reasons.keys()].sort((a, b) => cutOrder(a) - cutOrder(b) || (a < b ? -1 : 1));
  for (const name of names) {
    const row = element('tr');
    const nameCell = element('td');
    const sizeCell = element('td');
    if (files.has(name)) {
      const bytes = files.get(name);
      const link = element('a', { href: downloadUrl(bytes), download: name, 'data-file': name }, name);
      nameCell.append(link);
      sizeCell.textContent = plural(bytes.length, 'byte');
    } else {
      const cut = reasons.get(name);
      row.dataset.missing = name;
      row.className = 'missing';
      nameCell.textContent = name;
      sizeCell.textContent = `not written: ${cutReason(cut)}`;
    }
    row.append(nameCell, sizeCell);
    body.append(row);
  }
  zipFiles = files.size ? Object.fromEntries(files) : null;
  $('#download-all').disabled = !zipFiles;
  section.hidden = names.length === 0;
  $('#files-heading').textContent = `Files of disk 1: ${files.size} written${reasons.size ? `, ${reasons.size} not` : ''}`;
}

function verdictFacts(image) {
  const facts = [];
  const verdict = image.verdict || {};
  if (verdict.identification_byte !== null && verdict.identification_byte !== undefined) {
    facts.push(['Identification byte', hex(verdict.identification_byte)]);
  }
  if (verdict.reason) facts.push(['Not recognised', verdict.reason]);
  return facts;
}

function imageFacts(image) {
  if (image.header_read === false) return [['Header', 'cannot be read'], ...verdictFacts(image)];
  const facts = [['Offset in the file', plural(image.offset, 'byte')]];
  if (image.disk_size !== undefined) {
    const signed = image.disk_size_signed !== undefined && image.disk_size_signed !== image.disk_size
      ? ` (taken as ${image.disk_size_signed})` : '';
    facts.push(['disk_size', `${image.disk_size.toLocaleString('en')}${signed}`]);
  }
  if (image.missing_bytes) facts.push(['Missing from the file', plural(image.missing_bytes, 'byte')]);
  if (image.media_type !== undefined) facts.push(['Media type', hex(image.media_type)]);
  if (image.write_protect !== undefined) facts.push(['Write protect', hex(image.write_protect)]);
  facts.push(['Title', image.title ? image.title : '(none)']);
  if (image.repeats > 1) facts.push(['Read', `${image.repeats} times at this offset`]);
  for (const fact of image.facts || []) facts.push(['Note', fact]);
  return [...facts, ...verdictFacts(image)];
}

function countStates(tracks) {
  const counts = new Map();
  for (const track of tracks) counts.set(track.state, (counts.get(track.state) || 0) + 1);
  return counts;
}

function legend(image) {
  const list = element('ul', { class: 'legend' });
  const counts = countStates(image.tracks || []);
  for (const [state, text] of Object.entries(STATE_TEXT)) {
    const item = element('li');
    item.append(element('span', { class: `swatch state-${state}`, 'aria-hidden': 'true' }), `${text}: ${counts.get(state) || 0}`);
    list.append(item);
  }
  if ((image.cuts || []).some((cut) => (cut.sectors || []).length)) {
    for (const [outcome, text] of [['whole', 'sectors of a whole cut'], ['part', 'sectors read of a cut read in part'], ['unreadable', 'sectors not read']]) {
      const item = element('li');
      item.append(element('span', { class: `swatch cut-${outcome}`, 'aria-hidden': 'true' }), text);
      list.append(item);
    }
  }
  return list;
}

function showImage(container, image, lines, position) {
  const article = element('article', { class: 'image', 'data-image': image.index, 'aria-labelledby': `image-${position}-heading` });
  const heading = element('h3', { id: `image-${position}-heading` }, `Image ${image.index}${image.title ? `: ${image.title}` : ''}`);
  article.append(heading);
  // The verdict stands out; the lines of the cut that follow it fold away.
  const verdict = element('div', { class: 'verdict', lang: 'ja' });
  const [first, ...rest] = lines;
  if (first) {
    verdict.append(element('p', { class: `${first.stream} message` }, first.line));
  } else {
    verdict.append(element('p', { lang: 'en' }, '(d88cut printed nothing for this image)'));
  }
  if (rest.length) {
    const more = element('details');
    const errors = rest.filter(({ stream }) => stream === 'stderr').length;
    more.append(element('summary', { lang: 'en' },
      `d88cut's next ${plural(rest.length, 'line')}${errors ? `, ${errors} on standard error` : ''}`));
    for (const { stream, line } of rest) more.append(element('p', { class: stream }, line));
    verdict.append(more);
  }
  article.append(verdict);
  const dl = element('dl', { class: 'facts' });
  for (const [term, value] of imageFacts(image)) dl.append(element('dt', {}, term), element('dd', {}, value));
  article.append(dl);
  if (image.cuts && image.cuts.length) {
    const notWhole = image.cuts.filter((cut) => cut.outcome !== 'whole');
    const whole = image.cuts.length - notWhole.length;
    article.append(element('p', { class: 'cut-summary' }, `Cuts: ${whole} of ${image.cuts.length} files whole`));
    if (notWhole.length) {
      const list = element('ul', { class: 'cut-reasons' });
      for (const cut of notWhole) {
        list.append(element('li', { 'data-cut': cut.name }, `${cut.name}: ${cutReason(cut)}`));
      }
      article.append(list);
    }
  }
  const figure = element('figure', { class: 'map' });
  const caption = element('figcaption', {}, 'Track map: cylinders across, heads 0 and 1 as rows. Hover over a track, or move to it with Tab and the arrow keys, to see its records.');
  const scroller = element('div', { class: 'map-scroller' });
  const detail = element('div', { class: 'track-detail', 'aria-live': 'polite' });
  figure.append(caption, scroller, legend(image), detail);
  article.append(figure);
  container.append(article);
  drawTrackMap(scroller, detail, image, `Track map of image ${image.index}`);
}

function showInfo(result) {
  const info = result.info.info;
  const container = $('#images');
  container.replaceChildren();
  const facts = $('#file-facts');
  const factList = facts.querySelector('ul');
  factList.replaceChildren();
  const allFacts = [...(info.facts || [])];
  if (result.info.status !== 0) {
    allFacts.push(`d88info ended with status ${result.info.status}: ${new TextDecoder().decode(result.info.stderr)}`);
  }
  for (const fact of allFacts) factList.append(element('li', {}, fact));
  facts.hidden = allFacts.length === 0;
  const groups = linesByImage(result.cut.chunks);
  let line = 0;
  info.images.forEach((image, position) => {
    const repeats = Math.max(1, image.repeats || 1);
    const lines = groups.slice(line, line + repeats).flat();
    line += repeats;
    showImage(container, image, lines, position);
  });
  return info;
}

function show(result) {
  releaseUrls();
  showConsole(result);
  const info = showInfo(result);
  showFiles(result, info);
  $('#results').hidden = false;
  $('#results-heading').textContent = `${fileName}: ${plural(result.size, 'byte')}, ${plural(info.images.length, 'image')}`;
  setState('done', `Done: ${fileName}.`);
}

$('#download-all').addEventListener('click', () => {
  if (!zipFiles) return;
  const zip = zipSync(zipFiles, { level: 6 });
  const link = element('a', { href: downloadUrl(zip), download: 'd88cut-files.zip' });
  document.body.append(link);
  link.click();
  link.remove();
});
