// A program's terminal in the page: a run starts a fresh instance of the
// program's module, in a worker of its own, feeds it the lines typed in
// the terminal (a paste a line at each break, Ctrl+D by the key's place),
// shows standard output and, marked, standard error as they come, and the
// exit status when it ends; Run again stops a run still going, whose
// worker then ends. What a program needs beyond that, its files or its
// explanation, page.js gives it.
// Each part is a module of its own: the input line and its keys
// (terminal-line.js), the paste (terminal-paste.js) and a run's life
// (terminal-run.js); this one holds the screen and the section's state.
import { end_input, ended_key, line_key, send, type_lines } from './terminal-line.js';
import { paste_into } from './terminal-paste.js';
import { finish, start } from './terminal-run.js';

// A terminal for the section of one program, which program says how to
// run and explain: source() names the module the page holds (its script's
// id, after "module-") and factory_name() the global its factory is;
// files(), where given, the picked files a run finds in its folder, each
// [name, File]; explain(terminal) draws under a run that ended with
// status 0; on_file_failed(terminal, name, error) says in the terminal
// why a picked file could not be read, with the browser's error.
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
  this.queued = []; // lines still to type for the learner (type_lines)
  this.input = null;
  this.segments = [];
  this.flushing = false;
  let self = this;
  this.box.addEventListener('click', function () {
    if (!self.line.disabled) {
      self.line.focus();
    }
  });
  this.line.addEventListener('keydown', function (event) { line_key(self, event); });
  // The finished terminal takes the focus from its input line.
  this.box.tabIndex = -1;
  this.box.addEventListener('keydown', function (event) { ended_key(self, event); });
  this.line.addEventListener('paste', function (event) { paste_into(self, event); });
  this.run_button.addEventListener('click', function () { start(self, true); });
  this.end_button.addEventListener('click', function () { end_input(self); });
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

Terminal.prototype.set_running = function (running) {
  this.line.disabled = !running;
  this.end_button.disabled = !running;
  this.section.dataset.state = running ? 'running' : 'ended';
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


// What the page asks of a terminal: a new run, an answer typed, answers
// typed each after its prompt; and
// a run's end with a status, as its program's exit gives it.
Terminal.prototype.start = function (focus) { start(this, focus); };
Terminal.prototype.send = function (text) { send(this, text); };
Terminal.prototype.type_lines = function (lines) { type_lines(this, lines); };
Terminal.prototype.finish = function (status) { finish(this, status); };
