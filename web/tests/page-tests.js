// What the end-to-end cases cannot show about the page, checked in each
// browser engine (engines.js; BYTEVIEW_ENGINE names it): that it works from disk and from a web server without fetching
// anything, that its terminal edits a line and ends input as a learner
// expects, and that bad input (a NUL, a file of hundreds of MiB, a second
// run while one waits) gets the program's own answer, the same as the
// native build's, or a clear one from the page, with the page still
// working after it.
//
//   BYTEVIEW_ENGINE=<chromium|firefox|webkit> BYTEVIEW_PAGE=<index.html> \
//     BYTEVIEW_NATIVE_BIN=<folder of the native programs> node --test page-tests.js
//
// A step that the engine's driver cannot take is a skipped subtest named for
// it, with the driver's reason; an outcome that differs by engine is written
// for each engine.
'use strict';

const assert = require('assert');
const { spawnSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const test = require('node:test');
const { openPage, programSection, readTerminal } = require('./page.js');
const { ENGINES, engineName, lacks } = require('./engines.js');

const pageFile = path.resolve(process.env.BYTEVIEW_PAGE || 'index.html');
const nativeBin = process.env.BYTEVIEW_NATIVE_BIN;
const engine = engineName();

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

// Types each answer into program's terminal, Enter after each, while the
// program runs.
async function answer(page, program, answers) {
  const section = programSection(page, program);
  const line = section.locator('input.line');
  for (const text of answers) {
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

test('from disk and from a web server, each program runs a dialogue and nothing is fetched', async (t) => {
  const server = http.createServer((request, response) => {
    response.setHeader('Content-Type', 'text/html; charset=utf-8');
    response.end(fs.readFileSync(pageFile));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const served = `http://127.0.0.1:${server.address().port}/index.html`;
  try {
    for (const where of [pageFile, served]) {
      const { browser, page } = await openPage(where);
      try {
        const requested = [];
        const listening = await can(t, where === served ? 'requests' : 'fileRequests',
          `${where}: nothing is fetched`);
        if (listening) {
          page.on('request', (request) => requested.push(request.url()));
        }
        await page.reload();
        await page.waitForFunction(() => window.byteviewTerminals !== undefined);
        await answer(page, 'bitcalc', ['240 ^ 15']);
        assert.match((await ended(programSection(page, 'bitcalc'))).out, /00000000 11111111\n$/);
        const report = await ended(programSection(page, 'memlayout'));
        assert.match(report.out, /^Size of students\[0\]: 36 bytes$/m, 'wasm32 lays Student out as 32-bit x86');
        await answer(page, 'txtsearch', ['notes.txt', 'ana']);
        assert.strictEqual((await ended(programSection(page, 'txtsearch'))).out,
          "Enter filename: Enter string to search: Occurrences of 'ana': 3\n");
        if (listening) {
          const own = requested.filter((url) => !url.startsWith('data:'));
          assert.deepStrictEqual(own, [page.url()], `${where}: the page fetched more than itself`);
        }
        assert.deepStrictEqual(page.byteviewErrors, []);
      } finally {
        await browser.close();
      }
    }
  } finally {
    server.close();
  }
});

test('the terminal edits a line with Backspace, ends it at Enter and ends input at Ctrl+D', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  await bitcalc.locator('.terminal').click();
  await page.keyboard.type('24x');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('0 ^ 15');
  await page.keyboard.press('Enter');
  const shown = await ended(bitcalc);
  assert.strictEqual(shown.typed, '240 ^ 15\n');
  assert.deepStrictEqual(shown.out, native('bitcalc', '240 ^ 15\n', os.tmpdir()).out);

  // Ctrl+D on a part of a line sends it; on an empty line it ends input.
  for (const [keys, input] of [[['Control+d'], ''], [['2', '4', '0', 'Control+d', 'Control+d'], '240']]) {
    await restart(page, 'bitcalc');
    await bitcalc.locator('.terminal').click();
    for (const key of keys) {
      await page.keyboard.press(key);
    }
    const got = await ended(bitcalc);
    const want = native('bitcalc', input, os.tmpdir());
    assert.deepStrictEqual([got.out, got.err, got.status], [want.out, want.err, want.status], input);
  }
}));

test('a NUL pasted into an answer is the program\'s to judge, as in the native build', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  try {
    fs.writeFileSync(path.join(folder, 'notes.txt'), 'the cat sat on the mat\r\nthe hat is on the cat\r\nbanana and bandana\r\n');
    for (const answers of [['notes\u0000.txt', 'the'], ['notes.txt', 'ca\u0000t'], ['2\u00004 ^ 1']]) {
      const program = answers.length === 2 ? 'txtsearch' : 'bitcalc';
      const section = await restart(page, program);
      await answer(page, program, answers);
      const got = await ended(section);
      const want = native(program, answers.map((text) => `${text}\n`).join(''), folder);
      assert.deepStrictEqual([got.out, got.err, got.status], [want.out, want.err, want.status],
        JSON.stringify(answers));
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}));

test('a file of 320 MiB loads and is counted, and the page goes on', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  try {
    const size = 320 << 20;
    const big = path.join(folder, 'big.txt');
    fs.writeFileSync(big, Buffer.alloc(size, 'ab'));
    const txtsearch = programSection(page, 'txtsearch');
    await txtsearch.locator('input.pick').setInputFiles(big);
    await txtsearch.locator(':scope[data-files="2"]').waitFor({ timeout: 60000 });
    // The page's own timer, every 5 ms, as the read goes: the longest
    // time it had to wait while the file was still coming.
    await page.evaluate(() => {
      const section = document.querySelector('section[data-program="txtsearch"]');
      const start = Number(section.dataset.bytesRead || 0);
      window.readGaps = { longest: 0, ticks: 0 };
      let last = performance.now();
      window.readTimer = setInterval(() => {
        const now = performance.now();
        const read = Number(section.dataset.bytesRead || 0) - start;
        if (read > 0 && section.dataset.exitStatus === undefined && section.dataset.waiting !== 'true') {
          window.readGaps.longest = Math.max(window.readGaps.longest, now - last);
          window.readGaps.ticks++;
        }
        last = now;
      }, 5);
    });
    await answer(page, 'txtsearch', ['big.txt', 'ba']);
    const got = await ended(txtsearch);
    const gaps = await page.evaluate(() => { clearInterval(window.readTimer); return window.readGaps; });
    // (Measured: at most 15 ms in Chromium and Firefox, 76 ms in WebKit.)
    assert.ok(gaps.ticks > 0 && gaps.longest < 500, `the page waited ${JSON.stringify(gaps)} during the read`);
    const counted = "Enter filename: Enter string to search: Occurrences of 'ba': " + (size / 2 - 1) + '\n';
    assert.deepStrictEqual([got.out, got.err, got.status], [counted, '', 0]);
    // Still answering: another program's dialogue.
    const bitcalc = await restart(page, 'bitcalc');
    await answer(page, 'bitcalc', ['1 | 2']);
    assert.match((await ended(bitcalc)).out, /00000000 00000011\n$/);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}));

test('an explanation that draws nothing is not shown as an empty box', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  await answer(page, 'bitcalc', ['240 ^ 15']);
  await ended(bitcalc);
  await bitcalc.locator('.explain:not([hidden]) table').waitFor();
  // The same terminal's output made into no result, explained again.
  const box = await page.evaluate(() => {
    const terminal = window.byteviewTerminals.bitcalc;
    terminal.screen.querySelectorAll('span.out').forEach((span) => { span.textContent = 'no result\n'; });
    terminal.program.explain(terminal);
    return [terminal.explain.hidden, terminal.explain.textContent];
  });
  assert.deepStrictEqual(box, [true, '']);
}));

test('a run stopped while it waits ends: its input ends and its program exits, so its memory can go', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
  await page.evaluate(() => { window.stoppedRun = window.byteviewTerminals.bitcalc.run; });
  await restart(page, 'bitcalc');
  await page.waitForFunction(() => window.stoppedRun.ended === true, null, { timeout: 10000 });
}));

test('a terminal keeps its latest line in sight as a dialogue grows past its height', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
  await answer(page, 'bitcalc', Array(40).fill(''));
  await answer(page, 'bitcalc', ['240 ^ 15']);
  await ended(bitcalc);
  await page.waitForFunction(() => {
    const box = document.querySelector('section[data-program="bitcalc"] .terminal');
    return box.scrollHeight > box.clientHeight && box.scrollTop + box.clientHeight >= box.scrollHeight - 2;
  }, null, { timeout: 5000 });
}));

test('a program started while another waits runs, and the one waiting still answers', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  await answer(page, 'bitcalc', ['240']);
  const memlayout = await restart(page, 'memlayout');
  assert.strictEqual((await ended(memlayout)).status, 0);
  assert.strictEqual(await bitcalc.getAttribute('data-state'), 'running');
  await answer(page, 'bitcalc', ['^', '15']);
  assert.match((await ended(bitcalc)).out, /00000000 11111111\n$/);

  // Run again while a run waits: the waiting one is stopped, and says so.
  await answer(page, 'txtsearch', ['notes.txt']);
  const txtsearch = await restart(page, 'txtsearch');
  await answer(page, 'txtsearch', ['notes.txt', 'cat']);
  const got = await ended(txtsearch);
  assert.strictEqual(got.notes, '[the run before, still going, was stopped]\n');
  assert.strictEqual(got.out, "Enter filename: Enter string to search: Occurrences of 'cat': 2\n");
}));

test('a file dropped on txtsearch\'s box is read under its own name', withPage(async (page) => {
  const txtsearch = programSection(page, 'txtsearch');
  const transfer = await page.evaluateHandle(() => {
    const data = new DataTransfer();
    data.items.add(new File(['one two one\r\n'], 'dropped.txt', { type: 'text/plain' }));
    return data;
  });
  await txtsearch.dispatchEvent('drop', { dataTransfer: transfer });
  await txtsearch.locator(':scope[data-files="2"]').waitFor();
  await answer(page, 'txtsearch', ['dropped.txt', 'one']);
  assert.strictEqual((await ended(txtsearch)).out,
    "Enter filename: Enter string to search: Occurrences of 'one': 2\n");
}));

test('exit status 1 marks the status failed, and exit status 0 does not', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  await answer(page, 'bitcalc', ['abc']);
  const refused = await ended(bitcalc);
  assert.deepStrictEqual([refused.statusText, refused.failed],
    ['exit status 1: the red line says what could not be used', true]);
  await restart(page, 'bitcalc');
  await answer(page, 'bitcalc', ['240 ^ 15']);
  const done = await ended(bitcalc);
  assert.deepStrictEqual([done.statusText, done.failed], ['exit status 0: done', false]);
}));

test('a line longer than one read of standard input takes is read whole', withPage(async (page) => {
  // The C runtime reads standard input 1,024 bytes at a time: lines that
  // end on either side of a read's end.
  for (let blanks = 1018; blanks <= 1026; blanks++) {
    const section = await restart(page, 'bitcalc');
    await answer(page, 'bitcalc', [' '.repeat(blanks) + '240 ^ 15']);
    const got = await ended(section);
    assert.match(got.out, /Result in hexadecimal: 00 f0 \^ 00 0f = 00 ff$/m, `${blanks} blanks`);
    assert.strictEqual(got.status, 0);
  }
}));

test('the sample notes.txt is listed with the CR LF line ends a Windows editor saves', withPage(async (page) => {
  const text = fs.readFileSync(path.join(__dirname, '..', '..', 'packaging', 'notes.txt'), 'latin1');
  const size = text.replace(/\r?\n/g, '\r\n').length;
  const listed = await programSection(page, 'txtsearch').locator('.files li[data-name="notes.txt"]').textContent();
  assert.strictEqual(listed, `notes.txt (${size} bytes)`);
}));

test('a stream that ends inside a UTF-8 sequence shows U+FFFD, not nothing', withPage(async (page) => {
  const bitcalc = await restart(page, 'bitcalc');
  await page.evaluate(() => {
    const terminal = window.byteviewTerminals.bitcalc;
    terminal.write('out', 0xc3);
    terminal.finish(0);
  });
  assert.match((await readTerminal(bitcalc)).out, /\ufffd$/);
}));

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

// A dump line of the report, as numbers.
function dumpAfter(out, heading) {
  const lines = out.split('\n');
  return lines[lines.findIndex((line) => line.startsWith(heading)) + 1].trim().split(' ').map((h) => parseInt(h, 16));
}

test('memlayout\'s byte map holds the dump\'s bytes, field by field, decoded in the build\'s byte order', withPage(async (page) => {
  const memlayout = programSection(page, 'memlayout');
  const report = await ended(memlayout);
  const map = await readMap(memlayout);
  const dump = dumpAfter(report.out, 'Hex representation of all array elements:');
  assert.strictEqual(map.records.length, 3);
  map.records.forEach((record, i) => {
    assert.deepStrictEqual(record.bytes, dump.slice(i * 36, (i + 1) * 36), `students[${i}]'s cells`);
    const field = (name) => record.fields.find((f) => f.name === name);
    assert.strictEqual(field('padding').offset, 17);
    assert.deepStrictEqual([field('gender').marked, field('gender').spare], [1, 31]);
  });
  const values = (name) => map.records.map((record) => record.fields.find((f) => f.name === name).value);
  assert.deepStrictEqual(values('name'), ['Oren Talbrik', 'Vesna Korlup', 'Ivo Brantel']);
  assert.deepStrictEqual(values('year_of_admission'), ['2019', '2021', '2021']);
  assert.deepStrictEqual(values('average_score'), ['3.4', '3.7', '3.9']);
  assert.deepStrictEqual(values('gender'), ['1', '0', '0']);
  assert.deepStrictEqual(values('completed_courses'), ['20', '10', '8']);
  const leaders = values('group_leader');
  assert.strictEqual(leaders[0], '0x0');
  assert.strictEqual(leaders[1], leaders[2]);
  assert.deepStrictEqual(map.records.map((record) => record.fields.find((f) => f.name === 'group_leader').where),
    ['null', 'leader', 'leader']);
  assert.deepStrictEqual(map.name, dumpAfter(report.out, 'Size of name: '));
  assert.match(await memlayout.locator('pre.source').textContent(),
    /^struct Student \{\n    char name\[17\];\n[^]*Student \*group_leader;\n\};$/);
}));

test('memlayout\'s web build exports the 32-bit layout the native 32-bit tests expect', withPage(async (page) => {
  await ended(programSection(page, 'memlayout'));
  const layout = await page.evaluate(() => window.byteviewExplain.layout);
  assert.deepStrictEqual(layout.fields.map((f) => [f.name, f.offset, f.size]), [
    ['name', 0, 17], ['year_of_admission', 18, 2], ['average_score', 20, 4], ['gender', 24, 4],
    ['completed_courses', 28, 4], ['group_leader', 32, 4]]);
  assert.deepStrictEqual([layout.size, layout.gender_bit, layout.little_endian], [36, 0, true]);
}));

