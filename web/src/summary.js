// What the page says of one file, made from d88cut's run (its output and
// the files it wrote), the module's words (d88cut's line for each kind of
// image, disk 1's files in cut order) and, once d88info has read the file,
// its JSON document without records. Pure: no page, no worker.
import { cutLines, linesByImage } from './output.js';
import { theirsOf } from './words.js';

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

// The image as the page's summary and headings show it: its title as
// d88info decodes it, d88info's lines for it, its verdict and how its
// cuts ended. Its tracks and runs stay in the document, read again when
// its map is drawn, so that a summary holds little whatever the file.
function shownImage(image) {
  const cuts = image.cuts || [];
  return {
    index: image.index,
    header_read: image.header_read,
    repeats: image.repeats,
    verdict: image.verdict,
    shownTitle: image.header_read === false ? '' : image.title || '',
    lines: image.text || [],
    lines_ja: image.text_ja,
    cuts: {
      total: cuts.length,
      whole: cuts.filter((cut) => cut.outcome === 'whole').length,
      notWhole: cuts.filter((cut) => cut.outcome !== 'whole').map((cut) => cut.name),
    },
    mapped: image.header_read !== false && Array.isArray(image.tracks),
  };
}

// For each file name, the last cut of that name in the document that is
// not whole: with several disk 1 images, the later ones are cut last.
function lastShortCuts(file) {
  const cuts = new Map();
  for (const image of file?.images || []) {
    for (const cut of image.cuts || []) {
      if (cut.outcome !== 'whole') {
        const { sectors_read, sectors_wanted, reason_text, reason_text_ja } = cut;
        cuts.set(cut.name, { sectors_read, sectors_wanted, reason_text, reason_text_ja });
      }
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
  const rows = words.cuts.map(({ name, meaning, meaning_ja }) => ({
    name,
    meaning,
    meaning_ja,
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
  const notD88Reason = notD88 ? theirsOf(file, 'not_d88_reason') : null;
  const facts = fileFacts(file).filter((fact) => !(notD88 && fact.key === 'no_image'));
  return {
    inspected: Boolean(file),
    notD88,
    notD88Reason,
    facts,
    before,
    groups,
    verdictCounts: verdictCounts(groups),
    images: paired.map(({ image, position, groups: own }) => ({ ...shownImage(image), position, groups: own })),
    unshown,
    files: filesOf(groups, cut, words, file),
    vocabulary: doc?.vocabulary || null,
  };
}

// d88cut's verdicts on the file's images, each once with the number of
// images it was given to, in the order first given: a file of 64 images
// of four kinds is said in four lines.
export function verdictCounts(groups) {
  const counts = new Map();
  for (const group of groups) {
    const said = counts.get(group.verdict.text);
    if (said) said.times += 1;
    else counts.set(group.verdict.text, { line: group.verdict, verdict: group.verdict.verdict, times: 1 });
  }
  return [...counts.values()];
}

// Whether the document leaves the file's images out for having more
// records than d88info keeps.
export function beyondRecordCap(summary) {
  return summary.facts.some((fact) => fact.key === 'records_beyond_kept');
}
