// The browser engines the page is tested in, each behind the part of
// Playwright's page API that the tests use, so that one test source drives
// all three:
//
//   chromium  Chromium, through playwright-core itself
//   firefox   Firefox ESR, through puppeteer-core over WebDriver BiDi
//   webkit    WebKitGTK's MiniBrowser, through WebKitWebDriver
//             (selenium-webdriver), on an Xvfb display of its own
//
// BYTEVIEW_ENGINE names the engine (chromium where unset). A browser's
// program is the one named by BYTEVIEW_CHROMIUM, BYTEVIEW_FIREFOX or
// BYTEVIEW_MINIBROWSER, or else found where Debian puts it.
//
// For Firefox and WebKit a page is a small object of this file's own: its
// locators are CSS selectors, resolved in the page each time they are used,
// which wait, as Playwright's do, for an element to be there and visible
// before acting on it; keys and clicks are the driver's own input, as the
// browser gets it from a learner. What a driver cannot do is said by
// lacks(step), which gives the reason, or '' where it can.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');

const ENGINES = ['chromium', 'firefox', 'webkit'];

function engineName() {
  const name = process.env.BYTEVIEW_ENGINE || 'chromium';
  if (!ENGINES.includes(name)) {
    throw new Error(`BYTEVIEW_ENGINE is ${name}, not one of ${ENGINES.join(', ')}`);
  }
  return name;
}

