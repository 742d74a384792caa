// A program's terminal in the page: a run starts a fresh instance of the
// program's module, feeds it the lines typed in the terminal (a paste a line
// at each break, Ctrl+D by the key's place), shows standard output and,
// marked, standard error as they come, and the exit status when it ends; Run
// again stops a run still going, which then reads nothing more. What a
// program needs beyond that, its files or its explanation, page.js gives it.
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

// A terminal for the section of one program, which program says how to
// run and explain: factory(options) makes an instance of its module;
// prepare(terminal, module) readies one before it runs; on_instance
// (terminal, instance) is told of each made; explain(terminal) draws
// under a run that ended with status 0; on_file_failed(terminal, name,
// error) says in the terminal why a picked file could not be read, with
// the browser's error.
export function Terminal(section, program) {
  this.name = section.dataset.program;
  this.program = program;
  this.section = section;
  this.box = section.querySelector('.terminal');
  this.screen = section.querySelector('.screen');
  this.line = section.querySelector('.line');
  this.status = section.querySelector('.status');
  this.run_button = section.querySelector('.run');
  this.end_button = section.querySelector('.end');
  this.run_id = 0;
  this.run = null;
  this.files_read = new Map(); // the last finished run's (see start)
  this.bytes_read = 0;
  this.scrolling = false;
  this.explain = section.querySelector('.explain');
  this.typed = false;
  this.answered = ''; // what was sent to the program in this run
  this.instance = null;
  this.input = null;
  this.segments = [];
  this.flushing = false;
  let self = this;
  this.box.addEventListener('click', function () {
    if (!self.line.disabled) {
      self.line.focus();
    }
  });
  this.line.addEventListener('keydown', function (event) { self.key(event); });
  // The finished terminal takes the focus from its input line.
  this.box.tabIndex = -1;
  this.box.addEventListener('keydown', function (event) { self.ended_key(event); });
  this.line.addEventListener('paste', function (event) { self.paste(event); });
  this.run_button.addEventListener('click', function () { self.start(true); });
  this.end_button.addEventListener('click', function () { self.end_input(); });
}

// Output bytes of one stream ('out' or 'err'), shown once the program
// pauses or ends; a stream's UTF-8 is decoded across writes.
Terminal.prototype.write = function (kind, byte) {
  let last = this.segments[this.segments.length - 1];
  if (last && last.kind === kind) {
    last.bytes.push(byte);
  } else {
    this.segments.push({ kind: kind, bytes: [byte] });
  }
  if (!this.flushing) {
    this.flushing = true;
    let self = this;
    Promise.resolve().then(function () { self.flush(); });
  }
};

// Shows what was written so far; at the end (last), also what an
// unfinished UTF-8 sequence left in a stream's decoder, as U+FFFD.
Terminal.prototype.flush = function (last) {
  this.flushing = false;
  let segments = this.segments;
  this.segments = [];
  for (let i = 0; i < segments.length; i++) {
    let decoder = this.decoders[segments[i].kind];
    this.show(segments[i].kind, decoder.decode(new Uint8Array(segments[i].bytes), { stream: true }));
  }
  if (last) {
    for (let kind in this.decoders) {
      this.show(kind, this.decoders[kind].decode());
    }
  }
};

// Adds text to the screen, in the span of its kind: a text node of its
// own, so that a long run of lines costs each line once, not the whole
// span again at each.
Terminal.prototype.show = function (kind, text) {
  if (text === '') {
    return;
  }
  // A note of the page's own starts a line: never inside a prompt's.
  if (kind === 'note' && text.charAt(0) !== '\n' && !this.at_line_start()) {
    text = '\n' + text;
  }
  let last = this.screen.lastChild;
  if (!last || last.className !== kind) {
    last = document.createElement('span');
    last.className = kind;
    if (kind === 'err') {
      last.title = 'standard error';
    }
    this.screen.appendChild(last);
  }
  last.appendChild(document.createTextNode(text));
  this.follow();
};

