// Parts of the page made only when they are wanted: when they come near
// the screen (within a screen's height of it), when a folded part is
// opened, or, all at once, before the page is printed. So the page's cost
// grows with what is shown, not with what was read. The parts that come
// near together are made a few at a time, a frame's worth each time, so
// that no one task holds up the page.
const BUDGET_MS = 12;
const builders = new Map();
const queue = new Set();
let scheduled = false;

const observer =
  typeof IntersectionObserver === 'function'
    ? new IntersectionObserver(
        (records) => {
          for (const record of records) {
            if (record.isIntersecting && builders.has(record.target)) queue.add(record.target);
          }
          schedule();
        },
        { rootMargin: '100% 0px' },
      )
    : null;

function build(node) {
  const make = builders.get(node);
  builders.delete(node);
  queue.delete(node);
  observer?.unobserve(node);
  node.removeAttribute('data-lazy');
  if (node.isConnected) make();
}

function run() {
  scheduled = false;
  const until = performance.now() + BUDGET_MS;
  for (const node of queue) {
    build(node);
    if (performance.now() > until) break;
  }
  if (queue.size) schedule();
}

function schedule() {
  if (scheduled || !queue.size) return;
  scheduled = true;
  requestAnimationFrame(run);
}

// make() fills node once node comes near the screen; until then node
// stands for it (marked data-lazy, so the tests find what is yet to come).
export function whenNear(node, make) {
  builders.set(node, make);
  node.setAttribute('data-lazy', 'near');
  if (observer) observer.observe(node);
  else queue.add(node);
  schedule();
}

// make() fills the folded part the first time it is opened.
export function whenOpened(details, make) {
  details.setAttribute('data-lazy', 'opened');
  builders.set(details, make);
  const opened = () => {
    if (!details.open || !builders.has(details)) return;
    details.removeEventListener('toggle', opened);
    build(details);
  };
  details.addEventListener('toggle', opened);
}

// Parts no longer on the page are let go.
export function forget(scope) {
  for (const node of [...builders.keys()]) {
    if (!node.isConnected || scope.contains(node)) {
      builders.delete(node);
      queue.delete(node);
      observer?.unobserve(node);
    }
  }
}

// Every part yet to come near, made now: printing shows the whole page.
export function buildAll() {
  for (let more = true; more;) {
    more = false;
    for (const node of [...builders.keys()]) {
      if (node.getAttribute('data-lazy') !== 'near') continue;
      build(node);
      more = true;
    }
  }
}
