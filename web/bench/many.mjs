// The page with many files, in each engine: 15 and then 60 files chosen at
// once (a file of 64 images, 22 MB, and the sample, damaged and titled
// sets, in turn: 15 of each in the 60, and 4, 4, 4 and 3 in the 15, whose
// bytes are 3.8 times fewer), each choice in a fresh browser. For each: the
// choice's event to the page's last word on it, the longest the page's
// thread went without running a task while the files were read (a timer
// that asks to run at once, measured in the page), and the peak resident
// memory of the browser's largest process; then 60 files again, Cancel
// clicked once the first is read (a run that ends before the click comes
// is run again), and the time from the click to
// the status saying so. Goals: 60 files in at most 4.5 times the time of
// 15, no gap over 200 ms, Cancel answered within 200 ms, the largest
// process under 500 MB at 60 files. Exits 1 when a goal is missed.
//
//   node bench/many.mjs [chromium] [firefox] [webkit]   (all three unless
//                       named; after web/build and the native build, with
//                       D88WEB_OUT and D88WEB_NATIVE as for the tests;
//                       D88WEB_BENCH_RUNS=3 for the median of 3 runs)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { ENGINES, engineMissing, openBrowser, waitInPage } from '../tests/engines.mjs';
import { nativeDir, serveSite } from '../tests/helpers.mjs';

const engines = process.argv.slice(2).length ? process.argv.slice(2) : ENGINES;
const MB = 1e6;
const GOALS = { ratio: 4.5, gap: 200, cancel: 200, largest: 500 * MB };
// Runs of each choice; the median is told.
const RUNS = Number(process.env.D88WEB_BENCH_RUNS || 1);
// The longest a choice may take before the benchmark gives up on it.
const TIMEOUT = 900000;

function tool(name) {
  return [path.join(nativeDir, 'd88cut', name), path.join(nativeDir, name)].find((p) => fs.existsSync(p));
}

// The four kinds of file, written once by the project's builder; the
// copies chosen are links to them, named each its own.
function writeKinds(dir) {
  const sample = path.join(dir, 'sample.d88');
  execFileSync(tool('d88sample'), [sample]);
  execFileSync(tool('d88sample'), ['--damaged', path.join(dir, 'damaged.d88')]);
  execFileSync(tool('d88sample'), ['--titled', path.join(dir, 'titled.d88')]);
  // Images follow one another in a D88 file: 16 sample sets are one file
  // of 64 images.
  const bytes = fs.readFileSync(sample);
  fs.writeFileSync(path.join(dir, 'sets16.d88'), Buffer.concat(Array(16).fill(bytes)));
  // The 64 images first, so that the 15 files chosen hold 4 of them, as
  // near a quarter of the 60's work as 15 files of 4 kinds come.
  return ['sets16', 'sample', 'damaged', 'titled'];
}

function choice(dir, kinds, count) {
  return Array.from({ length: count }, (_, i) => {
    const kind = kinds[i % kinds.length];
    const name = path.join(dir, `${kind}-${String(i + 1).padStart(2, '0')}.d88`);
    if (!fs.existsSync(name)) fs.linkSync(path.join(dir, `${kind}.d88`), name);
    return name;
  });
}

// In the page, before the choice: the choice's moment, the page's last
// word (the state it ends in), a click on Cancel, and the gaps between
// the runs of a timer that asks to run at once.
function watch() {
  const seen = { choice: null, end: null, state: null, click: null, worst: 0, over: 0 };
  window.d88Bench = seen;
  document.querySelector('#d88-file').addEventListener(
    'change',
    () => {
      seen.choice ??= performance.now();
    },
    { capture: true },
  );
  window.addEventListener(
    'click',
    (event) => {
      if (event.target.closest?.('#cancel')) seen.click ??= event.timeStamp;
    },
    { capture: true },
  );
  new MutationObserver(() => {
    const { state } = document.body.dataset;
    if (seen.choice !== null && seen.end === null && ['done', 'cancelled', 'error'].includes(state)) {
      seen.end = performance.now();
      seen.state = state;
    }
  }).observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
  let last = performance.now();
  const tick = () => {
    const now = performance.now();
    if (seen.choice !== null && seen.end === null) {
      seen.worst = Math.max(seen.worst, now - last);
      if (now - last > 200) seen.over += 1;
    }
    last = now;
    if (seen.end === null) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  return true;
}

// This process's descendants, by pid, with their names: the browser's
// processes, and the display and driver WebKit runs under.
function descendants() {
  const parents = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // A process that ended meanwhile.
    }
  }
  const found = new Set([process.pid]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, parent] of parents) {
      if (found.has(parent) && !found.has(pid)) {
        found.add(pid);
        grown = true;
      }
    }
  }
  found.delete(process.pid);
  return [...found];
}

const NOT_THE_BROWSER = new Set(['Xvfb', 'xvfb-run', 'xauth', 'sh', 'bash', 'node', 'WebKitWebDriver']);

function browserProcesses() {
  return descendants().filter((pid) => {
    try {
      return !NOT_THE_BROWSER.has(fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim());
    } catch {
      return false;
    }
  });
}

function statusField(pid, field) {
  try {
    const match = new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
    return match ? Number(match[1]) * 1024 : 0;
  } catch {
    return 0;
  }
}