// Whether what the screen shows ends a line, or is nothing yet.
Terminal.prototype.at_line_start = function () {
  let last = this.screen.lastChild;
  let text = last && last.lastChild;
  return !text || /\n$/.test(text.data);
};

// A report that is only read opens at its first line; a dialogue follows
// its latest line once the learner takes part in it, scrolled once a
// frame, however many lines came in it.
Terminal.prototype.follow = function () {
  if (!this.typed || this.scrolling) {
    return;
  }
  this.scrolling = true;
  let self = this;
  requestAnimationFrame(function () {
    self.scrolling = false;
    if (self.typed) {
      self.box.scrollTop = self.box.scrollHeight;
    }
  });
};

// Enter answers, unless an input method is composing, whose Enter commits
// what it composed; Ctrl+D is the key in D's place, whatever the layout
// or Caps Lock make of it, and never the browser's own shortcut.
Terminal.prototype.key = function (event) {
  if (event.isComposing || event.keyCode === 229) {
    return;
  }
  if (event.key === 'Enter') {
    event.preventDefault();
    this.send(this.line.value + '\n');
  } else if (event.code === 'KeyD' && event.ctrlKey && !event.altKey && !event.metaKey) {
    event.preventDefault();
    if (this.line.value === '') {
      this.end_input();
    } else {
      this.send(this.line.value);
    }
  }
};

// A paste that holds line breaks answers a line at each, in order, as a
// terminal takes it; what follows the last break stays on the input line,
// the caret after it. A line longer than the browser's input line holds
// (WebKit: 524,288 characters) is cut there, and the page says so.
Terminal.prototype.paste = function (event) {
  let text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
  if (text === '') {
    return;
  }
  event.preventDefault();
  let line = this.line;
  let before = line.value.slice(0, line.selectionStart);
  let after = line.value.slice(line.selectionEnd);
  let lines = (before + text).split(/\r\n|\r|\n/);
  let last = lines.pop();
  if (lines.length > 0) {
    this.send(lines.join('\n') + '\n');
  }
  line.value = last + after;
  let caret = Math.min(last.length, line.value.length);
  line.setSelectionRange(caret, caret);
  let cut = last.length + after.length - line.value.length;
  if (cut > 0) {
    this.show('note', '[the input line holds ' + line.value.length + ' characters in this browser: the last ' +
      cut + ' were left out]\n');
  }
};

// What was typed goes to the program as UTF-8, and stays on the screen as
// a console echoes it.
Terminal.prototype.send = function (text) {
  if (!this.input) {
    return;
  }
  this.line.value = '';
  this.typed = true;
  this.answered += text;
  this.show('in', text);
  this.input.push(new TextEncoder().encode(text));
};

Terminal.prototype.end_input = function () {
  if (!this.input || this.input.ended) {
    return;
  }
  this.send(this.line.value);
  this.input.end();
  this.show('note', '[input ended]\n');
};

Terminal.prototype.set_running = function (running) {
  this.line.disabled = !running;
  this.end_button.disabled = !running;
  this.section.dataset.state = running ? 'running' : 'ended';
};

// Stops the run still going, if any: its input ends, a read of a picked
// file it is waiting for fails at once, and it gets no more of the file,
// so that it ends and its memory is let go. Returns whether one was going.
Terminal.prototype.stop = function () {
  let run = this.run;
  this.run = null;
  if (!run) {
    return false;
  }
  run.stopped = true;
  run.readers.forEach(function (reader) { reader.cancel().catch(function () {}); });
  run.input.end();
  return true;
};

