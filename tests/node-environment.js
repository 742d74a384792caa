// Run before a test built for WebAssembly starts under Node.js: the test's
// environment is the process's own, as a native test's is, but for where
// temporary files go: the test's files live in its own file system, in
// memory, whose one such folder is /tmp, whatever the system's is.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  if (typeof process === 'object' && process.env) {
    Object.keys(process.env).forEach(function (name) {
      if (!/^(TMPDIR|TMP|TEMP)$/.test(name)) {
        ENV[name] = process.env[name];
      }
    });
  }
}]);
