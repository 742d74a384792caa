// Run before a test built for WebAssembly starts under Node.js: the test's
// environment is the process's own, as a native test's is.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  if (typeof process === 'object' && process.env) {
    Object.keys(process.env).forEach(function (name) { ENV[name] = process.env[name]; });
  }
}]);
