// txtsearch's count explained, drawn under a run that ended with status 0:
// the file named in the run read again into an instance of txtsearch that
// never runs, folded there by the program's own fold, and searched there by
// its own count (txtsearch/occurrences_web.inc): how many CR LF pairs were
// folded, where a NUL ended the text and how much after it went unsearched,
// and where the first occurrences begin, each with its line and column and
// its line drawn, one row an occurrence, so that occurrences that overlap
// show the bytes they share.
//
//   explain(box, out, answered, files_read, make_module)
//     into box, from the run's output and what was typed in it, with
//     files_read the picked File the run read under each name, the one
//     read again, whatever was picked since, and make_module() giving a
//     promise of an instance of txtsearch whose folder holds the run's
//     files; a promise of whether it drew anything (not where out is not
//     a count).
import { element, hex_byte, plural } from './elements.js';

// The occurrences drawn at the most, and the largest file explained:
// read again, a file takes its size twice over in the tab.
let drawn_at_most = 20;
let largest_explained = 64 * 1024 * 1024;
// The bytes of a line drawn around its occurrences, and how far apart
// two may begin to share a drawing.
let around = 12;
let together = 40;

// The line and column (each from 1, a column counted in bytes) of each
// place in text, in order, with where its line starts.
function lines_and_columns(text, places) {
  let line = 1;
  let line_start = 0;
  let at = 0;
  return places.map(function (place) {
    for (; at < place; at++) {
      if (text[at] === 0x0a) {
        line++;
        line_start = at + 1;
      }
    }
    return { at: place, line: line, column: place - line_start + 1, line_start: line_start };
  });
}

function line_end(text, from, end) {
  let at = from;
  while (at < end && text[at] !== 0x0a) {
    at++;
  }
  return at;
}

// What a byte of a line shows as: printable ASCII as itself, a space as a
// dot, any other byte in hex (a character of several UTF-8 bytes is drawn
// over them: characters_of).
function shown(byte) {
  if (byte === 0x20) {
    return { text: '\u00b7', title: 'a space' };
  }
  return byte > 0x20 && byte < 0x7f ? { text: String.fromCharCode(byte), title: '' }
    : { text: hex_byte(byte), title: 'byte ' + hex_byte(byte) };
}

// The characters of several bytes in text[from, to), where their UTF-8 is
// valid, as the browser's decoder reads it: { at, size, text } each.
function characters_of(text, from, to) {
  let decoder = new TextDecoder('utf-8', { fatal: true });
  let found = [];
  for (let at = from; at < to; at++) {
    if (text[at] < 0x80) {
      continue;
    }
    for (let size = 2; size <= 4 && at + size <= to; size++) {
      let character = null;
      try {
        character = decoder.decode(text.subarray(at, at + size));
      } catch (e) {
        continue;
      }
      if (Array.from(character).length === 1) {
        found.push({ at: at, size: size, text: character });
        at += size - 1;
      }
      break;
    }
  }
  return found;
}

// Where the fold dropped a byte: each place in the folded text whose byte
// came after one the fold took out, found by walking the bytes as read
// beside the text as folded (both the program's own).
function folded_at(read, text) {
  let places = new Set();
  for (let i = 0, j = 0; i < read.length && j < text.length; i++) {
    if (read[i] === text[j]) {
      j++;
    } else {
      places.add(j);
    }
  }
  return places;
}

