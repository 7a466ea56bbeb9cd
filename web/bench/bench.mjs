// The browser benchmark: for each file, the page in a fresh headless
// Chromium against the native d88cut and d88info on the same file, in one
// run. For the page: the time from the choice of the file to its verdicts
// and files on the page, and to the end of the inspection (the page's own
// performance measures, from the choice's event), and the peak memory of
// all the browser's processes above their memory once the page is idle.
// For the native tools: the wall time of d88cut plus d88info, and their
// peak memory. Prints the figures and whether the goals hold: for the
// images of about 1 MB, verdicts within 3x the native time or 0.5 s,
// whichever is more, and peak memory within 150 MB above idle plus 3x the
// file's size; for the sample set padded with zeros to 2,000,000,000 bytes
// (a sparse file, written here and removed), verdicts within 3x native or
// 1 s, and peak memory within 150 MB above idle, whatever the size, since
// the file is read where it lies. Exits 1 when a goal is missed.
//
//   node bench/bench.mjs [firefox]   (after web/build and the native
//                                     build; D88WEB_OUT and D88WEB_NATIVE as
//                                     for the tests; Chromium unless Firefox
//                                     ESR is asked for)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { chromium } from 'playwright-core';

import { chromiumArgs, chromiumPath, firefoxPath, nativeDir, serveSite, writeImages } from '../tests/helpers.mjs';

// Each file with its goals: the least time allowed for the verdicts, and
// the memory allowed per byte of the file beside the 150 MB.
// The engine the page is measured in: chromium, or firefox as the
// argument asks.
const ENGINE = process.argv[2] || 'chromium';

const FILES = [
  { name: 'sample.d88', least: 0.5, perByte: 3 },
  { name: 'damaged.d88', least: 0.5, perByte: 3 },
  { name: 'costly.d88', least: 0.5, perByte: 3 },
  { name: 'records64.d88', least: 0.5, perByte: 3 },
  { name: 'sample-2GB.d88', least: 1, perByte: 0, from: 'sample.d88', size: 2e9 },
];
const RUNS = 3;
const MB = 1e6;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function tool(name) {
  return [path.join(nativeDir, 'd88cut', name), path.join(nativeDir, name)].find((p) => fs.existsSync(p));
}

// One native run's wall time in seconds and peak memory in bytes (GNU
// time's maximum resident set, where it is installed).
function nativeRun(args, cwd) {
  const timer = fs.existsSync('/usr/bin/time');
  const start = process.hrtime.bigint();
  const run = timer
    ? spawnSync('/usr/bin/time', ['-f', '%M', ...args], { cwd, stdio: ['ignore', 'ignore', 'pipe'] })
    : spawnSync(args[0], args.slice(1), { cwd, stdio: 'ignore' });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const kib = timer ? Number(run.stderr.toString().trim().split('\n').pop()) : NaN;
  return { seconds, peak: kib * 1024 };
}

function native(file) {
  const times = [];
  const peaks = [];
  for (let i = 0; i < RUNS; i += 1) {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'd88bench-'));
    const cut = nativeRun([tool('d88cut'), file], work);
    const info = nativeRun([tool('d88info'), file], work);
    fs.rmSync(work, { recursive: true, force: true });
    times.push(cut.seconds + info.seconds);
    peaks.push(Math.max(cut.peak, info.peak));
  }
  return { seconds: median(times), peak: median(peaks) };
}

// The browser's processes: the one started with our profile directory and
// all that descend from it.
function browserPids(profile) {
  const parents = new Map();
  let root = null;
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      if (root === null && fs.readFileSync(`/proc/${name}/cmdline`, 'utf8').includes(profile)) root = Number(name);
    } catch {
      // A process that ended meanwhile.
    }
  }
  const pids = new Set(root === null ? [] : [root]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, parent] of parents) {
      if (pids.has(parent) && !pids.has(pid)) {
        pids.add(pid);
        grown = true;
      }
    }
  }
  return [...pids];
}

function statusField(pid, field) {
  try {
    const match = new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
    return match ? Number(match[1]) * 1024 : 0;
  } catch {
    return 0;
  }
}

