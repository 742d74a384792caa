// The page put together: each program's module (txtsearch's with
// WebAssembly's vectors where the browser has them), a terminal for each
// (terminal.js), txtsearch's files (picked-files.js), what is drawn under
// a finished run (bitcalc-grid.js, memlayout-map.js, txtsearch-count.js),
// memlayout's record on every build (memlayout-builds.js), and bitcalc's
// answers in the page's address (address.js), beside the other parts that
// the address keeps.
import { bitcalc } from './bitcalc-grid.js';
import { check_report, read_layout } from './memlayout-report.js';
import { memlayout } from './memlayout-map.js';
import { attach as attach_builds } from './memlayout-builds.js';
import { attach as attach_own_struct } from './own-struct.js';
import { explain as explain_count } from './txtsearch-count.js';
import { Terminal } from './terminal.js';
import * as picked from './picked-files.js';
import { keep, on_return, part } from './address.js';
import { test_hooks } from './test-hooks.js';

// Whether this browser has WebAssembly's 128-bit vectors: a module of one
// function, i32.const 0 then i8x16.splat, validates only where it has.
let simd = WebAssembly.validate(new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // magic and version
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, // a type: () -> v128
  0x03, 0x02, 0x01, 0x00, // one function of that type
  0x0a, 0x08, 0x01, 0x06, 0x00, 0x41, 0x00, 0xfd, 0x0f, 0x0b, // its body
]));

// Whether this browser has WebAssembly's own exceptions: a module of one
// function whose body is an empty try with a catch_all validates only
// where it has.
let wasm_exceptions = WebAssembly.validate(new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // magic and version
  0x01, 0x04, 0x01, 0x60, 0x00, 0x00, // a type: () -> ()
  0x03, 0x02, 0x01, 0x00, // one function of that type
  0x0a, 0x08, 0x01, 0x06, 0x00, 0x06, 0x40, 0x19, 0x0b, 0x0b, // try, catch_all, end
]));

// Each program's module, as the page holds it: its script's id after
// "module-", and the global its factory is.
let sources = {
  bitcalc: 'bitcalc',
  memlayout: 'memlayout',
  txtsearch: simd ? 'txtsearch-simd' : 'txtsearch',
};
let factories = {};
Object.keys(sources).forEach(function (name) {
  factories[name] = window[factory_name(sources[name])];
});
function factory_name(source) {
  return 'byteview_' + source.replace('-', '_');
}

// What the page draws under a run that ended with status 0, from its
// output (bitcalc-grid.js, memlayout-map.js, txtsearch-count.js).

// The record's layout as a memlayout instance exports it, or null where
// it cannot be read.
function layout_or_null(instance) {
  try {
    return read_layout(instance);
  } catch (e) {
    return null;
  }
}
// Settles once what the page changed before is drawn: after the next
// frame, or soon where the page is hidden and draws none.
function after_drawn() {
  return new Promise(function (resolve) {
    if (document.hidden) {
      setTimeout(resolve, 0);
    } else {
      requestAnimationFrame(function () { setTimeout(resolve, 0); });
    }
  });
}
// Drawn into the box shown, so that what is drawn may take the focus.
function show_explanation(terminal, draw) {
  let box = terminal.explain;
  box.textContent = '';
  box.hidden = false;
  box.hidden = !draw(box);
}
// What memlayout's explanation keeps: the record's layout as the web
// build's code exports it (the same in every run of it), and an instance
// that never runs, which exports it and gives its float's account. What bitcalc's keeps: the web build's account of a word, from
// an instance that never runs, and the switch to focus once the grid is
// drawn again.
let memlayout_state = { layout: null, account: null, builds: [] };
memlayout_state.account = factories.memlayout({ print: function () {}, printErr: function () {} });
let bitcalc_state = { words: null, focus: null, answers: null };
factories.bitcalc({ print: function () {}, printErr: function () {} }).then(function (module) {
  bitcalc_state.words = {
    signed: function (word) { return module._bitcalc_signed(word); },
    stored: function (word) { return [0, 1].map(function (i) { return module._bitcalc_stored_byte(word, i); }); },
  };
});
let nothing = function () {};
let quiet = { show: nothing };
// bitcalc run with answers typed, as the learner would type them.
function run_bitcalc(terminal, answers) {
  terminal.start(false);
  terminal.type_lines(answers);
}

// Whether answers are three the address can keep: two numbers of up to
// five digits and an operation between them.
function writable(answers) {
  return answers.length === 3 && /^[0-9]{1,5}$/.test(answers[0]) && /^[&|^]$/.test(answers[1]) &&
    /^[0-9]{1,5}$/.test(answers[2]);
}

// bitcalc's answers as the page's address keeps them (bitcalc=240,^,15,
// address.js): { answers } where they are three answers the page writes,
// { unread } where the part is something else, null where there is none.
function answers_in_address() {
  let kept = part('bitcalc');
  if (kept === null) {
    return null;
  }
  let answers = kept.split(',');
  return writable(answers) ? { answers: answers } : { unread: kept };
}

