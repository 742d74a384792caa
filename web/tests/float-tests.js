// The float taken apart (web/memlayout-float.js): its three groups of bits
// as switches, and a value typed shown as the float it becomes.
//
//   BYTEVIEW_ENGINE=<chromium|firefox|webkit> BYTEVIEW_PAGE=<index.html> \
//     BYTEVIEW_NATIVE_BIN=<folder of the native programs> node --test float-tests.js
//
// A step that the engine's driver cannot take is a skipped subtest named for
// it, with the driver's reason; an outcome that differs by engine is written
// for each engine.
'use strict';

const assert = require('assert');
const test = require('node:test');
const { programSection, withPage, readMap } = require('./page.js');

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
    'sign 0, exponent 10000000 = 128 \u2212 127 = 1, fraction 0x59999a, so 1 + 5872026 / 8388608 = ' +
      '1.7000000476837158203125; 1.7000000476837158203125 \u00d7 2\u00b9 = 3.400000095367431640625',
    'The float: 0x4059999a, 3.400000095367431640625, a normal number.']);
  assert.strictEqual(await apart.locator('.bit-switch').count(), 32);
  // The 32 switches are one Tab stop; the arrow keys move among them, and
  // a switch pressed from the keyboard keeps the focus.
  assert.deepStrictEqual(await apart.locator('.bit-switch').evaluateAll((all) => all.map((s) => s.tabIndex)),
    [0].concat(Array(31).fill(-1)));
  await apart.locator('.bit-switch[data-bit="31"]').focus();
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  assert.strictEqual(await page.evaluate(() => document.activeElement.dataset.bit), '29');
  await page.keyboard.press('Enter');
  assert.strictEqual((await read()).bits, '0x6059999a');
  assert.strictEqual(await page.evaluate(() => document.activeElement.dataset.bit), '29');
  assert.deepStrictEqual(await apart.locator('.bit-switch[tabindex="0"]').evaluateAll((all) => all.map((s) => s.dataset.bit)), ['29']);
  await page.keyboard.press('Enter');
  assert.strictEqual((await read()).bits, '0x4059999a');
  assert.strictEqual(await apart.locator('.float-exponent .bit-switch').first().getAttribute('aria-label'),
    'bit 30 of the float, exponent: 1');
  await type('0.1');
  got = await read();
  assert.strictEqual(got.value, 'The float: 0x3dcccccd, 0.100000001490116119384765625, a normal number.');
  assert.strictEqual(got.next, 'The next float down: 0x3dcccccc, 0.0999999940395355224609375, a normal number; ' +
    'up: 0x3dccccce, 0.10000000894069671630859375, a normal number.');
  assert.match(got.said, /^0\.1 is stored as 0x3dcccccd, 1\.49011611\d*e-9 more than the double 0\.1 reads as\.$/);
  // Each row: what is typed, the float's word, its value, and what its
  // groups say, where the row is about them.
  for (const [typed, bits, value, groups] of [
    ['inf', '0x7f800000', 'infinity', 'sign 0, exponent 11111111 = 255, all 1s: infinity'],
    ['-inf', '0xff800000', '\u2212infinity', 'sign 1, exponent 11111111 = 255, all 1s: infinity'],
    ['1e39', '0x7f800000', 'infinity'],
    ['nan', '0x7fc00000', 'not a number', 'sign 0, exponent 11111111 = 255, all 1s: not a number, fraction 0x400000'],
    ['-0', '0x80000000', '\u22120, zero'],
    ['1e-45', '0x00000001', '0.00000000000000000000000000000000000000000000140129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125, a subnormal number',
      'sign 0, exponent 00000000 = 0: subnormal, 1 \u2212 127 = \u2212126 and no leading 1, fraction 0x1, so 0 + 1 / ' +
      '8388608 = 0.00000011920928955078125; 0.00000011920928955078125 \u00d7 2\u207b\u00b9\u00b2\u2076 = ' +
      '0.00000000000000000000000000000000000000000000140129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125'],
    // The literal memlayout.cpp writes, its f a float's suffix.
    ['3.4f', '0x4059999a', '3.400000095367431640625, a normal number'],
    // Nearer to 1 + 2^-23 than to 1, but by less than half a double's
    // step: read as a double first, it would round to 1.
    ['1.0000000596046448', '0x3f800001', '1.00000011920928955078125, a normal number'],
  ]) {
    await type(typed);
    got = await read();
    assert.deepStrictEqual([got.bits, got.value], [bits, `The float: ${bits}, ${value}.`], typed);
    if (groups) {
      assert.strictEqual(got.groups, groups, typed);
    }
  }
  // A value past the largest float: no error against it, which has none.
  await type('1e39');
  assert.strictEqual((await read()).said, '1e39 is stored as 0x7f800000.');
  await type('1e-45');
  // Shown as typed, with no Enter; a refusal leaves nothing of the value
  // before drawn.
  const typing = (text) => apart.locator('.float-typed').evaluate((input, text) => {
    input.value = text;
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }, text);
  await typing('0.2');
  assert.strictEqual((await read()).bits, '0x3e4ccccd');
  await typing('0.2x');
  const refused = await apart.evaluate((box) => ({ said: box.querySelector('.float-said').textContent,
    bits: box.querySelectorAll('[data-bits], .bit-switch, .float-groups, .float-value').length }));
  assert.deepStrictEqual(refused, { said: '"0.2x" is not a number std::strtof reads whole.', bits: 0 });
  await type('1e-45');
  // A switch: the sign bit of 1e-45's float.
  await apart.locator('.bit-switch[data-bit="31"]').click();
  got = await read();
  assert.strictEqual(got.bits, '0x80000001');
  assert.match(got.value, /^The float: 0x80000001, \u22120\.000000000000000000000000000000000000000000001401298/);
  // Each record's float a choice away: students[1]'s 3.7f.
  await type('0.5');
  await apart.locator('.float-choice').selectOption('1');
  got = await read();
  assert.deepStrictEqual([got.bits, got.value], ['0x406ccccd', 'The float: 0x406ccccd, 3.7000000476837158203125, a normal number.']);
  assert.deepStrictEqual([await apart.locator('.float-typed').evaluate((input) => input.value), got.said], ['', ''],
    'what was typed, and what it was said to be stored as, gone with the choice');
}));
