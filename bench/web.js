// txtsearch in the web page against the native build, on the same text:
// each round times, in the page, from the Enter that ends the search string
// to the exit status shown (the load from the page's file system into the
// program's memory, the fold and the count), and the whole native run of
// the same answers, in turn; prints the median of each and their ratio.
// No goal yet: the figure is reported.
//
//   node bench/web.js <index.html> <native txtsearch> <text file> [rounds]
//
// Needs what the page's tests need (web/tests: npm ci, and chromium).
'use strict';

const { spawnSync } = require('child_process');
const path = require('path');
const { openPage, programSection } = require('../web/tests/page.js');

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function main() {
  const [pageFile, nativeArgument, text, roundsText] = process.argv.slice(2);
  const native = path.resolve(nativeArgument);
  const rounds = Number(roundsText || 5);
  const name = path.basename(text);
  const answers = `${name}\nthe\n`;
  const { browser, page } = await openPage(pageFile);
  try {
    const section = programSection(page, 'txtsearch');
    await section.locator('input.pick').setInputFiles(text);
    await section.locator(':scope[data-files="2"]').waitFor({ timeout: 120000 });
    const inPage = [];
    const natively = [];
    let lastOut = '';
    for (let round = -1; round < rounds; round++) {
      const before = Number(await section.getAttribute('data-run'));
      await section.locator('button.run').click();
      await page.waitForFunction((run) =>
        Number(document.querySelector('section[data-program="txtsearch"]').dataset.run) > run, before);
      const line = section.locator('input.line');
      await line.fill(name);
      await line.press('Enter');
      await line.fill('the');
      // Timed in the page itself, from the key to the status.
      const seconds = await page.evaluate(() => new Promise((resolve) => {
        const element = document.querySelector('section[data-program="txtsearch"]');
        const input = element.querySelector('input.line');
        const start = performance.now();
        const observer = new MutationObserver(() => {
          if (element.dataset.exitStatus !== undefined) {
            observer.disconnect();
            resolve((performance.now() - start) / 1000);
          }
        });
        observer.observe(element, { attributes: true });
        input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      }));
      lastOut = await section.locator('.screen').textContent();
      const start = process.hrtime.bigint();
      const run = spawnSync(native, [], { input: answers, cwd: path.dirname(text) });
      const nativeSeconds = Number(process.hrtime.bigint() - start) / 1e9;
      if (run.status !== 0) {
        throw new Error(`the native txtsearch failed: ${run.stderr}`);
      }
      if (!lastOut.endsWith(run.stdout.toString().replace(/^Enter filename: Enter string to search: /, ''))) {
        throw new Error(`the page counted otherwise: ${lastOut.slice(-80)}`);
      }
      if (round >= 0) {
        inPage.push(seconds);
        natively.push(nativeSeconds);
      }
    }
    const a = median(inPage);
    const b = median(natively);
    console.log(`web page: txtsearch on ${name} takes ${a.toFixed(3)} s in the page, ` +
      `${b.toFixed(3)} s natively (medians of ${rounds}): ${(a / b).toFixed(2)} times as long`);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(`bench/web.js: ${error && error.stack ? error.stack : error}`);
  process.exitCode = 1;
});
