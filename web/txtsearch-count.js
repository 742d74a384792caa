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
import { element, hex_byte, plural, scrolling } from './elements.js';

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

// The row under a line that each occurrence is barred on: the first on
// which it overlaps no bar before it, so that occurrences apart share a
// row and only those that overlap take more.
function bar_rows(occurrences, m) {
  let ends = [];
  return occurrences.map(function (occurrence) {
    let row = ends.findIndex(function (end) { return end <= occurrence.at; });
    if (row < 0) {
      row = ends.length;
    }
    ends[row] = occurrence.at + m;
    return row;
  });
}

// One drawing of a line: the bytes of each of its pieces ({ from, to },
// in order, the line feed included where the line ends there), an
// ellipsis where bytes are left out, over them the characters of several
// bytes, and under them its occurrences barred. A line feed the fold
// made of CR LF is drawn as that.
function drawing(text, folds, pieces, occurrences, m, line_start, line_end_at) {
  let box = element('div', 'occurrences');
  let first = occurrences[0];
  box.dataset.line = String(first.line);
  let label = 'line ' + first.line + (pieces[0].from > line_start ? ', from column ' +
    (pieces[0].from - line_start + 1) : '');
  let strip = element('div', 'occurrence-strip');
  let widths = [];
  // The grid column of each byte drawn, by its place in text.
  let column_of = new Map();
  let elision = function () {
    widths.push('1.3em');
    let cell = strip.appendChild(element('span', 'text-byte clipped', '\u2026'));
    cell.title = 'bytes of the line left out';
    cell.style.gridRow = '2';
    cell.style.gridColumn = String(widths.length);
  };
  pieces.forEach(function (piece, p) {
    if (piece.from > (p === 0 ? line_start : pieces[p - 1].to)) {
      elision();
    }
    for (let at = piece.from; at < piece.to; at++) {
      let look = shown(text[at]);
      let folded = text[at] === 0x0a && folds.has(at);
      let cell = element('span', 'text-byte' + (folded ? ' folded' : ''), folded ? '0d 0a \u2192 0a' : look.text);
      cell.title = folded ? 'CR LF, folded to LF as the file was loaded' : look.title;
      cell.dataset.column = String(at - line_start + 1);
      widths.push(folded ? '5.5em' : '1.3em');
      cell.style.gridRow = '2';
      cell.style.gridColumn = String(widths.length);
      column_of.set(at, widths.length);
      strip.appendChild(cell);
    }
    characters_of(text, piece.from, piece.to).forEach(function (character) {
      let over = element('span', 'text-char', character.text);
      over.title = 'U+' + character.text.codePointAt(0).toString(16).toUpperCase().padStart(4, '0') + ', ' +
        character.size + ' bytes of UTF-8';
      over.style.gridRow = '1';
      over.style.gridColumn = column_of.get(character.at) + ' / span ' + character.size;
      strip.appendChild(over);
    });
  });
  if (pieces[pieces.length - 1].to < line_end_at) {
    elision();
  }
  strip.style.gridTemplateColumns = widths.join(' ');
  let rows = bar_rows(occurrences, m);
  occurrences.forEach(function (occurrence, i) {
    // Each occurrence lies within a piece (see its caller).
    let bar = element('span', 'occurrence', String(occurrence.column));
    bar.title = 'line ' + occurrence.line + ', column ' + occurrence.column;
    bar.dataset.column = String(occurrence.column);
    bar.dataset.line = String(occurrence.line);
    bar.dataset.length = String(m);
    bar.dataset.row = String(rows[i]);
    bar.style.gridRow = String(rows[i] + 3);
    bar.style.gridColumn = column_of.get(occurrence.at) + ' / span ' + m;
    strip.appendChild(bar);
  });
  box.appendChild(scrolling(strip, label, 'occurrences-label'));
  return box;
}

// The occurrences by line, and within a line in groups drawn together as
// one piece: each beginning close to the group's first.
function lines_of(occurrences) {
  let lines = [];
  occurrences.forEach(function (occurrence) {
    let line = lines[lines.length - 1];
    if (!line || line[0][0].line !== occurrence.line) {
      lines.push([[occurrence]]);
      return;
    }
    let last = line[line.length - 1];
    if (occurrence.at - last[0].at <= together) {
      last.push(occurrence);
    } else {
      line.push([occurrence]);
    }
  });
  return lines;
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
    ' occurrences')) + ', as line:column (a column counts bytes from 1). Each is barred, with its column, ' +
    'under its line' + (m > 1 ? '; occurrences that overlap are barred on rows of their own, so that they show ' +
    'the bytes they share' : '') + ': ' + occurrences.map(function (o) {
    return o.line + ':' + o.column;
  }).join(', ') + '.'));
  lines_of(occurrences).forEach(function (groups) {
    let first = groups[0][0];
    let end_of_line = line_end(text, first.at, end);
    // Each group from around before its first occurrence to around past
    // its last, within the line; past the line's end where an occurrence
    // goes on (a search string may hold a line feed typed at a console).
    // Pieces that meet are one.
    let pieces = [];
    groups.forEach(function (group) {
      let last_end = group[group.length - 1].at + m;
      let from = Math.max(first.line_start, group[0].at - around);
      let to = Math.max(Math.min(Math.max(end_of_line, group[0].at + 1), last_end + around), last_end);
      let before = pieces[pieces.length - 1];
      if (before && from <= before.to) {
        before.to = Math.max(before.to, to);
      } else {
        pieces.push({ from: from, to: to });
      }
    });
    let last = pieces[pieces.length - 1];
    // The line's own line feed, where it is drawn to its end.
    if (last.to === end_of_line && text[last.to] === 0x0a && last.to < end) {
      last.to++;
    }
    let occurring = [].concat.apply([], groups);
    box.appendChild(drawing(text, folds, pieces, occurring, m, first.line_start,
      Math.max(end_of_line, last.to)));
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
