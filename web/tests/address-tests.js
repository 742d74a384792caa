// The page's state in its address (web/address.js): bitcalc's runs, the
// record changed, the build mapped and the float typed, each kept as the
// learner leaves it and given back by Back, Forward and a reload; what the
// address cannot hold said, and a fragment written by hand read or
// refused in words.
//
//   BYTEVIEW_ENGINE=<chromium|firefox|webkit> BYTEVIEW_PAGE=<index.html> \
//     BYTEVIEW_NATIVE_BIN=<folder of the native programs> node --test address-tests.js
'use strict';

const assert = require('assert');
const test = require('node:test');
const { programSection, readTerminal, ended, answer, withPage, readMap, loaded } = require('./page.js');

// What the page shows of each part the address keeps.
function shown(page) {
  return page.evaluate(() => {
    const bitcalc = document.querySelector('section[data-program="bitcalc"]');
    const out = Array.from(bitcalc.querySelectorAll('.screen > span.out'), (span) => span.textContent).join('');
    const float = document.querySelector('.float-apart');
    return {
      bitcalc: bitcalc.dataset.exitStatus === '0' && out.endsWith('00000000 11111111\n') ? '240 ^ 15'
        : bitcalc.dataset.waiting === 'true' && bitcalc.querySelector('.screen > span.in') === null ? 'waiting'
          : 'other',
      name: document.querySelector('.edit-record input[data-field="name"]').value,
      mapped: document.querySelector('.build-map').dataset.build,
      float: float ? float.querySelector('.float-typed').value : null,
      bits: float ? float.querySelector('[data-bits]').dataset.bits : null,
    };
  });
}

// Waits until the page shows expected, and says what it shows where it
// does not.
async function settles(page, expected, step) {
  const wanted = JSON.stringify(expected);
  for (let tries = 0; tries < 200; tries++) {
    if (JSON.stringify(await shown(page)) === wanted) return;
    await new Promise((wake) => setTimeout(wake, 100));
  }
  assert.deepStrictEqual(await shown(page), expected, step);
}

test('the address keeps each bitcalc run, each record edit, the build mapped and the float typed, and Back, Forward and a reload give each state back', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  const memlayout = programSection(page, 'memlayout');
  await readMap(memlayout);
  const builds = page.locator('section.builds');
  await page.locator('section.builds[data-builds="ready"]').waitFor();
  const entries = await page.evaluate(() => window.history.length);
  const sample = await shown(page);
  assert.deepStrictEqual(sample, { bitcalc: 'waiting', name: 'Oren Talbrik', mapped: 'windows-x86', float: '',
    bits: '0x4059999a' });

  await answer(page, 'bitcalc', ['240 ^ 15']);
  await ended(bitcalc);
  const states = [sample, { ...sample, bitcalc: '240 ^ 15' }];
  await settles(page, states[1], 'a typed run');
  assert.match(await page.evaluate(() => window.location.hash), /^#bitcalc=240%2C%5E%2C15$/);

  // An edit is one entry, however many keys it takes.
  const name = page.locator('.edit-record input[data-field="name"]');
  for (const text of ['Z', 'Ze', 'Zed']) {
    await name.evaluate((input, text) => {
      input.value = text;
      input.dispatchEvent(new Event('input', { bubbles: true }));
    }, text);
  }
  await name.evaluate((input) => input.dispatchEvent(new Event('change', { bubbles: true })));
  states.push({ ...states[1], name: 'Zed' });
  await builds.locator('.build-choice').selectOption('linux-x86-64');
  states.push({ ...states[2], mapped: 'linux-x86-64' });
  await memlayout.locator('.float-typed').evaluate((input) => {
    input.value = '0.1';
    input.dispatchEvent(new Event('change', { bubbles: true }));
  });
  states.push({ ...states[3], float: '0.1', bits: '0x3dcccccd' });
  await settles(page, states[4], 'the float typed');
  assert.strictEqual(await page.evaluate(() => window.history.length), entries + 4);

  for (let at = 3; at >= 0; at--) {
    await page.evaluate(() => window.history.back());
    await settles(page, states[at], `Back to entry ${at}`);
  }
  assert.strictEqual(await page.evaluate(() => window.location.hash), '');
  for (let at = 1; at <= 4; at++) {
    await page.evaluate(() => window.history.forward());
    await settles(page, states[at], `Forward to entry ${at}`);
  }
  const restored = await readTerminal(bitcalc);
  assert.strictEqual(restored.typed, '240\n^\n15\n');

  // The address opened again, as a reload or a link opens it.
  const address = await page.evaluate(() => window.location.href);
  await page.goto('about:blank');
  await page.goto(address);
  await loaded(page);
  await readMap(programSection(page, 'memlayout'));
  await settles(page, states[4], 'the address opened again');

  // Run again: a waiting run, which the address keeps no answers for;
  // Back gives the run before it.
  await programSection(page, 'bitcalc').locator('button.run').click();
  await settles(page, { ...states[4], bitcalc: 'waiting' }, 'Run again');
  assert.doesNotMatch(await page.evaluate(() => window.location.hash), /bitcalc=/);
  await page.evaluate(() => window.history.back());
  await settles(page, states[4], 'Back from Run again');
}));

