// Until d88info writes JSON: the same shape read from its text output with
// --tracks. The text gives no data sizes, so a track is "regular" when its
// IDs are R1-16 N1 of its own cylinder and head, "irregular" otherwise; it
// gives no sector list of a cut either, so no run is drawn.

const TRACK_COUNT = 164;

function parseIds(track, text) {
  const groups = [];
  const compact = /^(?: C(\d+) H(\d+))? R(\d+)(?:-(\d+))? N(\d+)$/.exec(text);
  if (compact) {
    const c = compact[1] === undefined ? track >> 1 : Number(compact[1]);
    const h = compact[2] === undefined ? track & 1 : Number(compact[2]);
    const r = Number(compact[3]);
    const last = compact[4] === undefined ? r : Number(compact[4]);
    groups.push({ c, h, r, r_last: last, n: Number(compact[5]), count: last - r + 1, repeat: 1 });
    return groups;
  }
  const each = /(\d+)\/(\d+)\/(\d+)\/(\d+)(?: x(\d+))?/g;
  for (let m = each.exec(text); m; m = each.exec(text)) {
    const repeat = m[5] === undefined ? 1 : Number(m[5]);
    groups.push({ c: Number(m[1]), h: Number(m[2]), r: Number(m[3]), r_last: Number(m[3]), n: Number(m[4]), count: repeat, repeat });
  }
  return groups;
}

function regular(track, groups) {
  return groups.length === 1 && groups[0].c === track >> 1 && groups[0].h === (track & 1) &&
    groups[0].r === 1 && groups[0].r_last === 16 && groups[0].n === 1;
}

export function infoFromText(text) {
  const images = [];
  let image = null;
  for (const line of text.split('\n')) {
    let m = /^image (\d+): offset (\d+), disk_size (-?\d+), media 0x([0-9A-F]{2}), title (.*)$/.exec(line);
    if (m) {
      image = {
        index: Number(m[1]), offset: Number(m[2]), disk_size: Number(m[3]), media_type: parseInt(m[4], 16),
        title: m[5] === '(none)' ? '' : m[5], repeats: 1, verdict: { disk: null, identification_byte: null, reason: null },
        tracks: Array.from({ length: TRACK_COUNT }, (_, index) => ({
          index, cylinder: index >> 1, head: index & 1, state: 'absent', absent_reason: null, record_count: 0, groups: [],
        })),
        cuts: [],
      };
      images.push(image);
      continue;
    }
    if (!image) continue;
    if ((m = /^ {2}d88cut: disk (\d) \(identification byte 0x([0-9A-F]{2})\)$/.exec(line))) {
      image.verdict = { disk: Number(m[1]), identification_byte: parseInt(m[2], 16), reason: null };
    } else if ((m = /^ {2}d88cut: not recognised(?: \(identification byte 0x([0-9A-F]{2})\)|: (.*))$/.exec(line))) {
      image.verdict = {
        disk: null,
        identification_byte: m[1] === undefined ? null : parseInt(m[1], 16),
        reason: m[2] === undefined ? `identification byte 0x${m[1]}` : m[2],
      };
    } else if ((m = /^ {2}(PROG|MUS\d\d): (unreadable|read in part): (.*)$/.exec(line))) {
      image.cuts.push({ name: m[1], outcome: m[2] === 'unreadable' ? 'unreadable' : 'part', sectors: [], reason: `${m[2]}: ${m[3]}`, fromText: true });
    } else if ((m = /^ {2}track (\d+) C\d+ H\d+: (\d+) sectors?:(.*)$/.exec(line))) {
      const track = image.tracks[Number(m[1])];
      track.groups = parseIds(track.index, m[3]);
      track.record_count = Number(m[2]);
      track.state = regular(track.index, track.groups) ? 'regular' : 'irregular';
    }
  }
  return { size: null, error: null, facts: [], images, fromText: true };
}
