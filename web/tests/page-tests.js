// The page as a whole, in each browser engine: it works from disk and from
// a web server without fetching anything, an explanation that draws
// nothing shows no box, and with every explanation shown it has no
// accessibility violation and fits 375 px (web/page.js, web/index.html).
//
//   BYTEVIEW_ENGINE=<chromium|firefox|webkit> BYTEVIEW_PAGE=<index.html> \
//     BYTEVIEW_NATIVE_BIN=<folder of the native programs> node --test page-tests.js
//
// A step that the engine's driver cannot take is a skipped subtest named for
// it, with the driver's reason; an outcome that differs by engine is written
// for each engine.
'use strict';

const assert = require('assert');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const test = require('node:test');
const { openPage, programSection, readTerminal, pageFile, can, ended, answer, restart, withPage, readMap, pictured, loaded } = require('./page.js');

// Every explanation the page draws, at once: bitcalc's grid, memlayout's
// map, txtsearch's count of ana in the sample, and the page's own report
// pasted and mapped.
async function explainAll(page) {
  await answer(page, 'bitcalc', ['240 ^ 15']);
  await programSection(page, 'bitcalc').locator('.explain:not([hidden])').waitFor();
  const report = await ended(programSection(page, 'memlayout'));
  await readMap(programSection(page, 'memlayout'));
  await answer(page, 'txtsearch', ['notes.txt', 'ana']);
  await programSection(page, 'txtsearch').locator('.explain:not([hidden]) .occurrence').first().waitFor();
  const builds = page.locator('section.builds');
  await builds.locator(':scope[data-builds="ready"]').waitFor();
  await builds.locator('.report-paste').fill(report.out);
  await builds.locator('.map-paste').click();
  await builds.locator('.paste-map .map-record').first().waitFor();
}

// The contrast of an element's text against the first background behind it
// that is not transparent, by WCAG's relative luminance.
async function contrastOf(locator) {
  return locator.evaluate((node) => {
    const rgb = (text) => text.match(/[\d.]+/g).slice(0, 4).map(Number);
    const luminance = ([r, g, b]) => [r, g, b].map((c) => {
      const v = c / 255;
      return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
    }).reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
    let behind = node;
    while (behind && (getComputedStyle(behind).backgroundColor === 'rgba(0, 0, 0, 0)' ||
      getComputedStyle(behind).backgroundImage !== 'none')) {
      behind = behind.parentElement;
    }
    const a = luminance(rgb(getComputedStyle(node).color));
    const b = luminance(rgb(behind ? getComputedStyle(behind).backgroundColor : 'rgb(255, 255, 255)'));
    return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
  });
}

