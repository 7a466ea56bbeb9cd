// The track map of one image: a block of ten cylinders at a time, wrapped
// to the width of the page, head 0's tracks above head 1's; every track a
// button that shows its state by colour and by d88info's mark, with the
// runs of disk 1's cuts as a strip along its foot. One track at a time
// takes the keyboard focus (the arrow keys move it); choosing a track, by
// click, tap or focus, shows its records and the runs on it. The states
// are said in plain words; d88info's own legends, notes and records'
// text stand in a folded technical part.
import { element } from './dom.js';
import { hasWords, number, say } from './words.js';

const CYLINDERS_PER_BLOCK = 10;

function trackName(cell) {
  return say('track-name', { index: cell.index, cylinder: cell.cylinder, head: cell.head });
}

// A state in the page's plain words; one the page has no words for in
// d88info's.
function plainState(key, legend) {
  return hasWords(`track-state-${key}`) ? say(`track-state-${key}`) : legend;
}

// The track's name, state and, for each cut with a run on it, what that
// run is: a strip the eye reads by colour says the same in words.
function cellLabel(cell) {
  const runs = new Map();
  for (const run of cell.runs) {
    const said = runs.get(run.name) || { legend: run.legend, unread: false };
    said.unread ||= !run.read;
    runs.set(run.name, said);
  }
  return say('track-label', {
    name: trackName(cell),
    state: plainState(cell.state, cell.legend),
    runs: [...runs].map(([name, { legend, unread }]) => say('track-label-run', { name, legend, unread })),
  });
}

function runStrip(cell) {
  const strip = element('span', { class: 'runs', 'aria-hidden': 'true' });
  for (const run of cell.runs) {
    const part = element('span', { class: `run outcome-${run.outcome} ${run.read ? 'read' : 'unread'}` });
    part.style.flexGrow = String(run.count);
    strip.append(part);
  }
  return strip;
}

function trackButton(cell) {
  const button = element('button', {
    type: 'button',
    class: `track state-${cell.state}`,
    'data-track': cell.index,
    'data-state': cell.state,
    'aria-label': cellLabel(cell),
    tabindex: -1,
  });
  button.append(element('span', { class: 'mark', 'aria-hidden': 'true' }, cell.mark));
  if (cell.runs.length) button.append(runStrip(cell));
  return button;
}

function swatch(className, mark = null) {
  return element('span', { class: `swatch ${className}`, 'aria-hidden': 'true' }, mark);
}

function runSwatch(className) {
  const outer = swatch('run-swatch');
  outer.append(element('span', { class: `run ${className}` }));
  return outer;
}

function legendList(model) {
  const list = element('ul', { class: 'legend' });
  for (const line of model.stateLegend) {
    if (!line.count) continue;
    const item = element('li');
    item.append(
      swatch(`state-${line.key}`, line.mark),
      ` ${say('map-state-count', { state: plainState(line.key, line.legend), n: line.count })}`,
    );
    list.append(item);
  }
  for (const line of model.outcomeLegend) {
    const item = element('li');
    item.append(runSwatch(`outcome-${line.keys[0]} read`), ` ${line.mark} ${line.legend}`);
    list.append(item);
  }
  if (model.cells.some((cell) => cell.runs.some((run) => !run.read))) {
    const item = element('li');
    item.append(runSwatch('unread'), ` ${say('map-unread-legend')}`);
    list.append(item);
  }
  return list;
}

// d88info's own legend of the states drawn, and why the tracks past the
// map are not drawn, in its words.
function technicalPart(model) {
  const details = element('details', { class: 'technical' });
  details.append(element('summary', {}, say('technical-map')));
  const list = element('ul', { class: 'legend-technical' });
  for (const line of model.stateLegend) {
    if (line.count) list.append(element('li', {}, `${line.mark} ${line.legend}`));
  }
  if (model.past)
    list.append(element('li', { class: 'map-past-why' }, say('map-past-why', { reasons: model.past.reasons })));
  details.append(list);
  return details;
}

function pastNote(model) {
  const { past } = model;
  if (!past) return null;
  return element('p', { class: 'map-past' }, say('map-past', past));
}

function runLine(run) {
  return say('track-run', run);
}

// The records of the track, fetched a page at a time when asked for: the
// first page, the next or the one before, or the page from any record
// number, so that the last of 65,535 records is as near as the first.
const PAGE = 256;

function recordTable(cell, records, from) {
  const table = element('table', { class: 'record-table' });
  table.append(element('caption', {}, say('records-caption', { index: cell.index })));
  const head = element('tr');
  for (const name of say('records-columns')) head.append(element('th', { scope: 'col' }, name));
  table.append(element('thead'), element('tbody'));
  table.tHead.append(head);
  records.forEach((record, i) => {
    const row = element('tr');
    for (const value of [
      from + i + 1,
      record.c,
      record.h,
      record.r,
      record.n,
      record.sector_count,
      record.data_size,
      record.data_in_file,
    ]) {
      row.append(element('td', {}, number(value)));
    }
    table.tBodies[0].append(row);
  });
  return table;
}

