// A ZIP archive's part of the page: what it is, and each of its entries
// in the archive's order with what became of it: a D88 file read below
// (a link to its part), or skipped, with why. Its D88 files follow it,
// each a file's part of its own.
import { element, named } from './dom.js';
import { nameOf, say, sayText } from './words.js';

export function archiveSection(results, { name, size, position }) {
  const id = `archive-${position}`;
  const section = element('section', {
    class: 'archive-result',
    'data-name': name,
    'aria-labelledby': `${id}-heading`,
    id,
  });
  const heading = element('h2', { id: `${id}-heading`, tabindex: -1 });
  heading.append(
    ...say('archive-heading', { name: named(name) }),
    ' ',
    element('span', { class: 'file-size' }, say('file-size', { size })),
  );
  const what = element('p', { class: 'what' }, say('stage-waiting'));
  const list = element('ul', {
    class: 'archive-entries',
    'aria-label': sayText('archive-entries-label', { name: nameOf(name) }),
  });
  // The D88 files found in it follow its part, before the next file's.
  const files = element('div', { class: 'archive-files' });
  section.append(heading, what, list);
  results.append(section, files);
  return { id, section, what, list, files, items: new Map() };
}

// One entry's line, filled in as the archive is read.
export function entryLine(refs, entry) {
  let item = refs.items.get(entry.index);
  if (!item) {
    item = element('li', { 'data-entry': entry.name });
    refs.items.set(entry.index, item);
    refs.list.append(item);
  }
  item.dataset.fate = entry.fate;
  const why = entry.why ? say(entry.why.key, entry.why.values) : null;
  const name = element('span', { class: 'entry-name' }, [named(entry.name)]);
  let fate;
  if (entry.fate === 'read' && entry.target) {
    fate = element('a', { href: `#${entry.target}` }, say('archive-entry-read'));
  } else {
    const key = {
      waiting: 'archive-entry-waiting',
      reading: 'archive-entry-reading',
      read: 'archive-entry-read',
      skipped: 'archive-entry-skipped',
      failed: 'archive-entry-failed',
      cancelled: 'archive-entry-cancelled',
    }[entry.fate];
    fate = element('span', { class: `fate fate-${entry.fate}` }, say(key, { why }));
  }
  item.replaceChildren(...say('archive-entry-line', { name, fate }));
}

export function archiveWhat(refs, { entries, found, broken, done, stopped }) {
  refs.section.dataset.stage = broken ? 'failed' : stopped ? 'cancelled' : done ? 'done' : 'reading';
  refs.what.classList.toggle('not-d88', Boolean(broken));
  if (broken) refs.what.textContent = say('archive-broken', { why: say(broken.key, broken.values) });
  else if (stopped && !entries) refs.what.textContent = stopped;
  else if (done) refs.what.textContent = say('archive-what', { entries, found });
  else refs.what.textContent = say('archive-waiting', { entries });
}