test('from disk and from a web server, each program runs a dialogue and nothing is fetched', async (t) => {
  const server = http.createServer((request, response) => {
    response.setHeader('Content-Type', 'text/html; charset=utf-8');
    response.end(fs.readFileSync(pageFile));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const served = `http://127.0.0.1:${server.address().port}/index.html`;
  try {
    for (const where of [pageFile, served]) {
      const { browser, page } = await openPage(where);
      try {
        const requested = [];
        const listening = await can(t, where === served ? 'requests' : 'fileRequests',
          `${where}: nothing is fetched`);
        if (listening) {
          page.on('request', (request) => requested.push(request.url()));
        }
        await page.reload();
        await loaded(page);
        await answer(page, 'bitcalc', ['240 ^ 15']);
        assert.match((await ended(programSection(page, 'bitcalc'))).out, /00000000 11111111\n$/);
        const report = await ended(programSection(page, 'memlayout'));
        assert.match(report.out, /^Size of students\[0\]: 36 bytes$/m, 'wasm32 lays Student out as 32-bit x86');
        await answer(page, 'txtsearch', ['notes.txt', 'ana']);
        assert.strictEqual((await ended(programSection(page, 'txtsearch'))).out,
          "Enter filename: Enter string to search: Occurrences of 'ana': 3\n");
        if (listening) {
          // A data: or blob: address is the page's own text (a run's worker
          // is made of a blob of it); the page keeps its state in its
          // address's fragment, which is no fetch.
          const own = requested.filter((url) => !/^(data|blob):/.test(url));
          assert.deepStrictEqual(own, [page.url().split('#')[0]], `${where}: the page fetched more than itself`);
        }
        assert.deepStrictEqual(page.byteviewErrors, []);
      } finally {
        await browser.close();
      }
    }
  } finally {
    server.close();
  }
});

test('an explanation that draws nothing is not shown as an empty box', withPage(async (page) => {
  const bitcalc = programSection(page, 'bitcalc');
  await answer(page, 'bitcalc', ['240 ^ 15']);
  await ended(bitcalc);
  await bitcalc.locator('.explain:not([hidden]) table').waitFor();
  // The same terminal's output made into no result, explained again.
  const box = await page.evaluate(() => {
    const terminal = window.byteviewTerminals.bitcalc;
    terminal.screen.querySelectorAll('span.out').forEach((span) => { span.textContent = 'no result\n'; });
    terminal.program.explain(terminal);
    return [terminal.explain.hidden, terminal.explain.textContent];
  });
  assert.deepStrictEqual(box, [true, '']);
}));

test('with every explanation shown the page has no accessibility violation, and at 375 px it fits', withPage(async (page) => {
  await explainAll(page);
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const violations = await page.evaluate(async () => (await window.axe.run()).violations.map((v) =>
    `${v.id}: ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')}`));
  assert.deepStrictEqual(violations, []);

  await page.setViewportSize({ width: 375, height: 740 });
  await page.reload();
  await loaded(page);
  await explainAll(page);
  const fit = await page.evaluate(() => {
    const terminal = document.querySelector('section[data-program="memlayout"] .terminal');
    const first = terminal.querySelector('.screen span');
    const range = document.createRange();
    range.setStart(first.firstChild, 0);
    range.setEnd(first.firstChild, 1);
    const top = range.getBoundingClientRect().top - terminal.getBoundingClientRect().top;
    return { wide: document.documentElement.scrollWidth, scrolled: terminal.scrollTop, firstLineTop: top,
      height: terminal.clientHeight };
  });
  assert.ok(fit.wide <= 375, `the page is ${fit.wide} px wide at 375`);
  assert.strictEqual(fit.scrolled, 0);
  assert.ok(fit.firstLineTop >= 0 && fit.firstLineTop < fit.height, 'the report\'s first line is in view');
}));

test('fit and finish: no "No file chosen", the table and the declaration within 375 px, the spare bits readable, notes start their own line, a picked notes.txt said to take the sample\'s place, student1.name captioned', withPage(async (page, t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-page-'));
  try {
    const txtsearch = programSection(page, 'txtsearch');
    await txtsearch.locator(':scope[data-checked]').waitFor();
    // The page's own button opens the picker; the browser's input, which
    // says "No file chosen", is not shown.
    assert.strictEqual(await txtsearch.locator('input.pick').isVisible(), false);
    fs.writeFileSync(path.join(folder, 'notes.txt'), 'mine\r\n');
    if (await can(t, 'fileChooser', 'the page\'s own button opens the picker')) {
      const chooser = page.waitForEvent('filechooser');
      await txtsearch.locator('button.pick-button').click();
      await (await chooser).setFiles(path.join(folder, 'notes.txt'));
    } else {
      await txtsearch.locator('input.pick').setInputFiles(path.join(folder, 'notes.txt'));
    }
    await page.waitForFunction(() => /yours/.test(document.querySelector('section[data-program="txtsearch"] li[data-name="notes.txt"]').textContent));
    assert.strictEqual(await txtsearch.locator('li[data-name="notes.txt"]').textContent(), "notes.txt (6 bytes), yours, in the sample's place");

    // A file dropped while txtsearch shows its prompt: the note on a line of its own.
    await txtsearch.locator(':scope[data-waiting="true"]').waitFor();
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.items.add(new File(['x'], 'late.txt'));
      document.querySelector('header').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    });
    const screen = await txtsearch.locator('.screen').textContent();
    assert.match(screen, /^Enter filename: \n\[dropped on the page: late\.txt, for txtsearch, which alone reads files\]\n$/);

    const memlayout = programSection(page, 'memlayout');
    await readMap(memlayout);
    assert.strictEqual(await memlayout.locator('.map-record.standalone .map-name').textContent(), 'student1.name (0)');
    const spare = await contrastOf(memlayout.locator('.unit-bits .spare').first());
    assert.ok(spare >= 4.5, `the spare bits' contrast is ${spare.toFixed(2)}:1`);

    await page.setViewportSize({ width: 375, height: 740 });
    // (WebKit's window is not that narrow: its driver loads the page again
    // in a frame of that width.)
    await loaded(page);
    await readMap(memlayout);
    await memlayout.locator('.map-text summary').click();
    const fits = await page.evaluate(() => {
      const source = document.querySelector('pre.source');
      return { page: document.documentElement.scrollWidth, source: source.scrollWidth - source.clientWidth };
    });
    assert.ok(fits.page <= 375, `the page is ${fits.page} px wide at 375 with the table open`);
    assert.ok(fits.source <= 0, `the declaration is ${fits.source} px wider than its box at 375`);

    // At 375 px: each character of a name under its own byte; the builds
    // table's caption whole and a word that the table scrolls; bitcalc's
    // bit numbers apart.
    const strayChars = await memlayout.locator('.map-record[data-record="0"] .with-char').evaluateAll((pairs) =>
      pairs.filter((pair) => {
        const byte = pair.querySelector('.byte').getBoundingClientRect();
        const char = pair.querySelector('.char').getBoundingClientRect();
        const middle = char.left + char.width / 2;
        return !(middle > byte.left && middle < byte.right && char.top >= byte.bottom - 1 && char.top < byte.bottom + 20);
      }).length);
    assert.strictEqual(strayChars, 0, 'characters away from their bytes');
    const builds = await page.evaluate(() => {
      const section = document.querySelector('section.builds');
      const caption = section.querySelector('.builds-caption');
      const box = section.querySelector('.builds-table-box');
      return { caption: caption.textContent, whole: caption.scrollWidth <= caption.clientWidth &&
        caption.getBoundingClientRect().right <= window.innerWidth,
      wider: box.scrollWidth > box.clientWidth, hint: !section.querySelector('.scroll-hint').hidden };
    });
    assert.match(builds.caption, /^The sample group_leader record on each build/);
    assert.deepStrictEqual([builds.whole, builds.hint], [true, builds.wider]);
    assert.strictEqual(builds.wider, true, 'the table is wider than 375 px, so the hint is tried');
    const bitcalc = programSection(page, 'bitcalc');
    await restart(page, 'bitcalc');
    await answer(page, 'bitcalc', ['240 ^ 15']);
    await bitcalc.locator('.explain:not([hidden]) table').waitFor();
    const touching = await bitcalc.locator('.explain thead th.bit').evaluateAll((cells) => {
      const texts = cells.map((cell) => {
        const range = document.createRange();
        range.selectNodeContents(cell);
        return range.getBoundingClientRect();
      });
      return texts.slice(1).filter((text, i) => text.left - texts[i].right < 1).length;
    });
    assert.strictEqual(touching, 0, 'bit numbers that touch the next');
    // Every switch, bitcalc's and the float's, at least 24 × 24 px; each
    // box that scrolls says so, its caption whole, and nothing sticks out.
    const small = await page.evaluate(() => Array.from(document.querySelectorAll('.bit-switch'))
      .map((button) => button.getBoundingClientRect())
      .filter((r) => r.width > 0 && (r.width < 24 || r.height < 24)).length);
    assert.strictEqual(small, 0, 'switches smaller than 24 x 24 px at 375 px');
    const boxes = await page.evaluate(() => Array.from(document.querySelectorAll('.scrolling'))
      .filter((box) => box.getClientRects().length > 0 && !box.closest('details:not([open])')).map((box) => {
        const scroller = box.querySelector('.scroller');
        const caption = box.querySelector('.scroll-caption');
        return { what: box.closest('section').className + ' ' + (box.closest('section').dataset.program || ''),
          wider: scroller.scrollWidth > scroller.clientWidth, hint: !box.querySelector('.scroll-hint').hidden,
          caption: caption.scrollWidth <= caption.clientWidth && caption.getBoundingClientRect().right <= window.innerWidth,
          inside: scroller.getBoundingClientRect().right <= document.documentElement.clientWidth };
      }));
    assert.ok(boxes.some((box) => box.wider), 'a box wider than 375 px, so the hint is tried');
    for (const box of boxes) {
      assert.deepStrictEqual([box.hint, box.caption, box.inside], [box.wider, true, true], JSON.stringify(box));
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}));

test('the README\'s picture shows the page as it is: the text captured with it is what the page shows now', withPage(async (page) => {
  const kept = fs.readFileSync(path.join(__dirname, '..', '..', 'docs', 'images', 'page-byte-map.txt'), 'utf8');
  assert.strictEqual(await pictured(page), kept,
    'the page shows other than docs/images/page-byte-map.png: make it again with web/tests/screenshot.js');
}));
