// The layout engine in the page against the native build, on the same
// 500-line declaration (bench/layout_bench --write), in the browser engine
// BYTEVIEW_ENGINE names (web/tests/engines.js; chromium where unset):
//
//   frame      in the page, the work a new declaration in "Your own struct"
//              takes in its frame: the engine's web build, the JSON read,
//              the chosen record drawn and the page's layout of it
//              (web/own-struct.js's frame_ms). Goal: within one frame, 16 ms.
//   engine     the engine's own part of that (web/own-struct.js's
//              engine_ms), against layout_bench's native time on the same
//              declaration in the same run. Goal: at most 2 times.
//
//   node bench/layout.js <index.html> <layout_bench> [rounds]
//
// Needs what the page's tests need (web/tests: npm ci, and the engine).
'use strict';

const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { openPage } = require('../web/tests/page.js');
const { engineName } = require('../web/tests/engines.js');

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function main() {
  const [pageFile, bench, roundsText] = process.argv.slice(2);
  if (!pageFile || !bench) {
    console.error('usage: node bench/layout.js <index.html> <layout_bench> [rounds]');
    process.exit(2);
  }
  const rounds = Number(roundsText || 15);
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'byteview-layout-')), 'declaration.h');
  spawnSync(bench, ['--write', file]);
  const text = fs.readFileSync(file, 'utf8');
  const { browser, page } = await openPage(pageFile);
  try {
    await page.waitForFunction(() => document.querySelector('section.own-struct').dataset.ready === 'true');
    const whole = [];
    const engine = [];
    const natives = [];
    for (let i = 0; i < rounds; i++) {
      // Another text each round, so that nothing is taken from the round before.
      const times = await page.evaluate(async (declaration) => {
        const section = document.querySelector('section.own-struct');
        const box = section.querySelector('.own-struct-text');
        const before = Number(section.dataset.drawn);
        const started = performance.now();
        box.value = declaration;
        box.dispatchEvent(new InputEvent('input', { bubbles: true }));
        while (Number(section.dataset.drawn) === before) {
          await new Promise((resolve) => requestAnimationFrame(resolve));
        }
        await new Promise((resolve) => requestAnimationFrame(resolve));
        const state = await window.byteviewOwnStruct;
        return { whole: state.frame_ms, engine: state.engine_ms, started };
      }, text + '\n// round ' + i + '\n');
      whole.push(times.whole);
      engine.push(times.engine);
      const run = spawnSync(bench, [file, '3'], { encoding: 'utf8' });
      natives.push(Number(/native: ([0-9.]+) ms/.exec(run.stdout)[1]));
    }
    const name = engineName();
    console.log(`${name}: frame ${median(whole).toFixed(1)} ms (goal: within 16), ` +
      `engine ${median(engine).toFixed(1)} ms against native ${median(natives).toFixed(1)} ms: ` +
      `${(median(engine) / median(natives)).toFixed(2)} times (goal: at most 2); medians of ${rounds}`);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
