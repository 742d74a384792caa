// The page as the browser tests see it: opened in a headless browser, each
// program's section, what its terminal showed, and the steps the tests of
// every part of the page share (typing answers, running again, picking
// files, reading the map).
'use strict';

const assert = require('assert');
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');
const { engineName, lacks, launch } = require('./engines.js');

// The page under test, the native programs its answers are checked
// against, and the engine it runs in.
const pageFile = path.resolve(process.env.BYTEVIEW_PAGE || 'index.html');
const nativeBin = process.env.BYTEVIEW_NATIVE_BIN;
const engine = engineName();

// Once the page, just loaded, has started its programs and memlayout's
// first run has ended: its map is drawn a message after the load, moving
// what is under it, where a click would land on something else.
async function loaded(page) {
  await page.waitForFunction(() => window.byteviewTerminals !== undefined &&
    document.querySelector('section[data-program="memlayout"]').dataset.exitStatus !== undefined, null,
  { timeout: 60000 });
}

// The page at file (or at an http: address), loaded, with its three
// programs started, in the engine BYTEVIEW_ENGINE names (engines.js);
// initScript, where given, a function, runs in the page before its own,
// and in each run's worker before the program (the page puts the text
// byteviewWorkerScript there).
async function openPage(file, initScript) {
  const script = initScript && `(${initScript})();\nwindow.byteviewWorkerScript = ${JSON.stringify(`(${initScript})();`)};`;
  const { browser, page } = await launch(script);
  try {
    const address = /^https?:/.test(file) ? file : pathToFileURL(path.resolve(file)).href;
    await page.goto(address);
    await loaded(page);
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

// Whether the engine's driver can take step (engines.js names them); where
// it cannot, a skipped subtest of t, named what, says why.
async function can(t, step, what) {
  const reason = lacks(step);
  if (reason) {
    await t.test(what, { skip: reason }, () => {});
  }
  return !reason;
}

// What the native program does with input, run in folder.
function native(program, input, folder) {
  const run = spawnSync(path.join(nativeBin, program), [], { input, cwd: folder, maxBuffer: 1 << 26 });
  return { out: run.stdout.toString('utf8'), err: run.stderr.toString('utf8'), status: run.status };
}

async function ended(section) {
  await section.locator(':scope[data-exit-status]').waitFor({ timeout: 120000 });
  return readTerminal(section);
}

// Types each answer into program's terminal, Enter after each, as a
// learner answers: each once the program waits for it, none once it has
// ended. (A run's program is in a worker of its own: what it does with a
// line comes a message later than the Enter.)
async function answer(page, program, answers) {
  const section = programSection(page, program);
  const line = section.locator('input.line');
  for (const text of answers) {
    await page.waitForFunction((name) => {
      const element = document.querySelector(`section[data-program="${name}"]`);
      return element.dataset.waiting === 'true' || element.dataset.state !== 'running';
    }, program, { timeout: 120000 });
    if ((await section.getAttribute('data-state')) !== 'running') {
      break;
    }
    await line.fill(text);
    await line.press('Enter');
  }
}

// Starts program's run again, and returns its section once the new run is
// going (or, for memlayout, may have ended).
async function restart(page, program) {
  const section = programSection(page, program);
  const before = Number(await section.getAttribute('data-run'));
  await section.locator('button.run').click();
  await page.waitForFunction(([name, run]) =>
    Number(document.querySelector(`section[data-program="${name}"]`).dataset.run) > run, [program, before]);
  return section;
}

function withPage(body) {
  return async (t) => {
    const { browser, page } = await openPage(pageFile);
    try {
      await body(page, t);
      assert.deepStrictEqual(page.byteviewErrors, [], 'errors in the page');
    } finally {
      await browser.close();
    }
  };
}

// memlayout's map, as the page drew it: each record's fields with their
// bytes, marks and decoded values, and the standalone name's bytes.
async function readMap(section) {
  await section.locator('.explain:not([hidden]) .map-record').first().waitFor({ timeout: 60000 });
  return section.evaluate((element) => {
    const cells = (node) => Array.from(node.querySelectorAll('.byte'), (cell) => parseInt(cell.textContent, 16));
    const records = Array.from(element.querySelectorAll('.map-record[data-record]'), (record) => ({
      bytes: cells(record),
      fields: Array.from(record.querySelectorAll('.map-field'), (field) => ({
        name: field.dataset.field,
        offset: Number(field.dataset.offset),
        value: field.dataset.value,
        where: field.dataset.where,
        spare: field.querySelectorAll('.unit-bits .spare').length,
        marked: field.querySelectorAll('.unit-bits .field-bit').length,
      })),
    }));
    return { records, name: cells(element.querySelector('.map-record.standalone')) };
  });
}

// Picks the files at paths in txtsearch's picker and waits until the page
// lists them.
async function pick(page, paths) {
  const txtsearch = programSection(page, 'txtsearch');
  const before = Number(await txtsearch.getAttribute('data-files'));
  await txtsearch.locator('input.pick').setInputFiles(paths);
  await page.waitForFunction((count) =>
    Number(document.querySelector('section[data-program="txtsearch"]').dataset.files) >= count,
  before + 1);
  return txtsearch;
}

// Picks file again, and waits until the list shows it unmarked.
async function pickAgain(page, file) {
  const txtsearch = programSection(page, 'txtsearch');
  await txtsearch.locator('input.pick').setInputFiles([file]);
  await txtsearch.locator(`.files li[data-name="${path.basename(file)}"]:not([data-changed])`).waitFor();
}

// The status and the waiting flag the tests wait on, read in the same task
// as what is done in the page, before anything else can change them.
async function statusAfter(section, action) {
  return section.evaluate((element, action) => {
    const line = element.querySelector('input.line');
    if (action === 'run again') {
      element.querySelector('button.run').click();
    } else {
      line.value = action;
      line.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    }
    return [element.querySelector('.status').textContent, element.dataset.waiting];
  }, action);
}


// What the README's picture shows (screenshot.js): memlayout's report and
// the map under it, a byte of students[1].year_of_admission focused, as
// text, a line each for the report and for each part of the map, blanks
// run together.
async function pictured(page) {
  const memlayout = programSection(page, 'memlayout');
  await memlayout.locator('.explain:not([hidden]) .map-record').first().waitFor();
  await memlayout.locator('.map-record[data-record="1"] .f-year_of_admission .byte').first().focus();
  return memlayout.evaluate((section) => {
    const said = (element) => element.textContent.replace(/\s+/g, ' ').trim();
    return [section.querySelector('.screen').textContent.trimEnd(),
      ...Array.from(section.querySelector('.explain').children, said)].join('\n') + '\n';
  });
}

// txtsearch's Run again pressed times times, each a few tenths of a
// second into a read of the picked file name, then a whole run of it:
// what its terminal showed at the end.
async function runAgainInto(page, name, times) {
  const txtsearch = programSection(page, 'txtsearch');
  const bytesRead = async () => Number(await txtsearch.getAttribute('data-bytes-read') || 0);
  for (let run = 0; run <= times; run++) {
    const before = await bytesRead();
    await restart(page, 'txtsearch');
    await txtsearch.locator(':scope[data-waiting="true"]').waitFor();
    // The search string typed ahead, as the file is read.
    await statusAfter(txtsearch, name);
    await statusAfter(txtsearch, 'a');
    if (run < times) {
      await page.waitForFunction((before) => Number(document.querySelector('section[data-program="txtsearch"]')
        .dataset.bytesRead) > before, before, { timeout: 60000 });
      await new Promise((wake) => setTimeout(wake, 300));
    }
  }
  return ended(txtsearch);
}

// What the command line of each engine's process that runs pages holds.
const PAGE_PROCESS = { chromium: '--type=renderer', firefox: '-contentproc', webkit: 'WebKitWebProcess' };

// The processes that run pages among those this process started, and
// theirs (/proc, Linux), each with its status's fields in bytes.
function pageProcesses() {
  const parents = new Map();
  const processes = fs.readdirSync('/proc').filter((entry) => /^\d+$/.test(entry));
  for (const pid of processes) {
    try {
      // The parent is the field after the command's closing parenthesis.
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      parents.set(pid, stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    } catch (error) {
      // a process that ended meanwhile
    }
  }
  const ours = (pid) => {
    for (let at = pid; at && at !== '0' && at !== '1'; at = parents.get(at)) {
      if (at === String(process.pid)) return true;
    }
    return false;
  };
  const found = [];
  for (const pid of processes) {
    try {
      if (!ours(pid) || !fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(PAGE_PROCESS[engine])) {
        continue;
      }
      const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
      const field = (name) => Number((new RegExp(`^${name}:\\s+(\\d+) kB$`, 'm').exec(status) || [0, 0])[1]) * 1024;
      found.push({ hwm: field('VmHWM'), own: field('RssAnon') + field('RssShmem') });
    } catch (error) {
      // a process that ended meanwhile
    }
  }
  return found;
}

// Watches the page's process (the largest of pageProcesses, where one page
// is open) every 20 ms until stop(), which gives in bytes the most it held
// of its own (resident, not mapped from the engine's files: its heap, the
// programs' memory; the engine's code, shared by all its processes, left
// out), and its peak resident memory, all of it (VmHWM); both 0 where
// /proc says nothing.
function watchPageMemory() {
  const seen = { own: 0, hwm: 0 };
  const look = () => {
    for (const found of pageProcesses()) {
      seen.own = Math.max(seen.own, found.own);
      seen.hwm = Math.max(seen.hwm, found.hwm);
    }
  };
  look();
  // Never what keeps the test's process going.
  const timer = setInterval(look, 20).unref();
  return {
    now: () => ({ ...seen }),
    stop: () => {
      clearInterval(timer);
      look();
      return seen;
    },
  };
}

module.exports = {
  openPage, programSection, readTerminal, pageFile, nativeBin, engine, pictured,
  can, native, ended, answer, restart, withPage, readMap, pick, pickAgain, statusAfter,
  runAgainInto, watchPageMemory, loaded,
};
