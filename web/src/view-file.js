// One file's part of the page, from its summary (summary.js): what it is
// and each image's verdict first, then disk 1's files, each a download,
// then every image's facts and map, and d88cut's own output last, folded.
import { element, named } from './dom.js';
import { drawMap } from './view-map.js';
import { mapModel } from './mapmodel.js';
import { beyondRecordCap } from './summary.js';
import { bytes, count } from './words.js';

// One image's verdict: its number and title, then d88cut's line.
function verdictItem(group, index, title) {
  const item = element('li', { class: 'verdict-line' });
  const name = element('span', { class: 'image-name' }, `Image ${index}`);
  if (title) name.append(' (', named(title, { title: true }), ')');
  name.append(': ');
  item.append(name);
  item.append(element('span', { class: 'message', lang: 'ja' }, group.verdict.text));
  item.append(' ', element('span', { class: 'meaning' }, `(${group.verdict.verdict.meaning})`));
  return item;
}

function verdictList(summary) {
  const list = element('ul', { class: 'verdicts' });
  if (summary.inspected) {
    for (const image of summary.images) {
      const [first] = image.groups;
      if (!first) continue;
      const item = verdictItem(first, image.index, image.shownTitle);
      if (image.groups.length > 1) item.append(` ×${image.groups.length}`);
      list.append(item);
    }
    for (const group of summary.unshown) list.append(verdictItem(group, group.index, ''));
  } else {
    summary.groups.forEach((group, i) => list.append(verdictItem(group, i, '')));
  }
  return list;
}

function readyLine(files) {
  if (files.written === files.total) return `${count(files.total, 'file', 'files')} ready`;
  const missing = files.total - files.written;
  return `${files.written} of ${files.total} files ready: ${missing} could not be read`;
}

// The summary at the top: what the file is, each image's verdict, and for
// disk 1 how many of its files are ready, with the button for all of them
// where there is any.
export function renderSummary(section, summary, { fileName, isFirst, onDownloadAll }) {
  section.replaceChildren();
  if (summary.notD88) {
    section.append(element('p', { class: 'what not-d88' }, `Not a D88 file: ${summary.notD88}.`));
  } else {
    const images = summary.groups.length;
    section.append(
      element('p', { class: 'what' }, images ? `A D88 file of ${count(images, 'image', 'images')}` : 'No image'),
    );
  }
  if (summary.groups.length && !summary.notD88) section.append(verdictList(summary));
  if (beyondRecordCap(summary)) {
    section.append(
      element(
        'p',
        { class: 'cap' },
        "d88info keeps a bounded number of records of a file, and this file's tracks name more: its images are not inspected, so they have no facts or map here. d88cut's verdicts and files above are complete.",
      ),
    );
  }
  if (summary.facts.length) {
    const list = element('ul', { class: 'file-facts' });
    for (const fact of summary.facts) list.append(element('li', {}, fact.text));
    section.append(list);
  }
  const { files } = summary;
  if (files) {
    const line = element('p', { class: 'ready' }, readyLine(files));
    section.append(line);
    if (!files.written) return;
    const zipName = `${fileName}-files.zip`;
    const button = element(
      'button',
      { type: 'button', class: 'download-all' },
      `Download ${files.written === files.total ? 'all' : `the ${files.written}`} as `,
    );
    button.append(named(zipName));
    if (isFirst) button.id = 'download-all';
    button.addEventListener('click', () => onDownloadAll(zipName));
    section.append(element('p', {}, null));
    section.lastChild.append(button);
  }
}

// Why a file was not written, in plain words and in d88info's, or why
// that is not known yet.
function reasonCell(row, summary, cancelled) {
  const cell = element('td', { class: 'not-written' });
  if (!row.cut) {
    if (summary.inspected) cell.textContent = 'd88info gives no reason';
    else if (cancelled) cell.textContent = 'not known: the reading was cancelled before d88info read the file';
    else cell.textContent = 'follows when d88info has read the file';
    return cell;
  }
  const { sectors_read: read, sectors_wanted: wanted } = row.cut;
  cell.append(
    element('span', { class: 'plain' }, `d88cut could read ${read} of its ${count(wanted, 'sector', 'sectors')}. `),
  );
  cell.append(element('span', { class: 'tool-reason' }, `d88info: ${row.cut.reason_text}`));
  return cell;
}

