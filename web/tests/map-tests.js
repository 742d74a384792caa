// memlayout's byte map (web/memlayout-map.js, web/memlayout-words.js,
// web/memlayout-keys.js): the dump's bytes field by field, each field read
// from its bytes to its value, each gap's reason, a byte's detail and the
// arrow keys.
//
//   BYTEVIEW_ENGINE=<chromium|firefox|webkit> BYTEVIEW_PAGE=<index.html> \
//     BYTEVIEW_NATIVE_BIN=<folder of the native programs> node --test map-tests.js
//
// A step that the engine's driver cannot take is a skipped subtest named for
// it, with the driver's reason; an outcome that differs by engine is written
// for each engine.
'use strict';

const assert = require('assert');
const test = require('node:test');
const { programSection, ended, withPage, readMap, loaded } = require('./page.js');

// A dump line of the report, as numbers.
function dumpAfter(out, heading) {
  const lines = out.split('\n');
  return lines[lines.findIndex((line) => line.startsWith(heading)) + 1].trim().split(' ').map((h) => parseInt(h, 16));
}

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
  // A pointer to the array's first byte is students[0]'s, inside it, and
  // no standalone record; one into a field past the record's start is at
  // that field's own byte.
  const at_start = await mapOf(page, [[36 + 32, '0'], [72 + 32, '22']]);
  assert.ok(at_start.records[1].group_leader.text.endsWith(`points inside the array ${range}, to students[0]`),
    at_start.records[1].group_leader.text);
  assert.ok(at_start.records[2].group_leader.text.endsWith(`points inside the array ${range}, 22 bytes into ` +
    'students[0], at byte 2 of its average_score: not at a record\'s start'), at_start.records[2].group_leader.text);
  const beside = await mapOf(page, [[36 + 32, '0'], [72 + 32, '-8192']]);
  assert.ok(beside.records[2].group_leader.text.endsWith(', to no record the report shows'),
    beside.records[2].group_leader.text);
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

test('each float is read for what its bits make: infinity, NaN, zero and \u22120, a subnormal, every digit; every byte two hex digits; the gender bit marked in its place', withPage(async (page) => {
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
  const small = await mapOf(page, [[20, ['01', '00', '00', '00']], [36 + 20, ['db', '0f', '49', '40']],
    [72 + 20, ['00', '00', '00', '80']]]);
  assert.strictEqual(small.records[0].average_score.text, '0x00000001 \u2192 sign 0, exponent 00000000 = 0: subnormal, ' +
    '1 \u2212 127 = \u2212126 and no leading 1, fraction 0x1, so 0 + 1 / 8388608 = 0.00000011920928955078125; ' +
    '0.00000011920928955078125 \u00d7 2\u207b\u00b9\u00b2\u2076 = 0.' + '0'.repeat(44) +
    '140129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125, ' +
    'about 1.4013e-45, a 32-bit float (little-endian: low byte first)');
  assert.match(small.records[1].average_score.text, / = 3\.1415927410125732421875, about 3\.14159, /);
  assert.match(small.records[2].average_score.text, /^0x80000000 \u2192 sign 1, .* = 0; \u22120 \u00d7 2\u207b\u00b9\u00b2\u2076 = \u22120, /);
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
    'fraction 0x59999a, so 1 + 5872026 / 8388608 = 1.7000000476837158203125; 1.7000000476837158203125 \u00d7 2\u00b9 = ' +
    '3.400000095367431640625, written 3.4f in memlayout.cpp, a 32-bit float (little-endian: low byte first)');
  assert.strictEqual(first.group_leader.text, '0x00000000 \u2192 null: points nowhere');
  assert.strictEqual(first.padding.text, 'alignment gap: year_of_admission is a uint16_t, aligned to 2, so byte 17 is left unused');
  assert.match(first.gender.order, /memory order, each byte's bits high bit first/);
  // Each name byte's character; the NUL that ends the text marked apart.
  assert.deepStrictEqual(first.name.chars.map(([c]) => c).join(''), 'Oren Talbrik\\0\\0\\0\\0\\0');
  assert.deepStrictEqual(first.name.chars.slice(11, 14).map(([, c]) => c), ['char', 'char nul-end', 'char nul-after']);
  const standalone = await memlayout.locator('.map-record.standalone .char').evaluateAll((chars) => chars.map((c) => c.textContent).join(''));
  assert.strictEqual(standalone, 'Vesna Korlup\\0\\0\\0\\0\\0');
}));

