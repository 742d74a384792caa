// Makes the README's picture of the page from the page itself: memlayout's
// report and the byte map under it, as headless Chromium shows them; and,
// beside it (<out>.txt for <out>.png), the text it shows, which a page test
// checks the page still shows.
//
//   node screenshot.js <index.html> <out.png> [width in px]
'use strict';

const fs = require('fs');
const { openPage, pictured, programSection } = require('./page.js');

async function main() {
  const [pageFile, out, width] = process.argv.slice(2);
  if (!pageFile || !out) {
    process.stderr.write('usage: node screenshot.js <index.html> <out.png> [width]\n');
    return 125;
  }
  const { browser, page } = await openPage(pageFile);
  try {
    await page.setViewportSize({ width: Number(width || 1000), height: 900 });
    const text = await pictured(page);
    await programSection(page, 'memlayout').screenshot({ path: out });
    fs.writeFileSync(out.replace(/\.png$/, '') + '.txt', text);
    return 0;
  } finally {
    await browser.close();
  }
}

main().then((status) => { process.exitCode = status; }, (error) => {
  process.stderr.write(`${error.stack || error}\n`);
  process.exitCode = 1;
});