test('bitcalc\'s grid shows each word\'s bits under its hex digits and marks the result\'s 1 bits', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  const rows = [
    ['240 ^ 15', '^', [['00f0', '0000000011110000'], ['000f', '0000000000001111'], ['00ff', '0000000011111111']]],
    ['65535 & 1', '&', [['ffff', '1111111111111111'], ['0001', '0000000000000001'], ['0001', '0000000000000001']]],
    ['32768 | 1', '|', [['8000', '1000000000000000'], ['0001', '0000000000000001'], ['8001', '1000000000000001']]],
  ];
  const ruleWords = { '&': 'where both bits above it are 1', '|': 'where either bit above it is 1',
    '^': 'where exactly one of the bits above it is 1' };
  for (const [answers, operation, words] of rows) {
    await restart(page, 'bitcalc');
    await answer(page, 'bitcalc', [answers]);
    await ended(bitcalc);
    const grid = await bitcalc.locator('.explain:not([hidden])').evaluate((element) => ({
      hex: Array.from(element.querySelectorAll('tr.digits'), (row) =>
        Array.from(row.querySelectorAll('td.digit'), (cell) => [cell.textContent, cell.colSpan])),
      bits: Array.from(element.querySelectorAll('tr.bits'), (row) =>
        Array.from(row.querySelectorAll('td.bit'), (cell) => cell.textContent).join('')),
      decimal: Array.from(element.querySelectorAll('tr.bits td.decimal'), (cell) => cell.textContent),
      bytes: Array.from(element.querySelectorAll('thead tr.bytes th[colspan="8"]'), (cell) => cell.textContent),
      marked: Array.from(element.querySelectorAll('tr.result td.bit'), (cell) => cell.classList.contains('one') ? '1' : '0').join(''),
      rule: element.querySelector('.rule').textContent,
      labels: Array.from(element.querySelectorAll('tr.bits th[scope="row"]'), (cell) => cell.textContent),
      digitEnds: Array.from(element.querySelectorAll('tr.digits'), (row) =>
        Array.from(row.querySelectorAll('td.digit'), (cell) => cell.classList.contains('byte-end') ? 'byte' : 'nibble').join(' ')),
      // Where the nibbles end: the bit numbers over those columns, and the
      // columns of each row of bits.
      headEnds: Array.from(element.querySelectorAll('thead th.nibble-end'), (cell) => cell.textContent),
      headByteEnd: Array.from(element.querySelectorAll('thead th.bit.byte-end'), (cell) => cell.textContent),
      rowEnds: Array.from(element.querySelectorAll('tr.bits'), (row) =>
        Array.from(row.querySelectorAll('td.bit'), (cell, i) => cell.classList.contains('nibble-end') ? i
          : cell.classList.contains('byte-end') ? `byte ${i}` : -1).filter((i) => i !== -1)),
    }));
    assert.deepStrictEqual(grid.hex, words.map(([hex]) => Array.from(hex, (digit) => [digit, 4])), answers);
    assert.deepStrictEqual(grid.bits, words.map(([, bits]) => bits), answers);
    assert.strictEqual(grid.marked, words[2][1], answers);
    assert.ok(grid.rule.startsWith(`${operation}: a result bit is 1 ${ruleWords[operation]}.`), grid.rule);
    // Nibbles end after bits 12, 4 and 0, the high byte after bit 8.
    assert.deepStrictEqual(grid.headEnds, ['12', '4', '0'], answers);
    assert.deepStrictEqual(grid.headByteEnd, ['8'], answers);
    assert.deepStrictEqual(grid.rowEnds, Array(3).fill([3, 'byte 7', 11, 15]), answers);
    assert.deepStrictEqual(grid.bytes, ['high byte', 'low byte'], answers);
    assert.deepStrictEqual(grid.labels, ['first', `${operation} second`, '= result'], answers);
    // The high byte's two digits, then the low byte's: its end after the second.
    assert.deepStrictEqual(grid.digitEnds, Array(3).fill('nibble byte nibble nibble'), answers);
    assert.deepStrictEqual(grid.decimal, words.map(([hex]) => String(parseInt(hex, 16))), answers);
  }
}));

test('bitcalc\'s bits are switches: one pressed, or an operation, runs bitcalc again with the answers typed, and each word says its signed value and its bytes in memory', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  const grid = bitcalc.locator('.explain:not([hidden])');
  const rerun = async (action) => {
    const run = Number(await bitcalc.getAttribute('data-run'));
    await action();
    await page.waitForFunction((run) => {
      const section = document.querySelector('section[data-program="bitcalc"]');
      return Number(section.dataset.run) > run && section.dataset.exitStatus !== undefined &&
        !section.querySelector('.explain').hidden;
    }, run);
    return readTerminal(bitcalc);
  };
  await answer(page, 'bitcalc', ['240 ^ 15']);
  await ended(bitcalc);
  const bit15 = grid.locator('.bit-switch[data-word="first"][data-bit="15"]');
  assert.strictEqual(await bit15.getAttribute('aria-label'), 'bit 15 of the first operand: 0');
  assert.strictEqual(await bit15.getAttribute('role'), 'switch');
  // Clicked: bit 15 of 240 set is 33008, typed as the first answer.
  let got = await rerun(() => bit15.click());
  let want = native('bitcalc', '33008\n^\n15\n', os.tmpdir());
  assert.deepStrictEqual([got.typed, got.out, got.status], ['33008\n^\n15\n', want.out, 0]);
  assert.strictEqual(await grid.locator('.bit-switch[data-word="first"][data-bit="15"]').getAttribute('aria-label'),
    'bit 15 of the first operand: 1');
  // From the keyboard: the switch just pressed has the focus again; Right
  // moves to bit 14, Down to the second operand's, and Enter presses it.
  assert.strictEqual(await page.evaluate(() => document.activeElement.dataset.bit), '15');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowDown');
  assert.deepStrictEqual(await page.evaluate(() => [document.activeElement.dataset.word, document.activeElement.dataset.bit]),
    ['second', '14']);
  got = await rerun(() => page.keyboard.press('Enter'));
  want = native('bitcalc', '33008\n^\n16399\n', os.tmpdir());
  assert.deepStrictEqual([got.typed, got.out], ['33008\n^\n16399\n', want.out]);
  // An operation's button: the same operands, another operation.
  got = await rerun(() => grid.locator('.operations button', { hasText: '&' }).click());
  assert.strictEqual(got.typed, '33008\n&\n16399\n');
  assert.strictEqual(got.out, native('bitcalc', '33008\n&\n16399\n', os.tmpdir()).out);
  assert.strictEqual(await grid.locator('.operations button[aria-pressed="true"]').textContent(), '&');

  // Each word's signed value and its bytes as the web build stores it.
  const facts = async () => grid.locator('.word-facts li').evaluateAll((items) => items.map((item) => item.textContent));
  await restart(page, 'bitcalc');
  await answer(page, 'bitcalc', ['65535 | 32768']);
  await ended(bitcalc);
  await grid.locator('.word-facts').waitFor();
  assert.deepStrictEqual(await facts(), [
    'first: 65535, as a signed 16-bit number \u22121, in this build\'s memory ff ff',
    'second: 32768, as a signed 16-bit number \u221232768, in this build\'s memory 00 80',
    'result: 65535, as a signed 16-bit number \u22121, in this build\'s memory ff ff',
  ]);
  await restart(page, 'bitcalc');
  await answer(page, 'bitcalc', ['240 & 1']);
  await ended(bitcalc);
  await grid.locator('.word-facts').waitFor();
  assert.strictEqual((await facts())[0], 'first: 240, as a signed 16-bit number 240, in this build\'s memory f0 00');
}));

test('bitcalc\'s switched answers are kept in the page\'s address: a reload, Back and a link give the same run', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  const runOf = async (before) => {
    await page.waitForFunction((before) => {
      const section = document.querySelector('section[data-program="bitcalc"]');
      return Number(section.dataset.run) > before && section.dataset.exitStatus !== undefined;
    }, before);
    return readTerminal(bitcalc);
  };
  await answer(page, 'bitcalc', ['240 ^ 15']);
  await ended(bitcalc);
  let run = Number(await bitcalc.getAttribute('data-run'));
  await bitcalc.locator('.bit-switch[data-word="first"][data-bit="15"]').click();
  await runOf(run);
  const address = await page.evaluate(() => window.location.href);
  assert.match(address, /#bitcalc=33008%2C%5E%2C15$/);
  run = Number(await bitcalc.getAttribute('data-run'));
  await bitcalc.locator('.bit-switch[data-word="second"][data-bit="0"]').click();
  assert.strictEqual((await runOf(run)).typed, '33008\n^\n14\n');
  // Back: the answers before, typed again.
  run = Number(await bitcalc.getAttribute('data-run'));
  await page.evaluate(() => window.history.back());
  assert.strictEqual((await runOf(run)).typed, '33008\n^\n15\n');
  // The link opened afresh: the same run, the page's first.
  await page.evaluate(() => { window.notReloaded = true; });
  await page.goto('about:blank');
  await page.goto(address);
  await page.waitForFunction(() => window.byteviewTerminals !== undefined);
  assert.strictEqual(await page.evaluate(() => typeof window.notReloaded), 'undefined');
  const opened = await ended(programSection(page, 'bitcalc'));
  assert.deepStrictEqual([opened.typed, opened.out, opened.notes],
    ['33008\n^\n15\n', native('bitcalc', '33008\n^\n15\n', os.tmpdir()).out, '']);
}));

test('a picked file whose name txtsearch refuses is flagged at once with the rule it breaks, by its own rules', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  try {
    const txtsearch = programSection(page, 'txtsearch');
    await txtsearch.locator(':scope[data-checked]').waitFor();
    const forbidden = 'no * " < > ? |';
    const colon = 'its first colon, if it has one, only as in C:\\';
    const extension = 'from its last full stop, if it has one, .txt in any case';
    const rows = [['report.md', extension], ['Report.TXT', null], ['a|b.txt', forbidden], ['what?.txt', forbidden],
      ['C:page.txt', colon], ['C:\\x:y.txt', null], ['what?.md', forbidden]];
    for (const [name] of rows) {
      fs.writeFileSync(path.join(folder, name), 'x');
    }
    await txtsearch.locator('input.pick').setInputFiles(rows.map(([name]) => path.join(folder, name)));
    await txtsearch.locator(`:scope[data-files="${rows.length + 1}"]`).waitFor();
    const flags = await txtsearch.locator('.files li').evaluateAll((items) => items.map((item) =>
      [item.dataset.name, item.dataset.refused === 'true', item.querySelector('strong') ? item.querySelector('strong').textContent : null]));
    assert.deepStrictEqual(flags.map(([name, refused]) => [name, refused]),
      [['notes.txt', false], ...rows.map(([name, rule]) => [name, rule !== null])]);
    for (const [name, , flag] of flags.slice(1)) {
      const rule = rows.find(([row]) => row === name)[1];
      if (rule !== null) {
        assert.ok(flag.startsWith(`: a name txtsearch refuses (Invalid filename.): it breaks the rule ${rule}`), `${name}: ${flag}`);
      }
    }
    const rules = await txtsearch.locator('.rules').textContent();
    assert.ok(rules.startsWith(`A name txtsearch takes: at most 259 bytes; ${forbidden}; ${colon}`), rules);
    assert.match(rules, /later colons are not looked at/);
    // What the page flags, the program refuses, and what it does not, it takes.
    for (const [name, rule] of [['report.md', extension], ['C:\\x:y.txt', null]]) {
      const section = await restart(page, 'txtsearch');
      await answer(page, 'txtsearch', [name, 'x']);
      assert.strictEqual((await ended(section)).err, rule === null ? '' : 'Invalid filename.\n', name);
    }
    // The longest name taken, and one byte more, dropped as Files of those names.
    await page.evaluate(() => {
      const data = new DataTransfer();
      for (const length of [259, 260]) {
        data.items.add(new File(['x'], 'n'.repeat(length - 4) + '.txt'));
      }
      const target = document.querySelector('section[data-program="txtsearch"] .terminal');
      target.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    });
    const long = await txtsearch.locator('.files li').evaluateAll((items) => items.slice(-2).map((item) =>
      [item.dataset.name.length, item.querySelector('strong') ? item.querySelector('strong').textContent : null]));
    assert.deepStrictEqual(long, [[259, null], [260, ': a name txtsearch refuses (Invalid filename.): it is longer than 259 bytes']]);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}));

test('the status says waiting for input while a program waits, and what its exit status means', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
  assert.strictEqual(await bitcalc.locator('.status').textContent(), 'waiting for input');
  await answer(page, 'bitcalc', ['240']);
  await page.waitForFunction(() => document.querySelector('section[data-program="bitcalc"] .screen').textContent.endsWith('(&, |, ^): '));
  assert.strictEqual(await bitcalc.locator('.status').textContent(), 'waiting for input');
  await answer(page, 'bitcalc', ['^', '15']);
  assert.strictEqual((await ended(bitcalc)).statusText, 'exit status 0: done');
  // The input line had focus; it goes to the finished terminal, where
  // Enter keeps the output and only says how to run again.
  assert.strictEqual(await page.evaluate(() => document.activeElement.className), 'terminal');
  const finished = await ended(bitcalc);
  const run = await bitcalc.getAttribute('data-run');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('section[data-program="bitcalc"] .screen').textContent
    .endsWith('[the run has ended: Run again starts a new one]\n'));
  assert.strictEqual(await bitcalc.getAttribute('data-run'), run);
  assert.strictEqual((await ended(bitcalc)).out, finished.out);
}));

// Every explanation the page draws, at once: bitcalc's grid, memlayout's
// map, txtsearch's count of ana in the sample, and the page's own report
// pasted and mapped.
async function explainAll(page) {
  await answer(page, 'bitcalc', ['240 ^ 15']);
  await programSection(page, 'bitcalc').locator('.explain:not([hidden])').waitFor();
  const report = await readTerminal(programSection(page, 'memlayout'));
  await readMap(programSection(page, 'memlayout'));
  await answer(page, 'txtsearch', ['notes.txt', 'ana']);
  await programSection(page, 'txtsearch').locator('.explain:not([hidden]) .occurrence').first().waitFor();
  const builds = page.locator('section.builds');
  await builds.locator(':scope[data-builds="ready"]').waitFor();
  await builds.locator('.report-paste').fill(report.out);
  await builds.locator('.map-paste').click();
  await builds.locator('.paste-map .map-record').first().waitFor();
}