// The engine's browser with a fresh profile in the directory given, and
// its first page; no service worker in either (the benchmark's server
// refuses sw.js, and Chromium is told so too).
async function launch(profile) {
  if (ENGINE === 'firefox') {
    const { default: puppeteer } = await import('puppeteer-core');
    const browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: firefoxPath(),
      headless: true,
      userDataDir: profile,
    });
    const page = await browser.newPage();
    return { page, choose: async (file) => (await page.$('#d88-file')).uploadFile(file), close: () => browser.close() };
  }
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    args: chromiumArgs(),
    serviceWorkers: 'block',
  });
  const page = context.pages()[0] || (await context.newPage());
  return { page, choose: (file) => page.setInputFiles('#d88-file', file), close: () => context.close() };
}

async function browserRun(origin, file) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'd88bench-profile-'));
  const { page, choose, close } = await launch(profile);
  try {
    await page.goto(`${origin}/`);
    await new Promise((resolve) => setTimeout(resolve, 500));
    const pids = browserPids(profile);
    const idle = pids.reduce((sum, pid) => sum + statusField(pid, 'VmRSS'), 0);
    // Each process's peak starts again from here.
    for (const pid of pids) {
      try {
        fs.writeFileSync(`/proc/${pid}/clear_refs`, '5');
      } catch {
        /* gone */
      }
    }
    await choose(file);
    await page.waitForFunction(() => document.body.dataset.state === 'done', { timeout: 300000 });
    const measures = await page.evaluate(() =>
      Object.fromEntries(performance.getEntriesByType('measure').map((m) => [m.name.split(':')[0], m.duration / 1000])),
    );
    const peak = browserPids(profile).reduce((sum, pid) => sum + statusField(pid, 'VmHWM'), 0);
    return { verdicts: measures.verdicts, inspected: measures.inspected, above: peak - idle };
  } finally {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const images = writeImages();
const server = await serveSite();
server.failing.add('/sw.js');
let met = true;
console.log(
  `${'file'.padEnd(16)} ${'size'.padStart(11)}  ${'native'.padStart(8)} ${'peak'.padStart(8)}  ${'verdicts'.padStart(8)} ${'inspected'.padStart(9)} ${'peak+'.padStart(8)}   goals`,
);
try {
  for (const { name, least, perByte, from, size: padded } of FILES) {
    const file = path.join(images, name);
    if (from) {
      fs.copyFileSync(path.join(images, from), file);
      fs.truncateSync(file, padded);
    }
    const size = fs.statSync(file).size;
    const tools = native(file);
    const runs = [];
    for (let i = 0; i < RUNS; i += 1) runs.push(await browserRun(server.origin, file));
    const verdicts = median(runs.map((r) => r.verdicts));
    const inspected = median(runs.map((r) => r.inspected));
    const above = median(runs.map((r) => r.above));
    if (from) fs.rmSync(file);
    const timeGoal = Math.max(3 * tools.seconds, least);
    const memoryGoal = 150 * MB + perByte * size;
    const ok = verdicts <= timeGoal && above <= memoryGoal;
    met &&= ok;
    console.log(
      `${name.padEnd(16)} ${(size / MB).toFixed(2).padStart(8)} MB  ${tools.seconds.toFixed(3).padStart(6)} s ${(tools.peak / MB).toFixed(0).padStart(5)} MB  ${verdicts.toFixed(3).padStart(6)} s ${inspected.toFixed(3).padStart(7)} s ${(above / MB).toFixed(0).padStart(5)} MB   verdicts <= ${timeGoal.toFixed(2)} s, peak+ <= ${(memoryGoal / MB).toFixed(0)} MB: ${ok ? 'met' : 'MISSED'}`,
    );
  }
} finally {
  await server.close();
  fs.rmSync(images, { recursive: true, force: true });
}
console.log(
  `median of ${RUNS} runs each; native: d88cut then d88info (text), wall time and the larger peak; page: from the choice to the verdicts and files shown, and to the inspection's end; peak+: all of the browser's processes above idle (${ENGINE})`,
);
process.exit(met ? 0 : 1);
