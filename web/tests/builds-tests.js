// The record on every build (web/memlayout-builds.js,
// web/memlayout-report.js): each build's layout, the page's own build,
// and a pasted report mapped with the layout of the build that printed it.
//
//   BYTEVIEW_ENGINE=<chromium|firefox|webkit> BYTEVIEW_PAGE=<index.html> \
//     BYTEVIEW_NATIVE_BIN=<folder of the native programs> node --test builds-tests.js
//
// A step that the engine's driver cannot take is a skipped subtest named for
// it, with the driver's reason; an outcome that differs by engine is written
// for each engine.
'use strict';

const assert = require('assert');
const test = require('node:test');
const { programSection, native, ended, withPage } = require('./page.js');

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

test('memlayout\'s web build exports the 32-bit layout the native 32-bit tests expect', withPage(async (page) => {
  await ended(programSection(page, 'memlayout'));
  const layout = await page.evaluate(() => window.byteviewExplain.layout);
  assert.deepStrictEqual(layout.fields.map((f) => [f.name, f.offset, f.size]), [
    ['name', 0, 17], ['year_of_admission', 18, 2], ['average_score', 20, 4], ['gender', 24, 4],
    ['completed_courses', 28, 4], ['group_leader', 32, 4]]);
  assert.deepStrictEqual([layout.size, layout.gender_bit, layout.little_endian], [36, 0, true]);
}));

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

  // The build chooser names the stated target as such, and it alone.
  const options = await memlayout.locator('.build-choice option').evaluateAll((all) => all.map((o) => o.textContent));
  assert.deepStrictEqual(options.filter((text) => / \(the stated target\)$/.test(text)),
    ['32-bit x86 Windows (the stated target)']);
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
      'mapped with the layout they share.',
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
    'the web page, which lay the record out alike; mapped with the layout they share.');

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
    // A dump line of 5,000,000 bytes, read without running out of stack.
    [report.replace(dump, '00 '.repeat(5000000).trim()), 'Not a whole memlayout report: the line after ' +
      '"Hex representation of all array elements:" holds 5000000 bytes, not 120.'],
  ];
  for (const [text, words] of refusals) {
    // Each after a report mapped: no verdict of that one left standing.
    assert.strictEqual((await paste(report)).outcome, 'mapped');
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
    'Not a whole memlayout report: it lists 10,003 records, not the 3 memlayout reports.');
}));
