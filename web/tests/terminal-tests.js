// A program's terminal (web/terminal.js): the input line and its keys,
// Ctrl+D, a paste and an input method; a run's status, its exit status,
// a run stopped or started again, and two programs at once.
//
//   BYTEVIEW_ENGINE=<chromium|firefox|webkit> BYTEVIEW_PAGE=<index.html> \
//     BYTEVIEW_NATIVE_BIN=<folder of the native programs> node --test terminal-tests.js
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
const { openPage, programSection, readTerminal, pageFile, engine, can, native, ended, answer, restart, withPage, statusAfter } = require('./page.js');
const { lacks } = require('./engines.js');

// A key pressed in the input line, as the browser hands it over.
async function press(section, init) {
  return section.locator('input.line').evaluate((line, init) => {
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    line.dispatchEvent(event);
    return event.defaultPrevented;
  }, init);
}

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

// The characters an input line holds in each engine, where it holds fewer
// than 600,000.
const LINE_HOLDS = { chromium: null, firefox: null, webkit: 524288 };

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

test('a stream that ends inside a UTF-8 sequence shows U+FFFD, not nothing', withPage(async (page) => {
  const bitcalc = await restart(page, 'bitcalc');
  await page.evaluate(() => {
    const terminal = window.byteviewTerminals.bitcalc;
    terminal.write('out', 0xc3);
    terminal.finish(0);
  });
  assert.match((await readTerminal(bitcalc)).out, /\ufffd$/);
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

test('Ctrl+D ends input whatever the layout or Caps Lock, and the browser\'s own Ctrl+D does not run', withPage(async (page) => {
  const want = native('bitcalc', '', os.tmpdir());
  for (const key of ['D', '\u0432', 'd']) {
    const bitcalc = await restart(page, 'bitcalc');
    await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
    assert.strictEqual(await press(bitcalc, { key, code: 'KeyD', ctrlKey: true }), true, `${key}: not cancelled`);
    const got = await ended(bitcalc);
    assert.deepStrictEqual([got.out, got.err, got.status], [want.out, want.err, want.status], key);
    assert.match(got.notes, /\[input ended\]\n$/, key);
  }
  // AltGr+D, which a browser hands over as Ctrl+Alt+D, is a character of
  // the layout's, typed: input goes on.
  const bitcalc = await restart(page, 'bitcalc');
  await bitcalc.locator(':scope[data-waiting="true"]').waitFor();
  assert.strictEqual(await press(bitcalc, { key: '\u0111', code: 'KeyD', ctrlKey: true, altKey: true }), false);
  assert.deepStrictEqual([await bitcalc.getAttribute('data-state'), (await readTerminal(bitcalc)).notes], ['running', '']);
  // On a line that holds something, Ctrl+D sends it, without a line feed,
  // and input goes on.
  const typing = await restart(page, 'bitcalc');
  await typing.locator(':scope[data-waiting="true"]').waitFor();
  await typing.locator('input.line').fill('240');
  assert.strictEqual(await press(typing, { key: 'd', code: 'KeyD', ctrlKey: true }), true);
  await typing.locator(':scope[data-waiting="true"]').waitFor();
  const sent = await readTerminal(typing);
  assert.deepStrictEqual([await typing.getAttribute('data-state'), sent.typed], ['running', '240']);
  assert.doesNotMatch(sent.notes, /input ended/);
}));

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
  // The caret after what was pasted past the break: here, nothing.
  assert.strictEqual(await bitcalc.locator('input.line').evaluate((line) => line.selectionStart), 0);
}));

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

test('a browser that will not start a worker for a run has the terminal say so, and the run end without an exit status', async (t) => {
  if (!(await can(t, 'initScript', 'a browser without workers'))) {
    return;
  }
  const { browser, page } = await openPage(pageFile, () => {
    window.Worker = function () { throw new DOMException('Workers are not allowed here.', 'SecurityError'); };
  });
  try {
    const got = await ended(programSection(page, 'bitcalc'));
    assert.deepStrictEqual([got.out, got.notes, got.statusText, got.failed], ['', '\n[the browser would not start ' +
      'the program in a worker: SecurityError: Workers are not allowed here.]\n', 'stopped without an exit status', true]);
    assert.deepStrictEqual(page.byteviewErrors, []);
  } finally {
    await browser.close();
  }
});
