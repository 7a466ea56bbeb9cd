// The track map of one image: a block of ten cylinders at a time, wrapped
// to the width of the page, head 0's tracks above head 1's; every track a
// button that shows its state by colour and by d88info's mark, with the
// runs of disk 1's cuts as a strip along its foot. One track at a time
// takes the keyboard focus (the arrow keys move it); choosing a track, by
// click, tap or focus, shows its records and the runs on it.
import { element } from './dom.js';
import { count, number } from './words.js';

const CYLINDERS_PER_BLOCK = 10;

function trackName(cell) {
  return `Track ${cell.index}, cylinder ${cell.cylinder}, head ${cell.head}`;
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
  const words = [...runs].map(
    ([name, { legend, unread }]) => `${name}, ${legend}${unread ? ', not all delivered by the reader' : ''}`,
  );
  return `${trackName(cell)}: ${cell.legend}${words.length ? `; ${words.join('; ')}` : ''}`;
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

function legendList(model) {
  const list = element('ul', { class: 'legend' });
  for (const line of model.stateLegend) {
    if (!line.count) continue;
    const item = element('li');
    item.append(
      element('span', { class: `swatch state-${line.key}`, 'aria-hidden': 'true' }, line.mark),
      ` ${line.legend}: ${number(line.count)}`,
    );
    list.append(item);
  }
  for (const line of model.outcomeLegend) {
    const item = element('li');
    const swatch = element('span', { class: 'swatch run-swatch', 'aria-hidden': 'true' });
    swatch.append(element('span', { class: `run outcome-${line.keys[0]} read` }));
    item.append(swatch, ` ${line.mark} ${line.legend}`);
    list.append(item);
  }
  if (model.cells.some((cell) => cell.runs.some((run) => !run.read))) {
    const item = element('li');
    const swatch = element('span', { class: 'swatch run-swatch', 'aria-hidden': 'true' });
    swatch.append(element('span', { class: 'run unread' }));
    item.append(swatch, ' sectors of a run that the reader did not deliver');
    list.append(item);
  }
  return list;
}

function pastNote(model) {
  const { past } = model;
  if (!past) return null;
  return element(
    'p',
    { class: 'map-past' },
    `Tracks ${past.firstTrack} to ${past.lastTrack} (cylinders ${past.firstCylinder} to ${past.lastCylinder}) lie past the last cylinder this disk uses and are not drawn: ${past.reasons.join(', ')}.`,
  );
}

function runLine(run) {
  const sectors = run.first === run.last ? `R${run.first}` : `R${run.first} to R${run.last}`;
  const what = run.meaning ? ` (${run.meaning})` : '';
  return `${run.name}${what}: ${sectors}, ${run.mark} ${run.legend}${run.read ? '' : ', not delivered by the reader'}`;
}

// The records of the track, fetched a page at a time when asked for: the
// first page, the next or the one before, or the page from any record
// number, so that the last of 65,535 records is as near as the first.
const PAGE = 256;

function recordTable(cell, records, from) {
  const table = element('table', { class: 'record-table' });
  table.append(element('caption', {}, `Records of track ${cell.index}, in stored order`));
  const head = element('tr');
  for (const name of ['#', 'C', 'H', 'R', 'N', 'Sector count', 'Data size', 'In the file'])
    head.append(element('th', { scope: 'col' }, name));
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
  const list = element(
    'button',
    { type: 'button', class: 'list-records' },
    `List the ${count(total, 'record', 'records')}`,
  );
  const shown = element('p', { class: 'records-shown', 'aria-live': 'polite' });
  const holder = element('div', { class: 'record-page' });
  const nav = element('div', { class: 'record-nav', hidden: '' });
  const earlier = element('button', { type: 'button', class: 'records-earlier' }, `Earlier ${PAGE}`);
  const later = element('button', { type: 'button', class: 'records-later' }, `Later ${PAGE}`);
  const jump = element('form', { class: 'record-jump' });
  const field = element('input', { type: 'number', min: 1, max: total, value: 1, inputmode: 'numeric' });
  const label = element('label', {}, 'From record number ');
  label.append(field);
  jump.append(label, ' ', element('button', { type: 'submit' }, 'Show'));
  nav.append(earlier, ' ', later, ' ', jump);
  let from = 0;

  async function show(first) {
    from = Math.max(0, Math.min(first, total - 1));
    let records;
    try {
      records = await fetchRecords(cell.index, from, PAGE);
    } catch (error) {
      shown.textContent = `The records could not be listed: ${error.message}`;
      shown.className = 'records-shown problem';
      return;
    }
    holder.replaceChildren(recordTable(cell, records, from));
    shown.className = 'records-shown';
    shown.textContent = `Records ${number(from + 1)} to ${number(from + records.length)} of ${number(total)}`;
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
  state.append(
    element('span', { class: `swatch state-${cell.state}`, 'aria-hidden': 'true' }, cell.mark),
    ` ${cell.legend}`,
  );
  detail.append(state);
  if (cell.note) detail.append(element('p', { class: 'track-note' }, cell.note));
  if (cell.records_text !== null && cell.records_text !== undefined) {
    const records = element('p', { class: 'track-records' }, `${count(cell.record_count, 'record', 'records')}: `);
    records.append(element('code', {}, cell.records_text));
    detail.append(records);
  }
  if (cell.runs.length) {
    const list = element('ul', { class: 'track-runs' });
    for (const run of cell.runs) list.append(element('li', { 'data-cut': run.name }, runLine(run)));
    detail.append(element('p', {}, "Runs of disk 1's files on this track:"), list);
  }
  detail.append(recordsPart(cell, fetchRecords));
}

// Draws the map of the image's model into figure; fetchRecords(track,
// first, count) yields records of a track of this image.
export function drawMap(figure, model, label, fetchRecords) {
  const grid = element('div', { class: 'map-grid', role: 'group', 'aria-label': label });
  const detail = element('div', { class: 'track-detail', 'aria-live': 'polite' });
  const buttons = new Map();
  for (let first = 0; first < model.cylinders; first += CYLINDERS_PER_BLOCK) {
    const last = Math.min(model.cylinders, first + CYLINDERS_PER_BLOCK) - 1;
    const block = element('div', { class: 'map-block' });
    block.append(
      element(
        'div',
        { class: 'block-label', 'aria-hidden': 'true' },
        first === last ? `C${first}` : `C${first}–${last}`,
      ),
    );
    for (const head of model.heads) {
      const row = element('div', { class: 'map-row' });
      row.append(element('span', { class: 'head-label', 'aria-hidden': 'true' }, `H${head}`));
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
  grid.addEventListener('keydown', (event) => {
    const at = Number(event.target.dataset?.track);
    if (!buttons.has(at)) return;
    const cell = model.cells.find((c) => c.index === at);
    const find = (cylinder, head) => model.cells.find((c) => c.cylinder === cylinder && c.head === head);
    const target = {
      ArrowLeft: () => find(cell.cylinder - 1, cell.head),
      ArrowRight: () => find(cell.cylinder + 1, cell.head),
      ArrowUp: () => find(cell.cylinder, cell.head - 1),
      ArrowDown: () => find(cell.cylinder, cell.head + 1),
      Home: () => model.cells[0],
      End: () => model.cells[model.cells.length - 1],
    }[event.key]?.();
    if (event.key in { ArrowLeft: 1, ArrowRight: 1, ArrowUp: 1, ArrowDown: 1, Home: 1, End: 1 }) event.preventDefault();
    if (!target) return;
    buttons.get(at).tabIndex = -1;
    const next = buttons.get(target.index);
    next.tabIndex = 0;
    next.focus();
  });
  const runs = model.outcomeLegend.length ? " A strip along its foot shows the runs of disk 1's files." : '';
  const caption = element(
    'figcaption',
    {},
    `Track map: cylinders 0 to ${model.cylinders - 1}, ten to a block, head 0 above head 1. Each track shows its state by colour and mark.${runs} Choose a track (click or tap it, or Tab to the map and move with the arrow keys) to see its records.`,
  );
  figure.append(caption, grid, legendList(model));
  const past = pastNote(model);
  if (past) figure.append(past);
  figure.append(detail);
  if (model.cells.length) showDetail(detail, model.cells[0], fetchRecords);
}
