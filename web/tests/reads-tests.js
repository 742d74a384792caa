// What a program reads (web/stdin.js, web/picked-files.js): standard
// input as typed, files picked or dropped, read whole across their pieces
// and with or without a BYOB reader, files too large or changed on disk,
// and a read that fails.
//
//   BYTEVIEW_ENGINE=<chromium|firefox|webkit> BYTEVIEW_PAGE=<index.html> \
//     BYTEVIEW_NATIVE_BIN=<folder of the native programs> node --test reads-tests.js
//
// A step that the engine's driver cannot take is a skipped subtest named for
// it, with the driver's reason; an outcome that differs by engine is written
// for each engine.
'use strict';

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const test = require('node:test');
const { openPage, programSection, readTerminal, pageFile, engine, can, native, ended, answer, restart, withPage, pick, pickAgain, statusAfter, runAgainInto, watchPageMemory } = require('./page.js');
const { ENGINES } = require('./engines.js');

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

// The piece of a picked file that stdin.js reads at a time, as it says.
const piece = (() => {
  const [, bytes, shift] = /var piece = (\d+) << (\d+);/.exec(fs.readFileSync(path.join(__dirname, '..', 'stdin.js'), 'utf8'));
  return Number(bytes) << Number(shift);
})();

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

test('a picked file whose name txtsearch refuses is flagged at once with the rule it breaks, by its own rules', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  try {
    const txtsearch = programSection(page, 'txtsearch');
    await txtsearch.locator(':scope[data-checked]').waitFor();
    const forbidden = 'no * " < > ? |';
    const colon = 'its first colon, if it has one, only as in C:\\';
    const extension = 'where it has a full stop, the text from its last one is .txt, in any case';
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
        assert.ok(flag.startsWith(`: a name txtsearch refuses (Invalid filename.): it breaks the rule: ${rule}`), `${name}: ${flag}`);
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

test('an empty file is listed as 0 bytes, a file of one byte as 1 byte, one of a thousand as 1,000 bytes', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  try {
    const rows = [['empty.txt', 0, 'empty.txt (0 bytes)'], ['one.txt', 1, 'one.txt (1 byte)'],
      ['two.txt', 2, 'two.txt (2 bytes)'], ['thousand.txt', 1000, 'thousand.txt (1,000 bytes)']];
    for (const [name, size] of rows) {
      fs.writeFileSync(path.join(folder, name), 'a'.repeat(size));
    }
    const txtsearch = await pick(page, rows.map(([name]) => path.join(folder, name)));
    for (const [name, , listed] of rows) {
      assert.strictEqual(await txtsearch.locator(`li[data-name="${name}"]`).textContent(), listed);
    }
    // The empty file is read, as natively: nothing in it.
    await restart(page, 'txtsearch');
    await answer(page, 'txtsearch', ['empty.txt', 'a']);
    const got = await ended(txtsearch);
    const want = native('txtsearch', 'empty.txt\na\n', folder);
    assert.deepStrictEqual([got.out, got.err, got.status], [want.out, want.err, want.status]);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}));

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

// A folder of its own with big.txt in it, "a" and then NULs to 1 GiB
// (sparse), for body(file, size); the folder goes after.
async function withGiBFile(body) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  try {
    const size = 2 ** 30;
    const file = path.join(folder, 'big.txt');
    fs.writeFileSync(file, 'a');
    fs.truncateSync(file, size);
    await body(file, size);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

test('Run again while a picked file of 1 GiB is read: the stopped runs read no more of it', withPage((page) => withGiBFile(async (file, size) => {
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
})));

// What the page's process may hold of its own (its heap and the programs'
// memory; the engine's code, mapped from its files and shared by all its
// processes, left out) beyond a picked file's size, however often Run
// again is pressed. WebKit's holds more than that before any run (some 240
// MiB, docs/speed.md): there, what the runs add is held to the bound. And
// what the runs may add beyond the file, in every engine: the program's
// copy of it is the one that stays, and the pieces on their way to it are
// let go once copied (measured: 35 to 39 MiB in Chromium, 17 to 18 in
// Firefox, at most 9 in WebKit, where pieces left to its collector added
// 137 to 240 MiB).
const ABOVE_THE_FILE = 256 << 20;
const ADDED_BEYOND_THE_FILE = 96 << 20;

test('Run again pressed 10 times into reads of a file of 1 GiB, then a whole run: the page\'s process holds at most the file\'s size + 256 MiB (in WebKit, the runs add at most that), and the runs add at most the file\'s size + 96 MiB', withPage((page) => withGiBFile(async (file, size) => {
  await pick(page, [file]);
  const memory = watchPageMemory();
  const before = memory.now();
  let got;
  try {
    assert.ok(before.own > 0, 'no process of the page found in /proc');
    got = await runAgainInto(page, 'big.txt', 10);
  } finally {
    memory.stop();
  }
  const peak = memory.now();
  assert.strictEqual(got.out, "Enter filename: Enter string to search: Occurrences of 'a': 1\n");
  const held = engine === 'webkit' ? peak.own - before.own : peak.own;
  const mib = (bytes) => `${(bytes / 2 ** 20).toFixed(0)} MiB`;
  assert.ok(held <= size + ABOVE_THE_FILE, `the page's process held ${mib(peak.own)} of its own at the most, ` +
    `${mib(before.own)} before the runs: ${mib(held - size)} above the file's size (${mib(peak.hwm)} at its ` +
    'peak, the engine\'s code included)');
  const added = peak.own - before.own;
  assert.ok(added <= size + ADDED_BEYOND_THE_FILE, `the runs added ${mib(added - size)} to the page's process ` +
    `beyond the file's size (${mib(peak.own)} of its own at the most, ${mib(before.own)} before the runs)`);
})));
