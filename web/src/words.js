// Every word the page says of its own, in one table, by key: each entry
// holds its English and, beside it, the place for the same in Japanese
// (null until it is written; the English stands in). An entry is a text,
// or a function of named values that gives one; where the text goes
// around a part of the page (a name marked as Japanese, a code), the
// function gives a list of texts and those parts. Counts and sizes are
// said by the browser's number and plural rules of the language. The
// module's own words (d88cut's lines, d88info's facts and legends) come
// from the module and are not here. Pure: no page, so that the build and
// the tests read it too.
const ENGLISH = 'en';
let language = ENGLISH;

const numbers = new Map();
const plurals = new Map();
const units = new Map();
function cached(map, make) {
  if (!map.has(language)) map.set(language, make(language));
  return map.get(language);
}

export function number(value) {
  return cached(numbers, (tag) => new Intl.NumberFormat(tag)).format(value);
}

// "1 image", "2 images": the plural rule of the language picks the form.
export function count(value, one, other) {
  const form = cached(plurals, (tag) => new Intl.PluralRules(tag)).select(value);
  return `${number(value)} ${form === 'one' ? one : other}`;
}

export function bytes(value) {
  return cached(
    units,
    (tag) => new Intl.NumberFormat(tag, { style: 'unit', unit: 'byte', unitDisplay: 'long' }),
  ).format(value);
}

// A list said as a sentence says it: "a, b and c".
function list(items) {
  if (items.length < 2) return items.join('');
  return `${items.slice(0, -1).join(', ')} and ${items[items.length - 1]}`;
}

const code = (text) => ({ code: text });