test('with every explanation shown the page has no accessibility violation, and at 375 px it fits', withPage(async (page) => {
  await explainAll(page);
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const violations = await page.evaluate(async () => (await window.axe.run()).violations.map((v) =>
    `${v.id}: ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')}`));
  assert.deepStrictEqual(violations, []);

  await page.setViewportSize({ width: 375, height: 740 });
  await page.reload();
  await page.waitForFunction(() => window.byteviewTerminals !== undefined);
  await explainAll(page);
  const fit = await page.evaluate(() => {
    const terminal = document.querySelector('section[data-program="memlayout"] .terminal');
    const first = terminal.querySelector('.screen span');
    const range = document.createRange();
    range.setStart(first.firstChild, 0);
    range.setEnd(first.firstChild, 1);
    const top = range.getBoundingClientRect().top - terminal.getBoundingClientRect().top;
    return { wide: document.documentElement.scrollWidth, scrolled: terminal.scrollTop, firstLineTop: top,
      height: terminal.clientHeight };
  });
  assert.ok(fit.wide <= 375, `the page is ${fit.wide} px wide at 375`);
  assert.strictEqual(fit.scrolled, 0);
  assert.ok(fit.firstLineTop >= 0 && fit.firstLineTop < fit.height, 'the report\'s first line is in view');
}));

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

test('picked files are read where they lie: 2 GiB − 1 finds no room, 2 GiB and 4 GiB + 3 are too large for the program, as on the 32-bit build', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  try {
    const rows = [
      // The program asks for a buffer of 2 GiB, which a tab's 4 GiB of
      // WebAssembly memory, with the page's own modules in it, has no room for.
      ['limit.txt', 2 ** 31 - 1, ['Enter filename: ', 'Failed to read file.\n']],
      ['two.txt', 2 ** 31, ['Enter filename: ', 'File too large.\n']],
      ['four.txt', 2 ** 32 + 3, ['Enter filename: ', 'File too large.\n']],
    ];
    for (const [name, size] of rows) {
      const file = path.join(folder, name);
      fs.writeFileSync(file, 'ba');
      fs.truncateSync(file, size); // sparse: the rest reads as NULs
    }
    await pick(page, rows.map(([name]) => path.join(folder, name)));
    for (const [name, size, ...outcomes] of rows) {
      const txtsearch = await restart(page, 'txtsearch');
      await answer(page, 'txtsearch', [name, 'ba']);
      const got = await ended(txtsearch);
      assert.deepStrictEqual([got.out, got.err], outcomes[0], `${name} (${size} bytes)`);
      assert.doesNotMatch(got.notes, /cannot be read|could not/, name);
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}));

test('picked files live in a folder of their own: tmp, dev, home and proc open and count', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  try {
    const names = ['tmp', 'dev', 'home', 'proc'];
    for (const name of names) {
      fs.writeFileSync(path.join(folder, name), `${name} ${name}\r\n`);
    }
    await pick(page, names.map((name) => path.join(folder, name)));
    for (const name of names) {
      const txtsearch = await restart(page, 'txtsearch');
      await answer(page, 'txtsearch', [name, name]);
      assert.strictEqual((await ended(txtsearch)).out,
        `Enter filename: Enter string to search: Occurrences of '${name}': 2\n`, name);
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}));

// What each engine gives a read of a file changed on disk after it was
// picked, for each change of a file picked as "one\r\n" and searched for
// "n", a second or more after the pick: refused as changed (Chromium and
// WebKit: the File cannot be read; Firefox: it reads as the file is now,
// another size), counted (the bytes the file now has, as many as it had
// when picked), or failed with the browser's own words.
const REFUSED = 'refused as changed';
const CHANGES = [
  // change, the bytes the file then has (null: it went), chromium, firefox, webkit
  ['grown', 'one one one\r\n', REFUSED, REFUSED, REFUSED],
  ['shrunk', 'on\n', REFUSED, REFUSED, REFUSED],
  ['same-size', 'nnnnn', REFUSED, 5, REFUSED],
  ['gone', null, REFUSED, 'AbortError', REFUSED],
];

test('a file changed on disk after it was picked: refused where the browser tells, marked in the list and picked again with its new size; where it does not tell (Firefox, the same size), counted as it now is', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  const column = ENGINES.indexOf(engine) + 2;
  try {
    const file = (change) => path.join(folder, `${change}.txt`);
    for (const [change] of CHANGES) {
      fs.writeFileSync(file(change), 'one\r\n');
    }
    await pick(page, CHANGES.map(([change]) => file(change)));
    // Changed a while after the pick, as by a learner: WebKit tells a
    // change by the file's time, in whole seconds.
    await new Promise((wake) => setTimeout(wake, 1100));
    for (const [change, bytes] of CHANGES) {
      if (bytes === null) {
        fs.unlinkSync(file(change));
      } else {
        fs.writeFileSync(file(change), bytes);
      }
    }
    for (const row of CHANGES) {
      const [change, outcome] = [row[0], row[column]];
      const name = `${change}.txt`;
      const txtsearch = await restart(page, 'txtsearch');
      await answer(page, 'txtsearch', [name]);
      // The file is read before the second question, which a failed read
      // ends the run without.
      await page.waitForFunction(() => {
        const section = document.querySelector('section[data-program="txtsearch"]');
        return section.dataset.exitStatus !== undefined || section.dataset.waiting === 'true';
      });
      await answer(page, 'txtsearch', ['n']);
      const got = await ended(txtsearch);
      got.notes = got.notes.replace('[the run before, still going, was stopped]\n', '');
      const item = txtsearch.locator(`.files li[data-name="${name}"]`);
      if (typeof outcome === 'number') {
        assert.deepStrictEqual([got.out, got.err, got.status, got.notes],
          [`Enter filename: Enter string to search: Occurrences of 'n': ${outcome}\n`, '', 0, ''], change);
        assert.strictEqual(await item.textContent(), `${name} (5 bytes)`, change);
        continue;
      }
      assert.deepStrictEqual([got.out, got.err, got.status], ['Enter filename: ', 'Failed to read file.\n', 1], change);
      if (outcome === REFUSED) {
        assert.strictEqual(got.notes, `[${name} cannot be read as it was picked: it changed on disk, or went; pick it again]\n`, change);
        await txtsearch.locator(`.files li[data-name="${name}"][data-changed]`).waitFor();
        assert.strictEqual(await item.textContent(),
          `${name} (5 bytes when picked): changed on disk since; pick it again for its new size`, change);
      } else {
        assert.match(got.notes, new RegExp(`^\\[${name.replace('.', '\\.')} could not be read: the browser said ${outcome}: [^\\n]*\\]\\n$`), change);
        assert.strictEqual(await item.textContent(), `${name} (5 bytes)`, change);
      }
    }
    // Picked again, a file shows its new size.
    await pickAgain(page, file('grown'));
    const grown = programSection(page, 'txtsearch').locator('.files li[data-name="grown.txt"]');
    assert.strictEqual(await grown.textContent(), 'grown.txt (13 bytes)');
    // Back in the page after an editor changed a file, before any run: a
    // read of the file's first byte tells, but in Firefox.
    await new Promise((wake) => setTimeout(wake, 1100));
    fs.writeFileSync(file('grown'), 'two\n');
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    if (engine !== 'firefox') {
      await programSection(page, 'txtsearch').locator('.files li[data-name="grown.txt"][data-changed]').waitFor();
      // The same on coming back to the page's tab.
      await pickAgain(page, file('grown'));
      await new Promise((wake) => setTimeout(wake, 1100));
      fs.writeFileSync(file('grown'), 'three\n');
      await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
      await programSection(page, 'txtsearch').locator('.files li[data-name="grown.txt"][data-changed]').waitFor();
    } else {
      await new Promise((wake) => setTimeout(wake, 500));
      assert.strictEqual(await grown.textContent(), 'grown.txt (13 bytes)');
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}));

test('a file changed while it is read is refused, not counted as a mix of two files', withPage(async (page, t) => {
  if (!await can(t, 'sameSizeChange', 'a change during the read is told')) {
    return;
  }
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  try {
    const size = 512 << 20;
    const file = path.join(folder, 'changing.txt');
    fs.writeFileSync(file, Buffer.alloc(size, 'a'));
    const txtsearch = await pick(page, [file]);
    // WebKit tells a change by the file's time, in whole seconds.
    await new Promise((wake) => setTimeout(wake, 1100));
    // Changed once the read is under way, and before it ends: its first
    // bytes written again, which gives the file a new time.
    for (let attempt = 0; attempt < 3; attempt++) {
      const before = Number(await txtsearch.getAttribute('data-bytes-read') || 0);
      await restart(page, 'txtsearch');
      await answer(page, 'txtsearch', ['changing.txt']);
      await page.waitForFunction((before) => Number(document.querySelector('section[data-program="txtsearch"]')
        .dataset.bytesRead || 0) > before, before, { polling: 5 });
      const fd = fs.openSync(file, 'r+');
      fs.writeSync(fd, Buffer.from('bbbb'), 0, 4, 0);
      fs.closeSync(fd);
      const read = Number(await txtsearch.getAttribute('data-bytes-read')) - before;
      await answer(page, 'txtsearch', ['a']);
      const got = await ended(txtsearch);
      if (read >= size) {
        await pickAgain(page, file);
        continue; // the read was over before the change: try again
      }
      assert.deepStrictEqual([got.out, got.err, got.status], ['Enter filename: ', 'Failed to read file.\n', 1]);
      assert.match(got.notes.replace('[the run before, still going, was stopped]\n', ''), /^\[changing\.txt cannot be read as it was picked: it changed on disk, or went; pick it again\]\n$/);
      return;
    }
    assert.fail('each read was over before the file could be changed');
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}));

// Picks file again, and waits until the list shows it unmarked.
async function pickAgain(page, file) {
  const txtsearch = programSection(page, 'txtsearch');
  await txtsearch.locator('input.pick').setInputFiles([file]);
  await txtsearch.locator(`.files li[data-name="${path.basename(file)}"]:not([data-changed])`).waitFor();
}

// A key pressed in the input line, as the browser hands it over.
async function press(section, init) {
  return section.locator('input.line').evaluate((line, init) => {
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    line.dispatchEvent(event);
    return event.defaultPrevented;
  }, init);
}

test('Ctrl+D ends input whatever the layout or Caps Lock, and the browser\'s own Ctrl+D does not run', withPage(async (page) => {
  const want = native('bitcalc', '', os.tmpdir());
  for (const key of ['D', '\u0432', 'd']) {
    const bitcalc = await restart(page, 'bitcalc');
    await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
    assert.strictEqual(await press(bitcalc, { key, code: 'KeyD', ctrlKey: true }), true, `${key}: not cancelled`);
    const got = await ended(bitcalc);
    assert.deepStrictEqual([got.out, got.err, got.status], [want.out, want.err, want.status], key);
  }
  // AltGr+D, which a browser hands over as Ctrl+Alt+D, is a character of
  // the layout's, typed: input goes on.
  const bitcalc = await restart(page, 'bitcalc');
  await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
  assert.strictEqual(await press(bitcalc, { key: '\u0111', code: 'KeyD', ctrlKey: true, altKey: true }), false);
  assert.deepStrictEqual([await bitcalc.getAttribute('data-state'), (await readTerminal(bitcalc)).notes], ['running', '']);
}));

// Pastes text into section's input line, at its selection, and gives what
// the line then holds: a paste event made in the page, or where the engine
// takes no data from such an event (Firefox), a real Ctrl+V of text that a
// real Ctrl+C put on the clipboard.
async function pasteInto(page, section, text) {
  const line = section.locator('input.line');
  if (!lacks('syntheticPaste')) {
    return line.evaluate((line, text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      line.focus();
      line.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      return line.value;
    }, text);
  }
  await line.evaluate((line, text) => {
    line.focus();
    document.addEventListener('copy', (event) => {
      event.clipboardData.setData('text/plain', text);
      event.preventDefault();
    }, { once: true, capture: true });
  }, text);
  await page.keyboard.press('Control+c');
  await page.keyboard.press('Control+v');
  return line.inputValue();
}

test('a paste with line breaks answers a line at each, and the rest stays on the input line', withPage(async (page) => {
  const paste = (section, text) => pasteInto(page, section, text);
  const txtsearch = programSection(page, 'txtsearch');
  await txtsearch.locator(':scope[data-waiting="true"]').waitFor();
  assert.strictEqual(await paste(txtsearch, 'notes.txt\nana\n'), '');
  assert.strictEqual((await ended(txtsearch)).out, "Enter filename: Enter string to search: Occurrences of 'ana': 3\n");

  const bitcalc = programSection(page, 'bitcalc');
  assert.strictEqual(await paste(bitcalc, '240\r\n^\r\n15'), '15');
  await bitcalc.locator('input.line').press('Enter');
  const got = await ended(bitcalc);
  assert.strictEqual(got.typed, '240\n^\n15\n');
  assert.match(got.out, /00000000 11111111\n$/);
  // A lone CR, as an old Mac editor ends a line, is a line break too.
  await restart(page, 'bitcalc');
  await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
  assert.strictEqual(await paste(bitcalc, '240\r^\r15'), '15');
  await bitcalc.locator('input.line').press('Enter');
  assert.strictEqual((await ended(bitcalc)).typed, '240\n^\n15\n');
}));

test('Enter while an input method composes commits the composition and answers nothing', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
  await bitcalc.locator('input.line').fill('240 ^ 15');
  // As Chromium hands over an input method's Enter; the composition events
  // themselves cannot be made by a script, so the key alone is checked.
  // Safari hands over an input method's Enter as key Enter, keyCode 229.
  for (const init of [{ key: 'Enter', code: 'Enter', isComposing: true }, { key: 'Process', code: 'Enter', keyCode: 229 },
    { key: 'Enter', code: 'Enter', keyCode: 229 }]) {
    assert.strictEqual(await press(bitcalc, init), false);
    assert.strictEqual(await bitcalc.locator('input.line').inputValue(), '240 ^ 15');
    assert.strictEqual((await readTerminal(bitcalc)).typed, '');
  }
  await bitcalc.locator('input.line').press('Enter');
  assert.match((await ended(bitcalc)).out, /00000000 11111111\n$/);
}));

test('a file dropped anywhere on the page goes to txtsearch, and the page stays', withPage(async (page) => {
  const address = page.url();
  const txtsearch = programSection(page, 'txtsearch');
  for (const [where, count] of [['section[data-program="bitcalc"] .terminal', 2], ['header', 3]]) {
    const prevented = await page.evaluate(([selector, count]) => {
      const data = new DataTransfer();
      data.items.add(new File([`two two\r\n`], `dropped${count}.txt`, { type: 'text/plain' }));
      const target = document.querySelector(selector);
      target.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
      const drop = new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true });
      target.dispatchEvent(drop);
      return drop.defaultPrevented;
    }, [where, count]);
    assert.strictEqual(prevented, true, where);
    await txtsearch.locator(`:scope[data-files="${count}"]`).waitFor();
    assert.match((await readTerminal(txtsearch)).notes, new RegExp(`dropped${count}\\.txt, for txtsearch`));
  }
  assert.strictEqual(page.url(), address);
  await answer(page, 'txtsearch', ['dropped3.txt', 'two']);
  assert.strictEqual((await ended(txtsearch)).out, "Enter filename: Enter string to search: Occurrences of 'two': 2\n");
}));

