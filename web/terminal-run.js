// A run's life in a terminal (terminal.js): it starts a fresh instance of
// the program's module, feeds it what is typed (the input stdin.js reads),
// and ends with the exit status, or stops when Run again is pressed, its
// readers of a picked file cancelled and its input ended, so that it reads
// nothing more.
import { type_next } from './terminal-line.js';

// What a program has not read yet of what was typed, in the form
// stdin.js reads it; on_wait and on_wake are told when the program starts
// to wait for a line and when one comes (or input ends).
function makeInput(on_wait, on_wake) {
  let waiting = [];
  let input = {
    pending: [],
    ended: false,
    wait: function () {
      on_wait();
      return new Promise(function (resolve) { waiting.push(resolve); });
    },
    push: function (bytes) {
      if (input.ended) {
        return;
      }
      input.pending.push(bytes);
      wake();
    },
    end: function () {
      input.ended = true;
      wake();
    },
  };
  function wake() {
    let resolvers = waiting;
    waiting = [];
    if (resolvers.length > 0) {
      on_wake();
    }
    resolvers.forEach(function (resolve) { resolve(); });
  }
  return input;
}

// Stops the run still going, if any: its input ends, a read of a picked
// file it is waiting for fails at once, and it gets no more of the file,
// so that it ends and its memory is let go. Returns whether one was going.
export function stop(terminal) {
  let run = terminal.run;
  terminal.run = null;
  if (!run) {
    return false;
  }
  run.stopped = true;
  run.readers.forEach(function (reader) { reader.cancel().catch(function () {}); });
  run.input.end();
  return true;
}

// A new run, in a fresh instance; one still going is stopped, and says so.
export function start(terminal, focus) {
  let id = ++terminal.run_id;
  let stopped = stop(terminal);
  let current = function () { return terminal.run_id === id; };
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
  terminal.input = makeInput(function () {
    if (current()) {
      terminal.set_status('waiting for input');
      type_next(terminal);
    }
  }, function () { if (current()) terminal.set_status('running'); });
  terminal.instance = null;
  terminal.set_running(true);
  let input = terminal.input;
  // The run as stdin.js sees it: whether it was stopped, the readers of a
  // picked file it waits for (and their kind: 'byob' or 'slices'), the
  // picked File it read under each name (files_read), and counted(bytes),
  // which adds what it read of picked files to the page's total over all
  // runs, shown on the section (data-bytes-read); and whether its program
  // has ended (ended).
  let run = {
    input: input,
    stopped: false,
    ended: false,
    readers: [],
    files_read: new Map(),
    counted: function (bytes) {
      terminal.bytes_read += bytes;
      terminal.section.dataset.bytesRead = String(terminal.bytes_read);
      terminal.section.dataset.reader = run.reader;
    },
  };
  terminal.run = run;
  let options = {
    byteviewInput: input,
    byteviewRun: run,
    stdout: function (byte) { if (byte !== null && current()) terminal.write('out', byte); },
    stderr: function (byte) { if (byte !== null && current()) terminal.write('err', byte); },
    print: function (text) { if (current()) terminal.show('note', text + '\n'); },
    printErr: function (text) { if (current()) terminal.show('note', text + '\n'); },
    preRun: [function (module) { terminal.program.prepare(terminal, module); }],
    byteviewFileFailed: function (name, error) {
      if (current()) {
        terminal.program.on_file_failed(terminal, name, error);
      }
    },
    onExit: function (status) {
      run.ended = true;
      if (current()) {
        finish(terminal, status);
      }
    },
    onAbort: function (what) { if (current()) failed(terminal, 'the program stopped: ' + what); },
  };
  terminal.program.factory(options).then(function (instance) {
    if (!current()) {
      return;
    }
    terminal.instance = instance;
    terminal.program.on_instance(terminal, instance);
    if (focus) {
      terminal.line.focus({ preventScroll: true });
    }
    return instance.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true })
      .then(function (status) {
        // The C runtime's exit flushes the streams and calls onExit.
        try {
          instance._exit(status);
        } catch (e) {
          if (!(e && e.name === 'ExitStatus')) {
            throw e;
          }
        }
        if (current()) {
          finish(terminal, status);
        }
      });
  }).catch(function (e) {
    if (current() && !(e && e.name === 'ExitStatus')) {
      failed(terminal, String(e && e.message ? e.message : e));
    }
  });
}

// Ends the run on the page, its output shown whole, with its exit status
// (exit_status, and the status line's words); where the learner was
// typing, the focus stays on the finished terminal, where a key opens no
// new run (ended_key).
export function teardown(terminal, exit_status, words, failed) {
  terminal.flush(true);
  let typing = document.activeElement === terminal.line;
  terminal.files_read = terminal.run ? terminal.run.files_read : new Map();
  terminal.run = null;
  terminal.input = null;
  terminal.instance = null;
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