function recordsPart(cell, fetchRecords) {
  const part = element('div', { class: 'records' });
  const total = cell.record_count;
  if (!total) return part;
  const list = element('button', { type: 'button', class: 'list-records' }, say('records-list', { n: total }));
  const shown = element('p', { class: 'records-shown', 'aria-live': 'polite' });
  const holder = element('div', { class: 'record-page' });
  const nav = element('div', { class: 'record-nav', hidden: '' });
  const earlier = element('button', { type: 'button', class: 'records-earlier' }, say('records-earlier', { n: PAGE }));
  const later = element('button', { type: 'button', class: 'records-later' }, say('records-later', { n: PAGE }));
  const jump = element('form', { class: 'record-jump' });
  const field = element('input', { type: 'number', min: 1, max: total, value: 1, inputmode: 'numeric' });
  const label = element('label', {}, say('records-from'));
  label.append(field);
  jump.append(label, ' ', element('button', { type: 'submit' }, say('records-show')));
  nav.append(earlier, ' ', later, ' ', jump);
  let from = 0;

  async function show(first) {
    from = Math.max(0, Math.min(first, total - 1));
    let records;
    try {
      records = await fetchRecords(cell.index, from, PAGE);
    } catch {
      shown.textContent = say('records-failed');
      shown.className = 'records-shown problem';
      return;
    }
    holder.replaceChildren(recordTable(cell, records, from));
    shown.className = 'records-shown';
    shown.textContent = say('records-shown', { from: from + 1, to: from + records.length, total });
    field.value = String(from + 1);
    list.remove();
    nav.hidden = total <= PAGE;
    earlier.disabled = from === 0;
    later.disabled = from + PAGE >= total;
  }

  list.addEventListener('click', () => {
    list.disabled = true;
    show(0);
  });
  earlier.addEventListener('click', () => show(from - PAGE));
  later.addEventListener('click', () => show(from + PAGE));
  jump.addEventListener('submit', (event) => {
    event.preventDefault();
    const wanted = Number(field.value);
    if (Number.isInteger(wanted) && wanted >= 1 && wanted <= total) show(wanted - 1);
  });
  part.append(list, shown, nav, holder);
  return part;
}

function showDetail(detail, cell, fetchRecords) {
  detail.replaceChildren(element('p', { class: 'track-title' }, trackName(cell)));
  const state = element('p', { class: 'track-state' });
  state.append(swatch(`state-${cell.state}`, cell.mark), ` ${plainState(cell.state, cell.legend)}`);
  detail.append(state);
  const technical = element('details', { class: 'technical' });
  technical.append(element('summary', {}, say('technical-track', { index: cell.index })));
  technical.append(element('p', { class: 'track-legend' }, `${cell.mark} ${cell.legend}`));
  if (cell.note) technical.append(element('p', { class: 'track-note' }, cell.note));
  if (cell.records_text !== null && cell.records_text !== undefined) {
    const records = element('p', { class: 'track-records' }, say('track-records', { n: cell.record_count }));
    records.append(element('code', {}, cell.records_text));
    technical.append(records);
  }
  if (cell.runs.length) {
    const list = element('ul', { class: 'track-runs' });
    for (const run of cell.runs) list.append(element('li', { 'data-cut': run.name }, runLine(run)));
    technical.append(element('p', {}, say('track-runs')), list);
  }
  // The records' button first: the next stop after the map for Tab.
  detail.append(recordsPart(cell, fetchRecords), technical);
}

// Draws the map of the image's model into figure; fetchRecords(track,
// first, count) yields records of a track of this image.
export function drawMap(figure, model, label, fetchRecords) {
  const grid = element('div', { class: 'map-grid', role: 'group', 'aria-label': label });
  const detail = element('div', { class: 'track-detail', 'aria-live': 'polite' });
  const buttons = new Map();
  const at = new Map(model.cells.map((cell) => [`${cell.cylinder}:${cell.head}`, cell]));
  for (let first = 0; first < model.cylinders; first += CYLINDERS_PER_BLOCK) {
    const last = Math.min(model.cylinders, first + CYLINDERS_PER_BLOCK) - 1;
    const block = element('div', { class: 'map-block' });
    block.append(element('div', { class: 'block-label', 'aria-hidden': 'true' }, say('map-block', { first, last })));
    for (const head of model.heads) {
      const row = element('div', { class: 'map-row' });
      row.append(element('span', { class: 'head-label', 'aria-hidden': 'true' }, say('map-head', { head })));
      for (const cell of model.cells) {
        if (cell.head !== head || cell.cylinder < first || cell.cylinder > last) continue;
        const button = trackButton(cell);
        button.addEventListener('focus', () => showDetail(detail, cell, fetchRecords));
        button.addEventListener('click', () => button.focus());
        buttons.set(cell.index, button);
        row.append(button);
      }
      block.append(row);
    }
    grid.append(block);
  }
  const order = [...buttons.keys()];
  if (order.length) buttons.get(order[0]).tabIndex = 0;
  // Left and right move along the cylinders, up and down between heads.
  const moves = {
    ArrowLeft: (cell) => at.get(`${cell.cylinder - 1}:${cell.head}`),
    ArrowRight: (cell) => at.get(`${cell.cylinder + 1}:${cell.head}`),
    ArrowUp: (cell) => at.get(`${cell.cylinder}:${cell.head - 1}`),
    ArrowDown: (cell) => at.get(`${cell.cylinder}:${cell.head + 1}`),
    Home: () => model.cells[0],
    End: () => model.cells[model.cells.length - 1],
  };
  grid.addEventListener('keydown', (event) => {
    const index = Number(event.target.dataset?.track);
    if (!buttons.has(index) || !(event.key in moves)) return;
    event.preventDefault();
    const target = moves[event.key](model.cells.find((c) => c.index === index));
    if (!target) return;
    buttons.get(index).tabIndex = -1;
    const next = buttons.get(target.index);
    next.tabIndex = 0;
    next.focus();
  });
  const caption = element(
    'figcaption',
    {},
    say('map-caption', { last: model.cylinders - 1, runs: model.outcomeLegend.length > 0 }),
  );
  figure.append(caption, grid, legendList(model));
  const past = pastNote(model);
  if (past) figure.append(past);
  figure.append(detail, technicalPart(model));
  if (model.cells.length) showDetail(detail, model.cells[0], fetchRecords);
}
