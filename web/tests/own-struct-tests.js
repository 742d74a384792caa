// "Your own struct" in each browser engine (engines.js; BYTEVIEW_ENGINE
// names it): a declaration typed is laid out on the twelve ABIs, grouped,
// each gap with its reason, each bit-field at its bits in each ABI's order;
// a refused one says its line and column and leaves nothing drawn; the
// declaration stays across a reload; axe finds nothing.
//
//   BYTEVIEW_ENGINE=<chromium|firefox|webkit> BYTEVIEW_PAGE=<index.html> node --test own-struct-tests.js
'use strict';

const assert = require('assert');
const test = require('node:test');
const { openPage, pageFile } = require('./page.js');

function withPage(body) {
  return async (t) => {
    const { browser, page } = await openPage(pageFile);
    try {
      await page.waitForFunction(() => document.querySelector('section.own-struct').dataset.ready === 'true');
      await body(page, t);
      assert.deepStrictEqual(page.byteviewErrors, [], 'errors in the page');
    } finally {
      await browser.close();
    }
  };
}

// Types text as the declaration and waits for it to be drawn.
async function type(page, text) {
  const before = Number(await page.evaluate(() => document.querySelector('section.own-struct').dataset.drawn));
  await page.locator('.own-struct-text').fill(text);
  await page.waitForFunction((n) => Number(document.querySelector('section.own-struct').dataset.drawn) > n, before);
}

// What is drawn: each group's targets, size, its heading and note, and
// each run of cells with its members and the bits under its bytes.
async function drawn(page) {
  return page.evaluate(() => ({
    verdict: document.querySelector('.own-struct-verdict').textContent,
    outcome: document.querySelector('.own-struct-verdict').dataset.outcome,
    groups: Array.from(document.querySelectorAll('.own-group')).map((group) => ({
      targets: group.dataset.targets.split(' '),
      size: Number(group.dataset.size),
      heading: group.querySelector('h3').textContent,
      against: group.querySelector('.own-against').textContent,
      runs: Array.from(group.querySelectorAll('.map-field')).map((run) => ({
        offset: Number(run.dataset.offset),
        members: run.dataset.members,
        text: run.textContent,
        bits: Array.from(run.querySelectorAll('.unit-bits')).map((strip) =>
          Array.from(strip.querySelectorAll('.bit')).map((bit) => bit.textContent).join('')),
      })),
      table: group.querySelector('table').textContent,
    })),
  }));
}

function group_of(shown, target) {
  return shown.groups.filter((group) => group.targets.includes(target))[0];
}

test('a double after a char: 16 bytes on x86-64 Linux, 12 on 32-bit x86 Linux, each gap with its reason', withPage(async (page) => {
  await type(page, 'struct S { char c; double d; };');
  const shown = await drawn(page);
  assert.strictEqual(shown.verdict, 'struct S on twelve ABIs.');
  assert.strictEqual(shown.groups.length, 2);
  assert.strictEqual(group_of(shown, 'x86_64-linux-gnu').size, 16);
  const linux32 = group_of(shown, 'i686-linux-gnu');
  assert.strictEqual(linux32.size, 12);
  assert.deepStrictEqual(linux32.targets, ['i686-linux-gnu']);
  const gap = linux32.runs.filter((run) => run.members === '')[0];
  assert.strictEqual(gap.offset, 1);
  assert.match(gap.text, /d \(double\) is aligned to 4 bytes/);
  assert.match(linux32.against, /^Against 32-bit x86 Windows \(MinGW\), the stated target: 12 bytes, not 16; aligned to 4, not 8; d at offset 4, not 8\.$/);
  assert.match(group_of(shown, 'i686-w64-mingw32').against, /^This is how 32-bit x86 Windows \(MinGW\), the stated target lays it out\.$/);
}));

test('bit-fields: 4 bytes on x86-64 Linux and 8 on both Windows, a drawn at e0 on s390x and at 07 elsewhere', withPage(async (page) => {
  await type(page, 'struct B { char a : 3; int b : 4; };');
  const shown = await drawn(page);
  assert.strictEqual(group_of(shown, 'x86_64-linux-gnu').size, 4);
  for (const windows of ['i686-w64-mingw32', 'x86_64-w64-mingw32', 'i686-pc-windows-msvc', 'x86_64-pc-windows-msvc']) {
    assert.strictEqual(group_of(shown, windows).size, 8, windows);
  }
  // Byte 0's bits, high bit first: a's three and b's four.
  const s390x = group_of(shown, 's390x-linux-gnu');
  assert.deepStrictEqual(s390x.targets, ['s390x-linux-gnu']);
  assert.deepStrictEqual(s390x.runs[0].bits, ['11111110']);
  assert.strictEqual(s390x.runs[0].members, 'a b');
  assert.match(s390x.table, /a \(char : 3\): mask e0 at byte 0/);
  const linux = group_of(shown, 'x86_64-linux-gnu');
  assert.deepStrictEqual(linux.runs[0].bits, ['01111111']);
  assert.match(linux.table, /a \(char : 3\): mask 07 at byte 0/);
  const windows = group_of(shown, 'i686-w64-mingw32');
  assert.match(windows.table, /b \(int : 4\) has a type of another size than the bit-field before it/);
}));