// One drawing: the bytes of a line from `from` to `to` (its line feed
// included where the line ends there), over them the characters of
// several bytes, and under them a row for each occurrence, its bytes
// barred. A line feed the fold made of CR LF is drawn as that.
function drawing(text, folds, from, to, group, m, clipped_start, clipped_end) {
  let box = element('div', 'occurrences');
  box.dataset.line = String(group[0].line);
  box.appendChild(element('div', 'occurrences-label', 'line ' + group[0].line +
    (clipped_start ? ', from column ' + (from - group[0].line_start + 1) : '')));
  let strip = element('div', 'occurrence-strip');
  let widths = [];
  let column = 1;
  if (clipped_start) {
    widths.push('1.3em');
    let start_cell = strip.appendChild(element('span', 'text-byte clipped', '\u2026'));
    start_cell.style.gridRow = '2';
    start_cell.style.gridColumn = String(column++);
  }
  for (let at = from; at < to; at++) {
    let look = shown(text[at]);
    let folded = text[at] === 0x0a && folds.has(at);
    let cell = element('span', 'text-byte' + (folded ? ' folded' : ''), folded ? '0d 0a \u2192 0a' : look.text);
    cell.title = folded ? 'CR LF, folded to LF as the file was loaded' : look.title;
    cell.dataset.column = String(at - group[0].line_start + 1);
    cell.style.gridRow = '2';
    cell.style.gridColumn = String(column + at - from);
    widths.push(folded ? '5.5em' : '1.3em');
    strip.appendChild(cell);
  }
  characters_of(text, from, to).forEach(function (character) {
    let over = element('span', 'text-char', character.text);
    over.title = 'U+' + character.text.codePointAt(0).toString(16).toUpperCase().padStart(4, '0') + ', ' +
      character.size + ' bytes of UTF-8';
    over.style.gridRow = '1';
    over.style.gridColumn = (column + character.at - from) + ' / span ' + character.size;
    strip.appendChild(over);
  });
  if (clipped_end) {
    widths.push('1.3em');
    let end_cell = element('span', 'text-byte clipped', '\u2026');
    end_cell.style.gridRow = '2';
    end_cell.style.gridColumn = String(column + to - from);
    strip.appendChild(end_cell);
  }
  strip.style.gridTemplateColumns = widths.join(' ');
  group.forEach(function (occurrence, i) {
    let start = occurrence.at - from;
    // Each occurrence lies within the drawing (see its caller).
    let length = m;
    let bar = element('span', 'occurrence', String(occurrence.column));
    bar.title = 'line ' + occurrence.line + ', column ' + occurrence.column;
    bar.dataset.column = String(occurrence.column);
    bar.dataset.line = String(occurrence.line);
    bar.dataset.length = String(length);
    bar.style.gridRow = String(i + 3);
    bar.style.gridColumn = (column + start) + ' / span ' + length;
    strip.appendChild(bar);
  });
  box.appendChild(strip);
  return box;
}

// The occurrences in groups drawn together: on one line, each beginning
// close to the group's first.
function groups_of(occurrences) {
  let groups = [];
  occurrences.forEach(function (occurrence) {
    let last = groups[groups.length - 1];
    if (last && last[0].line === occurrence.line && occurrence.at - last[0].at <= together) {
      last.push(occurrence);
    } else {
      groups.push([occurrence]);
    }
  });
  return groups;
}

// What the text as loaded is: the pairs folded, and where a NUL ended it.
function facts_line(name, read, folded, end, nul) {
  let words = name + ': ' + plural(read, 'byte') + ' as read; ' +
    (read === folded ? 'no CR LF pair in it, so nothing was folded'
      : plural(read - folded, 'CR LF pair') + ' folded to LF, so the text is ' + plural(folded, 'byte')) + '. ';
  if (end === folded) {
    return words + 'No NUL in it: the whole text was searched.';
  }
  let after = folded - end - 1;
  return words + 'A NUL at byte ' + (end + 1) + ' (line ' + nul.line + ', column ' + nul.column + ') ends ' +
    'the text txtsearch searches: ' + (after === 0 ? 'nothing follows it.'
      : 'the ' + plural(after, 'byte') + ' after it were not searched.');
}

function draw(box, name, pattern, m, text, read, folded, end, starts, total, folds) {
  let nul = end < folded ? lines_and_columns(text, [end])[0] : null;
  let facts = element('p', 'count-facts', facts_line(name, read, folded, end, nul));
  facts.dataset.folded = String(read - folded);
  facts.dataset.nul = end < folded ? String(end) : '';
  facts.dataset.unsearched = end < folded ? String(folded - end - 1) : '0';
  box.appendChild(element('h3', '', 'Where txtsearch found \'' + pattern + '\''));
  box.appendChild(facts);
  if (total === 0) {
    box.appendChild(element('p', 'count-where', 'It occurs nowhere in the text searched.'));
    return;
  }
  let occurrences = lines_and_columns(text, starts);
  box.appendChild(element('p', 'count-where', (total > starts.length ? 'The first ' + starts.length +
    ' of its ' + plural(total, 'occurrence') : (total === 1 ? 'Its one occurrence' : 'Its ' + total +
    ' occurrences')) + ', as line:column (a column counts bytes from 1). Each is barred, with its column, on ' +
    'a row of its own under its line' + (m > 1 ? ', so that occurrences that overlap show the bytes ' +
    'they share' : '') + ': ' + occurrences.map(function (o) {
    return o.line + ':' + o.column;
  }).join(', ') + '.'));
  groups_of(occurrences).forEach(function (group) {
    let first = group[0];
    let last_end = group[group.length - 1].at + m;
    let end_of_line = line_end(text, first.at, end);
    let from = Math.max(first.line_start, first.at - around);
    // Up to the line's end, at most around past the last occurrence; and
    // past the line's end where an occurrence goes on (a search string
    // may hold a line feed typed at a console).
    let to = Math.max(Math.min(Math.max(end_of_line, first.at + 1), last_end + around), last_end);
    let clipped_end = to < end_of_line;
    // The line's own line feed, where it is drawn to its end.
    if (to === end_of_line && text[to] === 0x0a && to < end) {
      to++;
    }
    box.appendChild(drawing(text, folds, from, to, group, m, from > first.line_start, clipped_end));
  });
}

