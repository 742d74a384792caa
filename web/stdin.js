// Standard input for the programs built for the browser: a read of fd 0
// waits, without blocking the page, for the next line the learner types
// (Asyncify suspends the program and resumes it when the line comes). The
// page hands the module an object `byteviewInput` with:
//   pending  a list of byte arrays not yet read, in order;
//   ended    true once input has ended (Ctrl+D);
//   wait()   a promise that settles when pending grows or input ends.
// Every other descriptor is read as the file system reads it.
mergeInto(LibraryManager.library, {
  fd_read__deps: ['$SYSCALLS', '$Asyncify'],
  fd_read: function (fd, iov, iovcnt, pnum) {
    var input = Module['byteviewInput'];
    if (fd !== 0 || !input) {
      var stream = SYSCALLS.getStreamFromFD(fd);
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
});