// The first of names found in PATH's folders or at an absolute path, else
// throws with what to install.
function findProgram(setting, names, install) {
  if (process.env[setting]) {
    return process.env[setting];
  }
  for (const name of names) {
    if (path.isAbsolute(name)) {
      if (fs.existsSync(name)) return name;
      continue;
    }
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
      const candidate = path.join(dir, name);
      if (dir && fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error(`no ${names[0]} (Debian: apt-get install ${install}), nor ${setting}`);
}

const findChromium = () => findProgram('BYTEVIEW_CHROMIUM', ['chromium', 'chromium-browser'], 'chromium');
const findFirefox = () => findProgram('BYTEVIEW_FIREFOX', ['firefox-esr', 'firefox'], 'firefox-esr');
const findMiniBrowser = () => findProgram('BYTEVIEW_MINIBROWSER', [
  '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  '/usr/libexec/webkit2gtk-4.1/MiniBrowser'], 'webkit2gtk-driver');

// What each engine's driver cannot do, and why: a test skips that step there.
const LACKS = {
  chromium: {},
  firefox: {
    fileRequests: 'puppeteer-core reports no request events for a file: page in Firefox',
    fileChooser: 'puppeteer-core has no file chooser event over WebDriver BiDi',
    syntheticPaste: 'Firefox takes no data from a paste event a script makes',
    sameSizeChange: 'Firefox tells nothing of a change to a picked file that keeps its size',
  },
  webkit: {
    requests: 'WebKitWebDriver reports no network events',
    fileRequests: 'WebKitWebDriver reports no network events',
    initScript: 'WebKitWebDriver runs no script before the page\'s own',
    fileChooser: 'WebKitWebDriver has no file chooser event',
    loadErrors: 'WebKitWebDriver reports no errors thrown before a test\'s first script runs',
  },
};

// ---------------------------------------------------------------------------
// Code run in the page. Each is the source of an expression, built here with
// its arguments as JSON, so that it runs alike under every driver.

// The elements steps select: each step a CSS selector (a :scope selector
// may match the element it starts from, as in Playwright) or an index.
const RESOLVE = `(steps) => {
  let found = [document];
  for (const step of steps) {
    if (step.nth !== undefined) {
      found = found[step.nth] ? [found[step.nth]] : [];
      continue;
    }
    found = found.flatMap((from) => [
      ...(step.css.includes(':scope') && from.matches && from.matches(step.css) ? [from] : []),
      ...from.querySelectorAll(step.css)]);
  }
  return found;
}`;

// Whether an element shows: a box of some size, and not visibility: hidden.
const VISIBLE = `(element) => {
  const box = element.getBoundingClientRect();
  return box.width > 0 && box.height > 0 && getComputedStyle(element).visibility !== 'hidden';
}`;

// Waits in the page for the first element of steps to reach state, for at
// most timeout ms (0: no limit); true once it has, else an error message.
const WAIT_FOR = `async (steps, state, timeout) => {
  const resolve = ${RESOLVE};
  const visible = ${VISIBLE};
  const start = performance.now();
  for (;;) {
    const element = resolve(steps)[0];
    const reached = {
      attached: !!element,
      detached: !element,
      visible: !!element && visible(element),
      hidden: !element || !visible(element),
    }[state];
    if (reached) return true;
    if (timeout > 0 && performance.now() - start > timeout) {
      return 'waited ' + timeout + ' ms for ' + JSON.stringify(steps) + ' to be ' + state;
    }
    await new Promise((wake) => setTimeout(wake, 20));
  }
}`;

// The constructor Playwright's dispatchEvent uses for an event's type.
const DISPATCH = `(element, type, init, handles) => {
  const kinds = [[/^key/, KeyboardEvent], [/^(drag|drop)/, DragEvent], [/^(paste|copy|cut)$/, ClipboardEvent],
    [/^(focus|blur|focusin|focusout)$/, FocusEvent], [/^pointer/, PointerEvent],
    [/^(click|dblclick|contextmenu|mouse)/, MouseEvent], [/^(input|beforeinput)$/, InputEvent]];
  const kind = (kinds.find(([pattern]) => pattern.test(type)) || [null, Event])[1];
  const values = {};
  for (const [key, value] of Object.entries(init)) {
    values[key] = value && value.byteviewHandle !== undefined ? handles[value.byteviewHandle] : value;
  }
  element.dispatchEvent(new kind(type, { bubbles: true, cancelable: true, composed: true, ...values }));
}`;

// The source of a call of fn with args, each as JSON.
function call(fn, ...args) {
  return `(${fn})(${args.map((arg) => (arg === undefined ? 'undefined' : JSON.stringify(arg))).join(', ')})`;
}

// What look() gives, a script that only looks at the page, tried again
// where WebKitWebDriver, now and then, cannot parse what the page gave it.
async function looked(look) {
  for (let tries = 0; ; tries++) {
    try {
      return await look();
    } catch (error) {
      if (tries >= 2 || !(error && error.name === 'WebDriverError' && /Could not parse script result/.test(error.message))) {
        throw error;
      }
    }
  }
}

function sleep(ms) {
  return new Promise((wake) => setTimeout(wake, ms));
}

// ---------------------------------------------------------------------------
// A locator over a page of this file's: steps from the document down.

class Locator {
  constructor(page, steps) {
    this.page = page;
    this.steps = steps;
  }

  locator(css) { return new Locator(this.page, [...this.steps, { css }]); }
  nth(index) { return new Locator(this.page, [...this.steps, { nth: index }]); }
  first() { return this.nth(0); }

  async waitFor(options = {}) {
    const timeout = options.timeout === undefined ? 30000 : options.timeout;
    const reached = await looked(() =>
      this.page.evaluateSource(call(WAIT_FOR, this.steps, options.state || 'visible', timeout)));
    if (reached !== true) throw new Error(reached);
  }

  // fn(element, arg) in the page, for the first element (waiting for it).
  async evaluate(fn, arg) {
    await this.waitFor({ state: 'attached' });
    return this.page.evaluateSource(`(${fn})(${call(RESOLVE, this.steps)}[0], ${JSON.stringify(arg)})`);
  }
  async evaluateAll(fn, arg) {
    return this.page.evaluateSource(`(${fn})(${call(RESOLVE, this.steps)}, ${JSON.stringify(arg)})`);
  }
  async count() { return this.evaluateAll((elements) => elements.length); }
  async textContent() { return this.evaluate((element) => element.textContent); }
  async getAttribute(name) { return this.evaluate((element, name) => element.getAttribute(name), name); }
  async inputValue() { return this.evaluate((element) => element.value); }
  async isVisible() {
    return this.page.evaluateSource(`((element) => !!element && (${VISIBLE})(element))(${call(RESOLVE, this.steps)}[0])`);
  }
  async focus() { await this.evaluate((element) => element.focus()); }

  async fill(text) {
    await this.waitFor();
    await this.evaluate((element, text) => {
      element.focus();
      element.value = text;
      element.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: text }));
    }, text);
  }
  async selectOption(value) {
    await this.waitFor();
    await this.evaluate((element, value) => {
      element.value = value;
      element.dispatchEvent(new Event('input', { bubbles: true }));
      element.dispatchEvent(new Event('change', { bubbles: true }));
    }, value);
  }
  async dispatchEvent(type, init = {}) {
    await this.waitFor({ state: 'attached' });
    await this.page.evaluateSource(`(${DISPATCH})(${call(RESOLVE, this.steps)}[0], ${JSON.stringify(type)}, ` +
      `${JSON.stringify(init)}, window.byteviewHandles || [])`);
  }

  async click() {
    await this.waitFor();
    await this.page.driver.click(this.steps);
  }
  async press(keys) {
    if (this.page.driver.pressOn && (await this.page.driver.pressOn(this.steps, keys))) {
      return;
    }
    await this.focus();
    await this.page.keyboard.press(keys);
  }
  async setInputFiles(files) {
    await this.waitFor({ state: 'attached' });
    await this.page.driver.setFiles(this.steps, (Array.isArray(files) ? files : [files]).map((file) => path.resolve(file)));
  }
}

// A page of this file's over a driver: evaluate(source) runs an
// expression in the page and gives its value, a promise's once settled;
// click, key(down, name), setFiles, viewport, go, close.
class Page {
  constructor(engine, driver) {
    this.engine = engine;
    this.driver = driver;
    this.keyboard = {
      press: async (keys) => {
        const names = keys.split(/\+(?!$)/);
        const last = names.pop();
        await driver.keys([...names.map((name) => ['down', name]), ['down', last], ['up', last],
          ...names.reverse().map((name) => ['up', name])]);
      },
      type: async (text) => {
        await driver.keys([...text].flatMap((c) => [['down', c], ['up', c]]));
      },
    };
    this.handles = 0;
  }

  // handler(request) for each request the page makes, with request.url().
  on(event, handler) {
    if (event !== 'request' || !this.driver.onRequest) throw new Error(`${this.engine}: no ${event} events here`);
    this.driver.onRequest(handler);
  }

  async evaluateSource(source) { return this.driver.evaluate(source); }
  async evaluate(fn, arg) {
    return this.evaluateSource(typeof fn === 'string' ? fn : call(fn, arg));
  }
  // A value kept in the page, which dispatchEvent's init may name.
  async evaluateHandle(fn, arg) {
    const id = await this.evaluateSource(`((value) => (window.byteviewHandles = window.byteviewHandles || [])` +
      `.push(value) - 1)(${call(fn, arg)})`);
    return { byteviewHandle: id };
  }
  async waitForFunction(fn, arg, options = {}) {
    const timeout = options.timeout === undefined ? 30000 : options.timeout;
    const start = Date.now();
    for (;;) {
      if (await looked(() => this.evaluate(fn, arg))) return;
      if (timeout > 0 && Date.now() - start > timeout) throw new Error(`waited ${timeout} ms for ${fn}`);
      await sleep(25);
    }
  }
  async addScriptTag({ path: file }) {
    await this.evaluateSource(`(() => { const script = document.createElement('script'); ` +
      `script.textContent = ${JSON.stringify(fs.readFileSync(file, 'utf8'))}; document.head.appendChild(script); })()`);
  }
  locator(css) { return new Locator(this, [{ css }]); }
  url() { return this.driver.url(); }
  async goto(address) { await this.driver.go(address); }
  async reload() { await this.driver.reload(); }
  async setViewportSize(size) { await this.driver.viewport(size); }
  // A PNG of what the window shows of the page, at options.path.
  async screenshot(options) { await this.driver.screenshot(options.path); }
  get byteviewErrors() { return this.driver.errors; }
}

// ---------------------------------------------------------------------------
// Firefox, through puppeteer-core over WebDriver BiDi.

async function launchFirefox(initScript) {
  const puppeteer = require('puppeteer-core');
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath: findFirefox(), headless: true });
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  if (initScript) await page.evaluateOnNewDocument(initScript);
  const element = async (steps) => {
    const handle = await page.evaluateHandle(`${call(RESOLVE, steps)}[0]`);
    return handle.asElement();
  };
  const driver = {
    errors,
    evaluate: (source) => page.evaluate(source),
    click: async (steps) => (await element(steps)).click(),
    keys: async (actions) => {
      for (const [how, name] of actions) {
        await (how === 'down' ? page.keyboard.down(name) : page.keyboard.up(name));
      }
    },
    setFiles: async (steps, files) => (await element(steps)).uploadFile(...files),
    onRequest: (handler) => page.on('request', (request) => handler({ url: () => request.url() })),
    viewport: (size) => page.setViewport(size),
    screenshot: (file) => page.screenshot({ path: file }),
    url: () => page.url(),
    go: (address) => page.goto(address),
    reload: () => page.reload(),
    close: () => browser.close(),
  };
  return { browser: { close: () => browser.close() }, page: new Page('firefox', driver) };
}

