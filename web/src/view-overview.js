// The overview of several files: a row per file (and per ZIP archive,
// with a row per D88 file in it), each with what it is, its verdicts
// counted, disk 1's files ready with the button that downloads them, and
// its state, and a link to its part of the page. The one part of the page
// that grows with the number of files, a row each.
import { element } from './dom.js';
import { downloadButton } from './view-file.js';
import { nameOf, say, theirs } from './words.js';

export function newOverview(results, n) {
  const section = element('section', { id: 'overview', 'aria-labelledby': 'overview-heading' });
  const heading = element('h2', { id: 'overview-heading' }, say('overview-heading', { n }));
  const table = element('table', { class: 'overview' });
  const head = element('tr');
  for (const key of ['overview-file', 'overview-what', 'overview-ready', 'overview-state']) {
    head.append(element('th', { scope: 'col' }, say(key)));
  }
  table.append(element('thead'));
  table.tHead.append(head);
  section.append(heading, table);
  results.prepend(section);
  return { section, heading, table };
}

// A group of rows: one chosen file, or an archive and its D88 files.
export function overviewGroup(overview) {
  const body = element('tbody');
  overview.table.append(body);
  return body;
}

// name: the file's name as the page keeps it; label: its name as shown.
export function overviewRow(body, { name, label, target }, before = null) {
  const row = element('tr', { 'data-name': name });
  const link = element('a', { href: `#${target}` });
  link.append(...label);
  const file = element('td');
  file.append(link);
  const what = element('td', { class: 'overview-verdicts' });
  const ready = element('td', { class: 'overview-ready' });
  const state = element('td', { class: 'overview-state' }, say('stage-waiting'));
  row.append(file, what, ready, state);
  body.insertBefore(row, before);
  return { row, what, ready, state };
}

// d88cut's verdicts counted, in short plain words: "Disk 1 ×16, Disk 2 ×16".
function countsLine(summary) {
  const list = element('ul', { class: 'overview-list' });
  for (const { verdict, times } of summary.verdictCounts) {
    const item = element('li', { title: theirs(verdict, 'meaning') });
    item.append(verdict.disk ? say('disk-short', { disk: verdict.disk }) : say('disk-short-none'));
    if (times > 1) item.append(' ', say('times', { n: times }));
    list.append(item);
  }
  return list;
}

// The row of a file from what is known of it: its summary once its cut
// has run, and its state's words.
export function fillRow(refs, { name, summary, stage, stageText, firstButton, onDownloadAll }) {
  refs.row.dataset.stage = stage;
  refs.state.textContent = stageText;
  if (!summary) return;
  if (summary.notD88) refs.what.textContent = say('overview-not-d88');
  else if (!summary.groups.length) refs.what.textContent = say('overview-no-image');
  else refs.what.replaceChildren(countsLine(summary));
  const { files } = summary;
  refs.ready.replaceChildren();
  if (!files) {
    refs.ready.textContent = say('overview-none');
    return;
  }
  refs.ready.append(
    element('span', { class: 'ready-count' }, say('overview-ready-of', { written: files.written, total: files.total })),
  );
  if (!files.written) return;
  const button = downloadButton(name, files, onDownloadAll);
  button.classList.add('small');
  button.replaceChildren(say('overview-download'));
  button.setAttribute('aria-label', say('overview-download-label', { written: files.written, name: nameOf(name) }));
  if (firstButton) button.id = 'download-all';
  refs.ready.append(' ', button);
}

// An archive's row: what it holds, once its directory is read.
export function fillArchiveRow(refs, { found, entries, broken, stage, stageText }) {
  refs.row.dataset.stage = stage;
  refs.state.textContent = stageText;
  refs.what.textContent = broken ? say('overview-archive-broken') : say('overview-archive', { found, entries });
  refs.ready.textContent = say('overview-none');
}
