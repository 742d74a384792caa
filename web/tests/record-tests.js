// Change the record (web/memlayout-edit.js): a learner's values stored on
// every build, with the bytes each build's own compiler stores, and each
// conversion said.
//
//   BYTEVIEW_ENGINE=<chromium|firefox|webkit> BYTEVIEW_PAGE=<index.html> \
//     BYTEVIEW_NATIVE_BIN=<folder of the native programs> node --test record-tests.js
//
// A step that the engine's driver cannot take is a skipped subtest named for
// it, with the driver's reason; an outcome that differs by engine is written
// for each engine.
'use strict';

const assert = require('assert');
const test = require('node:test');
const { withPage, loaded } = require('./page.js');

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
  // (A NaN's float bytes on a build are its own table's, where it wrote
  // that NaN: the rest of its record is still the page's.)
  assert.strictEqual(compared.length, await page.evaluate(() =>
    window.byteviewLayouts.reduce((sum, build) => sum + build.layout.stored.length, 0)));
  assert.ok(compared.length >= 8 * 8);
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
  // The sample's values to start from: the name as stored, the score as
  // memlayout.cpp writes group_leader's.
  assert.deepStrictEqual(await edit.locator('input[data-field]').evaluateAll((inputs) =>
    inputs.map((input) => [input.dataset.field, input.value])).then((pairs) => Object.fromEntries(pairs)),
  { name: 'Oren Talbrik', year_of_admission: '2019', average_score: '3.4', gender: '1', completed_courses: '20' });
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
  // Each build's bytes marked where they differ from 32-bit Windows's, and
  // only there: a 64-bit build's pointer past its 36 bytes, s390x's numbers.
  const marked = (row) => row.map((cell, i) => (cell.endsWith('!') ? i : -1)).filter((i) => i >= 0).join(',');
  assert.deepStrictEqual(Object.fromEntries(Object.entries(got.rows).map(([build, row]) => [build, marked(row)])), {
    'windows-x86': '', 'windows-x86_64': '36,37,38,39', 'linux-x86-32': '', 'linux-x86-64': '36,37,38,39',
    'linux-aarch64': '36,37,38,39', 'linux-armhf': '', 'linux-s390x': '18,19,20,21,22,23,24,28,31,36,37,38,39', web: '',
  });
  await set('average_score', '0.1');
  await set('gender', '3');
  await set('name', 'caf\u00e9 and a name too long');
  got = await read();
  assert.strictEqual(got.notes.average_score, '0.1 is stored as the float 0.100000001490116119384765625');
  assert.strictEqual(got.notes.gender, '3 is stored as 1 in a 1-bit field');
  assert.strictEqual(got.notes.name, 'cut to 16 bytes and its NUL; its characters past ASCII are their UTF-8 bytes, ' +
    '63 61 66 c3 a9 20 61 6e 64 20 61 20 6e 61 6d 65');
  // A name's note at the field's 16 bytes and past them, and for DEL, the
  // last ASCII character; a float past the largest is infinity.
  for (const [name, note] of [['Sixteen bytes ok', ''], ['Seventeen bytes!!', 'cut to 16 bytes and its NUL'],
    ['del\x7f', '']]) {
    await set('name', name);
    assert.strictEqual((await read()).notes.name, note, JSON.stringify(name));
  }
  await set('average_score', 'inf');
  assert.strictEqual((await read()).notes.average_score, 'inf is stored as the float infinity');
  // A NaN with a sign: each build as its own strtof stores it, the web
  // build's dropping the sign, marked where it differs from the stated
  // target's; one no build wrote, the web build's on every build, said so.
  await set('average_score', '-nan');
  got = await read();
  assert.deepStrictEqual([got.rows['windows-x86'].slice(20, 24), got.rows.web.slice(20, 24),
    got.rows['linux-s390x'].slice(20, 24)], [['00', '00', 'c0', 'ff'], ['00', '00', 'c0', '7f!'],
    ['ff!', 'c0!', '00!', '00!']]);
  assert.strictEqual(got.notes.average_score, '\u2212nan is stored as a NaN; on each build its sign and payload are ' +
    'those that build\'s own strtof stores for it');
  await set('average_score', 'nan(5)');
  got = await read();
  assert.deepStrictEqual(got.rows['windows-x86'].slice(20, 24), ['00', '00', 'c0', '7f']);
  assert.strictEqual(got.notes.average_score, 'nan(5) is stored as a NaN; its sign and payload are each C ' +
    'library\'s own reading of the text: every build is drawn with the web build\'s, 0x7fc00000, which a build\'s ' +
    'own may not be');
  // A conversion said only where the value stored is not the one typed,
  // with a minus sign; a name said as it is stored.
  for (const [field, typed, note] of [
    ['year_of_admission', '-0', ''], ['year_of_admission', '007', ''], ['completed_courses', ' 5', ''],
    ['gender', '-1', '\u22121 is stored as 1 in a 1-bit field'],
    ['average_score', ' 5', ''], ['average_score', '5.0', ''],
    ['average_score', '-inf', '\u2212inf is stored as the float \u2212infinity'],
    ['name', 'a\0b', 'cut at its NUL, where a C string ends'],
    ['name', 'a\ud800', 'a lone surrogate has no UTF-8: it is stored as U+FFFD\'s bytes, ef bf bd'],
  ]) {
    await set(field, typed);
    assert.strictEqual((await read()).notes[field], note, `${field} ${JSON.stringify(typed)}`);
  }
  // 16 digits are more than a whole number the page takes.
  await set('year_of_admission', '1234567890123456');
  assert.match((await read()).said, /^year_of_admission: not a value that field takes/);
  await set('year_of_admission', '70000');
  // Past 32 bits a whole number still wraps as the program's own
  // conversion does, up to 2^53 either side.
  await set('completed_courses', '4294967297');
  got = await read();
  assert.strictEqual(got.notes.completed_courses, '4294967297 is stored as 1 (4294967297 \u2212 4294967296) in an unsigned int');
  assert.deepStrictEqual(got.rows['windows-x86'].slice(28, 32), ['01', '00', '00', '00']);
  await set('completed_courses', 'lots');
  const refused = await read();
  assert.match(refused.said, /^completed_courses: not a value that field takes/);
  assert.deepStrictEqual([refused.order, Object.values(refused.notes).filter((note) => note !== '')], [[], []],
    'nothing drawn, and no note, of the record before');
  await set('completed_courses', '-1');
  // Kept in the address: the page opened afresh at it shows the same record.
  const address = await page.evaluate(() => window.location.href);
  await page.goto('about:blank');
  await page.goto(address);
  await loaded(page);
  await builds.locator(':scope[data-builds="ready"]').waitFor();
  got = await read();
  assert.strictEqual(await edit.locator('input[data-field="year_of_admission"]').inputValue(), '70000');
  assert.strictEqual(got.notes.completed_courses, '\u22121 is stored as 4294967295 (\u22121 + 4294967296) in an unsigned int');
  assert.deepStrictEqual(got.rows['windows-x86'].slice(18, 20), ['70', '11']);
}));

