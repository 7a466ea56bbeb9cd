// One file's part of the page, from its summary (summary.js): what it is
// in plain words and d88cut's verdicts counted, then disk 1's files, each a
// download, then every image's facts and map, and d88cut's own output
// last, folded. The summary is drawn at once; the files, images and maps
// when they come near the screen (lazy.js), each image on its own.
import { element, named } from './dom.js';
import { whenNear } from './lazy.js';
import { mapModel } from './mapmodel.js';
import { outputText } from './output.js';
import { beyondRecordCap } from './summary.js';
import { drawMap } from './view-map.js';
import { say, sayText, theirs } from './words.js';

// d88cut's verdicts counted: its line, what it means, and how many images
// it was given to.
export function verdictCountList(summary) {
  const list = element('ul', { class: 'verdicts' });
  for (const { line, verdict, times } of summary.verdictCounts) {
    const item = element('li', { class: 'verdict-line' });
    item.append(element('span', { class: 'message', lang: 'ja' }, line.text));
    if (times > 1) item.append(' ', element('span', { class: 'times' }, say('times', { n: times })));
    item.append(' ', element('span', { class: 'meaning' }, `(${theirs(verdict, 'meaning')})`));
    list.append(item);
  }
  return list;
}

// What the file holds, in words a reader who knows nothing of the format
// reads: which disks of the set, and whether there are files to give.
function plainLine(summary) {
  const disks = new Set();
  let unrecognised = 0;
  for (const { verdict, times } of summary.verdictCounts) {
    if (verdict.disk) disks.add(verdict.disk);
    else unrecognised += times;
  }
  const others = [...disks]
    .filter((disk) => disk !== 1)
    .sort((a, b) => a - b)
    .map((disk) => say('file-plain-disk', { disk }));
  const unknown = unrecognised ? say('file-plain-unrecognised', { n: unrecognised }) : null;
  if (disks.has(1)) return say('file-plain-disk1', { others: [...others, ...(unknown ? [unknown] : [])] });
  if (disks.size) return say('file-plain-set', { disks: others, unknown });
  return say('file-plain-none');
}

function readyLine(files) {
  if (files.written === files.total) return say('file-ready-all', { total: files.total });
  return say('file-ready-some', { written: files.written, total: files.total });
}

// The button that downloads the files ready as one ZIP.
export function downloadButton(name, files, onDownloadAll) {
  const zip = say('file-zip-name', { name });
  const words =
    files.written === files.total
      ? say('file-download-all', { zip: named(zip) })
      : say('file-download-some', { written: files.written, zip: named(zip) });
  const button = element('button', { type: 'button', class: 'download-all' }, words);
  button.addEventListener('click', () => onDownloadAll(zip));
  return button;
}

// The summary at the top: what the file is, in plain words first; d88cut's
// verdicts counted; d88info's facts of the file, folded; and for disk 1
// how many of its files are ready, with the button for all of them.
export function renderSummary(section, summary, { name, firstButton, onDownloadAll }) {
  section.replaceChildren();
  if (summary.notD88) {
    section.append(element('p', { class: 'what not-d88' }, say('file-not-d88', { reason: summary.notD88Reason })));
  } else {
    const images = summary.groups.length;
    const [only] = summary.images;
    const what =
      images === 1 && only?.shownTitle
        ? say('file-what-one-title', { title: named(only.shownTitle, { title: true }) })
        : images
          ? say('file-what', { images })
          : say('file-no-image');
    section.append(element('p', { class: 'what' }, what));
    if (images) {
      section.append(element('p', { class: 'plain' }, plainLine(summary)));
      section.append(verdictCountList(summary));
    }
  }
  if (beyondRecordCap(summary)) section.append(element('p', { class: 'cap' }, say('file-cap')));
  if (summary.facts.length) {
    const details = element('details', { class: 'technical file-technical' });
    details.append(element('summary', {}, say('technical-file')));
    const list = element('ul', { class: 'file-facts' });
    for (const fact of summary.facts) list.append(element('li', {}, theirs(fact, 'text')));
    details.append(list);
    section.append(details);
  }
  const { files } = summary;
  if (!files) return;
  section.append(element('p', { class: 'ready' }, readyLine(files)));
  if (!files.written) return;
  const button = downloadButton(name, files, onDownloadAll);
  if (firstButton) button.id = 'download-all';
  section.append(element('p', {}, [button]));
}