test('txtsearch counts with WebAssembly\'s vectors where the browser has them, and with the portable kernel where not', async (t) => {
  const rows = [[undefined, 'wasm-simd128'], [() => { WebAssembly.validate = () => false; }, 'portable']];
  for (const [initScript, kernel] of rows) {
    if (initScript && !(await can(t, 'initScript', `${kernel}: a browser without WebAssembly's vectors`))) {
      continue;
    }
    const { browser, page } = await openPage(pageFile, initScript);
    try {
      const txtsearch = programSection(page, 'txtsearch');
      await txtsearch.locator(':scope[data-kernel]').waitFor();
      assert.strictEqual(await txtsearch.getAttribute('data-kernel'), kernel);
      await answer(page, 'txtsearch', ['notes.txt', 'ana']);
      assert.strictEqual((await ended(txtsearch)).out, "Enter filename: Enter string to search: Occurrences of 'ana': 3\n", kernel);
      assert.deepStrictEqual(page.byteviewErrors, []);
    } finally {
      await browser.close();
    }
  }
});

test('the byte map is one stop for Tab, and the arrow keys move in it', withPage(async (page) => {
  const memlayout = programSection(page, 'memlayout');
  await readMap(memlayout);
  assert.strictEqual(await memlayout.locator('.byte[tabindex="0"]').count(), 1);
  await memlayout.locator('.byte[tabindex="0"]').focus();
  const detail = () => memlayout.locator('.map-detail').textContent();
  await page.keyboard.press('ArrowRight');
  assert.match(await detail(), /^72: students\[0\]\.name, offset 1, /);
  assert.strictEqual(await memlayout.locator('.byte[tabindex="0"]').count(), 1, 'one cell in the Tab order after a move');
  await page.keyboard.press('ArrowDown');
  assert.match(await detail(), /^65: students\[1\]\.name, offset 1, /);
  await page.keyboard.press('ArrowUp');
  assert.match(await detail(), /^72: students\[0\]\.name, offset 1, /);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('End');
  assert.match(await detail(), /^00: student1\.name, offset 16, /);
  await page.keyboard.press('Tab');
  assert.strictEqual(await page.evaluate(() => document.activeElement.classList.contains('byte')), false);
}));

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

test('after Run again and after an answer the status says running, and the waiting flag agrees', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
  assert.deepStrictEqual(await statusAfter(bitcalc, 'run again'), ['running', 'false']);
  await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
  assert.deepStrictEqual(await statusAfter(bitcalc, '240'), ['running', 'false']);
  await page.waitForFunction(() => document.querySelector('section[data-program="bitcalc"] .screen').textContent.endsWith('(&, |, ^): '));
  await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
  assert.strictEqual(await bitcalc.locator('.status').textContent(), 'waiting for input');
}));

test('Run again pressed twice at once stops the run it started first, and says so', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
  // The second press comes before the first run's module is even made.
  await bitcalc.evaluate((element) => {
    element.querySelector('button.run').click();
    element.querySelector('button.run').click();
  });
  await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
  assert.strictEqual((await readTerminal(bitcalc)).notes, '[the run before, still going, was stopped]\n');
  await answer(page, 'bitcalc', ['240 ^ 15']);
  assert.match((await ended(bitcalc)).out, /00000000 11111111\n$/);
}));

test('a paste over a selection takes the selection\'s place', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
  await bitcalc.locator('input.line').evaluate((line) => {
    line.focus();
    line.value = '2xx0 ^ 1yy';
    line.setSelectionRange(1, 3); // the first xx
  });
  const left = await pasteInto(page, bitcalc, '4\n');
  assert.strictEqual(left, '0 ^ 1yy');
  assert.strictEqual((await readTerminal(bitcalc)).typed, '24\n');
}));

// The characters an input line holds in each engine, where it holds fewer
// than 600,000.
const LINE_HOLDS = { chromium: null, firefox: null, webkit: 524288 };

test('a paste without a line break goes in at the caret; one longer than the input line holds is cut there, and the page says so', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
  await bitcalc.locator('input.line').evaluate((line) => {
    line.focus();
    line.value = '20 ^ 15';
    line.setSelectionRange(1, 1);
  });
  assert.strictEqual(await pasteInto(page, bitcalc, '4'), '240 ^ 15');
  await bitcalc.locator('input.line').press('Enter');
  assert.match((await ended(bitcalc)).out, /00000000 11111111\n$/);

  await restart(page, 'bitcalc');
  await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
  const held = (await pasteInto(page, bitcalc, 'x'.repeat(600000))).length;
  const holds = LINE_HOLDS[engine];
  assert.strictEqual(held, holds || 600000);
  // The note on a line of its own, after the prompt.
  assert.strictEqual((await readTerminal(bitcalc)).notes, holds === null ? ''
    : `\n[the input line holds ${holds} characters in this browser: the last ${600000 - holds} were left out]\n`);
}));

test('an empty file is listed as 0 bytes, a file of one byte as 1 byte', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  try {
    fs.writeFileSync(path.join(folder, 'empty.txt'), '');
    fs.writeFileSync(path.join(folder, 'one.txt'), 'a');
    const txtsearch = await pick(page, [path.join(folder, 'empty.txt'), path.join(folder, 'one.txt')]);
    assert.strictEqual(await txtsearch.locator('li[data-name="empty.txt"]').textContent(), 'empty.txt (0 bytes)');
    assert.strictEqual(await txtsearch.locator('li[data-name="one.txt"]').textContent(), 'one.txt (1 byte)');
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}));

// The piece of a picked file that stdin.js reads at a time, as it says.
const piece = (() => {
  const [, bytes, shift] = /var piece = (\d+) << (\d+);/.exec(fs.readFileSync(path.join(__dirname, '..', 'stdin.js'), 'utf8'));
  return Number(bytes) << Number(shift);
})();

test('a picked file is read whole across its pieces, at and around a piece\'s size, and past a read of 1 GiB', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  try {
    // x but for "ba" across the first pieces' boundary and at the end: a
    // piece put anywhere but at its place counts otherwise. The largest
    // takes two of the program's reads of at most 1 GiB.
    const rows = [['less.txt', piece - 1], ['one.txt', piece], ['more.txt', piece + 1], ['three.txt', 3 * piece + 5],
      ['beyond.txt', 2 ** 30 + piece]];
    const xs = Buffer.alloc(64 << 20, 'x');
    for (const [name, size] of rows) {
      const fd = fs.openSync(path.join(folder, name), 'w');
      for (let at = 0; at < size; at += xs.length) {
        fs.writeSync(fd, xs, 0, Math.min(xs.length, size - at), at);
      }
      fs.writeSync(fd, 'ba', size - 2);
      if (size > piece) {
        fs.writeSync(fd, 'ba', piece - 1);
      }
      fs.closeSync(fd);
    }
    await pick(page, rows.map(([name]) => path.join(folder, name)));
    for (const [name, size] of rows) {
      const txtsearch = await restart(page, 'txtsearch');
      await answer(page, 'txtsearch', [name, 'ba']);
      const got = await ended(txtsearch);
      const want = size > piece + 1 ? 2 : 1;
      assert.strictEqual(got.out, `Enter filename: Enter string to search: Occurrences of 'ba': ${want}\n`, name);
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}));

// The page as a browser without a BYOB reader (WebKit) gives it, or one
// whose reads of a File fail with an error that says nothing of a change.
const NO_BYOB = () => {
  const getReader = ReadableStream.prototype.getReader;
  ReadableStream.prototype.getReader = function (options) {
    if (options && options.mode === 'byob') {
      throw new TypeError('ReadableStreamBYOBReader needs a ReadableByteStreamController');
    }
    return getReader.call(this, options);
  };
};
const READS_FAIL = () => {
  Blob.prototype.arrayBuffer = () => Promise.reject(new RangeError('no room for the copy'));
  Blob.prototype.stream = () => { throw new RangeError('no room for the copy'); };
};

test('without a BYOB reader a picked file is read a slice at a time: the sample, a piece + 1 and 64 MiB + 5 bytes count as natively, and Run again stops the read', async (t) => {
  if (!(await can(t, 'initScript', 'a browser without a BYOB reader'))) {
    return;
  }
  const { browser, page } = await openPage(pageFile, NO_BYOB);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  try {
    const sizes = { 'piece.txt': piece + 1, 'large.txt': (64 << 20) + 5 };
    for (const [name, size] of Object.entries(sizes)) {
      const text = Buffer.alloc(size, 'x');
      text.write('ba', piece - 1);
      text.write('ba', size - 2);
      fs.writeFileSync(path.join(folder, name), text);
    }
    await pick(page, Object.keys(sizes).map((name) => path.join(folder, name)));
    for (const [name, search] of [['notes.txt', 'ana'], ['piece.txt', 'ba'], ['large.txt', 'ba']]) {
      const txtsearch = await restart(page, 'txtsearch');
      await answer(page, 'txtsearch', [name, search]);
      const got = await ended(txtsearch);
      const want = native('txtsearch', `${name}\n${search}\n`, name === 'notes.txt' ? path.dirname(pageFile) : folder);
      if (name === 'notes.txt') {
        assert.strictEqual(got.out, "Enter filename: Enter string to search: Occurrences of 'ana': 3\n");
      } else {
        assert.deepStrictEqual([got.out, got.err, got.status], [want.out, want.err, want.status], name);
      }
      assert.strictEqual(await txtsearch.getAttribute('data-reader'), 'slices', name);
    }
    // Run again while the large file is read: the stopped run reads no more.
    const txtsearch = await restart(page, 'txtsearch');
    await answer(page, 'txtsearch', ['large.txt', 'ba']);
    await page.waitForFunction(() => Number(document.querySelector('section[data-program="txtsearch"]').dataset.bytesRead) > 0);
    const atStop = await txtsearch.evaluate((element) => {
      element.querySelector('button.run').click();
      return Number(element.dataset.bytesRead);
    });
    await txtsearch.locator(':scope[data-waiting="true"]').waitFor();
    await new Promise((wake) => setTimeout(wake, 300));
    assert.strictEqual(Number(await txtsearch.getAttribute('data-bytes-read')), atStop);
    assert.deepStrictEqual(page.byteviewErrors, []);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
    await browser.close();
  }
});

test('a read that fails with an error that says nothing of a change is said in the browser\'s words, and the file is not marked', async (t) => {
  if (!(await can(t, 'initScript', 'reads of a File that fail'))) {
    return;
  }
  const { browser, page } = await openPage(pageFile, READS_FAIL);
  try {
    const txtsearch = programSection(page, 'txtsearch');
    await answer(page, 'txtsearch', ['notes.txt', 'ana']);
    const got = await ended(txtsearch);
    assert.deepStrictEqual([got.out, got.err, got.status, got.notes], ['Enter filename: ', 'Failed to read file.\n', 1,
      '[notes.txt could not be read: the browser said RangeError: no room for the copy]\n']);
    assert.strictEqual(await txtsearch.locator('.files li[data-changed]').count(), 0);
  } finally {
    await browser.close();
  }
});

test('Run again while a picked file of 1 GiB is read: the stopped runs read no more of it', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  try {
    const size = 2 ** 30;
    const file = path.join(folder, 'big.txt');
    fs.writeFileSync(file, 'a');
    fs.truncateSync(file, size);
    const txtsearch = await pick(page, [file]);
    const bytesRead = async () => Number(await txtsearch.getAttribute('data-bytes-read') || 0);
    // Run again, and the bytes read of picked files by then, in one task.
    const runAgain = () => txtsearch.evaluate((element) => {
      element.querySelector('button.run').click();
      return Number(element.dataset.bytesRead || 0);
    });
    let atLastStop = 0;
    for (let run = 0; run < 5; run++) {
      const before = await bytesRead();
      if (run > 0) {
        atLastStop = await runAgain();
      }
      await txtsearch.locator(':scope[data-waiting="true"]').waitFor();
      // The name, and the search string typed ahead: the file is being read.
      assert.deepStrictEqual(await statusAfter(txtsearch, 'big.txt'), ['running', 'false']);
      await statusAfter(txtsearch, 'a');
      if (run < 4) {
        await page.waitForFunction((before) => Number(document.querySelector('section[data-program="txtsearch"]').dataset.bytesRead) > before, before);
      }
    }
    const got = await ended(txtsearch);
    assert.strictEqual(got.out, "Enter filename: Enter string to search: Occurrences of 'a': 1\n");
    assert.match(got.notes, /^\[the run before, still going, was stopped\]\n$/);
    // Once stopped, a run reads nothing more: after the last stop, the last
    // run's file alone.
    assert.strictEqual(await bytesRead() - atLastStop, size);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}));

// The map of a report made from the page's own, with bytes set where the
// tests need them: drawn by the page's explanation into a box of its own.
async function mapOf(page, change) {
  await ended(programSection(page, 'memlayout'));
  return page.evaluate((change) => {
    const terminal = window.byteviewTerminals.memlayout;
    const lines = terminal.output().split('\n');
    const at = lines.findIndex((line) => line.startsWith('Hex representation of all array elements:')) + 1;
    const bytes = lines[at].trim().split(' ');
    const array = BigInt(/^Address of array: (\S+)$/m.exec(terminal.output())[1]);
    const hex = (value, count) => Array.from({ length: count }, (_, i) =>
      Number((value >> BigInt(8 * i)) & 0xffn).toString(16).padStart(2, '0'));
    for (const [offset, value] of change) {
      const list = typeof value === 'string' ? hex(array + BigInt(value), 4) : value;
      list.forEach((byte, i) => { bytes[offset + i] = byte; });
    }
    lines[at] = bytes.join(' ') + ' ';
    const box = document.createElement('div');
    document.body.appendChild(box);
    const checked = window.byteviewExplain.check_report(lines.join('\n'), window.byteviewExplain.layout.records);
    const drawn = window.byteviewExplain.memlayout(box, checked, window.byteviewExplain.layout);
    const records = Array.from(box.querySelectorAll('.map-record[data-record]'), (record) =>
      Object.fromEntries(Array.from(record.querySelectorAll('.map-field'), (field) => [field.dataset.field, {
        cells: Array.from(field.querySelectorAll('.byte'), (cell) => cell.textContent),
        text: field.querySelector('.map-value').textContent,
        where: field.dataset.where,
        strip: field.querySelector('.unit-bits') ? field.querySelector('.unit-bits').textContent.trim() : null,
        markedAt: Array.from(field.querySelectorAll('.unit-bits .bit')).findIndex((bit) => bit.classList.contains('field-bit')),
        chars: Array.from(field.querySelectorAll('.char'), (c) => c.textContent).join(''),
      }])));
    box.remove();
    return { drawn, records };
  }, change);
}