// A new run, in a fresh instance; one still going is stopped, and says so.
Terminal.prototype.start = function (focus) {
  let self = this;
  let id = ++this.run_id;
  let stopped = this.stop();
  let current = function () { return self.run_id === id; };
  this.section.dataset.run = String(id);
  this.section.dataset.waiting = 'false';
  this.screen.textContent = '';
  if (stopped) {
    this.show('note', '[the run before, still going, was stopped]\n');
  }
  this.status.textContent = 'running';
  this.status.className = 'status';
  delete this.section.dataset.exitStatus;
  this.decoders = { out: new TextDecoder(), err: new TextDecoder() };
  this.segments = [];
  this.typed = false;
  this.answered = '';
  this.box.scrollTop = 0;
  if (this.explain) {
    this.explain.hidden = true;
    this.explain.textContent = '';
  }
  this.input = makeInput(function () { if (current()) self.set_status('waiting for input'); },
    function () { if (current()) self.set_status('running'); });
  this.instance = null;
  this.set_running(true);
  let input = this.input;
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
      self.bytes_read += bytes;
      self.section.dataset.bytesRead = String(self.bytes_read);
      self.section.dataset.reader = run.reader;
    },
  };
  this.run = run;
  let options = {
    byteviewInput: input,
    byteviewRun: run,
    stdout: function (byte) { if (byte !== null && current()) self.write('out', byte); },
    stderr: function (byte) { if (byte !== null && current()) self.write('err', byte); },
    print: function (text) { if (current()) self.show('note', text + '\n'); },
    printErr: function (text) { if (current()) self.show('note', text + '\n'); },
    preRun: [function (module) { self.program.prepare(self, module); }],
    byteviewFileFailed: function (name, error) {
      if (current()) {
        self.program.on_file_failed(self, name, error);
      }
    },
    onExit: function (status) {
      run.ended = true;
      if (current()) {
        self.finish(status);
      }
    },
    onAbort: function (what) { if (current()) self.failed('the program stopped: ' + what); },
  };
  this.program.factory(options).then(function (instance) {
    if (!current()) {
      return;
    }
    self.instance = instance;
    self.program.on_instance(self, instance);
    if (focus) {
      self.line.focus({ preventScroll: true });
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
          self.finish(status);
        }
      });
  }).catch(function (e) {
    if (current() && !(e && e.name === 'ExitStatus')) {
      self.failed(String(e && e.message ? e.message : e));
    }
  });
};

// Ends the run on the page, its output shown whole, with its exit status
// (exit_status, and the status line's words); where the learner was
// typing, the focus stays on the finished terminal, where a key opens no
// new run (ended_key).
Terminal.prototype.teardown = function (exit_status, words, failed) {
  this.flush(true);
  let typing = document.activeElement === this.line;
  this.files_read = this.run ? this.run.files_read : new Map();
  this.run = null;
  this.input = null;
  this.instance = null;
  this.set_running(false);
  this.section.dataset.exitStatus = exit_status;
  this.status.textContent = words;
  this.status.className = failed ? 'status failed' : 'status';
  if (typing) {
    this.box.focus({ preventScroll: true });
  }
};

Terminal.prototype.finish = function (status) {
  if (this.section.dataset.exitStatus !== undefined) {
    return;
  }
  this.teardown(String(status), 'exit status ' + status + (status === 0 ? ': done'
    : status === 1 ? ': the red line says what could not be used' : ''), status !== 0);
  if (status === 0) {
    this.program.explain(this);
  }
};

// Enter on a finished terminal: its output stays; the page says how to
// run the program again.
Terminal.prototype.ended_key = function (event) {
  if (event.key !== 'Enter' || event.target !== this.box || !this.line.disabled) {
    return;
  }
  event.preventDefault();
  this.show('note', '[the run has ended: Run again starts a new one]\n');
};

Terminal.prototype.set_status = function (text) {
  if (this.section.dataset.exitStatus === undefined) {
    this.status.textContent = text;
    this.section.dataset.waiting = String(text === 'waiting for input');
  }
};

// What the program wrote to standard output in this run, as shown.
Terminal.prototype.output = function () {
  let text = '';
  this.screen.querySelectorAll('span.out').forEach(function (span) { text += span.textContent; });
  return text;
};

Terminal.prototype.failed = function (message) {
  this.flush(true);
  this.show('note', '\n[' + message + ']\n');
  this.teardown('none', 'stopped without an exit status', true);
};