test('a hand-written & between bitcalc\'s answers is read, a part the page cannot read is said, what the address cannot hold is not put in it, and the browser\'s refusal of it is said, in words', withPage(async (page) => {
  const base = (await page.evaluate(() => window.location.href)).split('#')[0];
  const opened = async (fragment) => {
    await page.goto('about:blank');
    await page.goto(base + fragment);
    await loaded(page);
  };
  await opened('#bitcalc=65535,&,65535');
  const bitcalc = programSection(page, 'bitcalc');
  const run = await ended(bitcalc);
  assert.deepStrictEqual([run.typed, run.status], ['65535\n&\n65535\n', 0]);

  await opened('#bitcalc=65535;%26;1');
  const refused = await readTerminal(programSection(page, 'bitcalc'));
  assert.deepStrictEqual([refused.typed, refused.notes], ['', '[the address\'s bitcalc=65535;&;1 is not three ' +
    'answers as this page writes them (240,^,15): type your own]\n']);

  // A name longer than its field's 16 bytes.
  const before = await page.evaluate(() => window.location.hash);
  const name = page.locator('.edit-record input[data-field="name"]');
  await page.locator('section.builds[data-builds="ready"]').waitFor();
  await name.evaluate((input) => {
    input.value = 'A'.repeat(3000000);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
  assert.strictEqual(await page.evaluate(() => window.location.hash), before);
  assert.strictEqual(await page.locator('.edit-record .edit-address').textContent(), 'The page\'s address keeps ' +
    'the record as it was before this name: a name of more than 16 bytes is cut where it is stored, and is not ' +
    'kept there.');

  // A float typed too long for the address: the page's own note says so.
  const memlayout = programSection(page, 'memlayout');
  await readMap(memlayout);
  await memlayout.locator('.float-typed').evaluate((input) => {
    input.value = '1' + '0'.repeat(20000);
    input.dispatchEvent(new Event('change', { bubbles: true }));
  });
  assert.strictEqual(await page.evaluate(() => window.location.hash), before);
  assert.strictEqual(await page.locator('.address-note').textContent(), 'The page\'s address keeps what it held ' +
    'before: what is here now would make it longer than 16,000 characters. A reload or a link gives the page as ' +
    'the address says.');

  // A browser that refuses the address, as Firefox refuses one it finds too
  // large: the address stays as it was, and the page says so in the
  // browser's word.
  await page.evaluate(() => {
    const refuse = () => { throw new DOMException('The operation is insecure.', 'SecurityError'); };
    window.history.pushState = refuse;
    window.history.replaceState = refuse;
  });
  await memlayout.locator('.float-typed').evaluate((input) => {
    input.value = '0.5';
    input.dispatchEvent(new Event('change', { bubbles: true }));
  });
  assert.strictEqual(await page.evaluate(() => window.location.hash), before);
  assert.strictEqual(await page.locator('.address-note').textContent(), 'The browser would not keep this page\'s ' +
    'state in its address (it said SecurityError): a reload or a link gives the page as the address was before.');
}));
