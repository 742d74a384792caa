// What the end-to-end cases cannot show about the page, checked in headless
// Chromium: that it works from disk and from a web server without fetching
// anything, that its terminal edits a line and ends input as a learner
// expects, and that bad input (a NUL, a file of hundreds of MiB, a second
// run while one waits) gets the program's own answer, the same as the
// native build's, or a clear one from the page, with the page still
// working after it.
//
//   BYTEVIEW_PAGE=<index.html> BYTEVIEW_NATIVE_BIN=<folder of the native programs> \
//     node --test page-tests.js
'use strict';

const assert = require('assert');
const { spawnSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const test = require('node:test');
const { openPage, programSection, readTerminal } = require('./page.js');

const pageFile = path.resolve(process.env.BYTEVIEW_PAGE || 'index.html');
const nativeBin = process.env.BYTEVIEW_NATIVE_BIN;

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
  return async () => {
    const { browser, page } = await openPage(pageFile);
    try {
      await body(page);
      assert.deepStrictEqual(page.byteviewErrors, [], 'errors in the page');
    } finally {
      await browser.close();
    }
  };
}

test('from disk and from a web server, each program runs a dialogue and nothing is fetched', async () => {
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
        page.on('request', (request) => requested.push(request.url()));
        await page.reload();
        await page.waitForFunction(() => window.byteviewTerminals !== undefined);
        await answer(page, 'bitcalc', ['240 ^ 15']);
        assert.match((await ended(programSection(page, 'bitcalc'))).out, /00000000 11111111\n$/);
        const report = await ended(programSection(page, 'memlayout'));
        assert.match(report.out, /^Size of students\[0\]: 36 bytes$/m, 'wasm32 lays Student out as 32-bit x86');
        await answer(page, 'txtsearch', ['notes.txt', 'ana']);
        assert.strictEqual((await ended(programSection(page, 'txtsearch'))).out,
          "Enter filename: Enter string to search: Occurrences of 'ana': 3\n");
        const own = requested.filter((url) => !url.startsWith('data:'));
        assert.deepStrictEqual(own, [page.url()], `${where}: the page fetched more than itself`);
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

test('a file of 320 MiB loads and is counted, or refused with the program\'s message, and the page goes on', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  try {
    const size = 320 << 20;
    const big = path.join(folder, 'big.txt');
    fs.writeFileSync(big, Buffer.alloc(size, 'ab'));
    const txtsearch = programSection(page, 'txtsearch');
    await txtsearch.locator('input.pick').setInputFiles(big);
    await txtsearch.locator(':scope[data-files="2"]').waitFor({ timeout: 60000 });
    await answer(page, 'txtsearch', ['big.txt', 'ba']);
    const got = await ended(txtsearch);
    const counted = "Enter filename: Enter string to search: Occurrences of 'ba': " + (size / 2 - 1) + '\n';
    if (got.status === 0) {
      assert.strictEqual(got.out, counted);
    } else {
      assert.strictEqual(got.status, 1);
      assert.match(got.err, /^(File too large\.|Failed to read file\.)\n$/);
    }
    // Still answering: another program's dialogue.
    const bitcalc = await restart(page, 'bitcalc');
    await answer(page, 'bitcalc', ['1 | 2']);
    assert.match((await ended(bitcalc)).out, /00000000 00000011\n$/);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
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
  assert.deepStrictEqual([refused.statusText, refused.failed], ['exit status 1', true]);
  await restart(page, 'bitcalc');
  await answer(page, 'bitcalc', ['240 ^ 15']);
  const done = await ended(bitcalc);
  assert.deepStrictEqual([done.statusText, done.failed], ['exit status 0', false]);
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
  const listing = await programSection(page, 'txtsearch').locator('.files').textContent();
  assert.match(listing, new RegExp(`(: |, )notes\\.txt \\(${size} bytes\\)`));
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
