// txtsearch's files in the page: the files picked or dropped, kept under
// their own names beside the sample notes.txt, listed with a name the
// program would refuse flagged with the rule it breaks (its web build's
// own rules, names_web.inc) and a file changed on disk since it was picked
// marked, and put into each run's folder of its own as nodes that hold the
// File itself, which stdin.js reads where it lies.
import { element, plural } from './elements.js';
import { enter_picked_folder, not_put, put_file } from './picked-folder.js';

// name -> File, for txtsearch: a picked file is read where it lies, when
// the program reads it (stdin.js); the sample is there from the start.
let files = new Map();
let sample_file = new File([window.byteviewSample], 'notes.txt');
files.set('notes.txt', sample_file);
// The picked files that changed on disk since they were picked, which
// the browser no longer reads: a File keeps the size it had then, and
// only a new pick tells the new one.
let changed = new Set();

// The same, or a note in the terminal that the file is not there.
function put_file_or_say(terminal, module, name, file) {
  if (!put_file(module, name, file)) {
    terminal.show('note', not_put(name));
  }
}

// txtsearch's terminal and its list of files, once attached.
let search = null;
let listing = null;
// An instance of txtsearch that never runs, whose own name rules
// (names_web.inc) flag a picked file it would refuse.
let name_checker = null;
// Why txtsearch refuses name, in its own words, or '' where it takes it.
function refusal(name) {
  let rule = name_checker.ccall('txtsearch_refusing_rule', 'number', ['string'], [name]);
  if (rule === -1) {
    return '';
  }
  return rule === -2 ? 'it is longer than ' + longest_name() + ' bytes'
    : 'it breaks the rule: ' + name_rule(rule);
}
function longest_name() {
  return name_checker.ccall('txtsearch_longest_name', 'number', [], []);
}
function name_rule(rule) {
  return name_checker.ccall('txtsearch_name_rule', 'string', ['number'], [rule]);
}
// The rules in one line, as the program applies them, in its order.
function rules_line() {
  let rules = ['at most ' + longest_name() + ' bytes'];
  for (let rule = 0; name_rule(rule); rule++) {
    rules.push(name_rule(rule));
  }
  return 'A name txtsearch takes: ' + rules.join('; ') + '.';
}
// Whether error, from a read of a picked file, is the browser's word that
// the file changed on disk since it was picked, or went (Chromium's).
function changed_on_disk(error) {
  return !!error && (error.name === 'NotReadableError' || error.name === 'NotFoundError');
}
// Says in txtsearch's terminal why a read of the file name failed, from
// the browser's error; a file the browser says changed is marked so in
// the list, and the others are looked at.
export function read_failed(terminal, name, error) {
  if (!changed_on_disk(error)) {
    terminal.show('note', '[' + name + ' could not be read: the browser said ' +
      (error ? (error.name || 'Error') + ': ' + error.message : 'nothing more') + ']\n');
    return;
  }
  terminal.show('note', '[' + name + ' cannot be read as it was picked: it changed on disk, or went; ' +
    'pick it again]\n');
  if (files.has(name) && files.get(name) !== sample_file) {
    changed.add(files.get(name));
    list_files();
  }
  look_for_changes();
}
// Looks at each picked file with a read of its first byte, which the
// browser fails for a file changed since it was picked, and lists again
// if one has changed.
function look_for_changes() {
  let looks = [];
  files.forEach(function (file) {
    if (file === sample_file || changed.has(file)) {
      return;
    }
    looks.push(file.slice(0, 1).arrayBuffer().then(function () { return false; }, function (error) {
      if (!changed_on_disk(error)) {
        return false;
      }
      changed.add(file);
      return true;
    }));
  });
  return Promise.all(looks).then(function (found) {
    if (found.indexOf(true) >= 0) {
      list_files();
    }
  });
}

function list_files() {
  listing.textContent = '';
  listing.appendChild(document.createTextNode('txtsearch sees:'));
  let list = document.createElement('ul');
  files.forEach(function (file, name) {
    let item = document.createElement('li');
    item.dataset.name = name;
    item.textContent = name + ' (' + plural(file.size, 'byte') +
      (changed.has(file) ? ' when picked' : '') + ')' +
      (name === sample_file.name && file !== sample_file ? ', yours, in the sample\'s place' : '');
    if (changed.has(file)) {
      item.dataset.changed = 'true';
      item.appendChild(element('strong', '', ': changed on disk since; pick it again for its new size'));
    }
    let why = name_checker ? refusal(name) : '';
    if (why) {
      item.dataset.refused = 'true';
      item.appendChild(element('strong', '', ': a name txtsearch refuses (Invalid filename.): ' + why));
    }
    list.appendChild(item);
  });
  listing.appendChild(list);
  search.section.dataset.files = String(files.size);
}
// Gives the files to txtsearch's terminal: the list, the name checker
// (from factory), the picker and drops anywhere on the page.
export function attach(terminal, factory) {
  search = terminal;
  listing = search.section.querySelector('.files');
  factory({ print: function () {}, printErr: function () {} }).then(function (module) {
    name_checker = module;
    search.section.querySelector('.rules').textContent = rules_line();
    search.section.dataset.kernel = module.ccall('txtsearch_kernel', 'string', [], []);
    list_files();
    search.section.dataset.checked = 'true';
  });
  // The sample's lines, each CR LF that ends one marked where it is (the
  // mark is the page's, not the text's: a copy of the text leaves it out).
  let sample = search.section.querySelector('.sample');
  if (sample) {
    window.byteviewSample.split('\r\n').forEach(function (line, i, lines) {
      sample.appendChild(document.createTextNode(line));
      if (i < lines.length - 1) {
        let mark = sample.appendChild(element('span', 'crlf'));
        mark.title = 'CR LF, which txtsearch folds to LF as it loads the file';
        sample.appendChild(document.createTextNode('\n'));
      }
    });
  }
  // The browser's own file input says "No file chosen" beside a pick, which
  // the list below shows: a button of the page's opens it instead.
  let picker = search.section.querySelector('.pick');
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
    let dropped = event.dataTransfer ? event.dataTransfer.files : [];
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
  // Back from the editor that changed a file, and when a read of one failed.
  window.addEventListener('focus', look_for_changes);
  document.addEventListener('visibilitychange', function () {
    if (!document.hidden) {
      look_for_changes();
    }
  });
  list_files();
}

function add_files(list) {
  Array.prototype.forEach.call(list, function (file) {
    files.set(file.name, file);
    if (search.run) {
      search.run.add_file(file.name, file);
    }
  });
  list_files();
}

// The files a run of txtsearch finds in its folder, each [name, File].
export function run_files() {
  return Array.from(files.entries());
}

// Readies an instance of txtsearch that reads a file again: its folder,
// with every file in it.
export function prepare(terminal, module) {
  enter_picked_folder(module);
  files.forEach(function (file, name) { put_file_or_say(terminal, module, name, file); });
}
