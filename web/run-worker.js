// One run of a program, in a worker of its own (terminal-run.js starts
// it, and ends it when the run ends or Run again is pressed, so that all
// the run's memory goes with it at once). The worker's script is the
// program's module followed by this one. What the page sends:
//   { start: { factory, files } }  make an instance of the module whose
//                                  factory is the global named factory,
//                                  with files ([name, File] each, or
//                                  null) in its folder (picked-folder.js),
//                                  and run its main
//   { line: bytes }                bytes typed, for standard input
//   { end: true }                  input ends (Ctrl+D)
//   { file: [name, File] }         a file picked while it runs
//   { stop: true }                 the run is stopped: the worker closes
//   { sliced: id, bytes } / { sliced: id, error: { name, message } }
//                                  the bytes the page read for a slice
//                                  asked for, or its error
// What it sends back, in the order it happens:
//   { out: [[kind, bytes], ...] }  standard output ('out') and error
//                                  ('err'), as written since the last
//   { note: text }                 the runtime's own words
//   { ready: true }                main has started
//   { wait: n }                    main waits for a line, n lines (and
//                                  ends of input) after the start
//   { read: bytes, reader }        bytes more of a picked file read, by
//                                  reader ('byob' or 'slices'), at most
//                                  every 16 ms
//   { file_read: name }            the picked file name is read
//   { file_failed: name, error: { name, message } }
//   { slice: { id, name, from, to } }  the bytes from from to to of the
//                                  picked file name, asked of the page,
//                                  where this worker cannot read a Blob
//   { copied: bytes }              such bytes, given back once copied
//                                  where they cannot be freed here
//   { exit: status } / { abort: what } / { failed: message }
import { enter_picked_folder, not_put, put_file } from './picked-folder.js';

// Output waiting to be sent, in order, a kind's bytes together.
let segments = [];
function write(kind, byte) {
  let last = segments[segments.length - 1];
  if (!last || last.kind !== kind) {
    last = { kind: kind, bytes: [] };
    segments.push(last);
    if (segments.length === 1) {
      Promise.resolve().then(flush);
    }
  }
  last.bytes.push(byte);
}
function flush() {
  if (segments.length === 0) {
    return;
  }
  let out = segments.map(function (segment) { return [segment.kind, new Uint8Array(segment.bytes)]; });
  segments = [];
  self.postMessage({ out: out });
}
// Bytes of a picked file read and not yet told, and by which reader: told
// together at most every 16 ms, and before any other message. Firefox hands
// a File over in pieces of about 60 KiB, and a message for each took a
// sixth of a whole run's time there.
let untold = { bytes: 0, reader: null, timer: null };
function tell_read() {
  if (untold.timer !== null) {
    clearTimeout(untold.timer);
    untold.timer = null;
  }
  if (untold.bytes > 0) {
    self.postMessage({ read: untold.bytes, reader: untold.reader });
    untold.bytes = 0;
  }
}
function read_counted(bytes, reader) {
  untold.bytes += bytes;
  untold.reader = reader;
  if (untold.timer === null) {
    untold.timer = setTimeout(function () {
      untold.timer = null;
      flush();
      tell_read();
    }, 16);
  }
}

// Every message goes after the output written and the bytes read before it.
function send(message) {
  flush();
  tell_read();
  self.postMessage(message);
}

// Standard input as stdin.js reads it (Module.byteviewInput).
let waiting = [];
let lines = 0;
let input = {
  pending: [],
  ended: false,
  wait: function () {
    send({ wait: lines });
    return new Promise(function (resolve) { waiting.push(resolve); });
  },
};
function wake() {
  let resolvers = waiting;
  waiting = [];
  resolvers.forEach(function (resolve) { resolve(); });
}

// The run as stdin.js sees it (Module.byteviewRun): it tells the page
// each piece of a picked file read and which file it was.
let run = {
  relay: null,
  // A piece the page read for the run, once copied, is let go at once: its
  // bytes handed to a buffer of none, which frees them without waiting for
  // a collector; where the browser cannot, it goes back to the page to be
  // collected there. WebKit's collector in this worker, beside the
  // program's memory of the file's size, lets such pieces pile up to more
  // than that size before it takes them back, and the page's up to 200 MiB.
  copied: function (bytes) {
    if (typeof bytes.transfer === 'function') {
      bytes.transfer(0);
    } else {
      self.postMessage({ copied: bytes }, [bytes]);
    }
  },
  file_read: function (name) { send({ file_read: name }); },
  reader: null,
  counted: function (bytes) { read_counted(bytes, run.reader.kind); },
};

