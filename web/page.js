// The page put together: each program's module (txtsearch's with
// WebAssembly's vectors where the browser has them), a terminal for each
// (terminal.js), txtsearch's files (picked-files.js), what is drawn under
// a finished run (bitcalc-grid.js, memlayout-map.js, txtsearch-count.js),
// and memlayout's record on every build (memlayout-builds.js).
(function () {
  'use strict';

  // Whether this browser has WebAssembly's 128-bit vectors: a module of one
  // function, i32.const 0 then i8x16.splat, validates only where it has.
  var simd = WebAssembly.validate(new Uint8Array([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // magic and version
    0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, // a type: () -> v128
    0x03, 0x02, 0x01, 0x00, // one function of that type
    0x0a, 0x08, 0x01, 0x06, 0x00, 0x41, 0x00, 0xfd, 0x0f, 0x0b, // its body
  ]));

  var factories = {
    bitcalc: window.byteview_bitcalc,
    memlayout: window.byteview_memlayout,
    txtsearch: simd ? window.byteview_txtsearch_simd : window.byteview_txtsearch,
  };

  // What the page draws under a run that ended with status 0, from its
  // output (bitcalc-grid.js, memlayout-map.js, txtsearch-count.js).
  var explain = window.byteviewExplain;
  function read_layout(instance) {
    try {
      return explain.read_layout(instance);
    } catch (e) {
      return null;
    }
  }
  function show_explanation(terminal, draw) {
    var box = terminal.explain;
    box.textContent = '';
    box.hidden = !draw(box);
  }
  var picked = window.byteviewPickedFiles;
  var nothing = function () {};
  var quiet = { show: nothing };
  var explainers = {
    bitcalc: function (terminal) {
      show_explanation(terminal, function (box) { return explain.bitcalc(box, terminal.output()); });
    },
    memlayout: function (terminal) {
      show_explanation(terminal, function (box) {
        var layout = terminal.layout;
        return layout !== null && explain.memlayout(box, explain.check_report(terminal.output(), layout.records),
          layout);
      });
    },
    // Drawn once txtsearch's own search has looked at the file again, and
    // only if no other run has started since.
    txtsearch: function (terminal) {
      var run = terminal.run_id;
      var box = document.createElement('div');
      window.byteviewCount.explain(box, terminal.output(), terminal.answered, terminal.files_read, function () {
        return factories.txtsearch({ print: nothing, printErr: nothing }).then(function (module) {
          picked.prepare(quiet, module);
          return module;
        });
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

  var programs = {
    bitcalc: { factory: factories.bitcalc, prepare: nothing, on_instance: nothing,
      explain: explainers.bitcalc },
    memlayout: { factory: factories.memlayout, prepare: nothing,
      on_instance: function (terminal, instance) { terminal.layout = read_layout(instance); },
      explain: explainers.memlayout },
    txtsearch: { factory: factories.txtsearch, prepare: picked.prepare, on_instance: nothing,
      explain: explainers.txtsearch, on_file_failed: picked.read_failed },
  };
  var terminals = {};
  document.querySelectorAll('section.program').forEach(function (section) {
    var name = section.dataset.program;
    terminals[name] = new window.byteviewTerminal(section, programs[name]);
  });
  picked.attach(terminals.txtsearch, factories.txtsearch);
  // Every build's record beside the page's own, with what the program says
  // of its array and pointers from an instance of memlayout that never runs.
  factories.memlayout({ print: nothing, printErr: nothing }).then(function (module) {
    var layout = read_layout(module);
    window.byteviewBuilds.attach(document.querySelector('section.builds'), layout || {
      group_leader_target: '', leader_holder: -1, records: 0,
    });
  });

  Object.keys(terminals).forEach(function (name) { terminals[name].start(false); });
  window.byteviewTerminals = terminals;
})();