// Keeps answers as the run shown, a history entry of its own: null for a
// run the address cannot give again.
function keep_answers(answers) {
  let key = answers ? answers.join(',') : null;
  if (key !== bitcalc_state.answers) {
    bitcalc_state.answers = key;
    keep({ bitcalc: key }, true);
  }
}

// The answers of a run typed into bitcalc, where they are three the page
// can write: the typed text's words, as bitcalc reads them.
function typed_answers(terminal) {
  let words = terminal.answered.trim().split(/\s+/);
  return writable(words) ? words : null;
}

let explainers = {
  bitcalc: function (terminal) {
    let focus = bitcalc_state.focus;
    bitcalc_state.focus = null;
    show_explanation(terminal, function (box) {
      return bitcalc(box, terminal.output(), {
        words: bitcalc_state.words,
        focus: focus,
        // The new answers typed into a new run, as the learner would.
        rerun: function (first, operation, second, switched) {
          bitcalc_state.focus = switched;
          run_bitcalc(terminal, [first, operation, second]);
          keep_answers([String(first), operation, String(second)]);
        },
      });
    });
  },
  // Drawn once the instance that tells what a float is has started, and
  // only if no other run has started since.
  memlayout: function (terminal) {
    let run = terminal.run_id;
    memlayout_state.account.then(function (module) {
      let layout = memlayout_state.layout;
      if (terminal.run_id !== run) {
        return;
      }
      show_explanation(terminal, function (box) {
        return layout !== null && memlayout(box, check_report(terminal.output(), layout.records), layout, module);
      });
    });
  },
  // Drawn once txtsearch's own search has looked at the file again, and
  // only if no other run has started since. Its instance is made once the
  // exit status is drawn: making one takes 10 ms or so, which the status
  // would otherwise wait for.
  txtsearch: function (terminal) {
    let run = terminal.run_id;
    let box = document.createElement('div');
    let output = terminal.output();
    let answered = terminal.answered;
    let files_read = terminal.files_read;
    let make_module = function () {
      return factories.txtsearch({ print: nothing, printErr: nothing }).then(function (module) {
        picked.prepare(quiet, module);
        return module;
      });
    };
    after_drawn().then(function () {
      return terminal.run_id === run && explain_count(box, output, answered, files_read, make_module);
    }).then(function (drawn) {
      if (terminal.run_id !== run) {
        return;
      }
      show_explanation(terminal, function (explained) {
        while (box.firstChild) {
          explained.appendChild(box.firstChild);
        }
        return drawn;
      });
      terminal.section.dataset.explained = String(run);
    });
  },
};

// Each program as its terminal runs it (terminal.js).
function program(name, more) {
  return Object.assign({
    source: function () { return sources[name]; },
    factory_name: function () { return factory_name(sources[name]); },
    explain: explainers[name],
  }, more);
}
let programs = {
  bitcalc: program('bitcalc', {
    // Each run the learner typed is kept in the address, as a switched one is.
    ended: function (terminal) {
      if (terminal.answered !== '') {
        keep_answers(typed_answers(terminal));
      }
    },
  }),
  memlayout: program('memlayout', {}),
  txtsearch: program('txtsearch', { files: picked.run_files, on_file_failed: picked.read_failed }),
};
let terminals = {};
document.querySelectorAll('section.program').forEach(function (section) {
  let name = section.dataset.program;
  terminals[name] = new Terminal(section, programs[name]);
});
picked.attach(terminals.txtsearch, factories.txtsearch);
// Every build's record beside the page's own, with what the program says
// of its array and pointers from an instance of memlayout that never runs.
memlayout_state.account.then(function (module) {
  let layout = layout_or_null(module);
  memlayout_state.layout = layout;
  memlayout_state.builds = attach_builds(document.querySelector('section.builds'), layout || {
    group_leader_target: '', leader_holder: -1, records: 0,
  }, module);
});

// A learner's own declaration, laid out by the layout engine's module.
let own_struct = attach_own_struct(document.querySelector('section.own-struct'),
  wasm_exceptions ? window.byteview_layout_eh : window.byteview_layout);

Object.keys(terminals).forEach(function (name) { terminals[name].start(false); });
// bitcalc's answers where the address keeps them: typed, each after its
// prompt; and again when Back or Forward brings other answers, or none,
// which is the page's starting run.
let from_address = answers_in_address();
if (from_address && from_address.answers) {
  bitcalc_state.answers = from_address.answers.join(',');
  terminals.bitcalc.type_lines(from_address.answers);
} else if (from_address) {
  terminals.bitcalc.show('note', '[the address\'s bitcalc=' + from_address.unread + ' is not three answers ' +
    'as this page writes them (240,^,15): type your own]\n');
}
// Run again pressed: a new run, waiting, as the page's first is, so the
// address keeps no answers for it.
terminals.bitcalc.run_button.addEventListener('click', function () { keep_answers(null); });
on_return(function () {
  let now = answers_in_address();
  let answers = now && now.answers ? now.answers : null;
  let key = answers ? answers.join(',') : null;
  if (key === bitcalc_state.answers) {
    return;
  }
  bitcalc_state.answers = key;
  if (answers) {
    run_bitcalc(terminals.bitcalc, answers);
  } else {
    terminals.bitcalc.start(false);
  }
});
test_hooks(terminals, own_struct, memlayout_state);
