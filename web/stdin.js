// Standard input for the programs built for the browser: a read of fd 0
// waits, without blocking the page, for the next line the learner types
// (Asyncify suspends the program and resumes it when the line comes). The
// page hands the module an object `byteviewInput` with:
//   pending  a list of byte arrays not yet read, in order;
//   ended    true once input has ended (Ctrl+D);
//   wait()   a promise that settles when pending grows or input ends.
// A file the learner picked is a node of the file system that holds no
// bytes, only the browser's File (node.byteviewFile, put there by the
// page): a read of it waits in the same way while the File is read where it
// lies, so the program's buffer is the one copy of it. A File that cannot
// be read (it changed on disk after it was picked) is a failed read, and
// the page is told (byteviewFileFailed). Every other descriptor is read as
// the file system reads it.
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

  // A read of a picked file, filled as far as the program asks: the bytes
  // from the stream's position stream from the File where it lies through
  // one reused buffer (a BYOB reader), each piece copied into the program's
  // memory while the next is on its way, never a new ArrayBuffer per piece
  // for the collector to find (docs/speed.md has what else was measured).
  // The page's run (Module.byteviewRun) holds the reader and is told each
  // piece's bytes; once it is stopped the reader is cancelled and the read
  // fails at once.
  $byteviewReadFile__deps: ['$Asyncify'],
  $byteviewReadFile: function (stream, file, iov, iovcnt, pnum) {
    var run = Module['byteviewRun'] || { stopped: false };
    var piece = 8 << 20;
    var spans = [];
    var want = 0;
    for (var i = 0; i < iovcnt; i++) {
      var len = HEAP32[(iov + i * 8 + 4) >> 2] >>> 0;
      spans.push({ ptr: HEAP32[(iov + i * 8) >> 2] >>> 0, len: len });
      want += len;
    }
    var at = stream.position;
    Asyncify.handleSleep(function (wakeUp) {
      var total = 0;
      // Copies bytes into the destination at offset total.
      function copy(bytes) {
        for (var k = 0, start = 0, done = 0; k < spans.length && done < bytes.length; start += spans[k].len, k++) {
          var from = Math.max(total + done, start);
          var to = Math.min(total + bytes.length, start + spans[k].len);
          if (from < to) {
            HEAPU8.set(bytes.subarray(from - total, to - total), spans[k].ptr + from - start);
            done = to - total;
          }
        }
        total += bytes.length;
      }
      function end(ok) {
        if (channel) {
          channel.port1.close();
        }
        run.readers = [];
        stream.byteviewRead = ok ? total : -1;
        wakeUp(0);
      }
      if (run.stopped) {
        end(false);
        return;
      }
      var reader;
      try {
        reader = file.slice(at, at + want).stream().getReader({ mode: 'byob' });
      } catch (e) {
        end(false);
        return;
      }
      run.readers = [reader];
      // Pieces that are ready come one after another as promise reactions,
      // which never let the page take a click or a key: every 16 ms the
      // next one waits for a task of its own, so that Run again, and the
      // rest of the page, are answered while a large file is read.
      var channel = new MessageChannel();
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
        var ask = Math.min(piece, want - total);
        if (ask === 0) {
          reader.cancel().catch(function () {});
          end(true);
          return;
        }
        reader.read(new Uint8Array(buffer, 0, ask)).then(function (result) {
          in_turn(function () { take(result); });
        }, function () {
          end(false);
        });
      }
      function take(result) {
        if (run.stopped) {
          end(false);
          return;
        }
        if (result.done) {
          end(true);
          return;
        }
        copy(result.value);
        if (run.counted) {
          run.counted(result.value.length);
        }
        next(result.value.buffer);
      }
      next(new ArrayBuffer(Math.min(piece, Math.max(want, 1))));
    });
    if (Asyncify.state === Asyncify.State.Unwinding) {
      return 0;
    }
    var got = stream.byteviewRead;
    stream.byteviewRead = undefined;
    if (got < 0) {
      if (!run.stopped && Module['byteviewFileFailed']) {
        Module['byteviewFileFailed'](file.name);
      }
      return 29; // EIO
    }
    stream.position += got;
    HEAP32[pnum >> 2] = got;
    return 0;
  },
});