// Where this worker cannot read a Blob (WebKit's, in a page opened from
// disk, reads none), the page reads each slice of a picked file for it
// (run.relay, stdin.js): asked, each slice asked for and not yet given.
function reads_blobs() {
  return new Blob(['x']).arrayBuffer().then(function () { return true; }, function () { return false; });
}
let asked = new Map();
let last_asked = 0;
function ask_page(name, from, to) {
  return new Promise(function (resolve, reject) {
    let id = ++last_asked;
    asked.set(id, { resolve: resolve, reject: reject });
    send({ slice: { id: id, name: name, from: from, to: to } });
  });
}
// The slice after the one asked for, as long and short of until, is asked
// for at once, so that the page reads it while this worker copies the one
// before.
let ahead = null;
function relay(name, from, to, until) {
  let bytes = ahead && ahead.name === name && ahead.from === from && ahead.to === to ? ahead.bytes
    : ask_page(name, from, to);
  ahead = null;
  if (to < until) {
    let next = Math.min(until, to + (to - from));
    ahead = { name: name, from: to, to: next, bytes: ask_page(name, to, next) };
    ahead.bytes.catch(function () {});
  }
  return bytes;
}
function sliced(message) {
  let ask = asked.get(message.sliced);
  asked.delete(message.sliced);
  if (message.error) {
    ask.reject(new DOMException(message.error.message, message.error.name));
  } else {
    ask.resolve(message.bytes);
  }
}

let instance = null;
let later_files = [];
function put(name, file) {
  if (!put_file(instance, name, file)) {
    send({ note: not_put(name) });
  }
}

let ended = false;
function exit(status) {
  if (!ended) {
    ended = true;
    send({ exit: status });
  }
}
function failed(e) {
  if (!(e && e.name === 'ExitStatus')) {
    send({ failed: String(e && e.message ? e.message : e) });
  }
}

// What the instance is made with: its input, its run, its streams and
// how it ends.
function options() {
  return {
    byteviewInput: input,
    byteviewRun: run,
    stdout: function (byte) { if (byte !== null) write('out', byte); },
    stderr: function (byte) { if (byte !== null) write('err', byte); },
    print: function (text) { send({ note: text + '\n' }); },
    printErr: function (text) { send({ note: text + '\n' }); },
    byteviewFileFailed: function (name, error) {
      send({ file_failed: name, error: { name: error && error.name, message: error && error.message } });
    },
    onExit: exit,
    onAbort: function (what) { send({ abort: String(what) }); },
  };
}

// An instance of the module whose factory is the global named factory,
// with files in its folder, and its main run.
function start(factory, files) {
  Promise.all([self[factory](options()), reads_blobs()]).then(function (made) {
    let module = made[0];
    instance = module;
    if (!made[1]) {
      run.relay = relay;
    }
    if (files) {
      enter_picked_folder(module);
      files.concat(later_files).forEach(function (pair) { put(pair[0], pair[1]); });
    }
    later_files = null;
    send({ ready: true });
    return module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }).then(function (status) {
      // The C runtime's exit flushes the streams and calls onExit.
      try {
        module._exit(status);
      } catch (e) {
        if (!(e && e.name === 'ExitStatus')) {
          throw e;
        }
      }
      exit(status);
    });
  }).catch(failed);
}

self.onmessage = function (event) {
  let message = event.data;
  if (message.stop) {
    if (run.reader) {
      run.reader.cancel().catch(function () {});
    }
    self.close();
  } else if (message.sliced) {
    sliced(message);
  } else if (message.start) {
    start(message.start.factory, message.start.files);
  } else if (message.line) {
    lines++;
    if (!input.ended) {
      input.pending.push(message.line);
      wake();
    }
  } else if (message.end) {
    lines++;
    input.ended = true;
    wake();
  } else if (message.file) {
    if (later_files) {
      later_files.push(message.file);
    } else {
      put(message.file[0], message.file[1]);
    }
  }
};
