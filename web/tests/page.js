// The page as the browser tests see it: opened in a headless browser, each
// program's section, and what its terminal showed.
'use strict';

const path = require('path');
const { pathToFileURL } = require('url');
const { launch } = require('./engines.js');

// The page at file (or at an http: address), loaded, with its three
// programs started, in the engine BYTEVIEW_ENGINE names (engines.js);
// initScript, where given, runs in the page before its own.
async function openPage(file, initScript) {
  const { browser, page } = await launch(initScript);
  try {
    const address = /^https?:/.test(file) ? file : pathToFileURL(path.resolve(file)).href;
    await page.goto(address);
    await page.waitForFunction(() => window.byteviewTerminals !== undefined);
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

module.exports = { openPage, programSection, readTerminal };