test('the map writes each byte as two hex digits and reads each field as its bytes say', withPage(async (page) => {
  // students[0]'s completed_courses 15; students[1]'s unit 01 80 00 00 (the
  // gender bit and a spare one) and group_leader the array's second record;
  // students[2]'s group_leader one past the array's end.
  const map = await mapOf(page, [[28, ['0f', '00', '00', '00']], [36 + 24, ['01', '80', '00', '00']],
    [36 + 32, '36'], [72 + 32, '108']]);
  assert.strictEqual(map.drawn, true);
  const [first, second, third] = map.records;
  assert.deepStrictEqual(first.completed_courses.cells, ['0f', '00', '00', '00']);
  assert.match(first.completed_courses.text, /^0x0000000f \u2192 15 /);
  assert.strictEqual(second.gender.strip, '00000001 10000000 00000000 00000000');
  assert.match(second.gender.text, /^0x00008001 \u2192 gender 1, in bit 0 of this unit; its other 31 bits are spare, not all 0$/);
  assert.match(first.gender.text, /spare, all 0$/);
  assert.strictEqual(first.gender.strip, '00000001 00000000 00000000 00000000');
  assert.strictEqual(second.group_leader.where, 'inside');
  assert.match(second.group_leader.text, /students\[1\]/);
  assert.strictEqual(third.group_leader.where, 'outside');
  // The words on where it points come from memlayout's own build.
  const target = await page.evaluate(() => window.byteviewExplain.layout.group_leader_target);
  assert.match(target, /^the standalone group_leader record/);
  // Set against the array's first and last address.
  const range = await page.evaluate(() => {
    const out = window.byteviewTerminals.memlayout.output();
    const first = BigInt(/^Address of array: (\S+)$/m.exec(out)[1]);
    const size = BigInt(/^Size of array: (\d+) bytes$/m.exec(out)[1]);
    return `(0x${first.toString(16)} to 0x${(first + size - 1n).toString(16)})`;
  });
  assert.ok(third.group_leader.text.endsWith(`points outside the array ${range}, to no record the report shows`),
    third.group_leader.text);
  assert.ok(second.group_leader.text.endsWith(`points inside the array ${range}, to students[1]`), second.group_leader.text);

  // Each pointer for what it is: 8 bytes into the array lands in
  // students[0]'s name; the standalone record is where students[1] points,
  // and a pointer elsewhere outside the array is to no record shown.
  const leader = '-4096';
  const pointed = await mapOf(page, [[36 + 32, leader], [72 + 32, '8']]);
  const [, holder, into] = pointed.records;
  assert.strictEqual(into.group_leader.where, 'inside');
  assert.ok(into.group_leader.text.endsWith(`points inside the array ${range}, 8 bytes into students[0], at byte 8 ` +
    'of its name: not at a record\'s start'), into.group_leader.text);
  assert.strictEqual(holder.group_leader.where, 'leader');
  const at = holder.group_leader.text.split(' ')[0];
  assert.ok(holder.group_leader.text.endsWith(`points outside the array ${range}, to ${target}, at ` +
    `0x${BigInt(at).toString(16)}, which students[1] holds`), holder.group_leader.text);
  const elsewhere = await mapOf(page, [[36 + 32, leader], [72 + 32, '-8192']]);
  assert.strictEqual(elsewhere.records[2].group_leader.where, 'outside');
  assert.match(elsewhere.records[2].group_leader.text, new RegExp(`, to no record the report shows: the standalone ` +
    `group_leader record is at 0x${BigInt(at).toString(16)}, which students\\[1\\] holds$`));
  // "Oren Talbrik" in 17 bytes: 5 NULs after it.
  assert.strictEqual(first.name.text, '"Oren Talbrik", then 5 NUL bytes');
}));

test('pointing at a byte moves nothing in the map, and its note never covers its field\'s name', withPage(async (page) => {
  const memlayout = programSection(page, 'memlayout');
  await readMap(memlayout);
  const moved = await memlayout.evaluate((element) => {
    const record = element.querySelector('.map-record[data-record="0"]');
    const before = record.getBoundingClientRect().top;
    element.querySelector('.map-record[data-record="0"] .byte').dispatchEvent(new Event('mouseenter'));
    return record.getBoundingClientRect().top - before;
  });
  assert.strictEqual(moved, 0);
  // A byte at the window's foot, whose note goes over it: above its
  // field's name, not on it.
  const covered = await memlayout.evaluate((element) => {
    const cells = Array.from(element.querySelectorAll('.map-record[data-record="2"] .f-completed_courses .byte'));
    const cell = cells[cells.length - 1];
    window.scrollBy(0, cell.getBoundingClientRect().bottom - window.innerHeight + 2);
    cell.dispatchEvent(new Event('mouseenter'));
    const note = element.querySelector('.map-detail').getBoundingClientRect();
    const name = cell.closest('.map-field').querySelector('.map-name').getBoundingClientRect();
    const at = cell.getBoundingClientRect();
    return { over: note.bottom <= at.top, overlap: note.bottom > name.top && note.top < name.bottom &&
      note.right > name.left && note.left < name.right };
  });
  assert.deepStrictEqual(covered, { over: true, overlap: false });
}));

test('each float is read for what its bits make: infinity, NaN, zero, a subnormal, to 17 digits; every byte two hex digits; the gender bit marked in its place', withPage(async (page) => {
  // average_score (20) and completed_courses (28) of each record set.
  const map = await mapOf(page, [[20, ['00', '00', '80', '7f']], [28, ['10', '00', '00', '00']],
    [36 + 20, ['00', '00', 'c0', '7f']], [72 + 20, ['00', '00', '00', '00']], [1, ['7f', '7e']]]);
  const [first, second, third] = map.records;
  // DEL in a name is no character alone; ~ is one.
  assert.strictEqual(first.name.chars, 'O\u00b7~n Talbrik\\0\\0\\0\\0\\0');
  assert.strictEqual(first.average_score.text, '0x7f800000 \u2192 sign 0, exponent 11111111 = 255, all 1s: infinity, ' +
    'a 32-bit float (little-endian: low byte first)');
  assert.match(second.average_score.text, /^0x7fc00000 \u2192 sign 0, exponent 11111111 = 255, all 1s: not a number, /);
  assert.match(third.average_score.text, /^0x00000000 \u2192 sign 0, exponent 00000000 = 0: zero, 1 \u2212 127 = \u2212126 and no leading 1, fraction 0x0, so 0 \+ 0 \/ 8388608 = 0; 0 \u00d7 2\u207b\u00b9\u00b2\u2076 = 0, /);
  const small = await mapOf(page, [[20, ['01', '00', '00', '00']], [36 + 20, ['db', '0f', '49', '40']]]);
  assert.match(small.records[0].average_score.text, /^0x00000001 \u2192 sign 0, exponent 00000000 = 0: subnormal, 1 \u2212 127 = \u2212126 and no leading 1, fraction 0x1, so 0 \+ 1 \/ 8388608 = 1\.1920928955078125e-7; 1\.1920928955078125e-7 \u00d7 2\u207b\u00b9\u00b2\u2076 = 1\.4012984643248171e-45, about 1\.4013e-45, /);
  assert.match(small.records[1].average_score.text, / = 3\.1415927410125732, about 3\.14159, /);
  // 16 is 10, not 010; every cell two digits.
  assert.deepStrictEqual(first.completed_courses.cells, ['10', '00', '00', '00']);
  const cells = Object.values(first).flatMap((field) => field.cells);
  assert.deepStrictEqual(cells.filter((cell) => !/^[0-9a-f]{2}$/.test(cell)), []);
  // gender is bit 0 of a little-endian unit: the first byte's low bit,
  // the strip's 8th.
  assert.strictEqual(first.gender.markedAt, 7);
  // On s390x it is bit 31 of a big-endian unit: the first byte's high
  // bit, and the other 31 bits spare, all 0.
  const s390x = await page.locator('section.builds').evaluate(async (section) => {
    const choice = section.querySelector('.build-choice');
    choice.value = 'linux-s390x';
    choice.dispatchEvent(new Event('change'));
    const field = section.querySelector('.build-map .map-field[data-field="gender"]');
    return { at: Array.from(field.querySelectorAll('.unit-bits .bit')).findIndex((bit) => bit.classList.contains('field-bit')),
      text: field.querySelector('.map-value').textContent };
  });
  assert.strictEqual(s390x.at, 0);
  assert.match(s390x.text, /^0x80000000 \u2192 gender 1, in bit 31 of this unit; its other 31 bits are spare, all 0$/);
}));

test('the float taken apart: three groups of bits, each a switch; a value typed shown as the float it becomes, exactly, with its error, its class and its neighbours', withPage(async (page) => {
  const memlayout = programSection(page, 'memlayout');
  await readMap(memlayout);
  const apart = memlayout.locator('.float-apart');
  await apart.waitFor();
  const read = () => apart.evaluate((box) => ({
    bits: box.querySelector('[data-bits]').dataset.bits,
    groups: box.querySelector('.float-groups').textContent,
    value: box.querySelector('.float-value').textContent,
    next: box.querySelector('.float-next').textContent,
    said: box.querySelector('.float-said').textContent,
  }));
  const type = (text) => apart.locator('.float-typed').evaluate((input, text) => {
    input.value = text;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }, text);
  let got = await read();
  assert.deepStrictEqual([got.bits, got.groups, got.value], ['0x4059999a',
    'sign 0; exponent 10000000 = 128, less the bias 127: 1; fraction 0x59999a, so 1 + 5872026 / 8388608',
    'The float: 0x4059999a, 3.400000095367431640625, a normal number.']);
  assert.strictEqual(await apart.locator('.bit-switch').count(), 32);
  assert.strictEqual(await apart.locator('.float-exponent .bit-switch').first().getAttribute('aria-label'),
    'bit 30 of the float, exponent: 1');
  await type('0.1');
  got = await read();
  assert.strictEqual(got.value, 'The float: 0x3dcccccd, 0.100000001490116119384765625, a normal number.');
  assert.strictEqual(got.next, 'The next float down: 0x3dcccccc, 0.0999999940395355224609375, a normal number; ' +
    'up: 0x3dccccce, 0.10000000894069671630859375, a normal number.');
  assert.match(got.said, /^0\.1 is stored as 0x3dcccccd, 1\.49011611\d*e-9 more than the double 0\.1 reads as\.$/);
  for (const [typed, bits, value] of [
    ['inf', '0x7f800000', 'infinity'], ['nan', '0x7fc00000', 'not a number'], ['-0', '0x80000000', '\u22120, zero'],
    ['1e-45', '0x00000001', '0.00000000000000000000000000000000000000000000140129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125, a subnormal number'],
  ]) {
    await type(typed);
    got = await read();
    assert.deepStrictEqual([got.bits, got.value], [bits, `The float: ${bits}, ${value}.`], typed);
  }
  await type('0.1x');
  assert.strictEqual((await read()).said, '"0.1x" is not a number std::strtof reads whole.');
  // A switch: the sign bit of 1e-45's float.
  await apart.locator('.bit-switch[data-bit="31"]').click();
  got = await read();
  assert.strictEqual(got.bits, '0x80000001');
  assert.match(got.value, /^The float: 0x80000001, \u22120\.000000000000000000000000000000000000000000001401298/);
  // Each record's float a choice away: students[1]'s 3.7f.
  await apart.locator('.float-choice').selectOption('1');
  got = await read();
  assert.deepStrictEqual([got.bits, got.value], ['0x406ccccd', 'The float: 0x406ccccd, 3.7000000476837158203125, a normal number.']);
}));

test('a byte\'s detail gives its address: its record\'s start and its offset, and student1.name\'s own', withPage(async (page) => {
  const memlayout = programSection(page, 'memlayout');
  const report = await ended(memlayout);
  await readMap(memlayout);
  const array = BigInt(/^Address of array: (\S+)$/m.exec(report.out)[1]);
  const name = BigInt(/^Address of student1\.name: (\S+)$/m.exec(report.out)[1]);
  const detail = async (selector, index) => memlayout.evaluate((element, [selector, index]) => {
    element.querySelectorAll(selector)[index].dispatchEvent(new Event('mouseenter'));
    return element.querySelector('.map-detail').textContent;
  }, [selector, index]);
  const hex = (value) => `0x${value.toString(16)}`;
  assert.match(await detail('.map-record[data-record="1"] .byte', 1),
    new RegExp(`^[0-9a-f]{2}: students\\[1\\]\\.name, offset 1, address ${hex(array + 36n + 1n)}$`));
  assert.match(await detail('.map-record[data-record="2"] .byte', 35),
    new RegExp(`^[0-9a-f]{2}: students\\[2\\]\\.group_leader, offset 35, address ${hex(array + 72n + 35n)}$`));
  assert.match(await detail('.map-record.standalone .byte', 3),
    new RegExp(`^[0-9a-f]{2}: student1\\.name, offset 3, address ${hex(name + 3n)}$`));
}));