// The file's bytes: the picked File the run read, read again, or a file
// of the module's own; null where it is not there, { too_large } where it
// is too large to explain, { failed } where the File can no longer be
// read (changed on disk since).
function read_again(module, name, files_read) {
  let node;
  try {
    node = module.FS.lookupPath(name).node;
  } catch (e) {
    return Promise.resolve(null);
  }
  let file = files_read.get(node.name) || node.byteviewFile;
  if (file) {
    return file.size > largest_explained ? Promise.resolve({ too_large: file.size })
      : file.arrayBuffer().then(function (buffer) { return new Uint8Array(buffer); },
        function (error) { return { failed: error }; });
  }
  try {
    return Promise.resolve(module.FS.readFile(name));
  } catch (e) {
    return Promise.resolve(null);
  }
}

export function explain(box, out, answered, files_read, make_module) {
  let result = /Occurrences of '(.*)': (\d+)\n?$/.exec(out);
  let name = answered.split('\n')[0];
  if (!result || name === '') {
    return Promise.resolve(false);
  }
  let pattern = result[1];
  let counted = Number(result[2]);
  return make_module().then(function (module) {
    return read_again(module, name, files_read).then(function (bytes) {
      if (!bytes) {
        return false;
      }
      if (bytes.failed) {
        box.appendChild(element('p', 'count-facts', name + ' cannot be read again as it was counted (the ' +
          'browser said ' + bytes.failed.name + '): it changed on disk since, so where the occurrences lie ' +
          'is not drawn. Pick it again and Run again to count it as it is.'));
        return true;
      }
      if (bytes.too_large) {
        box.appendChild(element('p', 'count-facts', 'Where the occurrences lie is drawn for files up to ' +
          plural(largest_explained, 'byte') + '; ' + name + ' has ' + plural(bytes.too_large, 'byte') + '.'));
        return true;
      }
      let encoded = new TextEncoder().encode(pattern);
      let text_at = module._malloc(bytes.length + 1);
      let pattern_at = module._malloc(encoded.length + 1);
      // Each start a size_t of the module's own size, read as one.
      let start_size = module._txtsearch_start_size();
      let starts_at = module._malloc(drawn_at_most * start_size);
      if (!text_at || !pattern_at || !starts_at) {
        return false;
      }
      module.HEAPU8.set(bytes, text_at);
      module.HEAPU8[text_at + bytes.length] = 0;
      module.HEAPU8.set(encoded, pattern_at);
      module.HEAPU8[pattern_at + encoded.length] = 0;
      let folded = module._txtsearch_fold(text_at, bytes.length) >>> 0;
      let end = module._txtsearch_text_end(text_at) >>> 0;
      let total = module._txtsearch_find(text_at, pattern_at, starts_at, drawn_at_most) >>> 0;
      let starts_shown = Math.min(total, drawn_at_most);
      let starts = Array.from(start_size === 8 ? new BigUint64Array(module.HEAPU8.buffer, starts_at, starts_shown)
        : new Uint32Array(module.HEAPU8.buffer, starts_at, starts_shown), Number);
      let text = module.HEAPU8.slice(text_at, text_at + folded);
      if (Math.min(total, 2147483647) !== counted) {
        box.appendChild(element('p', 'count-facts', name + ' reads otherwise now than when it was ' +
          'counted: ' + total + ' occurrences, not ' + counted + '. Run again to count it as it is.'));
        return true;
      }
      draw(box, name, pattern, encoded.length, text, bytes.length, folded, end, starts, total,
        folded_at(bytes, text));
      return true;
    });
  }).catch(function () { return false; });
}
