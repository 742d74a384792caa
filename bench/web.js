// txtsearch in the web page against the native build, on the same text, in
// alternating rounds, each round one run in the page and one native run, in
// the browser engine BYTEVIEW_ENGINE names (web/tests/engines.js: chromium,
// firefox or webkit; chromium where unset):
//
//   whole run  in the page, from the Enter after the name to the exit status
//              shown, the search string typed ahead (the file read from the
//              browser's File, the fold and the count); natively, the whole
//              process with its answers piped. Goal: at most 1.15.
//   count      in the page, from the Enter after the search string, once the
//              file is loaded, to the exit status: WebAssembly's SIMD
//              kernel against the portable one, each in a page of its own
//              (not in WebKit, whose driver runs no script before the
//              page's own, which takes the SIMD module away).
//
// With --peak it instead reports the most memory the page's process
// (Chromium's renderer, Firefox's content process, WebKit's web process)
// held of its own (Linux: resident, not mapped from the engine's files),
// and its peak with the engine's code (VmHWM), against the file's size,
// for one run of the file and for Run again pressed 10 times into its
// reads and then a whole run, each in a browser of its own; goal: at most
// the size plus 256 MiB.
//
// With --floor it reports what no reader of a picked file can beat, on the
// same file: the browser's handing over of its bytes alone, as the page
// reads them (one stream read through one reused buffer, or where the
// browser has no BYOB reader, slices of 8 MiB one after another; nothing
// copied), and a copy of as many bytes into fresh WebAssembly memory.
//
// With --paste it reports the page's own time for a paste of 10,000 lines
// into bitcalc's terminal and for 10,000 lines of output shown in one,
// each to the next frame drawn; goal: well under a second each. (Not in
// Firefox, which takes no data from a paste event a script makes.)
//
//   node bench/web.js <index.html> <native txtsearch> <text file> [rounds]
//   node bench/web.js --peak <index.html> <text file>
//   node bench/web.js --floor <index.html> <text file> [rounds]
//   node bench/web.js --paste <index.html>
//
// Needs what the page's tests need (web/tests: npm ci, and the engine).
'use strict';

const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { openPage, programSection, runAgainInto, watchPageMemory } = require('../web/tests/page.js');
const { engineName, lacks } = require('../web/tests/engines.js');

const engine = engineName();

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const portableOnly = () => { WebAssembly.validate = () => false; };

// A page with the text picked for txtsearch, and its kernel's name.
async function pageWith(pageFile, text, initScript) {
  const opened = await openPage(pageFile, initScript);
  const section = programSection(opened.page, 'txtsearch');
  await section.locator('input.pick').setInputFiles(text);
  await section.locator(':scope[data-files="2"]').waitFor({ timeout: 120000 });
  await section.locator(':scope[data-kernel]').waitFor();
  return { ...opened, section, kernel: await section.getAttribute('data-kernel') };
}

// One run in the page: the seconds from the Enter after the name (whole) or
// after the search string, the file loaded (count only), to the status;
// and what the terminal showed.
async function pageRun(page, section, name, whole) {
  const before = Number(await section.getAttribute('data-run'));
  await section.locator('button.run').click();
  await page.waitForFunction((run) =>
    Number(document.querySelector('section[data-program="txtsearch"]').dataset.run) > run, before);
  await section.locator(':scope[data-waiting="true"]').waitFor();
  const line = section.locator('input.line');
  if (!whole) {
    await line.fill(name);
    await line.press('Enter');
    await page.waitForFunction(() =>
      document.querySelector('section[data-program="txtsearch"] .screen').textContent.endsWith('search: '));
  }
  const seconds = await page.evaluate(([name, whole]) => new Promise((resolve) => {
    const element = document.querySelector('section[data-program="txtsearch"]');
    const input = element.querySelector('input.line');
    const enter = (text) => {
      input.value = text;
      input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    };
    const start = performance.now();
    const observer = new MutationObserver(() => {
      if (element.dataset.exitStatus !== undefined) {
        observer.disconnect();
        resolve((performance.now() - start) / 1000);
      }
    });
    observer.observe(element, { attributes: true });
    if (whole) {
      enter(name);
    }
    enter('the');
  }), [name, whole]);
  return { seconds, out: await section.locator('.screen').textContent() };
}

