// The three browser engines the page is tried in, each driven the way it
// runs here, behind one small interface: Chromium through Playwright,
// Firefox ESR through Puppeteer over WebDriver BiDi, and WebKit (WebKitGTK's
// MiniBrowser, the engine of Safari) through Selenium and WebKitWebDriver
// under a virtual X display. The tests say what to do in the page as
// functions run inside it, so that each does the same in every engine.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

import { chromium } from 'playwright-core';

import { chromiumArgs, chromiumPath, firefoxPath, onPath } from './helpers.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

// WebKitGTK's MiniBrowser, in its library folder under the system's.
function miniBrowser() {
  for (const lib of ['/usr/lib', '/usr/lib64', '/usr/local/lib']) {
    const dirs = [lib, ...(fs.existsSync(lib) ? fs.readdirSync(lib).map((name) => path.join(lib, name)) : [])];
    for (const dir of dirs) {
      const candidate = path.join(dir, 'webkit2gtk-4.1', 'MiniBrowser');
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

// What each engine needs on this machine, or why it cannot run here.
export function engineMissing(engine) {
  if (engine !== 'webkit') {
    try {
      (engine === 'chromium' ? chromiumPath : firefoxPath)();
      return null;
    } catch (error) {
      return error.message;
    }
  }
  if (!onPath(['WebKitWebDriver'])) return 'WebKitWebDriver is not installed (Debian: webkit2gtk-driver)';
  if (!miniBrowser()) return "WebKitGTK's MiniBrowser is not installed (Debian: libwebkit2gtk-4.1-0)";
  if (!onPath(['xvfb-run'])) return 'xvfb-run is not installed (Debian: xvfb)';
  return null;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A function of the test, and its argument, as the text of a call.
function callText(fn, arg) {
  return `(${fn.toString()})(${JSON.stringify(arg === undefined ? null : arg)})`;
}

// A user's click on the chooser clears it before the files are chosen
// (the page does so itself), so that the same file chosen again is a
// change; the drivers set the files without a click.
function clearChooser(page, selector) {
  return page.evaluate((chooser) => {
    document.querySelector(chooser).value = '';
  }, selector);
}

// A Playwright or Puppeteer page, whose calls are alike, as the tests
// drive it; choose and close are each library's own.
function pageDriver(page, { choose, close }) {
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  return {
    problems,
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    evaluate: (fn, arg) => page.evaluate(callText(fn, arg)),
    // A click as the user's input gives it, not one made inside the page.
    click: (selector) => page.click(selector),
    choose,
    screenshot: (file) => page.screenshot({ path: file, fullPage: true }),
    close,
  };
}

// Each browser prefers the language given (a tag, en-US unless asked):
// Chromium by its context's locale, Firefox by intl.accept_languages,
// WebKitGTK by the locale its process is started in (LANG).
async function chromiumDriver({ language }) {
  const browser = await chromium.launch({ executablePath: chromiumPath(), args: chromiumArgs() });
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: language });
  const page = await context.newPage();
  return pageDriver(page, {
    choose: async (selector, paths) => {
      await clearChooser(page, selector);
      await page.setInputFiles(selector, paths);
    },
    close: () => browser.close(),
  });
}

async function firefoxDriver({ language }) {
  const { default: puppeteer } = await import('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'd88web-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: firefoxPath(),
    headless: true,
    userDataDir: profile,
    // No traffic of the browser's own on a machine whose network is closed.
    extraPrefsFirefox: {
      'app.update.enabled': false,
      'browser.safebrowsing.malware.enabled': false,
      'browser.safebrowsing.phishing.enabled': false,
      'network.captive-portal-service.enabled': false,
      'network.connectivity-service.enabled': false,
      'datareporting.policy.dataSubmissionEnabled': false,
      'toolkit.telemetry.enabled': false,
      'intl.accept_languages': `${language}, ${language.split('-')[0]}`,
    },
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  return pageDriver(page, {
    async choose(selector, paths) {
      await clearChooser(page, selector);
      await (await page.$(selector)).uploadFile(...paths);
    },
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  });
}

async function webkitDriver({ language }) {
  const { Builder, By } = await import('selenium-webdriver');
  const port = await freePort();
  // The driver and the browser it starts get a display of their own, and
  // a process group of their own, ended whole at the close.
  const service = spawn('xvfb-run', ['-a', 'WebKitWebDriver', `--port=${port}`, '--host=127.0.0.1'], {
    stdio: 'ignore',
    detached: true,
    env: { ...process.env, LANG: `${language.replace('-', '_')}.UTF-8`, LC_ALL: '', LANGUAGE: '' },
  });
  const url = `http://127.0.0.1:${port}`;
  let driver = null;
  for (let tries = 0; !driver && tries < 100; tries += 1) {
    try {
      driver = await new Builder()
        .usingServer(url)
        .withCapabilities({
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': { binary: miniBrowser(), args: ['--automation'] },
        })
        .build();
    } catch (error) {
      if (tries === 99) throw error;
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
  }
  await driver.manage().setTimeouts({ script: 300000 });
  await driver.manage().window().setRect({ width: 1280, height: 800 });
  const evaluate = async (fn, arg) => {
    const result = await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => ${callText(fn, arg)}).then((value) => done({ value }), (error) => done({ error: String(error && error.stack || error) }));`);
    if (result.error) throw new Error(result.error);
    return result.value;
  };
  return {
    problems: [],
    goto: (address) => driver.get(address),
    reload: () => driver.navigate().refresh(),
    evaluate,
    async click(selector) {
      await (await driver.findElement(By.css(selector))).click();
    },
    async choose(selector, paths) {
      await driver.executeScript(`document.querySelector(${JSON.stringify(selector)}).value = '';`);
      await (await driver.findElement(By.css(selector))).sendKeys(paths.join('\n'));
    },
    async screenshot(file) {
      fs.writeFileSync(file, Buffer.from(await driver.takeScreenshot(), 'base64'));
    },
    async close() {
      try {
        await driver.quit();
      } finally {
        try {
          process.kill(-service.pid, 'SIGTERM');
        } catch {
          /* ended already */
        }
      }
    },
  };
}

// The engine's browser, started with a fresh profile, preferring the
// language given.
export function openBrowser(engine, { language = 'en-US' } = {}) {
  return { chromium: chromiumDriver, firefox: firefoxDriver, webkit: webkitDriver }[engine]({ language });
}

// Waits until fn(arg), run in the page, is true; fails after timeout ms
// with what last came of it.
export async function waitInPage(browser, fn, arg, timeout = 120000, what = 'the page') {
  const until = Date.now() + timeout;
  for (;;) {
    let value;
    try {
      value = await browser.evaluate(fn, arg);
    } catch (error) {
      value = null;
      if (Date.now() > until) throw error;
    }
    if (value) return value;
    if (Date.now() > until) throw new Error(`${what}: still waiting after ${timeout} ms`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}
