// Standard input for the programs built for the browser: a read of fd 0
// waits, without blocking the page, for the next line the learner types
// (Asyncify suspends the program and resumes it when the line comes). The
// page hands the module an object `byteviewInput` with:
//   pending  a list of byte arrays not yet read, in order;
//   ended    true once input has ended (Ctrl+D);
//   wait()   a promise that settles when pending grows or input ends.
// A file the learner picked is a node of the file system that holds no
// bytes, only the browser's File (node.byteviewFile, put there by the
// page): a read of it waits in the same way while a slice of the File is
// read where it lies, so the program's buffer is the one copy of it. A
// slice that cannot be read (the file changed on disk after it was picked)
// is a failed read, and the page is told (byteviewFileFailed). Every other
// descriptor is read as the file system reads it.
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

  // A read of a picked file: at most a slice of 64 MiB at a time, so that
  // no more than that is held twice while it is copied in (a smaller slice
  // costs more round trips to the browser: bench/web.js).
  $byteviewReadFile__deps: ['$Asyncify'],
  $byteviewReadFile: function (stream, file, iov, iovcnt, pnum) {
    var want = 0;
    for (var i = 0; i < iovcnt; i++) {
      want += HEAP32[(iov + i * 8 + 4) >> 2] >>> 0;
    }
    want = Math.min(want, 64 << 20);
    var at = stream.position;
    Asyncify.handleSleep(function (wakeUp) {
      file.slice(at, at + want).arrayBuffer().then(function (buffer) {
        stream.byteviewSlice = new Uint8Array(buffer);
        wakeUp(0);
      }, function () {
        stream.byteviewSlice = null;
        wakeUp(0);
      });
    });
    if (Asyncify.state === Asyncify.State.Unwinding) {
      return 0;
    }
    var slice = stream.byteviewSlice;
    stream.byteviewSlice = undefined;
    if (!slice) {
      if (Module['byteviewFileFailed']) {
        Module['byteviewFileFailed'](file.name);
      }
      return 29; // EIO
    }
    var total = 0;
    for (var j = 0; j < iovcnt && total < slice.length; j++) {
      var ptr = HEAP32[(iov + j * 8) >> 2];
      var len = HEAP32[(iov + j * 8 + 4) >> 2] >>> 0;
      var n = Math.min(len, slice.length - total);
      HEAPU8.set(slice.subarray(total, total + n), ptr);
      total += n;
    }
    stream.position += total;
    HEAP32[pnum >> 2] = total;
    return 0;
  },
});
