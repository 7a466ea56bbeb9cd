// The track map of one image as the page draws it, from d88info's image
// and vocabulary: the cylinders the map shows (map_cylinders), each track's
// state with its mark and legend, the runs of disk 1's cuts on each track,
// and the tracks past the map's last cylinder, named as such.
import { theirs } from './words.js';

// The sectors of every cut that lie on each track, as segments of one
// cut and one kind (delivered by the reader, or not), in run order.
function runsByTrack(cuts) {
  const runs = new Map();
  for (const cut of cuts || []) {
    (cut.sectors || []).forEach(([track, r], i) => {
      const read = i < cut.sectors_read;
      const list = runs.get(track) || [];
      const last = list[list.length - 1];
      if (last && last.name === cut.name && last.read === read) {
        last.last = r;
        last.count += 1;
      } else {
        const meaning = theirs(cut, 'meaning');
        list.push({ name: cut.name, meaning, outcome: cut.outcome, read, first: r, last: r, count: 1 });
      }
      runs.set(track, list);
    });
  }
  return runs;
}

// Why a track past the map is absent: in English the reader's name of
// its stop ("entry 0"), which the module gives in English alone; in
// Japanese the track's note, which says the same in Japanese
// ("トラックなし (エントリ 0)").
function pastReason(track) {
  return theirs({ why: track.absent_reason, why_ja: track.note_ja }, 'why') || track.state;
}

export function mapModel(image, vocabulary) {
  const states = new Map(vocabulary.track_states.map((words) => [words.key, words]));
  const outcomes = new Map(vocabulary.cut_outcomes.map((words) => [words.key, words]));
  const runs = runsByTrack(image.cuts);
  const cylinders = image.map_cylinders;
  const tracks = image.tracks || [];
  const cells = tracks
    .filter((track) => track.cylinder < cylinders)
    .map((track) => ({
      ...track,
      mark: states.get(track.state)?.mark || '',
      legend: theirs(states.get(track.state), 'legend') || track.state,
      note: theirs(track, 'note'),
      runs: (runs.get(track.index) || []).map((run) => ({
        ...run,
        mark: outcomes.get(run.outcome)?.mark || '',
        legend: theirs(outcomes.get(run.outcome), 'legend') || run.outcome,
      })),
    }));
  const past = tracks.filter((track) => track.cylinder >= cylinders);
  const counts = new Map();
  for (const cell of cells) counts.set(cell.state, (counts.get(cell.state) || 0) + 1);
  // One line of the legend for each mark and legend text: outcomes that
  // share both (every run not whole) share the line.
  const outcomeLegend = [];
  for (const words of vocabulary.cut_outcomes) {
    if (!(image.cuts || []).some((cut) => cut.outcome === words.key)) continue;
    const legend = theirs(words, 'legend');
    const same = outcomeLegend.find((line) => line.mark === words.mark && line.legend === legend);
    if (same) same.keys.push(words.key);
    else outcomeLegend.push({ mark: words.mark, legend, keys: [words.key] });
  }
  return {
    cylinders,
    heads: [...new Set(cells.map((cell) => cell.head))].sort((a, b) => a - b),
    cells,
    past: past.length
      ? {
          firstTrack: past[0].index,
          lastTrack: past[past.length - 1].index,
          firstCylinder: past[0].cylinder,
          lastCylinder: past[past.length - 1].cylinder,
          reasons: [...new Set(past.map(pastReason))],
        }
      : null,
    stateLegend: vocabulary.track_states.map((words) => ({
      ...words,
      legend: theirs(words, 'legend'),
      count: counts.get(words.key) || 0,
    })),
    outcomeLegend,
  };
}
