// What the page says of one file, made from d88cut's run (its output and
// the files it wrote), the module's words (d88cut's line for each kind of
// image, disk 1's files in cut order) and, once d88info has read the file,
// its JSON document without records. Pure: no page, no worker.
import { cutLines, linesByImage } from './output.js';

// d88cut's groups of lines, one per image it read, each paired with the
// image of d88info's document it belongs to: an image of the document
// with repeats N stands for N images read. Groups past the document's
// images (those d88info does not show) have none.
function pairImages(groups, file) {
  const paired = [];
  let at = 0;
  (file?.images || []).forEach((image, position) => {
    const repeats = Math.max(1, image.repeats || 1);
    const own = groups.slice(at, at + repeats);
    at += repeats;
    paired.push({ image, position, groups: own });
  });
  // Those past them are numbered on from the last image shown.
  return { paired, unshown: groups.slice(at).map((group, i) => ({ ...group, index: at + i })) };
}

// The image as the page shows it: its title as d88info decodes it, and
// d88info's lines for it.
function shownImage(image) {
  if (image.header_read === false) return { ...image, shownTitle: '', lines: image.text || [] };
  return { ...image, shownTitle: image.title || '', lines: image.text || [] };
}

// For each file name, the last cut of that name in the document that is
// not whole: with several disk 1 images, the later ones are cut last.
function lastShortCuts(file) {
  const cuts = new Map();
  for (const image of file?.images || []) {
    for (const cut of image.cuts || []) {
      if (cut.outcome !== 'whole') cuts.set(cut.name, cut);
    }
  }
  return cuts;
}

// The files of disk 1: every file of the cut list in cut order, with what
// it is, its bytes where d88cut wrote it, else d88info's cut that fell
// short (once the document is there); null where no image is disk 1 and
// nothing was written.
function filesOf(groups, cut, words, file) {
  const written = new Map(cut.files);
  const disk1 = groups.some((group) => group.verdict.verdict.disk === 1);
  if (!disk1 && written.size === 0) return null;
  const short = lastShortCuts(file);
  const listed = new Set(words.cuts.map(({ name }) => name));
  const rows = words.cuts.map(({ name, meaning }) => ({
    name,
    meaning,
    bytes: written.get(name) || null,
    cut: written.has(name) ? null : short.get(name) || null,
  }));
  for (const [name, bytes] of written) {
    if (!listed.has(name)) rows.push({ name, meaning: null, bytes, cut: null });
  }
  return {
    total: words.cuts.length,
    written: rows.filter((row) => row.bytes).length,
    rows,
  };
}

// The facts d88info gives of the file as a whole, each { key, text }
// (schema revision 3): the one place the page reads them from the document.
export function fileFacts(file) {
  return file?.facts || [];
}

export function fileSummary({ cut, words, doc }) {
  const lines = cutLines(cut.chunks, words.verdicts);
  const { before, images: groups } = linesByImage(lines);
  const file = doc ? doc.files[0] : null;
  const { paired, unshown } = pairImages(groups, file);
  // Where the file is no D88 file for having no image, the reason says it
  // already.
  const notD88 = file?.not_d88_reason || null;
  const facts = fileFacts(file).filter((fact) => !(notD88 && fact.key === 'no_image'));
  return {
    inspected: Boolean(file),
    notD88,
    facts,
    before,
    groups,
    images: paired.map(({ image, position, groups: own }) => ({ ...shownImage(image), position, groups: own })),
    unshown,
    files: filesOf(groups, cut, words, file),
    vocabulary: doc?.vocabulary || null,
  };
}

// Whether the document leaves the file's images out for having more
// records than d88info keeps.
export function beyondRecordCap(summary) {
  return summary.facts.some((fact) => fact.key === 'records_beyond_kept');
}
