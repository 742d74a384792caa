// A run's life in a terminal (terminal.js): it starts the program in a
// worker of its own (run-worker.js), a fresh instance of its module, feeds
// it what is typed, and ends with the exit status; the worker is ended
// with the run, or when Run again stops it, so that the run's memory, a
// picked file's copy in it included, goes at once and not when the
// collector gets to it.
import { type_next } from './terminal-line.js';

// Each program's worker script, made once: its module's text, as the page
// holds it, followed by the worker's own (run-worker.js); and, where the
// page's tests give one (byteviewWorkerScript), a script of theirs before
// both, as their scripts run first in the page.
let scripts = new Map();
function worker_script(source) {
  if (!scripts.has(source)) {
    let text = function (id) { return document.getElementById(id).textContent; };
    let parts = [text('module-' + source), '\n', text('run-worker'), '\n'];
    if (typeof window.byteviewWorkerScript === 'string') {
      parts.unshift(window.byteviewWorkerScript, '\n');
    }
    scripts.set(source, URL.createObjectURL(new Blob(parts, { type: 'text/javascript' })));
  }
  return scripts.get(source);
}

// What is typed, for a run's standard input: push(bytes) sends it, end()
// ends the input, and either wakes a program waiting for a line (on_wake);
// ended says whether input has ended, and sent how many were sent (a wait
// the worker says began before the last of them came is over).
function makeInput(worker, on_wake) {
  let input = {
    ended: false,
    sent: 0,
    push: function (bytes) {
      if (!input.ended) {
        input.sent++;
        worker.postMessage({ line: bytes });
        on_wake();
      }
    },
    end: function () {
      if (!input.ended) {
        input.sent++;
        input.ended = true;
        worker.postMessage({ end: true });
        on_wake();
      }
    },
  };
  return input;
}

// Stops the run still going, if any: its worker is ended, and with it
// the program, its reads and its memory; nothing more it sent is shown.
// Returns whether one was going.
export function stop(terminal) {
  let run = terminal.run;
  terminal.run = null;
  if (!run) {
    return false;
  }
  end_worker(run);
  return true;
}

// Ends a run's worker: told to stop, it cancels the read of a picked file
// it may be waiting for and closes, which gives its memory back at once
// (a worker ended from outside during a read keeps it for seconds in
// Firefox); ended from outside a second later where it did not close.
function end_worker(run) {
  if (run.ended) {
    return;
  }
  run.stopped = true;
  run.ended = true;
  run.worker.postMessage({ stop: true });
  setTimeout(function () { run.worker.terminate(); }, 1000);
}