test('under #pragma pack(1) nothing is a gap', withPage(async (page) => {
  await type(page, '#pragma pack(1)\nstruct P { char c; int i; double d; };\n#pragma pack()');
  const shown = await drawn(page);
  assert.strictEqual(shown.groups.length, 1);
  assert.strictEqual(shown.groups[0].size, 13);
  assert.deepStrictEqual(shown.groups[0].runs.map((run) => run.members), ['c', 'i', 'd']);
  assert.match(shown.groups[0].heading, /^Laid out alike on all 12 ABIs: 13 bytes, aligned to 1$/);
}));

test('a template is refused with its line and column, and nothing stays drawn', withPage(async (page) => {
  await type(page, 'struct S { char c; double d; };');
  assert.strictEqual((await drawn(page)).groups.length, 2);
  await type(page, 'struct A { int x; };\ntemplate <class T> struct S { T t; };');
  const shown = await drawn(page);
  assert.strictEqual(shown.outcome, 'refused');
  assert.strictEqual(shown.verdict, "Line 2, column 1, at 'template': a template is not laid out here: its layout depends on its arguments");
  assert.strictEqual(shown.groups.length, 0);
  assert.strictEqual(await page.evaluate(() => document.querySelector('.own-struct-choices').hidden), true);
}));

test('what takes no room is said to be passed over', withPage(async (page) => {
  await type(page, 'struct S {\n  static const int n = 2;\n  int get() const { return x; }\n  int x;\n};');
  assert.strictEqual(await page.evaluate(() => document.querySelector('.own-passed').textContent),
    'Passed over: the static member n takes no room; the member function get() takes no room.');
  assert.strictEqual(group_of(await drawn(page), 'x86_64-linux-gnu').size, 4);
}));

test('several records: one is chosen, and the declaration is kept across a reload', withPage(async (page) => {
  const text = 'struct A { char c; };\nstruct B { A a; long l; };';
  await type(page, text);
  assert.strictEqual((await drawn(page)).verdict, '2 records: choose one below.');
  await page.locator('.own-struct-record').selectOption('1');
  await page.waitForFunction(() => document.querySelector('.own-group h3') !== null &&
    document.querySelector('.own-group').dataset.size !== '1');
  // long is 8 bytes on 64-bit Linux and macOS, 4 on Windows and 32-bit targets.
  assert.strictEqual(group_of(await drawn(page), 'x86_64-linux-gnu').size, 16);
  assert.strictEqual(group_of(await drawn(page), 'x86_64-pc-windows-msvc').size, 8);
  // The address opened again, as a reload or a link sent to a classmate
  // opens it.
  const address = await page.evaluate(() => window.location.href);
  assert.match(address, /#struct=struct\+A/);
  await page.goto('about:blank');
  await page.goto(address);
  await page.waitForFunction(() => window.byteviewTerminals !== undefined &&
    document.querySelector('section.own-struct').dataset.ready === 'true');
  assert.strictEqual(await page.locator('.own-struct-text').inputValue(), text);
  assert.strictEqual((await drawn(page)).verdict, '2 records: choose one below.');
}));

test('memlayout\'s Student is the first declaration, laid out as each build lays it out', withPage(async (page) => {
  const shown = await drawn(page);
  assert.strictEqual(shown.verdict, 'struct Student on twelve ABIs.');
  // 36 bytes where a pointer takes 4, 40 where it takes 8.
  assert.strictEqual(group_of(shown, 'i686-w64-mingw32').size, 36);
  assert.strictEqual(group_of(shown, 'wasm32-unknown-emscripten').size, 36);
  assert.strictEqual(group_of(shown, 'x86_64-linux-gnu').size, 40);
  const gender = group_of(shown, 's390x-linux-gnu').runs.filter((run) => run.members === 'gender')[0];
  assert.deepStrictEqual(gender.bits, ['10000000']);
}));

test('axe finds nothing in the drawn section', withPage(async (page) => {
  await type(page, 'struct B { char a : 3; int b : 4; };');
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const violations = await page.evaluate(async () => (await window.axe.run(document.querySelector('section.own-struct')))
    .violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', ')));
  assert.deepStrictEqual(violations, []);
}));