// ---------------------------------------------------------------------------
// WebKitGTK, through WebKitWebDriver, on an Xvfb display started for it.

// An Xvfb display of its own: { display, stop() }.
async function startXvfb() {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((resolve, reject) => {
    let text = '';
    server.stdio[3].on('data', (data) => {
      text += data;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`Xvfb ended with ${code} (Debian: apt-get install xvfb)`)));
  });
  return { display, stop: () => server.kill() };
}

// The keys as WebDriver names them, where they are not one character.
function webdriverKey(name) {
  const { Key } = require('selenium-webdriver');
  const named = {
    Enter: Key.ENTER, Backspace: Key.BACK_SPACE, Tab: Key.TAB, Escape: Key.ESCAPE, Delete: Key.DELETE,
    ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN,
    Home: Key.HOME, End: Key.END, PageUp: Key.PAGE_UP, PageDown: Key.PAGE_DOWN, Control: Key.CONTROL,
    Shift: Key.SHIFT, Alt: Key.ALT, Meta: Key.META, Space: ' ',
  };
  if (named[name] !== undefined) return named[name];
  if ([...name].length !== 1) throw new Error(`no WebDriver key for ${name}`);
  return name;
}

// MiniBrowser keeps its window no narrower than 447 px: a page narrower
// than this is drawn in a frame of its width, in a window this wide.
const NARROWEST_WINDOW = 480;

