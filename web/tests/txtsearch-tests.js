// txtsearch's count explained (web/txtsearch-count.js): where each
// occurrence was found, from the file that was counted, with either
// kernel, and with room asked of the program for every start drawn.
//
//   BYTEVIEW_ENGINE=<chromium|firefox|webkit> BYTEVIEW_PAGE=<index.html> \
//     BYTEVIEW_NATIVE_BIN=<folder of the native programs> node --test txtsearch-tests.js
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
const { openPage, programSection, pageFile, engine, can, ended, answer, restart, withPage, pick, pickAgain } = require('./page.js');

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

test('under a count the page shows where txtsearch found each occurrence, overlaps sharing their bytes, the CR LF pairs folded and a NUL that ended the text', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-count-'));
  const files = {
    'banana.txt': 'banana bandana\n',
    'nul.txt': 'ana\nban\0ana ana\n',
    'crlf.txt': 'x\r\nab\r\nxab\r\n',
    'del.txt': 'x\x7fana\n',
    'utf8.txt': Buffer.from('caf\xc3\xa9 \xff ana \xf0\x9f\x98\x80\r\n', 'latin1'),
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
  // Overlapping occurrences on rows of their own, the one apart from them
  // back on the first.
  assert.deepStrictEqual(await txtsearch.locator('.explain .occurrence').evaluateAll((bars) =>
    bars.map((bar) => bar.dataset.row)), ['0', '1', '0']);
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

  // A character of several bytes over them, of four bytes too (one
  // character, two UTF-16 units); a byte that is no UTF-8 as its hex alone;
  // the CR LF the fold made LF drawn as that, marked.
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
    cells: ['c', 'a', 'f', 'c3', 'a9', '\u00b7', 'ff', '\u00b7', 'a', 'n', 'a', '\u00b7', 'f0', '9f', '98', '80',
      '0d 0a \u2192 0a'],
    folded: ['17'],
    chars: ['\u00e9 over c3 a9', '\u{1f600} over f0 9f 98 80'],
  });

  const none = await explainedCount(page, 'banana.txt', 'xyz');
  assert.strictEqual(none.where, 'It occurs nowhere in the text searched.');
  assert.deepStrictEqual(none.bars, []);

  // The sample as the page shows it: each CR LF its count says it folded
  // marked at its line's end.
  const sample = await txtsearch.locator('.sample').evaluate((pre) => ({
    marks: Array.from(pre.querySelectorAll('.crlf'), (mark) => getComputedStyle(mark, '::after').content),
    lines: pre.textContent.split('\n').length - 1,
  }));
  assert.deepStrictEqual(sample, { marks: ['"CR LF"', '"CR LF"', '"CR LF"'], lines: 3 });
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

test('the count\'s explanation asks the program for room for every start it draws, each a size_t, 4 bytes on wasm32', withPage(async (page) => {
  const asked = await page.evaluate(async () => {
    const sizes = [];
    const box = document.createElement('div');
    const drawn = await window.byteviewExplain.count(box, "Occurrences of 'a': 30\n", '/a.txt\na\n', new Map(), () =>
      window.byteview_txtsearch({ print() {}, printErr() {} }).then((module) => {
        module.FS.writeFile('/a.txt', 'a'.repeat(30));
        // (Emscripten binds _malloc at its first call, in its place.)
        module._free(module._malloc(1));
        const malloc = module._malloc;
        module._malloc = (bytes) => { sizes.push(bytes); return malloc(bytes); };
        return module;
      }));
    return { drawn, sizes, bars: box.querySelectorAll('.occurrence').length };
  });
  assert.strictEqual(asked.drawn, true);
  assert.strictEqual(asked.bars, 20);
  assert.ok(asked.sizes.includes(asked.bars * 4), JSON.stringify(asked));
}));