// Why a file was not written, in plain words and in d88info's, or why
// that is not known yet.
function reasonCell(row, summary, cancelled) {
  const cell = element('td', { class: 'not-written' });
  if (!row.cut) {
    if (summary.inspected) cell.textContent = say('files-no-reason');
    else if (cancelled) cell.textContent = say('files-reason-cancelled');
    else cell.textContent = say('files-reason-later');
    return cell;
  }
  const { sectors_read: read, sectors_wanted: wanted } = row.cut;
  cell.append(element('span', { class: 'plain' }, say('files-could-read', { read, wanted })), ' ');
  // d88info's own words, with its tracks and record IDs, folded.
  const technical = element('details', { class: 'technical' });
  technical.append(element('summary', {}, say('technical-reason')));
  technical.append(
    element('span', { class: 'tool-reason' }, say('files-tool-reason', { reason: theirs(row.cut, 'reason_text') })),
  );
  cell.append(technical);
  return cell;
}

// The files of disk 1, each a download, and those not written with why,
// in a column of its own.
function filesSection(summary, urlOf, cancelled) {
  const section = element('section', { class: 'files' });
  const { files } = summary;
  section.append(element('h3', {}, say('files-heading')));
  const table = element('table', { class: 'file-list' });
  // The files of the cut list in cut order: the program, then the music.
  const names = files.rows.slice(0, files.total).map((row) => row.name);
  table.append(
    element('caption', {}, say('files-caption', { first: names[0], second: names[1], last: names[names.length - 1] })),
  );
  const head = element('tr');
  const missing = files.rows.some((row) => !row.bytes);
  const columns = ['files-name', 'files-what', 'files-size', ...(missing ? ['files-why'] : [])];
  for (const key of columns) head.append(element('th', { scope: 'col' }, say(key)));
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
    tr.append(name, element('td', {}, theirs(row, 'meaning') || ''));
    tr.append(
      element(
        'td',
        { class: row.bytes ? 'size' : 'size none' },
        row.bytes ? say('file-size', { size: row.bytes.length }) : say('files-not-written'),
      ),
    );
    if (missing) tr.append(row.bytes ? element('td') : reasonCell(row, summary, cancelled));
    table.tBodies[0].append(tr);
  }
  section.append(table);
  return section;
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

// What an image is, in plain words: its disk, and how its cuts ended.
function imagePlain(image) {
  const disk = image.verdict?.disk;
  const words = [
    disk === 1 ? say('image-plain-disk1') : disk ? say('image-plain-disk', { disk }) : say('image-plain-none'),
  ];
  const { cuts } = image;
  if (disk === 1 && cuts.total) {
    words.push(
      cuts.whole === cuts.total
        ? say('image-plain-cuts-whole', { n: cuts.total })
        : say('image-plain-cuts-some', { whole: cuts.whole, n: cuts.total, names: cuts.notWhole }),
    );
  }
  if (image.groups.length > 1) words.push(say('image-times', { n: image.groups.length }));
  return element('p', { class: 'plain' }, words.join(' '));
}

function imageVerdict(image) {
  const verdict = element('div', { class: 'verdict' });
  const [first, ...more] = image.groups;
  if (!first) return verdict;
  verdict.append(element('p', { class: `${first.verdict.stream} message`, lang: 'ja' }, first.verdict.text));
  verdict.append(element('p', { class: 'meaning' }, theirs(first.verdict.verdict, 'meaning')));
  const rest = [...first.lines, ...more.flatMap((group) => [group.verdict, ...group.lines])];
  if (rest.length) {
    const details = element('details');
    details.append(element('summary', {}, say('image-next-lines', { n: rest.length })));
    for (const line of rest) details.append(element('p', { class: line.stream, lang: 'ja' }, line.text));
    verdict.append(details);
  }
  return verdict;
}

