// The page as the browser tests see it: opened in headless Chromium, each
// program's section, and what its terminal showed.
'use strict';

const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');
const { chromium } = require('playwright-core');

// Chromium: BYTEVIEW_CHROMIUM, or chromium (or chromium-browser) on PATH.
function findChromium() {
  if (process.env.BYTEVIEW_CHROMIUM) {
    return process.env.BYTEVIEW_CHROMIUM;
  }
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (dir && fs.existsSync(candidate)) {
        return candidate;
      }
    }
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium), nor BYTEVIEW_CHROMIUM');
}

// The page at file (or at an http: address), loaded, with its three
// programs started; initScript, where given, runs in the page before its own.
async function openPage(file, initScript) {
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run'],
  });
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    if (initScript) {
      await page.addInitScript(initScript);
    }
    const address = /^https?:/.test(file) ? file : pathToFileURL(path.resolve(file)).href;
    await page.goto(address);
    await page.waitForFunction(() => window.byteviewTerminals !== undefined);
    page.byteviewErrors = errors;
    return { browser, page };
  } catch (error) {
    await browser.close();
    throw error;
  }
}

function programSection(page, program) {
  return page.locator(`section.program[data-program="${program}"]`);
}

// What the terminal shows: the program's standard output and standard
// error, told apart by their marks, the page's own notes, and the exit
// status ('none' where the program stopped without one).
async function readTerminal(section) {
  return section.evaluate((element) => {
    const shown = { out: '', err: '', notes: '', typed: '' };
    for (const span of element.querySelectorAll('.screen > span')) {
      const key = { out: 'out', err: 'err', note: 'notes', in: 'typed' }[span.className];
      shown[key] += span.textContent;
    }
    const status = element.dataset.exitStatus;
    shown.status = status === undefined || status === 'none' ? null : Number(status);
    shown.statusText = element.querySelector('.status').textContent;
    shown.failed = element.querySelector('.status').classList.contains('failed');
    return shown;
  });
}

module.exports = { findChromium, openPage, programSection, readTerminal };