function nativeRun(native, text, answers) {
  const start = process.hrtime.bigint();
  const run = spawnSync(native, [], { input: answers, cwd: path.dirname(text) });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (run.status !== 0) {
    throw new Error(`the native txtsearch failed: ${run.stderr}`);
  }
  return { seconds, out: run.stdout.toString() };
}

function sameCount(pageOut, nativeOut) {
  if (!pageOut.endsWith(nativeOut.replace(/^Enter filename: Enter string to search: /, ''))) {
    throw new Error(`the page counted otherwise: ${pageOut.slice(-80)}`);
  }
}

async function compare(pageFile, native, text, rounds) {
  const name = path.basename(text);
  const simd = await pageWith(pageFile, text);
  const portable = lacks('initScript') ? null : await pageWith(pageFile, text, portableOnly);
  const pages = portable ? [simd, portable] : [simd];
  try {
    const whole = [];
    const natively = [];
    const counts = Object.fromEntries(pages.map((opened) => [opened.kernel, []]));
    for (let round = -1; round < rounds; round++) {
      const inPage = await pageRun(simd.page, simd.section, name, true);
      const run = nativeRun(native, text, `${name}\nthe\n`);
      sameCount(inPage.out, run.out);
      for (const opened of pages) {
        const counted = await pageRun(opened.page, opened.section, name, false);
        sameCount(counted.out, run.out);
        if (round >= 0) {
          counts[opened.kernel].push(counted.seconds);
        }
      }
      if (round >= 0) {
        whole.push(inPage.seconds);
        natively.push(run.seconds);
      }
    }
    const a = median(whole);
    const b = median(natively);
    console.log(`web page (${engine}): txtsearch on ${name}, whole run: ${a.toFixed(3)} s in the page ` +
      `(${simd.kernel}), ${b.toFixed(3)} s natively (medians of ${rounds}): ` +
      `${(a / b).toFixed(2)} times as long`);
    const c = median(counts[simd.kernel]);
    if (!portable) {
      console.log(`web page (${engine}): the count alone: ${c.toFixed(3)} s with ${simd.kernel}; ` +
        `the portable kernel not measured (${lacks('initScript')})`);
      return;
    }
    const d = median(counts[portable.kernel]);
    console.log(`web page (${engine}): the count alone: ${c.toFixed(3)} s with ${simd.kernel}, ` +
      `${d.toFixed(3)} s with ${portable.kernel}: ${(c / d).toFixed(2)} times as long`);
  } finally {
    await simd.browser.close();
    if (portable) {
      await portable.browser.close();
    }
  }
}

async function peak(pageFile, text) {
  const name = path.basename(text);
  const size = fs.statSync(text).size;
  const mib = (bytes) => (bytes / 2 ** 20).toFixed(0);
  for (const times of [0, 10]) {
    const opened = await pageWith(pageFile, text);
    try {
      const memory = watchPageMemory();
      const before = memory.now();
      let run;
      try {
        run = await runAgainInto(opened.page, name, times);
      } finally {
        memory.stop();
      }
      const most = memory.now();
      if (!/Occurrences of 'a': \d+\n$/.test(run.out)) {
        throw new Error(`the page did not count: ${run.out.slice(-80)}`);
      }
      console.log(`web page (${engine}): txtsearch on ${name} (${mib(size)} MiB), ` +
        `${times === 0 ? 'one run' : `Run again ${times} times into its reads, then a whole run`}: the page's ` +
        `process held ${mib(most.own)} MiB of its own at the most (${mib(before.own)} MiB before), ` +
        `${mib(most.own - size)} MiB above the file's size; its peak, the engine's code included, ` +
        `${mib(most.hwm)} MiB (${mib(before.hwm)} MiB before)`);
    } finally {
      await opened.browser.close();
    }
  }
}