function imageHeading(image) {
  return element(
    'h3',
    {},
    image.shownTitle
      ? say('image-heading-title', { index: image.index, title: named(image.shownTitle, { title: true }) })
      : say('image-heading', { index: image.index }),
  );
}

// One image: its heading at once; its plain words, verdict, map and
// d88info's lines (folded) when it comes near the screen.
function imagePart(image, summary, context, mapId) {
  // The skip link's target: the image until its map is drawn, then the map.
  const article = element('article', {
    class: 'image',
    'data-image': image.index,
    id: mapId,
    tabindex: mapId ? -1 : null,
  });
  article.append(imageHeading(image));
  const rest = element('div', { class: 'image-body' }, say('image-pending', { index: image.index }));
  article.append(rest);
  whenNear(rest, () => {
    rest.replaceChildren(imagePlain(image), imageVerdict(image));
    if (image.mapped && summary.vocabulary) {
      const detail = context.imageDetail(image.position);
      if (detail) {
        const figure = element('figure', { class: 'map' });
        if (mapId) {
          const focused = document.activeElement === article;
          article.removeAttribute('id');
          article.removeAttribute('tabindex');
          Object.assign(figure, { id: mapId, tabIndex: -1 });
          if (focused) queueMicrotask(() => figure.focus());
        }
        drawMap(
          figure,
          mapModel(detail, summary.vocabulary),
          say('map-label', { index: image.index }),
          (track, first, n) => context.fetchRecords(image.position, track, first, n),
        );
        rest.append(figure);
      }
    }
    const details = element('details', { class: 'technical' });
    details.append(element('summary', {}, say('technical-image')));
    const facts = element('ul', { class: 'facts' });
    for (const line of theirs(image, 'lines')) facts.append(factItem(line.trim(), image.shownTitle));
    details.append(facts);
    rest.append(details);
  });
  return article;
}

// Every image d88info shows. The first image with a map takes mapId,
// where the page's skip link leads.
function imagesSection(summary, context, name, mapId) {
  const section = element('section', { class: 'images', 'aria-label': sayText('images-label', { name }) });
  const holder = summary.notD88 ? element('details', { class: 'not-d88-images' }) : section;
  if (summary.notD88) {
    holder.append(element('summary', {}, say('images-not-d88', { n: summary.images.length })));
    section.append(holder);
  }
  let mapped = false;
  for (const image of summary.images) {
    const takes = !mapped && image.mapped && Boolean(summary.vocabulary);
    mapped ||= takes;
    holder.append(imagePart(image, summary, context, takes ? mapId : null));
  }
  return section;
}

function outputPart(cut) {
  const output = element('details', { class: 'cut-output' });
  output.append(element('summary', {}, say('file-output', { status: cut.status })));
  const pre = element('pre', { lang: 'ja' });
  for (const chunk of cut.chunks) pre.append(element('span', { class: chunk.stream }, outputText([chunk])));
  if (!cut.chunks.length) pre.append(element('span', { class: 'none', lang: 'en' }, say('file-output-none')));
  output.append(pre);
  return output;
}

// Whether the file's images have a map to skip to.
export function hasMap(summary) {
  return Boolean(summary.vocabulary) && summary.images.some((image) => image.mapped);
}

// The file's parts below its summary, made when they come near the
// screen: context gives urlOf(name, bytes), imageDetail(position) (the
// document's image, with its tracks and runs) and fetchRecords.
export function renderParts(holder, { summary, cut, name, cancelled }, context, mapId) {
  holder.replaceChildren(element('p', { class: 'pending-note' }, say('file-parts-pending')));
  whenNear(holder, () => {
    const parts = [];
    if (summary.files) parts.push(filesSection(summary, context.urlOf, cancelled));
    if (summary.inspected && summary.images.length) parts.push(imagesSection(summary, context, name, mapId));
    parts.push(outputPart(cut));
    holder.replaceChildren(...parts);
  });
}