test('under a count of many occurrences the first 20 are drawn and the rest counted, in a long line drawn around them', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-count-'));
  fs.writeFileSync(path.join(folder, 'long.txt'), 'x'.repeat(300) + 'ab'.repeat(30) + 'x'.repeat(300) + '\n');
  fs.writeFileSync(path.join(folder, 'apart.txt'), 'a' + 'x'.repeat(39) + 'a' + 'x'.repeat(40) + 'a\n');
  fs.writeFileSync(path.join(folder, 'abs.txt'), 'ab'.repeat(20) + '\n');
  const txtsearch = programSection(page, 'txtsearch');
  await txtsearch.locator(':scope[data-checked="true"]').waitFor();
  await txtsearch.locator('input.pick').setInputFiles(['long.txt', 'apart.txt', 'abs.txt'].map((name) =>
    path.join(folder, name)));
  await txtsearch.locator(':scope[data-files="4"]').waitFor();
  const long = await explainedCount(page, 'long.txt', 'aba');
  assert.strictEqual(long.result, "Enter filename: Enter string to search: Occurrences of 'aba': 29\n");
  assert.match(long.where, /^The first 20 of its 29 occurrences, /);
  assert.strictEqual(long.bars.length, 20);
  assert.strictEqual(long.bars[0], '1:301 aba 301,302,303');
  // Drawn from 12 bytes before the first occurrence, clipped at both ends.
  const drawing = await txtsearch.locator('.explain .occurrences').first().evaluate((box) => ({
    label: box.querySelector('.occurrences-label').textContent,
    first: box.querySelector('.text-byte[data-column]').dataset.column,
    last: Array.from(box.querySelectorAll('.text-byte[data-column]')).pop().dataset.column,
    clipped: Array.from(box.querySelectorAll('.text-byte'), (cell) => cell.classList.contains('clipped') ? 'c' : '-').join(''),
  }));
  assert.strictEqual(drawing.label, 'line 1, from column 289');
  assert.strictEqual(drawing.first, '289');
  // ... to 12 bytes past the last drawn, 'aba' at 339.
  assert.strictEqual(drawing.last, '353');
  assert.match(drawing.clipped, /^c-+c$/);
  // A line of 661 bytes is drawn around its occurrences, not whole.
  const cells = await txtsearch.locator('.explain .text-byte').count();
  assert.ok(cells < 150, `${cells} bytes drawn`);
  assert.strictEqual(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), true);
  // One row of bars for 29 occurrences that overlap only in pairs: two.
  assert.deepStrictEqual([...new Set(await txtsearch.locator('.explain .occurrence').evaluateAll((bars) =>
    bars.map((bar) => bar.dataset.row)))], ['0', '1']);
  // Occurrences 40 bytes apart are drawn together; 41 apart, in the same
  // line's one drawing, the bytes between left out.
  const apart = await explainedCount(page, 'apart.txt', 'a');
  assert.strictEqual(apart.result, "Enter filename: Enter string to search: Occurrences of 'a': 3\n");
  const line = await txtsearch.locator('.explain .occurrences').evaluateAll((boxes) => boxes.map((box) => ({
    bars: box.querySelectorAll('.occurrence').length,
    rows: [...new Set(Array.from(box.querySelectorAll('.occurrence'), (bar) => bar.dataset.row))],
    cells: Array.from(box.querySelectorAll('.text-byte'), (cell) => cell.dataset.column || '\u2026').join(' '),
  })));
  assert.deepStrictEqual(line.map((drawn) => [drawn.bars, drawn.rows]), [[3, ['0']]]);
  assert.match(line[0].cells, / 53 \u2026 70 /);
  // Twenty occurrences side by side, none overlapping: one row of bars.
  const abs = await explainedCount(page, 'abs.txt', 'ab');
  assert.strictEqual(abs.bars.length, 20);
  assert.deepStrictEqual([...new Set(await txtsearch.locator('.explain .occurrence').evaluateAll((bars) =>
    bars.map((bar) => bar.dataset.row)))], ['0']);
  assert.deepStrictEqual(apart.bars.map((bar) => bar.split(' ')[0]), ['1:1', '1:41', '1:82']);
}));

test('where the occurrences lie is drawn for a file of 64 MiB, and for one a byte larger the page says it is not drawn and why', withPage(async (page) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-count-'));
  try {
    const largest = 64 * 1024 * 1024;
    for (const [name, size] of [['largest.txt', largest], ['larger.txt', largest + 1]]) {
      const bytes = Buffer.alloc(size, 'a');
      bytes[0] = 'x'.charCodeAt(0);
      fs.writeFileSync(path.join(folder, name), bytes);
    }
    const txtsearch = programSection(page, 'txtsearch');
    await txtsearch.locator(':scope[data-checked="true"]').waitFor();
    await txtsearch.locator('input.pick').setInputFiles([path.join(folder, 'largest.txt'), path.join(folder, 'larger.txt')]);
    await txtsearch.locator(':scope[data-files="3"]').waitFor();
    const drawn = await explainedCount(page, 'largest.txt', 'x');
    assert.strictEqual(drawn.result, "Enter filename: Enter string to search: Occurrences of 'x': 1\n");
    assert.deepStrictEqual(drawn.bars.map((bar) => bar.split(' ')[0]), ['1:1']);
    const refused = await explainedCount(page, 'larger.txt', 'x');
    assert.strictEqual(refused.result, "Enter filename: Enter string to search: Occurrences of 'x': 1\n");
    assert.strictEqual(refused.facts, 'Where the occurrences lie is drawn for files up to 67,108,864 bytes; ' +
      'larger.txt has 67,108,865 bytes.');
    assert.deepStrictEqual(refused.bars, []);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}));