test('the map takes each field from its bytes to its word to its value, and says why each gap is there', withPage(async (page) => {
  const memlayout = programSection(page, 'memlayout');
  await readMap(memlayout);
  const first = await memlayout.locator('.map-record[data-record="0"]').evaluate((record) =>
    Object.fromEntries(Array.from(record.querySelectorAll('.map-field'), (field) => [field.dataset.field, {
      text: field.querySelector('.map-value').textContent,
      chars: Array.from(field.querySelectorAll('.char'), (c) => [c.textContent, c.className]),
      order: field.querySelector('.unit-order') ? field.querySelector('.unit-order').textContent : null,
    }])));
  // Each integer in the other byte order too, as the first build of that order stores it.
  assert.strictEqual(first.year_of_admission.text, '0x07e3 \u2192 2019 (little-endian: low byte first); s390x Linux, ' +
    'big-endian, stores it as 07 e3');
  assert.strictEqual(first.completed_courses.text, '0x00000014 \u2192 20 (little-endian: low byte first); s390x Linux, ' +
    'big-endian, stores it as 00 00 00 14');
  // The exponent's bits and the fraction's word, each to its value.
  assert.strictEqual(first.average_score.text, '0x4059999a \u2192 sign 0, exponent 10000000 = 128 \u2212 127 = 1, ' +
    'fraction 0x59999a, so 1 + 5872026 / 8388608 = 1.7000000476837158; 1.7000000476837158 \u00d7 2\u00b9 = ' +
    '3.4000000953674316, written 3.4f in memlayout.cpp, a 32-bit float (little-endian: low byte first)');
  assert.strictEqual(first.group_leader.text, '0x00000000 \u2192 null: points nowhere');
  assert.strictEqual(first.padding.text, 'alignment gap: year_of_admission is a uint16_t, aligned to 2, so byte 17 is left unused');
  assert.match(first.gender.order, /memory order, each byte's bits high bit first/);
  // Each name byte's character; the NUL that ends the text marked apart.
  assert.deepStrictEqual(first.name.chars.map(([c]) => c).join(''), 'Oren Talbrik\\0\\0\\0\\0\\0');
  assert.deepStrictEqual(first.name.chars.slice(11, 14).map(([, c]) => c), ['char', 'char nul-end', 'char nul-after']);
  const standalone = await memlayout.locator('.map-record.standalone .char').evaluateAll((chars) => chars.map((c) => c.textContent).join(''));
  assert.strictEqual(standalone, 'Vesna Korlup\\0\\0\\0\\0\\0');
}));

test('a byte\'s detail shows next to it, after moving far with the arrow keys and after a tap at 375 px', withPage(async (page) => {
  const memlayout = programSection(page, 'memlayout');
  // Where the detail is against the window and the byte it tells of.
  const placed = () => memlayout.evaluate((element) => {
    const detail = element.querySelector('.map-detail').getBoundingClientRect();
    const byte = document.activeElement.classList.contains('byte') ? document.activeElement
      : element.querySelector('.byte.tapped');
    const cell = byte.getBoundingClientRect();
    // Over the byte, the note stands over its field's name.
    const name = byte.closest('.map-field').querySelector('.map-name').getBoundingClientRect();
    return {
      inWindow: detail.top >= 0 && detail.bottom <= window.innerHeight && detail.left >= 0 &&
        detail.right <= document.documentElement.clientWidth,
      gap: detail.top >= cell.bottom ? detail.top - cell.bottom : name.top - detail.bottom,
    };
  });
  await readMap(memlayout);
  await memlayout.locator('.byte[tabindex="0"]').focus();
  for (let i = 0; i < 90; i++) {
    await page.keyboard.press(i < 2 ? 'ArrowDown' : 'ArrowRight');
  }
  let where = await placed();
  assert.ok(where.inWindow && where.gap <= 8, `after 90 arrow presses at 1280 px: ${JSON.stringify(where)}`);

  await page.setViewportSize({ width: 375, height: 740 });
  // (In WebKit, the page again in a frame of that width.)
  await page.waitForFunction(() => window.byteviewTerminals !== undefined);
  await readMap(memlayout);
  const cell = memlayout.locator('.map-record[data-record="2"] .byte').nth(20);
  await cell.evaluate((c) => c.classList.add('tapped'));
  await cell.click();
  assert.match(await memlayout.locator('.map-detail').textContent(), /^[0-9a-f]{2}: students\[2\]\.average_score, offset 20, /);
  where = await placed();
  assert.ok(where.inWindow && where.gap <= 8, `after a tap at 375 px: ${JSON.stringify(where)}`);
  // A byte at the window's right edge: the note kept inside the window.
  await cell.evaluate((c) => c.classList.remove('tapped'));
  const right = await memlayout.locator('.map-record[data-record="2"] .byte').evaluateAll((cells) => {
    const widest = cells.reduce((a, b) => (b.getBoundingClientRect().right > a.getBoundingClientRect().right ? b : a));
    widest.classList.add('tapped');
    return cells.indexOf(widest);
  });
  await memlayout.locator('.map-record[data-record="2"] .byte').nth(right).click();
  where = await placed();
  assert.ok(where.inWindow && where.gap <= 8, `after a tap at the right edge at 375 px: ${JSON.stringify(where)}`);
}));

// The contrast of an element's text against the first background behind it
// that is not transparent, by WCAG's relative luminance.
async function contrastOf(locator) {
  return locator.evaluate((node) => {
    const rgb = (text) => text.match(/[\d.]+/g).slice(0, 4).map(Number);
    const luminance = ([r, g, b]) => [r, g, b].map((c) => {
      const v = c / 255;
      return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
    }).reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
    let behind = node;
    while (behind && (getComputedStyle(behind).backgroundColor === 'rgba(0, 0, 0, 0)' ||
      getComputedStyle(behind).backgroundImage !== 'none')) {
      behind = behind.parentElement;
    }
    const a = luminance(rgb(getComputedStyle(node).color));
    const b = luminance(rgb(behind ? getComputedStyle(behind).backgroundColor : 'rgb(255, 255, 255)'));
    return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
  });
}

test('fit and finish: no "No file chosen", the table and the declaration within 375 px, the spare bits readable, notes start their own line, a picked notes.txt said to take the sample\'s place, student1.name captioned', withPage(async (page, t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  try {
    const txtsearch = programSection(page, 'txtsearch');
    await txtsearch.locator(':scope[data-checked]').waitFor();
    // The page's own button opens the picker; the browser's input, which
    // says "No file chosen", is not shown.
    assert.strictEqual(await txtsearch.locator('input.pick').isVisible(), false);
    fs.writeFileSync(path.join(folder, 'notes.txt'), 'mine\r\n');
    if (await can(t, 'fileChooser', 'the page\'s own button opens the picker')) {
      const chooser = page.waitForEvent('filechooser');
      await txtsearch.locator('button.pick-button').click();
      await (await chooser).setFiles(path.join(folder, 'notes.txt'));
    } else {
      await txtsearch.locator('input.pick').setInputFiles(path.join(folder, 'notes.txt'));
    }
    await page.waitForFunction(() => /yours/.test(document.querySelector('section[data-program="txtsearch"] li[data-name="notes.txt"]').textContent));
    assert.strictEqual(await txtsearch.locator('li[data-name="notes.txt"]').textContent(), "notes.txt (6 bytes), yours, in the sample's place");

    // A file dropped while txtsearch shows its prompt: the note on a line of its own.
    await txtsearch.locator(':scope[data-waiting="true"]').waitFor();
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.items.add(new File(['x'], 'late.txt'));
      document.querySelector('header').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    });
    const screen = await txtsearch.locator('.screen').textContent();
    assert.match(screen, /^Enter filename: \n\[dropped on the page: late\.txt, for txtsearch, which alone reads files\]\n$/);

    const memlayout = programSection(page, 'memlayout');
    await readMap(memlayout);
    assert.strictEqual(await memlayout.locator('.map-record.standalone .map-name').textContent(), 'student1.name (0)');
    const spare = await contrastOf(memlayout.locator('.unit-bits .spare').first());
    assert.ok(spare >= 4.5, `the spare bits' contrast is ${spare.toFixed(2)}:1`);

    await page.setViewportSize({ width: 375, height: 740 });
    // (WebKit's window is not that narrow: its driver loads the page again
    // in a frame of that width.)
    await page.waitForFunction(() => window.byteviewTerminals !== undefined);
    await readMap(memlayout);
    await memlayout.locator('.map-text summary').click();
    const fits = await page.evaluate(() => {
      const source = document.querySelector('pre.source');
      return { page: document.documentElement.scrollWidth, source: source.scrollWidth - source.clientWidth };
    });
    assert.ok(fits.page <= 375, `the page is ${fits.page} px wide at 375 with the table open`);
    assert.ok(fits.source <= 0, `the declaration is ${fits.source} px wider than its box at 375`);

    // At 375 px: each character of a name under its own byte; the builds
    // table's caption whole and a word that the table scrolls; bitcalc's
    // bit numbers apart.
    const strayChars = await memlayout.locator('.map-record[data-record="0"] .with-char').evaluateAll((pairs) =>
      pairs.filter((pair) => {
        const byte = pair.querySelector('.byte').getBoundingClientRect();
        const char = pair.querySelector('.char').getBoundingClientRect();
        const middle = char.left + char.width / 2;
        return !(middle > byte.left && middle < byte.right && char.top >= byte.bottom - 1 && char.top < byte.bottom + 20);
      }).length);
    assert.strictEqual(strayChars, 0, 'characters away from their bytes');
    const builds = await page.evaluate(() => {
      const section = document.querySelector('section.builds');
      const caption = section.querySelector('.builds-caption');
      const box = section.querySelector('.builds-table-box');
      return { caption: caption.textContent, whole: caption.scrollWidth <= caption.clientWidth &&
        caption.getBoundingClientRect().right <= window.innerWidth,
      wider: box.scrollWidth > box.clientWidth, hint: !section.querySelector('.scroll-hint').hidden };
    });
    assert.match(builds.caption, /^The sample group_leader record on each build/);
    assert.deepStrictEqual([builds.whole, builds.hint], [true, builds.wider]);
    assert.strictEqual(builds.wider, true, 'the table is wider than 375 px, so the hint is tried');
    const bitcalc = programSection(page, 'bitcalc');
    await restart(page, 'bitcalc');
    await answer(page, 'bitcalc', ['240 ^ 15']);
    await bitcalc.locator('.explain:not([hidden]) table').waitFor();
    const touching = await bitcalc.locator('.explain thead th.bit').evaluateAll((cells) => {
      const texts = cells.map((cell) => {
        const range = document.createRange();
        range.selectNodeContents(cell);
        return range.getBoundingClientRect();
      });
      return texts.slice(1).filter((text, i) => text.left - texts[i].right < 1).length;
    });
    assert.strictEqual(touching, 0, 'bit numbers that touch the next');
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}));

test('the map reads a double and says why tail padding is there, for a layout that has them', withPage(async (page) => {
  // The page's own report and layout, made into a 40-byte record whose
  // score is a double at 24 and whose last 4 bytes are tail padding: a
  // layout no build of the page has, drawn by the same explanation.
  await ended(programSection(page, 'memlayout'));
  const map = await page.evaluate(() => {
    const terminal = window.byteviewTerminals.memlayout;
    const layout = JSON.parse(JSON.stringify(window.byteviewExplain.layout));
    layout.size = 40;
    layout.align = 8;
    layout.fields = [
      { name: 'name', offset: 0, size: 17, align: 1, kind: 'text', type: 'char' },
      { name: 'average_score', offset: 24, size: 8, align: 8, kind: 'float', type: 'double' },
      { name: 'completed_courses', offset: 32, size: 4, align: 4, kind: 'unsigned', type: 'unsigned int' },
    ];
    const record = Array(40).fill('00');
    'Ada'.split('').forEach((c, i) => { record[i] = c.charCodeAt(0).toString(16); });
    // 3.4 as a double, little-endian: 0x400b333333333333.
    ['33', '33', '33', '33', '33', '33', '0b', '40'].forEach((b, i) => { record[24 + i] = b; });
    record[32] = '07';
    const out = terminal.output()
      .replace(/^Size of array: \d+ bytes$/m, 'Size of array: 120 bytes')
      .replace(/^Size of students\[(\d)\]: \d+ bytes$/gm, 'Size of students[$1]: 40 bytes')
      .replace(/^Address of students\[(\d)\]: (\S+)$/gm, (all, i) => `Address of students[${i}]: 0x` +
        (BigInt(/^Address of array: (\S+)$/m.exec(terminal.output())[1]) + BigInt(40 * i)).toString(16))
      .replace(/(Hex representation of all array elements:\n).*\n/, (all, head) =>
        head + [record, record, record].map((r) => r.join(' ')).join(' ') + ' \n');
    const box = document.createElement('div');
    document.body.appendChild(box);
    const checked = window.byteviewExplain.check_report(out, layout.records);
    const drawn = window.byteviewExplain.memlayout(box, checked, layout);
    const texts = Array.from(box.querySelectorAll('.map-record[data-record="0"] .map-field'), (field) =>
      [field.dataset.field, field.dataset.offset, field.querySelector('.map-value').textContent]);
    box.remove();
    return { drawn, texts };
  });
  assert.strictEqual(map.drawn, true);
  assert.deepStrictEqual(map.texts.map(([field, offset]) => `${field} ${offset}`),
    ['name 0', 'padding 17', 'average_score 24', 'completed_courses 32', 'padding 36']);
  const text = (offset) => map.texts.find(([, at]) => at === String(offset))[2];
  assert.strictEqual(text(17), 'alignment gap: average_score is a double, aligned to 8, so bytes 17 to 23 are left unused');
  assert.strictEqual(text(24), '0x400b333333333333 \u2192 sign 0, exponent 10000000000 = 1024 \u2212 1023 = 1, ' +
    'fraction 0xb333333333333, so 1 + 3152519739159347 / 4503599627370496 = 1.7; 1.7 \u00d7 2\u00b9 = ' +
    '3.3999999999999999, about 3.4, a 64-bit float (little-endian: low byte first)');
  assert.strictEqual(text(36), 'tail padding: the record\'s size, 40 bytes, is a multiple of its largest alignment, 8, ' +
    'so bytes 36 to 39 are left unused');
}));

// Each field of the record shown for one build, by name: its offset, its
// bytes, its value's text and what the page says it differs in.
async function buildRecord(builds, build) {
  await builds.locator(':scope[data-builds="ready"]').waitFor();
  await builds.locator('.build-choice').selectOption(build);
  return builds.locator(`.build-map[data-build="${build}"]`).evaluate((map) =>
    Object.fromEntries(Array.from(map.querySelectorAll('.map-record .map-field'), (field) => [
      `${field.dataset.field}@${field.dataset.offset}`, {
        bytes: Array.from(field.querySelectorAll('.byte'), (b) => b.textContent).join(' '),
        value: field.querySelector('.map-value').textContent,
        differs: field.querySelector('.map-differs') ? field.querySelector('.map-differs').textContent : '',
      }])));
}

test('the record on every build: s390x writes 2019 as 07 e3, x86-64 takes 40 bytes with an 8-byte pointer at 32, each marked against 32-bit Windows', withPage(async (page) => {
  const memlayout = page.locator('section.builds');
  const s390x = await buildRecord(memlayout, 'linux-s390x');
  assert.deepStrictEqual(s390x['year_of_admission@18'], {
    bytes: '07 e3', value: '0x07e3 \u2192 2019 (big-endian: high byte first); 32-bit x86 Windows, little-endian, ' +
      'stores it as e3 07',
    differs: 'differs from 32-bit x86 Windows, where it is e3 07',
  });
  assert.strictEqual(s390x['gender@24'].bytes, '80 00 00 00');
  assert.match(s390x['gender@24'].value, /gender 1, in bit 31 of this unit/);
  assert.strictEqual(s390x['name@0'].differs, '', 'a text is laid out alike on every build');

  const x86_64 = await buildRecord(memlayout, 'linux-x86-64');
  assert.deepStrictEqual(x86_64['group_leader@32'], {
    bytes: '00 00 00 00 00 00 00 00', value: '0x0000000000000000 \u2192 null: points nowhere',
    differs: 'differs from 32-bit x86 Windows, where it is 4 bytes',
  });
  assert.strictEqual(x86_64['year_of_admission@18'].differs, '');

  const windows = await buildRecord(memlayout, 'windows-x86');
  assert.ok(Object.values(windows).every((field) => field.differs === ''), 'the stated target against itself');

  const rows = await memlayout.locator('.builds-table tbody tr').evaluateAll((trs) => trs.map((tr) =>
    [tr.dataset.build, tr.classList.contains('differs'), Array.from(tr.cells, (c) => c.textContent)]));
  const row = (build) => rows.find(([id]) => id === build);
  assert.deepStrictEqual(rows.map(([build]) => build), ['windows-x86', 'windows-x86_64', 'linux-x86-32',
    'linux-x86-64', 'linux-aarch64', 'linux-armhf', 'linux-s390x', 'web']);
  assert.deepStrictEqual(row('windows-x86_64')[2].slice(0, 3), ['64-bit x86 Windows', '40 bytes', '8 bytes']);
  assert.deepStrictEqual(row('linux-aarch64')[2].slice(1, 3), ['40 bytes', '8 bytes']);
  assert.strictEqual(row('linux-aarch64')[1], true);
  assert.strictEqual(row('linux-s390x')[2][4], '07 e3');
  assert.strictEqual(row('linux-x86-32')[2][5], 'laid out alike');
  assert.strictEqual(row('linux-x86-32')[1], false);
  assert.deepStrictEqual([row('windows-x86')[1], row('windows-x86')[2][5]], [false, 'the stated target']);
  assert.match(row('linux-x86-64')[2][5], /^40 bytes, not 36; group_leader 8 bytes at 32: 00 00 00 00 00 00 00 00/);
}));

