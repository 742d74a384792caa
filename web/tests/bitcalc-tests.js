// bitcalc's grid (web/bitcalc-grid.js): each word's bits under its hex
// digits, the bits as switches that run bitcalc again, and the run kept
// in the page's address.
//
//   BYTEVIEW_ENGINE=<chromium|firefox|webkit> BYTEVIEW_PAGE=<index.html> \
//     BYTEVIEW_NATIVE_BIN=<folder of the native programs> node --test bitcalc-tests.js
//
// A step that the engine's driver cannot take is a skipped subtest named for
// it, with the driver's reason; an outcome that differs by engine is written
// for each engine.
'use strict';

const assert = require('assert');
const os = require('os');
const test = require('node:test');
const { programSection, readTerminal, native, ended, answer, restart, withPage, loaded } = require('./page.js');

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
  // The transcript of a typed run: each answer after its prompt.
  const prompts = want.out.split(': ').slice(0, 3);
  assert.ok((await bitcalc.locator('.screen').textContent()).startsWith(
    `${prompts[0]}: 33008\n${prompts[1]}: ^\n${prompts[2]}: 15\n`), await bitcalc.locator('.screen').textContent());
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
  // Up: back to the first operand's same bit.
  await page.keyboard.press('ArrowUp');
  assert.deepStrictEqual(await page.evaluate(() => [document.activeElement.dataset.word, document.activeElement.dataset.bit]),
    ['first', '14']);
  // An operation's button: the same operands, another operation.
  got = await rerun(() => grid.locator('.operations button', { hasText: '&' }).click());
  assert.strictEqual(got.typed, '33008\n&\n16399\n');
  assert.strictEqual(got.out, native('bitcalc', '33008\n&\n16399\n', os.tmpdir()).out);
  assert.strictEqual(await grid.locator('.operations button[aria-pressed="true"]').textContent(), '&');
  // From the keyboard: Enter on an operation runs it, and its button keeps
  // the focus, so that the next press is a key away.
  await grid.locator('.operations button[aria-label="operation |"]').focus();
  got = await rerun(() => page.keyboard.press('Enter'));
  assert.strictEqual(got.typed, '33008\n|\n16399\n');
  assert.strictEqual(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'operation |');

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
  await loaded(page);
  assert.strictEqual(await page.evaluate(() => typeof window.notReloaded), 'undefined');
  const opened = await ended(programSection(page, 'bitcalc'));
  assert.deepStrictEqual([opened.typed, opened.out, opened.notes],
    ['33008\n^\n15\n', native('bitcalc', '33008\n^\n15\n', os.tmpdir()).out, '']);
}));
