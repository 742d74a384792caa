// The page's own part: one terminal for each program. A run starts a fresh
// instance of the program's module, feeds it the lines typed in its
// terminal, shows standard output and, marked, standard error as they come,
// and shows the exit status when it ends. Files picked or dropped for
// txtsearch are kept here and put into each run's file system.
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

  // name -> File, for txtsearch: a picked file is read where it lies, when
  // the program reads it (stdin.js); the sample is there from the start.
  var files = new Map();
  var sample_file = new File([window.byteviewSample], 'notes.txt');
  files.set('notes.txt', sample_file);

  // What a program has not read yet of what was typed, in the form
  // stdin.js reads it; on_wait and on_wake are told when the program starts
  // to wait for a line and when one comes (or input ends).
  function makeInput(on_wait, on_wake) {
    var waiting = [];
    var input = {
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
      var resolvers = waiting;
      waiting = [];
      if (resolvers.length > 0) {
        on_wake();
      }
      resolvers.forEach(function (resolve) { resolve(); });
    }
    return input;
  }

  function Terminal(section) {
    this.name = section.dataset.program;
    this.section = section;
    this.box = section.querySelector('.terminal');
    this.screen = section.querySelector('.screen');
    this.line = section.querySelector('.line');
    this.status = section.querySelector('.status');
    this.run_button = section.querySelector('.run');
    this.end_button = section.querySelector('.end');
    this.run_id = 0;
    this.run = null;
    this.bytes_read = 0;
    this.scrolling = false;
    this.explain = section.querySelector('.explain');
    this.layout = null;
    this.typed = false;
    this.instance = null;
    this.input = null;
    this.segments = [];
    this.flushing = false;
    var self = this;
    this.box.addEventListener('click', function () {
      if (!self.line.disabled) {
        self.line.focus();
      }
    });
    this.line.addEventListener('keydown', function (event) { self.key(event); });
    this.line.addEventListener('paste', function (event) { self.paste(event); });
    this.run_button.addEventListener('click', function () { self.start(true); });
    this.end_button.addEventListener('click', function () { self.end_input(); });
  }

  // Output bytes of one stream ('out' or 'err'), shown once the program
  // pauses or ends; a stream's UTF-8 is decoded across writes.
  Terminal.prototype.write = function (kind, byte) {
    var last = this.segments[this.segments.length - 1];
    if (last && last.kind === kind) {
      last.bytes.push(byte);
    } else {
      this.segments.push({ kind: kind, bytes: [byte] });
    }
    if (!this.flushing) {
      this.flushing = true;
      var self = this;
      Promise.resolve().then(function () { self.flush(); });
    }
  };

  // Shows what was written so far; at the end (last), also what an
  // unfinished UTF-8 sequence left in a stream's decoder, as U+FFFD.
  Terminal.prototype.flush = function (last) {
    this.flushing = false;
    var segments = this.segments;
    this.segments = [];
    for (var i = 0; i < segments.length; i++) {
      var decoder = this.decoders[segments[i].kind];
      this.show(segments[i].kind, decoder.decode(new Uint8Array(segments[i].bytes), { stream: true }));
    }
    if (last) {
      for (var kind in this.decoders) {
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
    var last = this.screen.lastChild;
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
    var last = this.screen.lastChild;
    var text = last && last.lastChild;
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
    var self = this;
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
  // terminal takes it; what follows the last break stays on the input line.
  Terminal.prototype.paste = function (event) {
    var text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (!/[\r\n]/.test(text)) {
      return;
    }
    event.preventDefault();
    var line = this.line;
    var whole = line.value.slice(0, line.selectionStart) + text + line.value.slice(line.selectionEnd);
    var lines = whole.split(/\r\n|\r|\n/);
    var rest = lines.pop();
    this.send(lines.join('\n') + '\n');
    line.value = rest;
  };

  // What was typed goes to the program as UTF-8, and stays on the screen as
  // a console echoes it.
  Terminal.prototype.send = function (text) {
    if (!this.input) {
      return;
    }
    this.line.value = '';
    this.typed = true;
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
    var run = this.run;
    this.run = null;
    if (!run || run.ended) {
      return false;
    }
    run.stopped = true;
    run.readers.forEach(function (reader) { reader.cancel().catch(function () {}); });
    run.input.end();
    return true;
  };

  // A new run, in a fresh instance; one still going is stopped, and says so.
  Terminal.prototype.start = function (focus) {
    var self = this;
    var id = ++this.run_id;
    var stopped = this.stop();
    var current = function () { return self.run_id === id; };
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
    this.box.scrollTop = 0;
    if (this.explain) {
      this.explain.hidden = true;
      this.explain.textContent = '';
    }
    this.input = makeInput(function () { if (current()) self.set_status('waiting for input'); },
      function () { if (current()) self.set_status('running'); });
    this.instance = null;
    this.set_running(true);
    var input = this.input;
    // The run as stdin.js sees it: whether it was stopped, the readers of a
    // picked file it waits for, and what it read of picked files.
    var run = {
      input: input,
      stopped: false,
      ended: false,
      readers: [],
      counted: function (bytes) {
        self.bytes_read += bytes;
        self.section.dataset.bytesRead = String(self.bytes_read);
      },
    };
    this.run = run;
    var options = {
      byteviewInput: input,
      byteviewRun: run,
      stdout: function (byte) { if (byte !== null && current()) self.write('out', byte); },
      stderr: function (byte) { if (byte !== null && current()) self.write('err', byte); },
      print: function (text) { if (current()) self.show('note', text + '\n'); },
      printErr: function (text) { if (current()) self.show('note', text + '\n'); },
      preRun: [function (module) {
        if (self.name === 'txtsearch') {
          enter_picked_folder(module);
          files.forEach(function (file, name) { put_file_or_say(self, module, name, file); });
        }
      }],
      byteviewFileFailed: function (name) {
        if (current()) {
          self.show('note', '[' + name + ' cannot be read as it was picked: it changed on disk, ' +
            'or went; pick it again]\n');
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
    factories[this.name](options).then(function (instance) {
      if (!current()) {
        return;
      }
      self.instance = instance;
      if (self.name === 'memlayout') {
        self.layout = read_layout(instance);
      }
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

  Terminal.prototype.finish = function (status) {
    if (this.section.dataset.exitStatus !== undefined) {
      return;
    }
    this.flush(true);
    var typing = document.activeElement === this.line;
    this.run = null;
    this.input = null;
    this.instance = null;
    this.set_running(false);
    this.section.dataset.exitStatus = String(status);
    this.status.textContent = 'exit status ' + status + (status === 0 ? ': done'
      : status === 1 ? ': the red line says what could not be used' : '');
    this.status.className = status === 0 ? 'status' : 'status failed';
    if (typing) {
      this.run_button.focus({ preventScroll: true });
    }
    if (status === 0 && explainers[this.name]) {
      explainers[this.name](this);
    }
  };

  Terminal.prototype.set_status = function (text) {
    if (this.section.dataset.exitStatus === undefined) {
      this.status.textContent = text;
      this.section.dataset.waiting = String(text === 'waiting for input');
    }
  };

  // What the program wrote to standard output in this run, as shown.
  Terminal.prototype.output = function () {
    var text = '';
    this.screen.querySelectorAll('span.out').forEach(function (span) { text += span.textContent; });
    return text;
  };

  Terminal.prototype.failed = function (message) {
    this.flush(true);
    var typing = document.activeElement === this.line;
    this.show('note', '\n[' + message + ']\n');
    this.run = null;
    this.input = null;
    this.instance = null;
    this.set_running(false);
    this.section.dataset.exitStatus = 'none';
    this.status.textContent = 'stopped without an exit status';
    this.status.className = 'status failed';
    if (typing) {
      this.run_button.focus({ preventScroll: true });
    }
  };

  // txtsearch's working folder, made for the files picked, which so are
  // the only names in it: any name the program's rules allow opens there.
  var picked_folder = '/picked';
  function enter_picked_folder(module) {
    if (!module.FS.analyzePath(picked_folder).exists) {
      module.FS.mkdir(picked_folder);
    }
    module.FS.chdir(picked_folder);
  }

  // A picked file in that folder, under its own name: a node that holds
  // the File, of the File's size, which stdin.js reads from the File
  // itself; false where it cannot be made.
  function put_file(module, name, file) {
    try {
      var FS = module.FS;
      var path = picked_folder + '/' + name;
      if (FS.analyzePath(path).exists) {
        FS.unlink(path);
      }
      var node = FS.createFile(picked_folder, name, {}, true, false);
      var base = node.node_ops;
      node.node_ops = Object.assign({}, base, {
        getattr: function (n) {
          var attr = base.getattr(n);
          attr.size = file.size;
          return attr;
        },
      });
      node.byteviewFile = file;
      return true;
    } catch (e) {
      return false;
    }
  }

  // What the page draws under a run that ended with status 0, from its
  // output (explain.js).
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
  var explainers = {
    bitcalc: function (terminal) {
      show_explanation(terminal, function (box) { return explain.bitcalc(box, terminal.output()); });
    },
    memlayout: function (terminal) {
      show_explanation(terminal, function (box) {
        return explain.memlayout(box, terminal.output(), terminal.layout);
      });
    },
  };

  // The same, or a note in the terminal that the file is not there.
  function put_file_or_say(terminal, module, name, file) {
    if (!put_file(module, name, file)) {
      terminal.show('note', '[' + name + ' could not be put in txtsearch\'s folder]\n');
    }
  }

  var terminals = {};
  document.querySelectorAll('section.program').forEach(function (section) {
    terminals[section.dataset.program] = new Terminal(section);
  });

  // txtsearch's files: from the picker or dropped on its box, each kept
  // under its own name and put into a run that is already going too.
  var search = terminals.txtsearch;
  var listing = search.section.querySelector('.files');
  // An instance of txtsearch that never runs, whose own name rules
  // (names_web.inc) flag a picked file it would refuse.
  var name_checker = null;
  // Why txtsearch refuses name, in its own words, or '' where it takes it.
  function refusal(name) {
    var rule = name_checker.ccall('txtsearch_refusing_rule', 'number', ['string'], [name]);
    if (rule === -1) {
      return '';
    }
    return rule === -2 ? 'it is longer than ' + longest_name() + ' bytes'
      : 'it breaks the rule ' + name_rule(rule);
  }
  function longest_name() {
    return name_checker.ccall('txtsearch_longest_name', 'number', [], []);
  }
  function name_rule(rule) {
    return name_checker.ccall('txtsearch_name_rule', 'string', ['number'], [rule]);
  }
  // The rules in one line, as the program applies them, in its order.
  function rules_line() {
    var rules = ['at most ' + longest_name() + ' bytes'];
    for (var rule = 0; name_rule(rule); rule++) {
      rules.push(name_rule(rule));
    }
    return 'A name txtsearch takes: ' + rules.join('; ') + '.';
  }
  function list_files() {
    listing.textContent = '';
    listing.appendChild(document.createTextNode('txtsearch sees:'));
    var list = document.createElement('ul');
    files.forEach(function (file, name) {
      var item = document.createElement('li');
      item.dataset.name = name;
      item.textContent = name + ' (' + file.size + (file.size === 1 ? ' byte)' : ' bytes)') +
        (name === sample_file.name && file !== sample_file ? ', yours, in the sample\'s place' : '');
      var why = name_checker ? refusal(name) : '';
      if (why) {
        item.dataset.refused = 'true';
        var flag = document.createElement('strong');
        flag.textContent = ': a name txtsearch refuses (Invalid filename.): ' + why;
        item.appendChild(flag);
      }
      list.appendChild(item);
    });
    listing.appendChild(list);
    search.section.dataset.files = String(files.size);
  }
  factories.txtsearch({ print: function () {}, printErr: function () {} }).then(function (module) {
    name_checker = module;
    search.section.querySelector('.rules').textContent = rules_line();
    search.section.dataset.kernel = module.ccall('txtsearch_kernel', 'string', [], []);
    list_files();
    search.section.dataset.checked = 'true';
  });
  var sample = search.section.querySelector('.sample');
  if (sample) {
    sample.textContent = window.byteviewSample.replace(/\r\n/g, '\n');
  }
  function add_files(list) {
    Array.prototype.forEach.call(list, function (file) {
      files.set(file.name, file);
      if (search.instance) {
        put_file_or_say(search, search.instance, file.name, file);
      }
    });
    list_files();
  }
  // The browser's own file input says "No file chosen" beside a pick, which
  // the list below shows: a button of the page's opens it instead.
  var picker = search.section.querySelector('.pick');
  search.section.querySelector('.pick-button').addEventListener('click', function () { picker.click(); });
  picker.addEventListener('change', function () {
    add_files(picker.files);
    picker.value = '';
  });
  // A file dropped anywhere on the page goes to txtsearch: the browser never
  // opens it in the page's place, and a drop elsewhere than txtsearch's box
  // says where the file went.
  document.addEventListener('dragover', function (event) {
    event.preventDefault();
    search.section.classList.add('dragging');
  });
  document.addEventListener('dragleave', function (event) {
    if (!event.relatedTarget) {
      search.section.classList.remove('dragging');
    }
  });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    search.section.classList.remove('dragging');
    var dropped = event.dataTransfer ? event.dataTransfer.files : [];
    if (dropped.length === 0) {
      return;
    }
    if (!search.section.contains(event.target)) {
      search.show('note', '[dropped on the page: ' + Array.prototype.map.call(dropped, function (file) {
        return file.name;
      }).join(', ') + ', for txtsearch, which alone reads files]\n');
    }
    add_files(dropped);
  });
  list_files();

  Object.keys(terminals).forEach(function (name) { terminals[name].start(false); });
  window.byteviewTerminals = terminals;
})();