test('each build\'s record of a learner\'s values: the page\'s bytes are those each build\'s own compiler stores', withPage(async (page) => {
  const builds = page.locator('section.builds');
  await builds.locator(':scope[data-builds="ready"]').waitFor();
  // Each build's memlayout-layout wrote, from its own compiler, the bytes
  // of a table of values (web/layouts/, checked by its <run>.layout test).
  const compared = await page.evaluate(async () => {
    const rows = [];
    for (const build of window.byteviewLayouts) {
      for (const row of build.layout.stored) {
        const records = await window.byteviewExplain.records_for(row);
        rows.push([build.id, row.name, records[build.id].map((b) => b.toString(16).padStart(2, '0')).join(' '), row.bytes]);
      }
    }
    return rows;
  });
  assert.strictEqual(compared.length, 8 * 4);
  for (const [build, name, got, want] of compared) {
    assert.strictEqual(got, want, `${build}, ${name}`);
  }
}));

test('Change the record: each value redrawn on every build at once, each conversion said', withPage(async (page) => {
  const builds = page.locator('section.builds');
  await builds.locator(':scope[data-builds="ready"]').waitFor();
  const edit = builds.locator('.edit-record');
  const set = (field, value) => edit.locator(`input[data-field="${field}"]`).evaluate((input, value) => {
    input.value = value;
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }, value);
  const read = () => edit.evaluate((box) => ({
    notes: Object.fromEntries(Array.from(box.querySelectorAll('.edit-note'), (note) => [note.dataset.field, note.textContent])),
    rows: Object.fromEntries(Array.from(box.querySelectorAll('.edit-row'), (row) => [row.dataset.build,
      Array.from(row.querySelectorAll('.byte'), (cell) => cell.textContent + (cell.classList.contains('differs') ? '!' : ''))])),
    order: Array.from(box.querySelectorAll('.edit-row'), (row) => row.dataset.build),
    said: box.querySelector('.edit-said').textContent,
  }));
  let got = await read();
  assert.strictEqual(got.order[0], 'windows-x86');
  assert.deepStrictEqual(got.rows['windows-x86'].slice(18, 20), ['e3', '07']);
  // Each gap with its reason.
  assert.deepStrictEqual(await edit.locator('.edit-row[data-build="linux-x86-64"] .edit-gap').evaluateAll((gaps) =>
    gaps.map((gap) => gap.textContent)), ['alignment gap: year_of_admission is a uint16_t, aligned to 2, so byte 17 is left unused']);
  await set('year_of_admission', '70000');
  got = await read();
  assert.strictEqual(got.notes.year_of_admission, '70000 is stored as 4464 (70000 \u2212 65536) in a uint16_t');
  assert.deepStrictEqual(got.rows['windows-x86'].slice(18, 20), ['70', '11']);
  assert.deepStrictEqual(got.rows['linux-s390x'].slice(18, 20), ['11!', '70!']);
  await set('average_score', '0.1');
  await set('gender', '3');
  await set('name', 'caf\u00e9 and a name too long');
  got = await read();
  assert.strictEqual(got.notes.average_score, '0.1 is stored as the float 0.100000001490116119384765625');
  assert.strictEqual(got.notes.gender, '3 is stored as 1 in a 1-bit field');
  assert.strictEqual(got.notes.name, 'cut to 16 bytes and its NUL; its characters past ASCII are their UTF-8 bytes, ' +
    '63 61 66 c3 a9 20 61 6e 64 20 61 20 6e 61 6d 65');
  await set('completed_courses', 'lots');
  assert.match((await read()).said, /^completed_courses: not a value that field takes/);
  await set('completed_courses', '-1');
  // Kept in the address: the page opened afresh at it shows the same record.
  const address = await page.evaluate(() => window.location.href);
  await page.goto('about:blank');
  await page.goto(address);
  await page.waitForFunction(() => window.byteviewTerminals !== undefined);
  await builds.locator(':scope[data-builds="ready"]').waitFor();
  got = await read();
  assert.strictEqual(await edit.locator('input[data-field="year_of_admission"]').inputValue(), '70000');
  assert.strictEqual(got.notes.completed_courses, '\u22121 is stored as 4294967295 (\u22121 + 4294967296) in an unsigned int');
  assert.deepStrictEqual(got.rows['windows-x86'].slice(18, 20), ['70', '11']);
}));

test('the page\'s own build is laid out as the record the page shows for it', withPage(async (page) => {
  await ended(programSection(page, 'memlayout'));
  const [own, shown] = await page.evaluate(() => {
    const layout = window.byteviewExplain.layout;
    const entry = window.byteviewLayouts.find((build) => build.id === 'web').layout;
    return [layout, entry];
  });
  assert.strictEqual(shown.size, own.size);
  assert.strictEqual(shown.align, own.align);
  assert.strictEqual(shown.little_endian, own.little_endian);
  assert.strictEqual(shown.gender_bit, own.gender_bit);
  assert.deepStrictEqual(shown.fields, own.fields);
}));

test('a pasted report is mapped with the layout of the build that printed it; a mangled one is refused in one line', withPage(async (page) => {
  const memlayout = page.locator('section.builds');
  await memlayout.locator(':scope[data-builds="ready"]').waitFor();
  const paste = async (text) => {
    await memlayout.locator('.report-paste').fill(text);
    await memlayout.locator('.map-paste').click();
    const verdict = memlayout.locator('.paste-verdict');
    return {
      outcome: await verdict.getAttribute('data-outcome'),
      builds: await verdict.getAttribute('data-builds'),
      text: await verdict.textContent(),
      records: await memlayout.locator('.paste-map .map-record:not(.standalone)').count(),
    };
  };
  // The native build's report, as a learner on x86-64 Linux sees it, with
  // the CR LF line ends a paste from Windows may bring.
  const report = native('memlayout', '').out;
  const mapped = await paste(report.replace(/\n/g, '\r\n'));
  assert.deepStrictEqual(mapped, {
    outcome: 'mapped', builds: 'windows-x86_64 linux-x86-64 linux-aarch64', records: 3,
    text: 'Fits 64-bit x86 Windows, x86-64 Linux and aarch64 Linux, which lay the record out alike; ' +
      'mapped with 64-bit x86 Windows\'s layout.',
  });
  const leader = await memlayout.locator('.paste-map .map-record[data-record="1"] .map-field[data-field="group_leader"]');
  assert.strictEqual(await leader.getAttribute('data-offset'), '32');
  assert.strictEqual(await leader.locator('.byte').count(), 8);
  assert.strictEqual(await leader.getAttribute('data-where'), 'leader');

  const cells = async () => memlayout.locator('.paste-map .map-record:not(.standalone) .byte')
    .evaluateAll((bytes) => bytes.map((b) => b.textContent).join(' '));
  const dumped = /Hex representation of all array elements:\n(.*)\n/.exec(report)[1];
  assert.strictEqual(await cells(), dumped.trim());

  // The same, copied from a console 80, 100 or 120 columns wide, which
  // breaks each long line into the lines it shows, inside a byte or
  // between two, and drops the spaces a line ends in.
  for (const columns of [80, 100, 120]) {
    const console = report.split('\n').map((line) => (line.match(new RegExp(`.{1,${columns}}`, 'g')) || [''])
      .map((piece) => piece.trimEnd()).join('\n')).join('\n');
    assert.ok(columns === 120 || /[0-9a-f]\n[0-9a-f] /.test(console), `${columns} columns break a byte`);
    const wrapped = await paste(console);
    assert.deepStrictEqual([wrapped.outcome, wrapped.records], ['mapped', 3], `${columns} columns`);
    assert.strictEqual(await cells(), dumped.trim(), `${columns} columns`);
  }

  // Visual Studio's %p: 16 uppercase digits, no 0x.
  const msvc = report.replace(/0x([0-9a-f]+)/g, (_, digits) => digits.toUpperCase().padStart(16, '0'));
  assert.deepStrictEqual([(await paste(msvc)).outcome, (await paste(msvc)).records], ['mapped', 3]);

  // The page's own run's report: a 36-byte record, which four builds make alike.
  const own = await ended(programSection(page, 'memlayout'));
  const alike = await paste(own.out);
  assert.strictEqual(alike.builds, 'windows-x86 linux-x86-32 linux-armhf web');
  assert.strictEqual(alike.text, 'Fits 32-bit x86 Windows, 32-bit x86 Linux, 32-bit ARM Linux (armhf) and wasm32, ' +
    'the web page, which lay the record out alike; mapped with 32-bit x86 Windows\'s layout.');

  const dump = /Hex representation of all array elements:\n(.*)\n/.exec(report)[1];
  const refusals = [
    ['', 'Not a whole memlayout report: no line "Address of array:".'],
    [report.replace(dump, dump.slice(0, -6)), 'Not a whole memlayout report: the line after ' +
      '"Hex representation of all array elements:" holds 118 bytes, not 120.'],
    [report.replace(/^Address of array: .*$/m, 'Address of array: here'),
      'Not a whole memlayout report: the address after "Address of array:" is not a hex number.'],
    [report.replace(/^Size of (students\[\d\]): 40/mg, 'Size of $1: 24').replace(/^Size of array: 120/m, 'Size of array: 72')
      .replace(/^Address of students\[(\d)\]: .*$/mg, (_, i) => `Address of students[${i}]: ` +
        `0x${(BigInt(/^Address of array: (\S+)$/m.exec(report)[1]) + BigInt(24 * i)).toString(16)}`)
      .replace(dump, dump.split(' ').slice(0, 72).join(' ')),
      'No build above makes records of 24 bytes with a 17-byte name at 0.'],
    [report.replace(/^(Address|Size) of students\[[12]\]: .*\n/mg, ''),
      'Not a whole memlayout report: it lists 1 record, not the 3 memlayout reports.'],
    [report.replace(/^(Size of students\[2\]: .*\n)/m, '$1Address of students[3]: 0x10\nSize of students[3]: 40 bytes\n'),
      'Not a whole memlayout report: it lists 4 records, not the 3 memlayout reports.'],
    [report.replace(/^Size of students\[1\]: 40/m, 'Size of students[1]: 999'),
      'Not a whole memlayout report: students[1] is 999 bytes, not the 40 of students[0].'],
    [report.replace(/^(Address of students\[2\]: 0x[0-9a-f]*)[0-9a-f]$/m, '$1f'),
      new RegExp('^Not a whole memlayout report: students\\[2\\] is at 0x[0-9a-f]+f, not 80 bytes after students\\[0\\]\\.$')],
    [report.replace(/^Address of array: 0x[0-9a-f]+$/m, 'Address of array: 0x10'),
      /^Not a whole memlayout report: the array is at 0x10, not at its first record, 0x[0-9a-f]+\.$/],
    [report.replace(/^Size of array: 120/m, 'Size of array: 121'),
      'Not a whole memlayout report: the array of 121 bytes is not 3 records of 40.'],
    [report.replace(/^Size of array: 120 bytes/m, 'Size of array: 120 bytes!'),
      'Not a whole memlayout report: the size after "Size of array:" is not a number of bytes.'],
    [report.replace(dump, dump + ' 00'), 'Not a whole memlayout report: the line after ' +
      '"Hex representation of all array elements:" holds 121 bytes, not 120.'],
    [report.replace(dump, dump.replace(/^4f/, 'zz')), 'Not a whole memlayout report: the line after ' +
      '"Hex representation of all array elements:" is not bytes in hex.'],
    [report.replace(/^Size of name: 17/m, 'Size of name: 16'),
      'Not a whole memlayout report: the line after "Size of name:" holds 17 bytes, not 16.'],
    [report.replace(/^Offset of name: 0/m, 'Offset of name: 4'),
      'No build above makes records of 40 bytes with a 17-byte name at 4.'],
  ];
  for (const [text, words] of refusals) {
    const refused = await paste(text);
    const said = typeof words === 'string' ? words : (words.exec(refused.text) || [words.source])[0];
    assert.deepStrictEqual(refused, { outcome: 'refused', builds: null, text: said, records: 0 }, String(words));
  }
  // A learner's own changed record is mapped all the same, with the layout
  // its sizes decide, each field that differs from memlayout's sample named.
  const changedAt = (bytes, at, values) => bytes.split(' ').map((b, i) => (i >= at && i < at + values.length ? values[i - at] : b)).join(' ');
  const changed = await paste(report.replace(dump, changedAt(dump, 18, ['e4', '07'])));
  assert.deepStrictEqual(changed, {
    outcome: 'mapped-changed', builds: 'windows-x86_64 linux-x86-64 linux-aarch64', records: 3,
    text: 'Fits 64-bit x86 Windows, x86-64 Linux and aarch64 Linux by its sizes, with students[0] changed from ' +
      'memlayout\'s sample; mapped with 64-bit x86 Windows\'s layout. year_of_admission is e4 07 \u2192 2020; ' +
      'memlayout\'s own is 2019.',
  });
  const renamed = await paste(report.replace(dump, dump.replace(/^4f/, '4e')));
  assert.match(renamed.text, /\. name is 4e 72 65 6e 20 54 61 6c 62 72 69 6b 00 00 00 00 00 \u2192 Nren Talbrik; memlayout's own is Oren Talbrik\.$/);
  // A big-endian record of the same size reads sensibly in s390x's layout
  // alone; one that reads as well in both orders is the learner's to place.
  const s390x = await page.evaluate(() => window.byteviewLayouts.find((build) => build.id === 'linux-s390x').layout.group_leader_bytes);
  const big = await paste(report.replace(dump, changedAt(dump, 0, changedAt(s390x, 18, ['07', 'e4']).split(' '))));
  assert.strictEqual(big.outcome, 'mapped-changed');
  assert.strictEqual(await memlayout.locator('.paste-verdict').getAttribute('data-taken'), 'linux-s390x');
  assert.match(big.text, /year_of_admission is 07 e4 \u2192 2020; memlayout's own is 2019\.$/);
  assert.strictEqual(await memlayout.locator('.paste-build').isVisible(), false);
  const zeros = await paste(report.replace(dump, changedAt(dump, 0, Array(40).fill('00'))));
  assert.match(zeros.text, /choose the build that printed it/);
  assert.deepStrictEqual(await memlayout.locator('.paste-build option').evaluateAll((options) => options.map((o) => o.value)),
    ['windows-x86_64', 'linux-x86-64', 'linux-aarch64', 'linux-s390x']);
  await memlayout.locator('.paste-build').selectOption('linux-s390x');
  assert.strictEqual(await memlayout.locator('.paste-verdict').getAttribute('data-taken'), 'linux-s390x');
  assert.strictEqual(await memlayout.locator('.paste-map .map-record:not(.standalone)').count(), 3);

  // A paste of many records is refused at once, drawing nothing.
  const many = report.replace(/^(Size of students\[2\]: .*\n)/m, (line) => line +
    Array.from({ length: 10000 }, (_, i) => `Address of students[${i + 3}]: 0x1\nSize of students[${i + 3}]: 40 bytes\n`).join(''));
  await memlayout.locator('.report-paste').evaluate((box, text) => { box.value = text; }, many);
  await memlayout.locator('.map-paste').click();
  assert.strictEqual(await memlayout.locator('.paste-verdict').textContent(),
    'Not a whole memlayout report: it lists 10003 records, not the 3 memlayout reports.');
}));

// Runs txtsearch on name for pattern, once the files are picked, and reads
// what the page draws under the count: its facts and each occurrence's
// line, column and the columns its bar covers.
async function explainedCount(page, name, pattern) {
  const txtsearch = programSection(page, 'txtsearch');
  await restart(page, 'txtsearch');
  await answer(page, 'txtsearch', [name, pattern]);
  const run = await txtsearch.getAttribute('data-run');
  const result = (await ended(txtsearch)).out;
  await txtsearch.locator(`:scope[data-explained="${run}"]`).waitFor({ timeout: 30000 });
  const drawn = await txtsearch.locator('.explain').evaluate((box) => {
    const facts = box.querySelector('.count-facts');
    return {
      hidden: box.hidden,
      facts: facts.textContent,
      folded: facts.dataset.folded,
      nul: facts.dataset.nul,
      unsearched: facts.dataset.unsearched,
      where: box.querySelector('.count-where') ? box.querySelector('.count-where').textContent : '',
      bars: Array.from(box.querySelectorAll('.occurrence'), (bar) => {
        // The text columns the bar lies under, from the grid's own placement.
        const strip = bar.parentNode;
        const left = bar.getBoundingClientRect().left + 1;
        const right = bar.getBoundingClientRect().right - 1;
        const under = Array.from(strip.querySelectorAll('.text-byte[data-column]')).filter((cell) => {
          const r = cell.getBoundingClientRect();
          return r.left + r.width / 2 > left && r.left + r.width / 2 < right;
        });
        return `${bar.dataset.line}:${bar.dataset.column} ${under.map((c) => c.textContent).join('')} ` +
          `${under.map((c) => c.dataset.column).join(',')}`;
      }),
    };
  });
  return { result, ...drawn };
}

test('under a count the page shows where txtsearch found each occurrence, overlaps sharing their bytes, the CR LF pairs folded and a NUL that ended the text', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-count-'));
  const files = {
    'banana.txt': 'banana bandana\n',
    'nul.txt': 'ana\nban\0ana ana\n',
    'crlf.txt': 'x\r\nab\r\nxab\r\n',
    'del.txt': 'x\x7fana\n',
    'utf8.txt': Buffer.from('caf\xc3\xa9 \xff ana\r\n', 'latin1'),
  };
  for (const [name, text] of Object.entries(files)) {
    fs.writeFileSync(path.join(folder, name), text);
  }
  const txtsearch = programSection(page, 'txtsearch');
  await txtsearch.locator(':scope[data-checked="true"]').waitFor();
  await txtsearch.locator('input.pick').setInputFiles(Object.keys(files).map((name) => path.join(folder, name)));
  await txtsearch.locator(':scope[data-files="6"]').waitFor();

  const banana = await explainedCount(page, 'banana.txt', 'ana');
  // A short line drawn whole: no clipped end.
  assert.strictEqual(await txtsearch.locator('.explain .text-byte.clipped').count(), 0);
  assert.strictEqual(banana.result, "Enter filename: Enter string to search: Occurrences of 'ana': 3\n");
  assert.deepStrictEqual(banana.bars, ['1:2 ana 2,3,4', '1:4 ana 4,5,6', '1:12 ana 12,13,14']);
  assert.match(banana.where, /^Its 3 occurrences, .*: 1:2, 1:4, 1:12\.$/);
  assert.strictEqual(banana.folded, '0');
  assert.match(banana.facts, /15 bytes as read; no CR LF pair in it.*No NUL in it: the whole text was searched\.$/);

  const nul = await explainedCount(page, 'nul.txt', 'ana');
  assert.strictEqual(nul.result, "Enter filename: Enter string to search: Occurrences of 'ana': 1\n");
  assert.deepStrictEqual(nul.bars, ['1:1 ana 1,2,3']);
  assert.match(nul.where, /^Its one occurrence, as line:column/);
  assert.deepStrictEqual([nul.nul, nul.unsearched], ['7', '8']);
  assert.match(nul.facts, /A NUL at byte 8 \(line 2, column 4\) ends the text txtsearch searches: the 8 bytes after it were not searched\.$/);

  const crlf = await explainedCount(page, 'crlf.txt', 'ab');
  assert.strictEqual(crlf.result, "Enter filename: Enter string to search: Occurrences of 'ab': 2\n");
  assert.strictEqual(crlf.folded, '3');
  assert.match(crlf.facts, /^crlf\.txt: 12 bytes as read; 3 CR LF pairs folded to LF, so the text is 9 bytes\./);
  assert.deepStrictEqual(crlf.bars, ['2:1 ab 1,2', '3:2 ab 2,3']);

  // DEL is no printable character: drawn as its hex.
  await explainedCount(page, 'del.txt', 'ana');
  assert.deepStrictEqual(await txtsearch.locator('.explain .text-byte').evaluateAll((cells) =>
    cells.map((cell) => cell.textContent)), ['x', '7f', 'a', 'n', 'a', '0a']);

  // A character of several bytes over them; a byte that is no UTF-8 as its
  // hex alone; the CR LF the fold made LF drawn as that, marked.
  await explainedCount(page, 'utf8.txt', 'ana');
  const drawn = await txtsearch.locator('.explain .occurrences').first().evaluate((box) => ({
    cells: Array.from(box.querySelectorAll('.text-byte'), (cell) => cell.textContent),
    folded: Array.from(box.querySelectorAll('.text-byte.folded'), (cell) => cell.dataset.column),
    chars: Array.from(box.querySelectorAll('.text-char'), (over) => {
      const under = Array.from(box.querySelectorAll('.text-byte')).filter((cell) => {
        const a = cell.getBoundingClientRect();
        const b = over.getBoundingClientRect();
        return a.left + a.width / 2 > b.left && a.left + a.width / 2 < b.right;
      });
      return `${over.textContent} over ${under.map((cell) => cell.textContent).join(' ')}`;
    }),
  }));
  assert.deepStrictEqual(drawn, {
    cells: ['c', 'a', 'f', 'c3', 'a9', '\u00b7', 'ff', '\u00b7', 'a', 'n', 'a', '0d 0a \u2192 0a'],
    folded: ['12'],
    chars: ['\u00e9 over c3 a9'],
  });

  const none = await explainedCount(page, 'banana.txt', 'xyz');
  assert.strictEqual(none.where, 'It occurs nowhere in the text searched.');
  assert.deepStrictEqual(none.bars, []);
}));