async function launchWebKit(initScript) {
  if (initScript) throw new Error(lacks('initScript'));
  const { Builder } = require('selenium-webdriver');
  const { DriverService } = require('selenium-webdriver/remote');
  const xvfb = await startXvfb();
  let service;
  let session;
  try {
    service = new DriverService.Builder(findProgram('BYTEVIEW_WEBKITWEBDRIVER', ['WebKitWebDriver'],
      'webkit2gtk-driver')).setLoopback(true).setEnvironment({ ...process.env, DISPLAY: xvfb.display }).build();
    session = await new Builder().usingServer(await service.start()).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: findMiniBrowser(), args: ['--automation'] },
    }).build();
    await session.manage().setTimeouts({ script: 3600000, pageLoad: 120000 });
    await session.manage().window().setRect({ x: 0, y: 0, width: 1280, height: 900 });
  } catch (error) {
    if (service) await service.kill();
    xvfb.stop();
    throw error;
  }
  const errors = [];
  let address = '';
  let frame = null; // the file of a page drawn in a frame of a narrow size
  const evaluate = async (source) => {
    const result = await session.executeAsyncScript(`const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => ${source}).then((value) => done({ value: value === undefined ? null : value }),
        (error) => done({ error: String(error && error.stack || error) }));`);
    if (result.error !== undefined) throw new Error(result.error);
    return result.value;
  };
  // Errors the page throws from the time it is shown, kept in the page and
  // gathered at each evaluate's end.
  const listen = () => evaluate(`(() => { window.byteviewErrorsSeen = [];
    addEventListener('error', (event) => byteviewErrorsSeen.push(event.message));
    addEventListener('unhandledrejection', (event) => byteviewErrorsSeen.push(String(event.reason))); })()`);
  const element = async (steps) => session.executeScript(`return ${call(RESOLVE, steps)}[0];`);
  // Into the frame, focused (else its page's focus() is no focus, and its
  // keys go nowhere), once the page in it has loaded.
  const enterFrame = async () => {
    await session.executeScript('document.querySelector("iframe").focus();');
    await session.switchTo().frame(0);
    for (let tries = 0; tries < 600 && (await evaluate('document.readyState')) !== 'complete'; tries++) await sleep(50);
  };
  const go = async (where) => {
    address = where;
    await session.switchTo().defaultContent();
    await session.get(frame ? pathToFileURL(frame.file).href : where);
    if (frame) await enterFrame();
    await listen();
  };
  const driver = {
    get errors() { return errors; },
    evaluate: async (source) => {
      const value = await evaluate(source);
      errors.push(...(await evaluate('(window.byteviewErrorsSeen || []).splice(0)')));
      return value;
    },
    // Clicked in the middle of the window once it has stayed where it is
    // for two frames: the driver clicks where the element was, and a page
    // that moves it meanwhile (an explanation drawn above it as a run
    // ends) has the click land on something else.
    click: async (steps) => {
      await evaluate(`new Promise((resolve) => {
        const target = ${call(RESOLVE, steps)}[0];
        let last = '';
        let still = 0;
        let frames = 0;
        const look = () => {
          target.scrollIntoView({ block: 'center', inline: 'center' });
          const box = target.getBoundingClientRect();
          const now = box.left + ',' + box.top;
          still = now === last ? still + 1 : 0;
          last = now;
          if (still >= 2 || ++frames > 120) resolve(); else requestAnimationFrame(look);
        };
        look();
      })`);
      await (await element(steps)).click();
    },
    keys: async (actions) => {
      let chain = session.actions();
      for (const [how, name] of actions) {
        chain = how === 'down' ? chain.keyDown(webdriverKey(name)) : chain.keyUp(webdriverKey(name));
      }
      await chain.perform();
    },
    setFiles: async (steps, files) => (await element(steps)).sendKeys(files.join('\n')),
    // Keys pressed on an element of a page in a frame, which WebKitWebDriver
    // cannot focus: the keydown the page listens for, made in the page, as
    // the browser would hand it over. Elsewhere (false), the driver's keys.
    pressOn: async (steps, keys) => {
      if (!frame) return false;
      const names = keys.split(/\+(?!$)/);
      const key = names.pop();
      await evaluate(`${call(RESOLVE, steps)}[0].dispatchEvent(new KeyboardEvent('keydown', ${JSON.stringify({
        key, bubbles: true, cancelable: true, ctrlKey: names.includes('Control'), shiftKey: names.includes('Shift'),
        altKey: names.includes('Alt'), metaKey: names.includes('Meta') })}))`);
      return true;
    },
    // Sizes MiniBrowser's window takes; a narrower page is drawn in a
    // frame, and loaded again there.
    viewport: async ({ width, height }) => {
      if (frame) fs.rmSync(path.dirname(frame.file), { recursive: true, force: true });
      if (width >= NARROWEST_WINDOW) {
        frame = null;
        await session.manage().window().setRect({ width, height });
        return;
      }
      const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-frame-')), 'frame.html');
      fs.writeFileSync(file, `<!doctype html><html><body style="margin:0"><iframe src="${address}" ` +
        `style="border:0;width:${width}px;height:${height}px" title="page"></iframe></body></html>`);
      frame = { file, width, height };
      await session.manage().window().setRect({ width: NARROWEST_WINDOW, height: height + 200 });
      await go(address);
    },
    screenshot: async (file) => fs.writeFileSync(file, Buffer.from(await session.takeScreenshot(), 'base64')),
    url: () => address,
    go,
    reload: () => go(address),
    close: async () => {
      try {
        await session.quit();
      } finally {
        await service.kill();
        xvfb.stop();
        if (frame) fs.rmSync(path.dirname(frame.file), { recursive: true, force: true });
      }
    },
  };
  return { browser: { close: driver.close }, page: new Page('webkit', driver) };
}

// ---------------------------------------------------------------------------
// Chromium, through playwright-core: its page as Playwright gives it.

async function launchChromium(initScript) {
  const { chromium } = require('playwright-core');
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run'],
  });
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  if (initScript) await page.addInitScript(initScript);
  page.byteviewErrors = errors;
  return { browser, page };
}

// Why the driver of the engine BYTEVIEW_ENGINE names cannot take step, or
// '' where it can.
function lacks(step) {
  return LACKS[engineName()][step] || '';
}

// A browser of the engine BYTEVIEW_ENGINE names, with one page, blank;
// initScript, where given, runs in each document before its own scripts.
async function launch(initScript) {
  const engine = engineName();
  if (engine === 'firefox') return launchFirefox(initScript);
  if (engine === 'webkit') return launchWebKit(initScript);
  return launchChromium(initScript);
}

module.exports = { ENGINES, engineName, lacks, launch };