test('a byte\'s detail shows next to its field and on none of it, after moving far with the arrow keys and after a tap at 375 px', withPage(async (page) => {
  const memlayout = programSection(page, 'memlayout');
  // Where the detail is against the window and the field of the byte it
  // tells of: next to the field, under or over it, and on none of it (its
  // name, bytes and words).
  const placed = () => memlayout.evaluate((element) => {
    const detail = element.querySelector('.map-detail').getBoundingClientRect();
    const byte = document.activeElement.classList.contains('byte') ? document.activeElement
      : element.querySelector('.byte.tapped');
    const field = byte.closest('.map-field').getBoundingClientRect();
    return {
      inWindow: detail.top >= 0 && detail.bottom <= window.innerHeight && detail.left >= 0 &&
        detail.right <= document.documentElement.clientWidth,
      gap: detail.top >= field.bottom ? detail.top - field.bottom : field.top - detail.bottom,
      onField: detail.bottom > field.top && detail.top < field.bottom && detail.right > field.left &&
        detail.left < field.right,
    };
  });
  await readMap(memlayout);
  await memlayout.locator('.byte[tabindex="0"]').focus();
  for (let i = 0; i < 90; i++) {
    await page.keyboard.press(i < 2 ? 'ArrowDown' : 'ArrowRight');
  }
  let where = await placed();
  assert.ok(where.inWindow && where.gap >= 0 && where.gap <= 8 && !where.onField,
    `after 90 arrow presses at 1280 px: ${JSON.stringify(where)}`);

  await page.setViewportSize({ width: 375, height: 740 });
  // (In WebKit, the page again in a frame of that width.)
  await loaded(page);
  await readMap(memlayout);
  const cell = memlayout.locator('.map-record[data-record="2"] .byte').nth(20);
  await cell.evaluate((c) => c.classList.add('tapped'));
  await cell.click();
  assert.match(await memlayout.locator('.map-detail').textContent(), /^[0-9a-f]{2}: students\[2\]\.average_score, offset 20, /);
  where = await placed();
  assert.ok(where.inWindow && where.gap >= 0 && where.gap <= 8 && !where.onField,
    `after a tap at 375 px: ${JSON.stringify(where)}`);
  // A byte at the window's right edge: the note kept inside the window.
  await cell.evaluate((c) => c.classList.remove('tapped'));
  const right = await memlayout.locator('.map-record[data-record="2"] .byte').evaluateAll((cells) => {
    const widest = cells.reduce((a, b) => (b.getBoundingClientRect().right > a.getBoundingClientRect().right ? b : a));
    widest.classList.add('tapped');
    return cells.indexOf(widest);
  });
  await memlayout.locator('.map-record[data-record="2"] .byte').nth(right).click();
  where = await placed();
  assert.ok(where.inWindow && where.gap >= 0 && where.gap <= 8 && !where.onField,
    `after a tap at the right edge at 375 px: ${JSON.stringify(where)}`);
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
    'fraction 0xb333333333333, so 1 + 3152519739159347 / 4503599627370496 = ' +
    '1.6999999999999999555910790149937383830547332763671875; 1.6999999999999999555910790149937383830547332763671875 ' +
    '\u00d7 2\u00b9 = 3.399999999999999911182158029987476766109466552734375, about 3.4, a 64-bit float (little-endian: low byte first)');
  assert.strictEqual(text(36), 'tail padding: the record\'s size, 40 bytes, is a multiple of its largest alignment, 8, ' +
    'so bytes 36 to 39 are left unused');
}));