async function floor(pageFile, text, rounds) {
  const name = path.basename(text);
  const opened = await openPage(pageFile);
  try {
    // A File of the text, picked as the page's picker picks one.
    await opened.page.evaluate(() => {
      const input = document.createElement('input');
      input.type = 'file';
      input.id = 'bench-file';
      document.body.append(input);
    });
    await opened.page.locator('#bench-file').setInputFiles(text);
    const result = await opened.page.evaluate(async (rounds) => {
      const file = document.getElementById('bench-file').files[0];
      const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
      const streamed = [];
      const copied = [];
      for (let round = 0; round < rounds; round++) {
        let start = performance.now();
        let reader = null;
        try {
          reader = file.stream().getReader({ mode: 'byob' });
        } catch (e) {
          // No BYOB reader: slices, one after another.
        }
        if (reader) {
          let buffer = new ArrayBuffer(8 << 20);
          for (;;) {
            const { done, value } = await reader.read(new Uint8Array(buffer));
            if (done) {
              break;
            }
            buffer = value.buffer;
          }
        } else {
          for (let at = 0; at < file.size; at += 8 << 20) {
            await file.slice(at, at + (8 << 20)).arrayBuffer();
          }
        }
        streamed.push(performance.now() - start);
        const memory = new WebAssembly.Memory({ initial: 1, maximum: 65536 });
        memory.grow(Math.ceil(file.size / 65536));
        const source = new Uint8Array(8 << 20);
        start = performance.now();
        const heap = new Uint8Array(memory.buffer);
        for (let at = 0; at < file.size; at += source.length) {
          heap.set(source.subarray(0, Math.min(source.length, file.size - at)), at + 65536);
        }
        copied.push(performance.now() - start);
      }
      return { stream: median(streamed), copy: median(copied), size: file.size, byob: !!window.ReadableStreamBYOBReader };
    }, rounds);
    const mib = result.size / 2 ** 20;
    console.log(`web page (${engine}): the floor on ${name} (${mib.toFixed(0)} MiB): the File's bytes handed over ` +
      `${result.byob ? 'through a BYOB reader' : 'in slices'} in ${(result.stream / 1000).toFixed(3)} s (${(mib / result.stream * 1000).toFixed(0)} MiB/s), ` +
      `a copy into fresh WebAssembly memory ${(result.copy / 1000).toFixed(3)} s (medians of ${rounds})`);
  } finally {
    await opened.browser.close();
  }
}

async function paste(pageFile) {
  if (lacks('syntheticPaste')) {
    console.log(`web page (${engine}): a paste not measured (${lacks('syntheticPaste')})`);
    return;
  }
  const { browser, page } = await openPage(pageFile);
  try {
    const section = programSection(page, 'bitcalc');
    await section.locator(':scope[data-waiting="true"]').waitFor();
    const seconds = await page.evaluate(async () => {
      const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
      const lines = Array.from({ length: 10000 }, (_, i) => `${i} ^ ${i}`).join('\n') + '\n';
      const line = document.querySelector('section[data-program="bitcalc"] input.line');
      const data = new DataTransfer();
      data.setData('text/plain', lines);
      line.focus();
      let start = performance.now();
      line.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      await frame();
      const pasted = (performance.now() - start) / 1000;
      const terminal = window.byteviewTerminals.memlayout;
      start = performance.now();
      for (let i = 0; i < 10000; i++) {
        terminal.show('out', `line ${i} of a run that writes many\n`);
      }
      await frame();
      return { pasted, shown: (performance.now() - start) / 1000 };
    });
    console.log(`web page (${engine}): a paste of 10,000 lines ${seconds.pasted.toFixed(3)} s, ` +
      `10,000 lines of output shown ${seconds.shown.toFixed(3)} s, each to the next frame`);
  } finally {
    await browser.close();
  }
}

async function main() {
  const args = process.argv.slice(2);
  if (args[0] === '--peak') {
    return peak(args[1], args[2]);
  }
  if (args[0] === '--floor') {
    return floor(args[1], path.resolve(args[2]), Number(args[3] || 7));
  }
  if (args[0] === '--paste') {
    return paste(args[1]);
  }
  const [pageFile, native, text, rounds] = args;
  return compare(pageFile, path.resolve(native), path.resolve(text), Number(rounds || 7));
}

main().catch((error) => {
  console.error(`bench/web.js: ${error && error.stack ? error.stack : error}`);
  process.exitCode = 1;
});
