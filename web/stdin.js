// Standard input for the programs built for the browser: a read of fd 0
// waits, without blocking the run's worker, for the next line the learner
// types (Asyncify suspends the program and resumes it when the line
// comes). The run's worker (run-worker.js) hands the module an object
// `byteviewInput` with:
//   pending  a list of byte arrays not yet read, in order;
//   ended    true once input has ended (Ctrl+D);
//   wait()   a promise that settles when pending grows or input ends.
// A file the learner picked is a node of the file system that holds no
// bytes, only the browser's File (node.byteviewFile, put there by
// picked-folder.js): a read of it waits in the same way while the File is read where it
// lies, so the program's buffer is the one copy of it. A File that cannot
// be read (one changed on disk after it was picked, where the browser
// tells: Chromium and WebKit) is a failed read, and the page is told the
// browser's error (byteviewFileFailed). Every other descriptor is read as the file system
// reads it.
mergeInto(LibraryManager.library, {
  fd_read__deps: ['$SYSCALLS', '$Asyncify', '$byteviewReadFile'],
  fd_read: function (fd, iov, iovcnt, pnum) {
    var input = Module['byteviewInput'];
    var stream = fd !== 0 || !input ? SYSCALLS.getStreamFromFD(fd) : null;
    var file = stream && stream.node && stream.node.byteviewFile;
    if (file) {
      return byteviewReadFile(stream, file, iov, iovcnt, pnum);
    }
    if (stream) {
      var num = SYSCALLS.doReadv(stream, iov, iovcnt);
      HEAP32[pnum >> 2] = num;
      return 0;
    }
    // Nothing to hand over yet: sleep until there is. The read is called
    // again when the program resumes, with the state Rewinding, and must
    // then pass through the sleep once more to end it.
    if (Asyncify.state === Asyncify.State.Rewinding ||
        (input.pending.length === 0 && !input.ended)) {
      Asyncify.handleSleep(function (wakeUp) {
        input.wait().then(function () { wakeUp(0); });
      });
      if (Asyncify.state === Asyncify.State.Unwinding) {
        return 0;
      }
    }
    var total = 0;
    for (var i = 0; i < iovcnt && input.pending.length > 0; i++) {
      var ptr = HEAP32[(iov + i * 8) >> 2];
      var len = HEAP32[(iov + i * 8 + 4) >> 2];
      while (len > 0 && input.pending.length > 0) {
        var chunk = input.pending[0];
        var n = Math.min(len, chunk.length);
        HEAPU8.set(chunk.subarray(0, n), ptr);
        ptr += n;
        len -= n;
        total += n;
        if (n === chunk.length) {
          input.pending.shift();
        } else {
          input.pending[0] = chunk.subarray(n);
        }
      }
    }
    HEAP32[pnum >> 2] = total;
    return 0;
  },

  // Whether this browser reads a Blob's stream into a buffer it is given (a
  // BYOB reader); asked once.
  $byteviewByob: null,
  $byteviewCanReadByob__deps: ['$byteviewByob'],
  $byteviewCanReadByob: function () {
    if (byteviewByob === null) {
      try {
        new Blob([]).stream().getReader({ mode: 'byob' }).cancel().catch(function () {});
        byteviewByob = true;
      } catch (e) {
        byteviewByob = false;
      }
    }
    return byteviewByob;
  },

  // A promise of the bytes of file (named name in the folder) from from to
  // to, as an ArrayBuffer, of a read that goes on to until: read by the
  // run's page where the run says its thread cannot read a Blob
  // (run.relay: WebKit's workers, in a page opened from disk), else read
  // here.
  $byteviewSliceBytes: function (file, name, from, to, until) {
    var run = Module['byteviewRun'];
    return run && run.relay ? run.relay(name, from, to, until) : file.slice(from, to).arrayBuffer();
  },

  // The bytes of file from at to at + want, in pieces asked for one at a
  // time: read(buffer, ask) settles with { done, value }, value the next
  // piece of at most ask bytes, buffer given back for the reader to use
  // again; ahead(ask), where there is one, asks for the piece after that
  // one at once, for the next read to give; more() settles with whether
  // the file holds bytes past them; cancel() stops it. One stream of the
  // File, read through two reused buffers where the browser has a BYOB
  // reader, the next piece on its way while the last is copied; else
  // (WebKit) a slice of the File a piece, read on its own into a buffer of
  // its own (WebKit's peak is the same with slices of 256 KiB, 1 or 8 MiB,
  // and higher with the stream's own pieces: docs/speed.md), as where the
  // page reads each piece for the run (byteviewSliceBytes). From the
  // file's start the File itself is read, not a slice of it: Firefox reads
  // a File as the file is now, but cuts a slice to the size the file had
  // when picked.
  $byteviewPieces__deps: ['$byteviewCanReadByob', '$byteviewSliceBytes'],
  $byteviewPieces: function (file, name, at, want) {
    var run = Module['byteviewRun'];
    if (!(run && run.relay) && byteviewCanReadByob()) {
      var part = at === 0 ? file : file.slice(at, at + want);
      var byob = part.stream().getReader({ mode: 'byob' });
      // The buffers not lent to the stream, each as long as the first.
      var free = [];
      var length = 0;
      var pending = null;
      var into = function (ask) {
        return byob.read(new Uint8Array(free.pop() || new ArrayBuffer(length), 0, ask));
      };
      return {
        kind: 'byob',
        read: function (buffer, ask) {
          length = length || buffer.byteLength;
          free.push(buffer);
          var got = pending || into(ask);
          pending = null;
          return got;
        },
        ahead: function (ask) { pending = into(ask); },
        more: function () {
          return byob.read(new Uint8Array(1)).then(function (result) { return !result.done; });
        },
        cancel: function () { return byob.cancel(); },
      };
    }
    // A slice asked for is read whole: there is nothing to cancel.
    var from = at;
    var end = Math.min(at + want, file.size);
    return {
      kind: 'slices',
      read: function (buffer, ask) {
        return byteviewSliceBytes(file, name, from, Math.min(from + ask, end), end).then(function (bytes) {
          from += bytes.byteLength;
          return bytes.byteLength === 0 ? { done: true } : { done: false, value: new Uint8Array(bytes) };
        });
      },
      more: function () { return Promise.resolve(false); },
      cancel: function () { return Promise.resolve(); },
    };
  },

  // The error of a read that found the file another size than when it was
  // picked, as Chromium names a File it cannot read as it was picked.
  $byteviewResized: function (file) {
    return new DOMException(file.name + ' is not the size it was when picked.', 'NotReadableError');
  },

  // A read of a picked file, filled as far as the program asks: the bytes
  // from the stream's position come from the File where it lies, a piece at
  // a time (byteviewPieces), each piece copied into the program's memory
  // while the next is on its way (docs/speed.md has what else was
  // measured). The run (Module.byteviewRun, where there is one) is told
  // the file read and each piece's bytes, and holds the reader, which its
  // stop cancels; a piece the page read for it (byteviewSliceBytes) is
  // given back once copied (run.copied). A read that fails tells the page
  // the browser's error (byteviewFileFailed).
  $byteviewReadFile__deps: ['$Asyncify', '$byteviewPieces', '$byteviewResized', '$byteviewSliceBytes'],
  $byteviewReadFile: function (stream, file, iov, iovcnt, pnum) {
    var run = Module['byteviewRun'] || null;
    if (run) {
      run.file_read(stream.node.name);
    }
    var piece = 8 << 20;
    // The read fills the first buffer it is given, as a short read may:
    // txtsearch's read() gives one.
    var into = HEAP32[iov >> 2] >>> 0;
    var want = iovcnt > 0 ? HEAP32[(iov + 4) >> 2] >>> 0 : 0;
    var at = stream.position;
    // What the file held past at when it was picked, of what is asked for.
    var expected = Math.max(0, Math.min(want, file.size - at));
    Asyncify.handleSleep(function (wakeUp) {
      var total = 0;
      // Copies bytes into the destination at offset total.
      function copy(bytes) {
        HEAPU8.set(bytes, into + total);
        total += bytes.length;
      }
      // Ends the read: with its bytes, or failed by error. What it got is
      // kept on the stream for the call that resumes the program.
      function end(error) {
        if (run) {
          run.reader = null;
        }
        if (channel) {
          channel.port1.close();
        }
        stream.byteviewFailure = error;
        stream.byteviewRead = error ? -1 : total;
        wakeUp(0);
      }
      // A stream's error may say no more than that it failed (Chromium's
      // TypeError); a read of the file's first byte, where it fails too,
      // gives the browser's word for why.
      function fail(error) {
        byteviewSliceBytes(file, stream.node.name, 0, 1, 1).then(function () { end(error); }, end);
      }
      var channel = null;
      var reader;
      try {
        reader = byteviewPieces(file, stream.node.name, at, want);
      } catch (e) {
        end(e);
        return;
      }
      if (run) {
        run.reader = reader;
      }
      // Pieces that are ready come one after another as promise reactions,
      // which never let the thread take a message, a click or a key: every
      // 16 ms the next one waits for a task of its own, so that what comes
      // meanwhile (in the page's own thread, the rest of the page) is
      // answered while a large file is read.
      channel = new MessageChannel();
      var yielded = performance.now();
      function in_turn(then) {
        if (performance.now() - yielded < 16) {
          then();
          return;
        }
        channel.port1.onmessage = function () {
          yielded = performance.now();
          then();
        };
        channel.port2.postMessage(0);
      }
      function next(buffer) {
        var ask = Math.min(piece, expected - total);
        if (ask === 0) {
          // A read to the end as picked: the file must end there too. And a
          // file changed while it was read, where the browser tells (a
          // slice of a changed file fails to read in Chromium and WebKit),
          // fails the read, so that no count mixes two files' bytes.
          var last = at + total === file.size ? reader.more() : Promise.resolve(false);
          last.then(function (more) {
            reader.cancel().catch(function () {});
            if (more) {
              end(byteviewResized(file));
              return;
            }
            byteviewSliceBytes(file, stream.node.name, 0, 1, 1).then(function () { end(null); }, end);
          }, fail);
          return;
        }
        reader.read(buffer, ask).then(function (result) {
          in_turn(function () { take(result); });
        }, fail);
      }
      function take(result) {
        if (result.done) {
          end(total < expected ? byteviewResized(file) : null);
          return;
        }
        // The next piece is asked for before this one is copied, so that
        // the browser hands it over meanwhile.
        var left = expected - total - result.value.length;
        if (left > 0 && reader.ahead) {
          reader.ahead(Math.min(piece, left));
        }
        copy(result.value);
        if (run) {
          run.counted(result.value.length);
          if (run.relay && reader.kind === 'slices') {
            run.copied(result.value.buffer);
          }
        }
        next(result.value.buffer);
      }
      next(new ArrayBuffer(Math.min(piece, Math.max(expected, 1))));
    });
    if (Asyncify.state === Asyncify.State.Unwinding) {
      return 0;
    }
    var got = stream.byteviewRead;
    var failure = stream.byteviewFailure;
    stream.byteviewRead = undefined;
    stream.byteviewFailure = undefined;
    if (got < 0) {
      if (Module['byteviewFileFailed']) {
        Module['byteviewFileFailed'](file.name, failure);
      }
      return 29; // EIO
    }
    stream.position += got;
    HEAP32[pnum >> 2] = got;
    return 0;
  },
});