test('Change the record\'s rows: each field under its name and offset, no byte alone on a line at 1280 or 375 px, labels with char[17] and the 1-bit field, and the bytes one Tab stop that say their build, field and offset', withPage(async (page) => {
  const builds = page.locator('section.builds');
  await builds.locator(':scope[data-builds="ready"]').waitFor();
  const edit = builds.locator('.edit-record');
  assert.deepStrictEqual(await edit.locator('label.edit-field').evaluateAll((labels) =>
    labels.map((label) => label.firstChild.textContent)), ['name (char[17]) ', 'year_of_admission (uint16_t) ',
    'average_score (float) ', 'gender (unsigned int, a 1-bit field) ', 'completed_courses (unsigned int) ']);
  assert.deepStrictEqual(await edit.locator('.edit-row[data-build="windows-x86"] .edit-run-label').evaluateAll((all) =>
    all.map((label) => label.textContent)), ['name 0', 'gap 17', 'year_of_admission 18', 'average_score 20', 'gender 24',
    'completed_courses 28', 'group_leader 32']);
  // Bytes on a line of their own: any but a one-byte field's or gap's is
  // a byte left alone.
  const alone = () => edit.evaluate((box) => {
    const found = [];
    box.querySelectorAll('.edit-row').forEach((row) => {
      const lines = new Map();
      row.querySelectorAll('.edit-run').forEach((run) => {
        const cells = run.querySelectorAll('.byte');
        cells.forEach((cell) => {
          const top = Math.round(cell.getBoundingClientRect().top);
          if (!lines.has(top)) lines.set(top, []);
          lines.get(top).push({ cell, run: cells.length });
        });
      });
      lines.forEach((cells) => {
        if (cells.length === 1 && cells[0].run > 1) found.push(`${row.dataset.build} ${cells[0].cell.dataset.offset}`);
      });
    });
    return found;
  });
  assert.deepStrictEqual(await alone(), []);

  // One Tab stop: the first byte; Right, then Down to the next build's.
  assert.strictEqual(await edit.locator('.byte[tabindex="0"]').count(), 1);
  await edit.locator('.byte[tabindex="0"]').focus();
  assert.strictEqual(await edit.locator('.edit-detail').textContent(),
    '32-bit x86 Windows: name, offset 0, byte 4f');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowDown');
  const focused = await page.evaluate(() => [document.activeElement.closest('.edit-row').dataset.build,
    document.activeElement.dataset.offset]);
  assert.deepStrictEqual(focused, ['windows-x86_64', '1']);
  assert.strictEqual(await edit.locator('.edit-detail').textContent(), '64-bit x86 Windows: name, offset 1, byte 72');
  // A gap's byte says its reason.
  await edit.locator('.edit-row[data-build="windows-x86"] .byte[data-offset="17"]').click();
  assert.match(await edit.locator('.edit-detail').textContent(), /^32-bit x86 Windows: alignment gap: .*, byte 00$/);

  // At 375 px (which WebKit's driver gives by loading the page again, in a
  // frame), no byte alone either, and nothing wider than the window.
  await page.setViewportSize({ width: 375, height: 740 });
  await page.waitForFunction(() => document.querySelector('section.builds') &&
    document.querySelector('section.builds').dataset.builds === 'ready');
  await new Promise((wake) => setTimeout(wake, 300));
  assert.deepStrictEqual(await alone(), []);
  assert.strictEqual(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), true);
}));