const WORDS = {
  // The page itself, written into index.html by web/build.
  'page-title': { en: 'd88cut: the files of a D88 disk image, in the browser', ja: null },
  'page-heading': { en: 'd88cut in the browser', ja: null },
  'page-intro': {
    en: () => [
      'Open D88 floppy-disk image files, or ZIP archives of them: for each one the page says which disk of the four-disk set every image in it is, and for disk 1 gives you its files: ',
      code('PROG'),
      ', the program, and ',
      code('MUS00'),
      ' to ',
      code('MUS34'),
      ", the music. It runs the console tools' own code, compiled to WebAssembly, on this machine: no file is sent anywhere.",
    ],
    ja: null,
  },
  'page-noscript': {
    en: () => [
      'This page needs JavaScript to read D88 files: it runs the tools in your browser. Turn JavaScript on, or use the console tools ',
      code('d88cut'),
      ' and ',
      code('d88info'),
      '.',
    ],
    ja: null,
  },
  'open-heading': { en: 'Open D88 files', ja: null },
  'open-label': { en: 'D88 files, or ZIP archives of them', ja: null },
  'open-hint': {
    en: 'Choose one or more files, or drop them anywhere on this page. Each D88 file gets its own summary, in the order given; each D88 file in a ZIP archive too.',
    ja: null,
  },
  'progress-label': { en: 'Progress of the reading', ja: null },
  cancel: { en: 'Cancel', ja: null },
  retry: { en: 'Retry', ja: null },
  reload: { en: 'Reload the page', ja: null },
  'page-footer': {
    en: ({ version }) => [
      `d88cut ${version}, made from the same C++ sources as the console tools `,
      code('d88cut'),
      ' and ',
      code('d88info'),
      '. Works offline once loaded; ',
      code('d88cut.html'),
      ', the page as one file, works opened from disk.',
    ],
    ja: null,
  },

  // The status line.
  'status-reading-count': { en: ({ n }) => `Reading ${count(n, 'file', 'files')}…`, ja: null },
  'status-reading': { en: ({ about, stage }) => `Reading ${about}: ${stage}…`, ja: null },
  'status-about-one': { en: ({ name }) => name, ja: null },
  'status-about-of': { en: ({ at, n }) => `file ${number(at)} of ${number(n)}`, ja: null },
  'status-done-one': { en: ({ name }) => `Done: ${name} read.`, ja: null },
  'status-done-one-failed': { en: ({ name }) => `Done, but ${name} could not be read.`, ja: null },
  'status-done-one-not-d88': { en: ({ name }) => `Done: ${name} is not a D88 file.`, ja: null },
  'status-done-all': { en: ({ n }) => `Done: all ${count(n, 'file', 'files')} read.`, ja: null },
  'status-done-some': {
    en: ({ n, read, failed, notD88 }) => {
      const parts = [`${number(read)} of ${count(n, 'file', 'files')} read`];
      if (notD88) parts.push(`${number(notD88)} ${notD88 === 1 ? 'is' : 'are'} not a D88 file`);
      if (failed) parts.push(`${number(failed)} could not be`);
      return `Done: ${parts.join('; ')}.`;
    },
    ja: null,
  },
  'status-none': { en: 'Done: no D88 file was found in what was chosen.', ja: null },
  'status-cancelled-one': { en: ({ name }) => `Cancelled before ${name} was read to the end.`, ja: null },
  'status-cancelled': {
    en: ({ read, n }) => `Cancelled: ${number(read)} of ${count(n, 'file', 'files')} read.`,
    ja: null,
  },
  'status-updating': {
    en: 'This page has been updated since it was opened: it reloads itself, and then reads the files chosen.',
    ja: null,
  },
  'status-update': {
    en: 'This page has been updated since it was opened: reload it to read files with the new version.',
    ja: null,
  },
  'status-update-again': {
    en: 'This page has been updated since it was opened, and it could not keep the files chosen while it reloads: reload it, then choose them again.',
    ja: null,
  },
  'status-load': {
    en: ({ why }) =>
      `Part of this page did not load (${why}). Nothing is wrong with the files; use Retry to try again.`,
    ja: null,
  },
  'status-leave': { en: 'Files are being read: leave the page all the same?', ja: null },

  // Why a part of the page did not load, in its words.
  'load-wasm': { en: "the page's WebAssembly module could not be loaded", ja: null },
  'load-wasm-status': {
    en: ({ status }) => `the page's WebAssembly module could not be loaded: the server answered ${status}`,
    ja: null,
  },
  'load-worker': { en: "the page's worker could not be loaded: its script did not start", ja: null },
  'load-module': { en: "the page's WebAssembly module could not be started", ja: null },

  // Stages of a file, in its part of the page and in the overview.
  'stage-waiting': { en: 'Waiting', ja: null },
  'stage-unpack': { en: 'unpacking it from its archive', ja: null },
  'stage-cut': { en: 'cutting (stage 1 of 2)', ja: null },
  'stage-inspect': { en: 'inspecting (stage 2 of 2)', ja: null },
  'stage-reading': { en: ({ stage }) => `Reading: ${stage}…`, ja: null },
  'stage-done': { en: 'Read.', ja: null },
  'stage-not-d88': { en: 'Read: not a D88 file.', ja: null },
  'stage-cancelled': { en: 'Cancelled.', ja: null },
  'stage-folder': {
    en: ({ name }) => `Not read: ${name} is a folder. Drop or choose the D88 files in it, not the folder.`,
    ja: null,
  },
  'stage-load': { en: ({ why }) => ['Not read. ', why], ja: null },
  'stage-update': { en: ({ why }) => ['Not read. ', why], ja: null },
  'stage-unreadable': {
    en: ({ name, why }) =>
      `Not read: the browser could not read ${name} (${why}). It may have been moved, renamed or deleted since it was chosen. Choose it again.`,
    ja: null,
  },
  'stage-worker': {
    en: "Not read to the end: the page's worker stopped on this file. Choose the file again to try again.",
    ja: null,
  },
  'stage-run': {
    en: "Not read to the end: the page's reader stopped on this file. Choose the file again to try again.",
    ja: null,
  },
  'stage-archive': { en: ({ why }) => `Not read: ${why}.`, ja: null },

  // Why the browser could not read a file, by the kind of its failure.
  'unreadable-NotFoundError': { en: 'it is no longer where it was when chosen', ja: null },
  'unreadable-NotReadableError': { en: 'its bytes could not be read', ja: null },
  'unreadable-SecurityError': { en: 'the browser does not allow it to be read', ja: null },
  'unreadable-shorter': { en: 'it is shorter than it was when chosen', ja: null },
  'unreadable-other': { en: 'it could not be read', ja: null },

  // The overview of several files.
  'overview-heading': { en: ({ n }) => `The ${count(n, 'file', 'files')} at a glance`, ja: null },
  'overview-file': { en: 'File', ja: null },
  'overview-what': { en: 'What it is', ja: null },
  'overview-ready': { en: 'Files of disk 1 ready', ja: null },
  'overview-state': { en: 'State', ja: null },
  'overview-no-image': { en: 'No image', ja: null },
  'overview-not-d88': { en: 'Not a D88 file', ja: null },
  'overview-ready-of': { en: ({ written, total }) => `${number(written)} of ${number(total)}`, ja: null },
  'overview-none': { en: '—', ja: null },
  'overview-download': { en: 'Download', ja: null },
  'overview-download-label': {
    en: ({ written, name }) => `Download the ${count(written, 'file', 'files')} of ${name} as a ZIP`,
    ja: null,
  },
  'overview-archive': {
    en: ({ found, entries }) =>
      `A ZIP archive: ${count(found, 'D88 file', 'D88 files')} of ${count(entries, 'entry', 'entries')}`,
    ja: null,
  },
  'overview-archive-broken': { en: 'A ZIP archive that cannot be read', ja: null },
  // What a disk is, short, for the overview's counts.
  'disk-short': { en: ({ disk }) => `Disk ${number(disk)}`, ja: null },
  'disk-short-none': { en: 'No disk of the set', ja: null },
  times: { en: ({ n }) => `×${number(n)}`, ja: null },

  // A file's part: what it is.
  'file-size': { en: ({ size }) => bytes(size), ja: null },
  'file-summary-label': { en: ({ name }) => ['Summary of ', name], ja: null },
  'file-skip-map': { en: 'Skip to the track map', ja: null },
  'file-what': { en: ({ images }) => `A D88 file of ${count(images, 'image', 'images')}`, ja: null },
  'file-what-one-title': { en: ({ title }) => ['A D88 file of 1 image, titled ', title], ja: null },
  'file-no-image': { en: 'No image', ja: null },
  'file-not-d88': { en: ({ reason }) => `Not a D88 file: ${reason}.`, ja: null },
  'file-plain-disk1': {
    en: ({ others }) =>
      others.length
        ? `It holds disk 1 of the set, whose files d88cut cuts, and ${list(others)}.`
        : 'It holds disk 1 of the set, whose files d88cut cuts.',
    ja: null,
  },
  'file-plain-set': {
    en: ({ disks, unknown }) =>
      `It holds ${list(disks)} of the set${unknown ? ` and ${unknown}` : ''}, and no disk 1: d88cut cuts files from disk 1 alone, so there are none to download.`,
    ja: null,
  },
  'file-plain-none': {
    en: 'None of its images is a disk of the set, so d88cut has no files to give.',
    ja: null,
  },
  'file-plain-disk': { en: ({ disk }) => `disk ${number(disk)}`, ja: null },
  'file-plain-unrecognised': {
    en: ({ n }) => count(n, 'image of no disk of the set', 'images of no disk of the set'),
    ja: null,
  },
  'file-cap': {
    en: "d88info keeps a bounded number of records of a file, and this file's tracks name more: its images are not inspected, so they have no facts or map here. d88cut's verdicts and files above are complete.",
    ja: null,
  },
  'technical-reason': { en: "d88info's words", ja: null },
  'technical-file': { en: "Technical details: d88info's facts of the file", ja: null },
  'technical-image': { en: "Technical details: d88info's lines on this image", ja: null },
  'technical-map': { en: "Technical details: the map's legend in d88info's words", ja: null },
  'technical-track': { en: ({ index }) => `Technical details of track ${number(index)}`, ja: null },
  'file-ready-all': { en: ({ total }) => `${count(total, 'file', 'files')} ready`, ja: null },
  'file-ready-some': {
    en: ({ written, total }) =>
      `${number(written)} of ${number(total)} files ready: ${number(total - written)} could not be read`,
    ja: null,
  },
  'file-download-all': { en: ({ zip }) => ['Download all as ', zip], ja: null },
  'file-download-some': { en: ({ written, zip }) => [`Download the ${number(written)} as `, zip], ja: null },
  'file-zip-name': { en: ({ name }) => `${name}-files.zip`, ja: null },
  'file-output': { en: ({ status }) => `What d88cut printed (exit status ${status})`, ja: null },
  'file-output-none': { en: '(nothing)', ja: null },
  'file-parts-pending': { en: 'Its files, images and track maps follow when this part is on the screen.', ja: null },

  // The files of disk 1.
  'files-heading': { en: 'The files of disk 1', ja: null },
  'files-caption': {
    en: ({ first, second, last }) =>
      `${first} is the program, ${second} to ${last} the music; each name is a download.`,
    ja: null,
  },
  'files-name': { en: 'File', ja: null },
  'files-what': { en: 'What it is', ja: null },
  'files-size': { en: 'Size', ja: null },
  'files-why': { en: 'Why it was not written', ja: null },
  'files-not-written': { en: 'not written', ja: null },
  'files-no-reason': { en: 'd88info gives no reason', ja: null },
  'files-reason-cancelled': { en: 'not known: the reading was cancelled before d88info read the file', ja: null },
  'files-reason-later': { en: 'follows when d88info has read the file', ja: null },
  'files-could-read': {
    en: ({ read, wanted }) => `d88cut could read ${number(read)} of its ${count(wanted, 'sector', 'sectors')}.`,
    ja: null,
  },
  'files-tool-reason': { en: ({ reason }) => `d88info: ${reason}`, ja: null },

  // The images.
  'images-label': { en: ({ name }) => ['Images of ', name], ja: null },
  'images-not-d88': {
    en: ({ n }) => `What d88info reads into it as D88: ${count(n, 'image', 'images')}`,
    ja: null,
  },
  'image-heading': { en: ({ index }) => `Image ${number(index)}`, ja: null },
  'image-heading-title': { en: ({ index, title }) => [`Image ${number(index)}: `, title], ja: null },
  'image-times': {
    en: ({ n }) => `This image stands for ${count(n, 'image', 'images')} read one after another, all alike.`,
    ja: null,
  },
  'image-plain-disk1': { en: 'Disk 1 of the set: d88cut cuts its files.', ja: null },
  'image-plain-disk': { en: ({ disk }) => `Disk ${number(disk)} of the set: it has no files to cut.`, ja: null },
  'image-plain-none': { en: 'No disk of the set: d88cut does not recognise it.', ja: null },
  'image-plain-cuts-whole': { en: ({ n }) => `All ${count(n, 'file', 'files')} of it read whole.`, ja: null },
  'image-plain-cuts-some': {
    en: ({ whole, n, names }) =>
      `${number(whole)} of its ${count(n, 'file', 'files')} read whole; ${list(names)} could not be.`,
    ja: null,
  },
  'image-next-lines': { en: ({ n }) => `d88cut's next ${count(n, 'line', 'lines')}`, ja: null },
  'image-pending': { en: ({ index }) => `Image ${number(index)}: drawn when it is on the screen.`, ja: null },

  // The track map.
  'map-label': { en: ({ index }) => `Track map of image ${number(index)}`, ja: null },
  'map-caption': {
    en: ({ last, runs }) =>
      `Track map: cylinders 0 to ${number(last)}, ten to a block, head 0 above head 1. Each track shows its state by colour and mark.${runs ? " A strip along its foot shows the runs of disk 1's files." : ''} Choose a track (click or tap it, or Tab to the map and move with the arrow keys) to see its records.`,
    ja: null,
  },
  'map-block': { en: ({ first, last }) => (first === last ? `C${first}` : `C${first}–${last}`), ja: null },
  'map-head': { en: ({ head }) => `H${head}`, ja: null },
  'map-state-count': { en: ({ state, n }) => `${state} (${count(n, 'track', 'tracks')})`, ja: null },
  'map-unread-legend': { en: 'sectors of a run that the reader did not deliver', ja: null },
  'map-past': {
    en: ({ firstTrack, lastTrack, firstCylinder, lastCylinder }) =>
      `Tracks ${number(firstTrack)} to ${number(lastTrack)} (cylinders ${number(firstCylinder)} to ${number(lastCylinder)}) lie past the last cylinder this disk uses and are not drawn.`,
    ja: null,
  },
  'map-past-why': { en: ({ reasons }) => `d88info: ${reasons.join(', ')}`, ja: null },
  'track-name': {
    en: ({ index, cylinder, head }) => `Track ${number(index)}, cylinder ${number(cylinder)}, head ${number(head)}`,
    ja: null,
  },
  'track-label': {
    en: ({ name, state, runs }) => `${name}: ${state}${runs.length ? `; ${runs.join('; ')}` : ''}`,
    ja: null,
  },
  'track-label-run': {
    en: ({ name, legend, unread }) => `${name}, ${legend}${unread ? ', not all delivered by the reader' : ''}`,
    ja: null,
  },
  'track-state-regular': { en: 'a regular track: every record where the disk keeps it', ja: null },
  'track-state-irregular': { en: 'an irregular track: its records are not laid out as the disk keeps them', ja: null },
  'track-state-short': { en: 'a track with short data: a record holds fewer bytes than it should', ja: null },
  'track-state-absent': { en: 'no track: the file stores none here', ja: null },
  'track-records': { en: ({ n }) => `${count(n, 'record', 'records')}: `, ja: null },
  'track-runs': { en: "Runs of disk 1's files on this track:", ja: null },
  'track-run': {
    en: ({ name, meaning, first, last, mark, legend, read }) =>
      `${name}${meaning ? ` (${meaning})` : ''}: ${first === last ? `R${first}` : `R${first} to R${last}`}, ${mark} ${legend}${read ? '' : ', not delivered by the reader'}`,
    ja: null,
  },
  'records-list': { en: ({ n }) => `List the ${count(n, 'record', 'records')}`, ja: null },
  'records-earlier': { en: ({ n }) => `Earlier ${number(n)}`, ja: null },
  'records-later': { en: ({ n }) => `Later ${number(n)}`, ja: null },
  'records-from': { en: 'From record number ', ja: null },
  'records-show': { en: 'Show', ja: null },
  'records-caption': { en: ({ index }) => `Records of track ${number(index)}, in stored order`, ja: null },
  'records-columns': { en: ['#', 'C', 'H', 'R', 'N', 'Sector count', 'Data size', 'In the file'], ja: null },
  'records-shown': {
    en: ({ from, to, total }) => `Records ${number(from)} to ${number(to)} of ${number(total)}`,
    ja: null,
  },
  'records-failed': {
    en: "The records could not be listed: the page's reader stopped. Choose the file again to try again.",
    ja: null,
  },

  // ZIP archives.
  'archive-heading': { en: ({ name }) => [name, ': a ZIP archive'], ja: null },
  'archive-what': {
    en: ({ entries, found }) =>
      `${count(entries, 'entry', 'entries')}: ${count(found, 'D88 file', 'D88 files')}, each read below as a file of its own.`,
    ja: null,
  },
  'archive-waiting': { en: ({ entries }) => `${count(entries, 'entry', 'entries')}; each is read in turn.`, ja: null },
  'archive-broken': { en: ({ why }) => `This ZIP archive cannot be read: ${why}.`, ja: null },
  'archive-entry-name': { en: ({ archive, entry }) => `${archive} › ${entry}`, ja: null },
  'archive-entry-line': { en: ({ name, fate }) => [name, ': ', fate], ja: null },
  'archive-entry-read': { en: 'a D88 file, read below', ja: null },
  'archive-entry-waiting': { en: 'waiting to be read', ja: null },
  'archive-entry-reading': { en: 'being read', ja: null },
  'archive-entry-skipped': { en: ({ why }) => `skipped: ${why}`, ja: null },
  'archive-entry-failed': { en: ({ why }) => `not read: ${why}`, ja: null },
  'archive-entry-cancelled': { en: 'not read: the reading was cancelled', ja: null },
  'archive-entry-unreadable': { en: 'the browser could not read the archive', ja: null },
  'archive-entry-run': { en: "the page's reader stopped on it", ja: null },
  'archive-entries-label': { en: ({ name }) => ['The entries of ', name], ja: null },
  'zip-short': { en: 'it is shorter than its own directory says', ja: null },
  'zip-no-directory': { en: 'it has no directory of its entries at its end (it may be cut short)', ja: null },
  'zip-broken-directory': { en: 'its directory of entries is damaged', ja: null },
  'zip-overlapping': {
    en: 'its entries overlap one another, as in an archive made to unpack to far more than it holds',
    ja: null,
  },
  'zip-entry-folder': { en: 'a folder', ja: null },
  'zip-entry-encrypted': {
    en: 'it is encrypted; unpack it with its password and give the D88 file inside',
    ja: null,
  },
  'zip-entry-method': {
    en: ({ method }) =>
      `it is packed by a method the page cannot unpack (method ${method}); unpack it and give the D88 file inside`,
    ja: null,
  },
  'zip-entry-too-large': {
    en: ({ size }) => `it would unpack to ${bytes(size)}, more than the page reads (2 GiB)`,
    ja: null,
  },
  'zip-entry-broken': { en: 'its data in the archive is damaged', ja: null },
  'zip-entry-checksum': { en: 'its data does not match its checksum: the archive is damaged', ja: null },
  'zip-entry-expands': {
    en: ({ size }) =>
      `it unpacks to more than the ${bytes(size)} it declares, as an archive made to expand without end does; it was stopped there`,
    ja: null,
  },
  'zip-entry-not-d88': { en: ({ reason }) => `not a D88 file (${reason})`, ja: null },
};

// The words of key in the page's language, given values: a text, or a
// list of texts and parts.
export function say(key, values = {}) {
  const entry = WORDS[key];
  if (!entry) throw new Error(`no words for ${key}`);
  const text = entry[language] ?? entry[ENGLISH];
  return typeof text === 'function' ? text(values) : text;
}

// The words of key as one plain text, parts given as their text.
export function sayText(key, values = {}) {
  const said = say(key, values);
  if (!Array.isArray(said)) return said;
  return said
    .map((part) => (typeof part === 'string' ? part : (part.code ?? part.textContent ?? String(part))))
    .join('');
}

export function languageOf() {
  return language;
}

export function hasWords(key) {
  return Object.hasOwn(WORDS, key);
}

export function keys() {
  return Object.keys(WORDS);
}

// The languages an entry has a place for.
export function languagesOf(key) {
  return Object.keys(WORDS[key]);
}