test('a count is drawn from the file it counted: not from one of the same name picked while txtsearch waits, and where that file changed on disk since, the page says so', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-count-'));
  try {
    fs.mkdirSync(path.join(folder, 'other'));
    fs.writeFileSync(path.join(folder, 'same.txt'), 'xxxxa\n');
    fs.writeFileSync(path.join(folder, 'other', 'same.txt'), 'axxxx\n');
    const txtsearch = programSection(page, 'txtsearch');
    await txtsearch.locator(':scope[data-checked="true"]').waitFor();
    await pick(page, [path.join(folder, 'same.txt')]);
    // The file is loaded before the second question.
    const waitingForTheString = async () => {
      await restart(page, 'txtsearch');
      await answer(page, 'txtsearch', ['same.txt']);
      await page.waitForFunction(() => document.querySelector('section[data-program="txtsearch"] .screen')
        .textContent.endsWith('Enter string to search: '));
    };
    const explained = async () => {
      const run = await txtsearch.getAttribute('data-run');
      const result = (await ended(txtsearch)).out;
      await txtsearch.locator(`:scope[data-explained="${run}"]`).waitFor({ timeout: 30000 });
      return [result, await txtsearch.locator('.explain').evaluate((box) => ({
        facts: box.querySelector('.count-facts').textContent,
        bars: Array.from(box.querySelectorAll('.occurrence'), (bar) => `${bar.dataset.line}:${bar.dataset.column}`),
      }))];
    };
    await waitingForTheString();
    await txtsearch.locator('input.pick').setInputFiles([path.join(folder, 'other', 'same.txt')]);
    await new Promise((wake) => setTimeout(wake, 300));
    await answer(page, 'txtsearch', ['a']);
    const [counted, drawn] = await explained();
    assert.strictEqual(counted, "Enter filename: Enter string to search: Occurrences of 'a': 1\n");
    assert.deepStrictEqual(drawn.bars, ['1:5']);

    // The file counted, changed on disk before it is drawn (after a second:
    // WebKit tells a change by the file's time, in whole seconds).
    await pickAgain(page, path.join(folder, 'same.txt'));
    await waitingForTheString();
    await new Promise((wake) => setTimeout(wake, 1100));
    fs.writeFileSync(path.join(folder, 'same.txt'), 'aaaaa\n');
    await answer(page, 'txtsearch', ['a']);
    const [, changed] = await explained();
    assert.deepStrictEqual(changed.bars, []);
    if (engine === 'firefox') {
      // Firefox reads a file of the same size as it now is.
      assert.strictEqual(changed.facts, 'same.txt reads otherwise now than when it was counted: 5 occurrences, ' +
        'not 1. Run again to count it as it is.');
    } else {
      assert.match(changed.facts, /^same\.txt cannot be read again as it was counted \(the browser said \w+\): it changed on disk since, so where the occurrences lie is not drawn\. Pick it again and Run again to count it as it is\.$/);
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}));

test('Run again before a count is explained: the explanation of the run before is not drawn into the new one', withPage(async (page) => {
  const txtsearch = programSection(page, 'txtsearch');
  await txtsearch.locator(':scope[data-waiting="true"]').waitFor();
  // Run again in the same task as the run's end, before its explanation,
  // which reads the file again, can be drawn.
  await page.evaluate(() => {
    const section = document.querySelector('section[data-program="txtsearch"]');
    new MutationObserver((changes, observer) => {
      if (section.dataset.exitStatus !== undefined) {
        observer.disconnect();
        section.querySelector('button.run').click();
      }
    }).observe(section, { attributes: true, attributeFilter: ['data-exit-status'] });
  });
  const run = Number(await txtsearch.getAttribute('data-run'));
  await answer(page, 'txtsearch', ['notes.txt', 'ana']);
  await page.waitForFunction((run) => Number(document.querySelector('section[data-program="txtsearch"]').dataset.run) > run, run);
  await new Promise((wake) => setTimeout(wake, 1500));
  const box = await txtsearch.locator('.explain').evaluate((box) => [box.hidden, box.textContent]);
  assert.deepStrictEqual(box, [true, '']);
  assert.strictEqual(await txtsearch.getAttribute('data-explained'), null);
}));

test('the count\'s explanation asks the program for room for every start it draws, of the program\'s own size', withPage(async (page) => {
  const asked = await page.evaluate(async () => {
    const sizes = [];
    let unit = 0;
    const box = document.createElement('div');
    const drawn = await window.byteviewExplain.count(box, "Occurrences of 'a': 30\n", '/a.txt\na\n', new Map(), () =>
      window.byteview_txtsearch({ print() {}, printErr() {} }).then((module) => {
        module.FS.writeFile('/a.txt', 'a'.repeat(30));
        unit = module._txtsearch_start_size();
        // (Emscripten binds _malloc at its first call, in its place.)
        module._free(module._malloc(1));
        const malloc = module._malloc;
        module._malloc = (bytes) => { sizes.push(bytes); return malloc(bytes); };
        return module;
      }));
    return { drawn, sizes, unit, bars: box.querySelectorAll('.occurrence').length };
  });
  assert.strictEqual(asked.drawn, true);
  assert.strictEqual(asked.bars, 20);
  assert.ok(asked.sizes.includes(asked.bars * asked.unit), JSON.stringify(asked));
}));

test('under a count of many occurrences the first 20 are drawn and the rest counted, in a long line drawn around them', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-count-'));
  fs.writeFileSync(path.join(folder, 'long.txt'), 'x'.repeat(300) + 'ab'.repeat(30) + 'x'.repeat(300) + '\n');
  const txtsearch = programSection(page, 'txtsearch');
  await txtsearch.locator(':scope[data-checked="true"]').waitFor();
  await txtsearch.locator('input.pick').setInputFiles(path.join(folder, 'long.txt'));
  await txtsearch.locator(':scope[data-files="2"]').waitFor();
  const long = await explainedCount(page, 'long.txt', 'aba');
  assert.strictEqual(long.result, "Enter filename: Enter string to search: Occurrences of 'aba': 29\n");
  assert.match(long.where, /^The first 20 of its 29 occurrences, /);
  assert.strictEqual(long.bars.length, 20);
  assert.strictEqual(long.bars[0], '1:301 aba 301,302,303');
  // Drawn from 12 bytes before the first occurrence, clipped at both ends.
  const drawing = await txtsearch.locator('.explain .occurrences').first().evaluate((box) => ({
    label: box.querySelector('.occurrences-label').textContent,
    first: box.querySelector('.text-byte[data-column]').dataset.column,
    clipped: Array.from(box.querySelectorAll('.text-byte'), (cell) => cell.classList.contains('clipped') ? 'c' : '-').join(''),
  }));
  assert.strictEqual(drawing.label, 'line 1, from column 289');
  assert.strictEqual(drawing.first, '289');
  assert.match(drawing.clipped, /^c-+c$/);
  // A line of 661 bytes is drawn around its occurrences, not whole.
  const cells = await txtsearch.locator('.explain .text-byte').count();
  assert.ok(cells < 150, `${cells} bytes drawn`);
  assert.strictEqual(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), true);
}));