// The files of disk 1, each a download, and those not written with why,
// in a column of its own.
export function renderFiles(section, summary, urlOf, { cancelled = false } = {}) {
  section.replaceChildren();
  const { files } = summary;
  section.hidden = !files;
  if (!files) return;
  section.append(element('h3', {}, 'The files of disk 1'));
  const table = element('table', { class: 'file-list' });
  // The files of the cut list in cut order: the program, then the music.
  const names = files.rows.slice(0, files.total).map((row) => row.name);
  table.append(
    element(
      'caption',
      {},
      `${names[0]} is the program, ${names[1]} to ${names[names.length - 1]} the music; each name is a download.`,
    ),
  );
  const head = element('tr');
  const missing = files.rows.some((row) => !row.bytes);
  const columns = ['File', 'What it is', 'Size', ...(missing ? ['Why it was not written'] : [])];
  for (const name of columns) head.append(element('th', { scope: 'col' }, name));
  table.append(element('thead'), element('tbody'));
  table.tHead.append(head);
  for (const row of files.rows) {
    const tr = element('tr');
    const name = element('td');
    if (row.bytes) {
      name.append(
        element('a', { href: urlOf(row.name, row.bytes), download: row.name, 'data-file': row.name }, row.name),
      );
    } else {
      name.textContent = row.name;
      tr.dataset.missing = row.name;
      tr.className = 'missing';
    }
    tr.append(name, element('td', {}, row.meaning || ''));
    tr.append(
      element('td', { class: row.bytes ? 'size' : 'size none' }, row.bytes ? bytes(row.bytes.length) : 'not written'),
    );
    if (missing) tr.append(row.bytes ? element('td') : reasonCell(row, summary, cancelled));
    table.tBodies[0].append(tr);
  }
  section.append(table);
}

// One of d88info's lines on an image; the title in it is Japanese text.
function factItem(text, title) {
  const item = element('li');
  const at = title ? text.indexOf(title) : -1;
  if (at < 0) {
    item.textContent = text;
  } else {
    item.append(text.slice(0, at), named(title, { title: true }), text.slice(at + title.length));
  }
  return item;
}

function imageVerdict(image) {
  const verdict = element('div', { class: 'verdict' });
  const [first, ...more] = image.groups;
  if (!first) return verdict;
  verdict.append(element('p', { class: `${first.verdict.stream} message`, lang: 'ja' }, first.verdict.text));
  verdict.append(element('p', { class: 'meaning' }, first.verdict.verdict.meaning));
  const rest = [...first.lines, ...more.flatMap((group) => [group.verdict, ...group.lines])];
  if (rest.length) {
    const details = element('details');
    details.append(element('summary', {}, `d88cut's next ${count(rest.length, 'line', 'lines')}`));
    for (const line of rest) details.append(element('p', { class: line.stream, lang: 'ja' }, line.text));
    verdict.append(details);
  }
  return verdict;
}

// Every image d88info shows: its verdict, its lines and its map.
// The first map's figure takes mapId, where the page's skip link leads.
export function renderImages(section, summary, fetchRecords, mapId) {
  section.replaceChildren();
  if (!summary.inspected || !summary.images.length) return;
  const holder = summary.notD88 ? element('details', { class: 'not-d88-images' }) : section;
  if (summary.notD88) {
    holder.append(
      element('summary', {}, `What d88info reads into it as D88: ${count(summary.images.length, 'image', 'images')}`),
    );
    section.append(holder);
  }
  let mapped = false;
  for (const image of summary.images) {
    const article = element('article', { class: 'image', 'data-image': image.index });
    const heading = element('h3', {}, `Image ${image.index}`);
    if (image.shownTitle) heading.append(': ', named(image.shownTitle, { title: true }));
    article.append(heading);
    article.append(imageVerdict(image));
    const facts = element('ul', { class: 'facts' });
    for (const line of image.lines) facts.append(factItem(line.trim(), image.shownTitle));
    article.append(facts);
    if (image.header_read !== false && summary.vocabulary) {
      const figure = element('figure', { class: 'map', tabindex: -1 });
      if (!mapped) figure.id = mapId;
      mapped = true;
      drawMap(figure, mapModel(image, summary.vocabulary), `Track map of image ${image.index}`, (track, first, n) =>
        fetchRecords(image.position, track, first, n),
      );
      article.append(figure);
    }
    holder.append(article);
  }
}
