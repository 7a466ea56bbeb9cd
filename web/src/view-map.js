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

function cellLabel(cell) {
  const runs = [...new Set(cell.runs.map((run) => run.name))];
  return `${trackName(cell)}: ${cell.legend}${runs.length ? `; runs of ${runs.join(', ')}` : ''}`;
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
    const item = element('li');
    item.append(element('span', { class: `swatch state-${line.key}`, 'aria-hidden': 'true' }, line.mark), ` ${line.legend}: ${number(line.count)}`);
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
  return element('p', { class: 'map-past' },
    `Tracks ${past.firstTrack} to ${past.lastTrack} (cylinders ${past.firstCylinder} to ${past.lastCylinder}) lie past the last cylinder this disk uses and are not drawn: ${past.reasons.join(', ')}.`);
}

function runLine(run) {
  const sectors = run.first === run.last ? `R${run.first}` : `R${run.first} to R${run.last}`;
  const what = run.meaning ? ` (${run.meaning})` : '';
  return `${run.name}${what}: ${sectors}, ${run.mark} ${run.legend}${run.read ? '' : ', not delivered by the reader'}`;
}

// The records of the track, fetched a page at a time when asked for.
function recordsPart(cell, fetchRecords) {
  const part = element('div', { class: 'records' });
  if (!cell.record_count) return part;
  const PAGE = 256;
  const button = element('button', { type: 'button', class: 'list-records' }, `List the ${count(cell.record_count, 'record', 'records')}`);
  let table = null;
  let shown = 0;
  button.addEventListener('click', async () => {
    button.disabled = true;
    let records;
    try {
      records = await fetchRecords(cell.index, shown, PAGE);
    } catch (error) {
      part.append(element('p', { class: 'problem' }, `The records could not be listed: ${error.message}`));
      return;
    }
    if (!table) {
      table = element('table', { class: 'record-table' });
      table.append(element('caption', {}, `Records of track ${cell.index}, in stored order`));
      const head = element('tr');
      for (const name of ['#', 'C', 'H', 'R', 'N', 'Sector count', 'Data size', 'In the file']) head.append(element('th', { scope: 'col' }, name));
      table.append(element('thead', {}, null), element('tbody'));
      table.tHead.append(head);
      part.insertBefore(table, button);
    }
    for (const record of records) {
      const row = element('tr');
      for (const value of [shown + 1, record.c, record.h, record.r, record.n, record.sector_count, record.data_size, record.data_in_file]) {
        row.append(element('td', {}, number(value)));
      }
      table.tBodies[0].append(row);
      shown += 1;
    }
    const left = cell.record_count - shown;
    if (left > 0) {
      button.textContent = `List ${count(Math.min(PAGE, left), 'more record', 'more records')} (${number(left)} not listed)`;
      button.disabled = false;
    } else {
      button.remove();
    }
  });
  part.append(button);
  return part;
}

function showDetail(detail, cell, fetchRecords) {
  detail.replaceChildren(element('p', { class: 'track-title' }, trackName(cell)));
  const state = element('p', { class: 'track-state' });
  state.append(element('span', { class: `swatch state-${cell.state}`, 'aria-hidden': 'true' }, cell.mark), ` ${cell.legend}`);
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
    detail.append(element('p', {}, 'Runs of disk 1\'s files on this track:'), list);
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
    block.append(element('div', { class: 'block-label', 'aria-hidden': 'true' }, first === last ? `C${first}` : `C${first}–${last}`));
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
  const runs = model.outcomeLegend.length ? ' A strip along its foot shows the runs of disk 1\'s files.' : '';
  const caption = element('figcaption', {},
    `Track map: cylinders 0 to ${model.cylinders - 1}, ten to a block, head 0 above head 1. Each track shows its state by colour and mark.${runs} Choose a track (click or tap it, or Tab to the map and move with the arrow keys) to see its records.`);
  figure.append(caption, grid, legendList(model));
  const past = pastNote(model);
  if (past) figure.append(past);
  figure.append(detail);
  if (model.cells.length) showDetail(detail, model.cells[0], fetchRecords);
}
