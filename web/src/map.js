// The track map of one image as SVG: cylinders across, head 0 above head
// 1, every track coloured by its state, the runs of disk 1's cuts drawn
// over the tracks they read. One track at a time takes the keyboard focus
// (arrow keys move it); the focused or hovered track's records are shown
// in the detail area beside the map.

import { element } from './dom.js';

const SVG = 'http://www.w3.org/2000/svg';
const TRACK_COUNT = 164;
const CYLINDERS = TRACK_COUNT / 2;
const SECTORS = 16;

const CELL_W = 10;
const CELL_H = 36;
const GAP = 2;
const LEFT = 26;
const TOP = 16;

// The track states in the order the legend lists them.
export const STATE_TEXT = {
  regular: 'regular',
  irregular: 'irregular',
  short: 'short data',
  absent: 'absent',
};

function svg(name, attributes = {}, parent = null) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
  if (parent) parent.append(element);
  return element;
}

function cellX(cylinder) {
  return LEFT + cylinder * (CELL_W + GAP);
}

function cellY(head) {
  return TOP + head * (CELL_H + GAP);
}

// One line of a group of records: "C5 H0 R1-16 N1, 256 bytes" or with
// "x65359" for one record repeated.
function describeGroup(group) {
  const r = group.r_last !== group.r ? `R${group.r}-${group.r_last}` : `R${group.r}`;
  const repeat = group.repeat > 1 ? ` x${group.repeat}` : '';
  let size = group.data_size === undefined ? '' : `, ${group.data_size} bytes`;
  if (group.data_in_file !== undefined && group.data_in_file !== group.data_size) size += ` (${group.data_in_file} in the file)`;
  return `C${group.c} H${group.h} ${r} N${group.n}${repeat}${size}`;
}

function describeTrack(track) {
  const head = `Track ${track.index} (cylinder ${track.cylinder}, head ${track.head}): ${STATE_TEXT[track.state] || track.state}`;
  if (track.state === 'absent') return track.absent_reason ? `${head} (${track.absent_reason})` : head;
  const count = track.record_count;
  const note = track.note ? `: ${track.note}` : '';
  return `${head}, ${count} record${count === 1 ? '' : 's'}${note}`;
}

function showDetail(detail, track) {
  detail.replaceChildren(element('p', { class: 'track-title' }, describeTrack(track)));
  if (!track.groups.length) return;
  const list = element('ul', { class: 'records' });
  const shown = track.groups.slice(0, 24);
  for (const group of shown) list.append(element('li', {}, describeGroup(group)));
  if (track.groups.length > shown.length) {
    list.append(element('li', {}, `… ${track.groups.length - shown.length} more groups of records`));
  }
  detail.append(list);
}

// The run of one cut drawn over the tracks it reads: on each track, a bar
// from its first to its last sector of the run.
// The sectors of a run the reader delivered are drawn apart from those it
// did not, so a run read in part shows where it stopped.
function drawCut(layer, cut) {
  const spans = [];
  const read = cut.sectors_read !== undefined ? cut.sectors_read : cut.outcome === 'whole' ? Infinity : 0;
  (cut.sectors || []).forEach(([track, r], i) => {
    if (track < 0 || track >= TRACK_COUNT) return;
    const part = i < read ? 'read' : 'unread';
    const last = spans[spans.length - 1];
    if (last && last.track === track && last.part === part && last.last + 1 === r) {
      last.last = r;
    } else {
      spans.push({ track, part, first: r, last: r });
    }
  });
  const group = svg('g', { class: `cut cut-${cut.outcome}`, 'data-cut': cut.name, 'data-outcome': cut.outcome }, layer);
  for (const span of spans) {
    const first = Math.max(1, Math.min(SECTORS, span.first));
    const last = Math.max(first, Math.min(SECTORS, span.last));
    const x = cellX(span.track >> 1) + ((first - 1) / SECTORS) * CELL_W;
    const width = ((last - first + 1) / SECTORS) * CELL_W;
    svg('rect', { x, y: cellY(span.track & 1) + CELL_H * 0.3, width, height: CELL_H * 0.4, rx: 1, class: span.part }, group);
  }
}

// Draws the map of image into container and the records of the track in
// focus into detail; yields the SVG element.
export function drawTrackMap(container, detail, image, label) {
  const width = cellX(CYLINDERS) + 4;
  const height = cellY(2) + 14;
  const map = svg('svg', {
    viewBox: `0 0 ${width} ${height}`,
    class: 'track-map',
    role: 'group',
    'aria-label': label,
  });
  for (const head of [0, 1]) {
    const text = svg('text', { x: 2, y: cellY(head) + CELL_H / 2 + 4, class: 'axis' }, map);
    text.textContent = `H${head}`;
  }
  for (let cylinder = 0; cylinder < CYLINDERS; cylinder += 10) {
    const text = svg('text', { x: cellX(cylinder), y: TOP - 4, class: 'axis' }, map);
    text.textContent = String(cylinder);
  }
  const tracks = image.tracks.length
    ? image.tracks
    : Array.from({ length: TRACK_COUNT }, (_, index) => ({ index, cylinder: index >> 1, head: index & 1, state: 'absent', groups: [] }));
  const cells = [];
  for (const track of tracks) {
    const cell = svg('rect', {
      x: cellX(track.cylinder),
      y: cellY(track.head),
      width: CELL_W,
      height: CELL_H,
      class: `track state-${track.state}`,
      'data-track': track.index,
      'data-state': track.state,
      tabindex: track.index === 0 ? 0 : -1,
      role: 'img',
      'aria-label': describeTrack(track),
    }, map);
    svg('title', {}, cell).textContent = describeTrack(track);
    cell.addEventListener('mouseenter', () => showDetail(detail, track));
    cell.addEventListener('focus', () => showDetail(detail, track));
    cells[track.index] = cell;
  }
  const layer = svg('g', { class: 'cuts', 'aria-hidden': 'true' }, map);
  for (const cut of image.cuts || []) drawCut(layer, cut);

  // Left and right move along the cylinders, up and down between heads.
  map.addEventListener('keydown', (event) => {
    const at = Number(event.target.getAttribute('data-track'));
    if (Number.isNaN(at)) return;
    const step = { ArrowLeft: -2, ArrowRight: 2, ArrowUp: -1, ArrowDown: 1, Home: -at, End: TRACK_COUNT - 1 - at }[event.key];
    if (step === undefined) return;
    const next = at + step;
    if (next < 0 || next >= TRACK_COUNT || ((step === -1 || step === 1) && next >> 1 !== at >> 1)) return;
    event.preventDefault();
    cells[at].setAttribute('tabindex', -1);
    cells[next].setAttribute('tabindex', 0);
    cells[next].focus();
  });
  container.append(map);
  showDetail(detail, tracks[0]);
  return map;
}