// The largest process's peak: each process's own peak from the choice on
// (its peak reset then), and what it holds, read every 100 ms, for a
// process that ends before the last reading.
function memoryWatch() {
  for (const pid of browserProcesses()) {
    try {
      fs.writeFileSync(`/proc/${pid}/clear_refs`, '5');
    } catch {
      /* gone, or not ours to reset */
    }
  }
  let largest = 0;
  const read = () => {
    for (const pid of browserProcesses())
      largest = Math.max(largest, statusField(pid, 'VmRSS'), statusField(pid, 'VmHWM'));
  };
  const timer = setInterval(read, 100);
  return () => {
    clearInterval(timer);
    read();
    return largest;
  };
}

function bytesOf(files) {
  return files.reduce((sum, file) => sum + fs.statSync(file).size, 0);
}

// The median run of RUNS, by each figure on its own.
async function median(once) {
  const runs = [];
  for (let i = 0; i < RUNS; i += 1) runs.push(await once());
  const middle = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const figures = {};
  for (const key of ['seconds', 'worst', 'over', 'largest', 'idle']) figures[key] = middle(runs.map((r) => r[key]));
  const cancels = runs.map((r) => r.cancel).filter((value) => value !== null);
  return {
    ...figures,
    cancel: cancels.length ? middle(cancels) : null,
    state: runs.every((r) => r.state === runs[0].state) ? runs[0].state : runs.map((r) => r.state).join('/'),
  };
}

// A run cancelled while the files are read: one whose reading ended
// before the click came (a fast engine) tells nothing, and is run again.
async function cancelledRun(engine, origin, files) {
  let last = null;
  for (let tries = 0; tries < 3; tries += 1) {
    last = await run(engine, origin, files, { cancelAt: 1 / files.length });
    if (last.state === 'cancelled') return last;
  }
  return last;
}

async function run(engine, origin, files, { cancelAt = null } = {}) {
  const browser = await openBrowser(engine);
  try {
    await browser.goto(`${origin}/`);
    await browser.evaluate(watch);
    // The largest process with the page loaded and nothing chosen.
    const idle = Math.max(0, ...browserProcesses().map((pid) => statusField(pid, 'VmRSS')));
    const peak = memoryWatch();
    await browser.choose('#d88-file', files);
    if (cancelAt !== null) {
      await waitInPage(
        browser,
        (share) => {
          const progress = document.querySelector('#progress');
          return progress.max > 0 && progress.value / progress.max >= share;
        },
        cancelAt,
        TIMEOUT,
        'a file read',
      );
      await browser.click('#cancel');
    }
    const seen = await waitInPage(
      browser,
      () => (window.d88Bench.end !== null ? window.d88Bench : null),
      null,
      TIMEOUT,
      `${files.length} files`,
    );
    return {
      state: seen.state,
      seconds: (seen.end - seen.choice) / 1000,
      worst: seen.worst,
      over: seen.over,
      cancel: seen.click === null ? null : seen.end - seen.click,
      largest: peak(),
      idle,
    };
  } finally {
    await browser.close();
  }
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'd88bench-many-'));
const server = await serveSite();
server.failing.add('/sw.js');
let met = true;
try {
  const kinds = writeKinds(dir);
  for (const engine of engines) {
    const missing = engineMissing(engine);
    if (missing) {
      console.log(`${engine}: not measured: ${missing}`);
      met = false;
      continue;
    }
    const fewFiles = choice(dir, kinds, 15);
    const manyFiles = choice(dir, kinds, 60);
    const few = await median(() => run(engine, server.origin, fewFiles));
    const many = await median(() => run(engine, server.origin, manyFiles));
    const cancelled = await median(() => cancelledRun(engine, server.origin, manyFiles));
    const ratio = many.seconds / few.seconds;
    const work = bytesOf(manyFiles) / bytesOf(fewFiles);
    const worst = Math.max(few.worst, many.worst);
    const checks = [
      [
        '60 files / 15',
        ratio <= GOALS.ratio,
        `${few.seconds.toFixed(2)} s, ${many.seconds.toFixed(2)} s: ${ratio.toFixed(2)}x, their bytes ${work.toFixed(2)}x (at most ${GOALS.ratio}x)`,
      ],
      [
        'longest gap',
        worst <= GOALS.gap,
        `${worst.toFixed(0)} ms (15: ${few.worst.toFixed(0)} ms, 60: ${many.worst.toFixed(0)} ms, ${many.over} over 200 ms; at most ${GOALS.gap} ms)`,
      ],
      [
        'Cancel',
        cancelled.state === 'cancelled' && cancelled.cancel <= GOALS.cancel,
        `${cancelled.cancel === null ? 'no click seen' : `${cancelled.cancel.toFixed(0)} ms`} to "${cancelled.state}" (at most ${GOALS.cancel} ms)`,
      ],
      [
        'largest process',
        many.largest < GOALS.largest,
        `${(many.largest / MB).toFixed(0)} MB at 60 files, ${(few.largest / MB).toFixed(0)} MB at 15, ${(many.idle / MB).toFixed(0)} MB idle (under ${GOALS.largest / MB} MB)`,
      ],
    ];
    for (const [what, ok, figures] of checks) {
      met &&= ok && few.state === 'done' && many.state === 'done';
      console.log(`${engine.padEnd(8)} ${what.padEnd(16)} ${figures}: ${ok ? 'met' : 'MISSED'}`);
    }
  }
} finally {
  await server.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
console.log(
  `${RUNS === 1 ? 'one run' : `the median of ${RUNS} runs`} each, a fresh browser for each; times in the page from the choice's event to its last word; largest process: peak resident memory`,
);
process.exit(met ? 0 : 1);
