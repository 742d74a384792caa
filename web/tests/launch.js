// Runs one program of the web page as the end-to-end runner runs a built
// program, so that the same cases check the browser build: called as
//
//   node launch.js <folder of index.html>/<program>
//
// with the program's standard input on its own and the case's folder as
// the working folder. It opens the page in headless Chromium, puts every
// file of the folder into the page through txtsearch's file picker, types
// each line of the input into the program's terminal, Enter after each (a
// last line without a line feed is sent with Ctrl+D; a line longer than the
// browser's input line holds, WebKit's 524,288 characters, is pasted, line
// feed and all, as a learner would give it), then Ctrl+D to end the input, waits for the exit status the page shows, and writes what the
// terminal showed as standard output and as standard error to its own, and
// exits with that status. The browser engine is the one BYTEVIEW_ENGINE
// names (engines.js).
'use strict';

const fs = require('fs');
const path = require('path');
const { openPage, programSection, readTerminal } = require('./page.js');

async function main() {
  const target = process.argv[2];
  if (!target) {
    process.stderr.write('usage: node launch.js <folder>/<program>\n');
    return 125;
  }
  const program = path.basename(target).replace(/\.(js|exe)$/, '');
  const pageFile = path.join(path.dirname(path.resolve(target)), '..', 'web', 'index.html');
  const input = fs.readFileSync(0).toString('utf8');
  const names = fs.readdirSync('.').filter((name) => fs.statSync(name).isFile());

  const { browser, page } = await openPage(pageFile);
  try {
    const section = programSection(page, program);
    if (program === 'txtsearch' && names.length > 0) {
      await section.locator('input.pick').setInputFiles(names.map((name) => path.resolve(name)));
      await section.locator(`:scope[data-files="${names.length + 1}"]`).waitFor();
    }
    const line = section.locator('input.line');
    const running = async () => (await section.getAttribute('data-state')) === 'running';
    const lines = input.split('\n');
    const last = lines.pop();
    // Pastes text into the line, as the browser hands a paste over.
    const paste = (text) => line.evaluate((element, text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      element.focus();
      element.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, text);
    for (const text of lines) {
      if (!(await running())) break;
      await line.fill(text, { timeout: 5000 }).catch(() => {});
      if ((await line.inputValue().catch(() => text)).length < text.length) {
        await line.fill('', { timeout: 5000 }).catch(() => {});
        await paste(`${text}\n`);
        continue;
      }
      await line.press('Enter', { timeout: 5000 }).catch(() => {});
    }
    if (last !== '' && (await running())) {
      await line.fill(last, { timeout: 5000 }).catch(() => {});
      await line.press('Control+d', { timeout: 5000 }).catch(() => {});
    }
    if (await running()) {
      await line.press('Control+d', { timeout: 5000 }).catch(() => {});
    }
    await section.locator(':scope[data-exit-status]').waitFor({ timeout: 0 });
    const shown = await readTerminal(section);
    process.stdout.write(shown.out);
    process.stderr.write(shown.err);
    return shown.status;
  } finally {
    await browser.close();
  }
}

main().then(
  (status) => {
    process.exitCode = typeof status === 'number' ? status : 125;
  },
  (error) => {
    process.stderr.write(`launch.js: ${error && error.stack ? error.stack : error}\n`);
    process.exitCode = 125;
  },
);
