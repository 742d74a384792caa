// Makes the README's picture of the page from the page itself: memlayout's
// report and the byte map under it, as headless Chromium shows them.
//
//   node screenshot.js <index.html> <out.png> [width in px]
'use strict';

const { openPage, programSection } = require('./page.js');

async function main() {
  const [pageFile, out, width] = process.argv.slice(2);
  if (!pageFile || !out) {
    process.stderr.write('usage: node screenshot.js <index.html> <out.png> [width]\n');
    return 125;
  }
  const { browser, page } = await openPage(pageFile);
  try {
    await page.setViewportSize({ width: Number(width || 1000), height: 900 });
    const memlayout = programSection(page, 'memlayout');
    await memlayout.locator('.explain:not([hidden]) .map-record').first().waitFor();
    await memlayout.locator('.map-record[data-record="1"] .f-year_of_admission .byte').first().focus();
    await memlayout.screenshot({ path: out });
    return 0;
  } finally {
    await browser.close();
  }
}

main().then((status) => { process.exitCode = status; }, (error) => {
  process.stderr.write(`${error.stack || error}\n`);
  process.exitCode = 1;
});