// A new run, in a fresh worker; one still going is stopped, and says so.
export function start(terminal, focus) {
  let id = ++terminal.run_id;
  let stopped = stop(terminal);
  terminal.section.dataset.run = String(id);
  terminal.section.dataset.waiting = 'false';
  terminal.screen.textContent = '';
  if (stopped) {
    terminal.show('note', '[the run before, still going, was stopped]\n');
  }
  terminal.status.textContent = 'running';
  terminal.status.className = 'status';
  delete terminal.section.dataset.exitStatus;
  terminal.decoders = { out: new TextDecoder(), err: new TextDecoder() };
  terminal.segments = [];
  terminal.typed = false;
  terminal.answered = '';
  terminal.box.scrollTop = 0;
  if (terminal.explain) {
    terminal.explain.hidden = true;
    terminal.explain.textContent = '';
  }
  terminal.queued = [];
  let worker;
  try {
    worker = new Worker(worker_script(terminal.program.source()));
  } catch (e) {
    failed(terminal, 'the browser would not start the program in a worker: ' +
      (e && e.name ? e.name + ': ' + e.message : String(e)));
    return;
  }
  let files = terminal.program.files ? terminal.program.files() : null;
  // The run: its worker, whether it was stopped or has ended, the picked
  // files it was given and the one it read under each name (files_read),
  // and add_file(name, file), a file picked while it runs.
  let run = {
    worker: worker,
    stopped: false,
    ended: false,
    given: new Map(files || []),
    files_read: new Map(),
    add_file: function (name, file) {
      run.given.set(name, file);
      worker.postMessage({ file: [name, file] });
    },
  };
  terminal.run = run;
  terminal.input = makeInput(worker, function () {
    if (terminal.section.dataset.waiting === 'true') {
      terminal.set_status('running');
    }
  });
  terminal.set_running(true);
  let current = function () { return !run.stopped; };
  let heard = {
    out: function (segments) {
      segments.forEach(function (segment) {
        segment[1].forEach(function (byte) { terminal.write(segment[0], byte); });
      });
    },
    note: function (text) { terminal.show('note', text); },
    ready: function () {
      if (focus) {
        terminal.line.focus({ preventScroll: true });
      }
    },
    wait: function (lines) {
      if (lines < terminal.input.sent) {
        return;
      }
      terminal.set_status('waiting for input');
      type_next(terminal);
    },
    read: function (bytes, message) {
      // What runs have read of picked files, over all runs, on the section.
      terminal.bytes_read += bytes;
      terminal.section.dataset.bytesRead = String(terminal.bytes_read);
      terminal.section.dataset.reader = message.reader;
    },
    // A slice read for the worker, given back once copied where the
    // worker cannot free it: the page's collector takes it (run-worker.js
    // says why).
    copied: function () {},
    file_read: function (name) { run.files_read.set(name, run.given.get(name)); },
    // A slice of a picked file, read for a worker that cannot read one,
    // and handed over, not copied.
    slice: function (ask) {
      run.given.get(ask.name).slice(ask.from, ask.to).arrayBuffer().then(function (bytes) {
        if (!run.stopped) {
          worker.postMessage({ sliced: ask.id, bytes: bytes }, [bytes]);
        }
      }, function (error) {
        if (!run.stopped) {
          worker.postMessage({ sliced: ask.id, error: { name: error.name, message: error.message } });
        }
      });
    },
    file_failed: function (name, message) {
      let error = message.error;
      terminal.program.on_file_failed(terminal, name, error.name ? error : null);
    },
    exit: function (status) { finish(terminal, status); },
    abort: function (what) { failed(terminal, 'the program stopped: ' + what); },
    failed: function (message) { failed(terminal, message); },
  };
  let hear = function (event) {
    if (!current()) {
      return;
    }
    if (event.type === 'error') {
      failed(terminal, event.message || 'the run\'s worker failed');
      return;
    }
    let message = event.data;
    for (let kind in heard) {
      if (message[kind] !== undefined) {
        heard[kind](message[kind], message);
        return;
      }
    }
  };
  worker.onmessage = hear;
  worker.onerror = function (event) {
    event.preventDefault();
    hear(event);
  };
  worker.postMessage({ start: { factory: terminal.program.factory_name(), files: files } });
}

// Ends the run on the page, its worker ended if it was not, its output
// shown whole, with its exit status (exit_status, and the status line's
// words); where the learner was typing, the focus stays on the finished
// terminal, where a key opens no new run (ended_key).
export function teardown(terminal, exit_status, words, failed) {
  terminal.flush(true);
  let typing = document.activeElement === terminal.line;
  if (terminal.run) {
    end_worker(terminal.run);
  }
  terminal.files_read = terminal.run ? terminal.run.files_read : new Map();
  terminal.run = null;
  terminal.input = null;
  terminal.set_running(false);
  terminal.section.dataset.exitStatus = exit_status;
  terminal.status.textContent = words;
  terminal.status.className = failed ? 'status failed' : 'status';
  if (typing) {
    terminal.box.focus({ preventScroll: true });
  }
}

export function finish(terminal, status) {
  if (terminal.section.dataset.exitStatus !== undefined) {
    return;
  }
  teardown(terminal, String(status), 'exit status ' + status + (status === 0 ? ': done'
    : status === 1 ? ': the red line says what could not be used' : ''), status !== 0);
  if (terminal.program.ended) {
    terminal.program.ended(terminal);
  }
  if (status === 0) {
    terminal.program.explain(terminal);
  }
}

export function failed(terminal, message) {
  terminal.flush(true);
  terminal.show('note', '\n[' + message + ']\n');
  teardown(terminal, 'none', 'stopped without an exit status', true);
}
