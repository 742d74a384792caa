// How each build's record differs from the stated target's: a run of
// bytes at a time (a field, or a gap), in a few words, and the table of
// every build's sample record beside the stated target's.
//
//   run_difference(run, own, target)      what run of a build's record,
//                                          whose bytes are own, has other
//                                          than target's; '' where alike
//   table_of(all, caption)                the table of the builds all, the
//                                          stated target first; caption
//                                          is given its words
import { element, hex_byte, plural } from './elements.js';
import { runs_of } from './memlayout-report.js';
import { unsigned_of } from './memlayout-words.js';

// How a run of build's record differs from target's: its field elsewhere
// or of another size, or, in the same place, other bytes; a gap the
// target does not have. '' where they agree.
export function run_difference(run, own, target) {
  let theirs = runs_of(target.layout).filter(function (other) {
    return run.field ? other.field && other.field.name === run.field.name
      : !other.field && other.offset === run.offset && other.size === run.size;
  })[0];
  if (!theirs) {
    return run.field ? '' : 'no gap here on ' + target.name;
  }
  let changes = [];
  if (theirs.offset !== run.offset) {
    changes.push('at offset ' + theirs.offset);
  }
  if (theirs.size !== run.size) {
    changes.push(plural(theirs.size, 'byte'));
  }
  let their_bytes = target.bytes.slice(theirs.offset, theirs.offset + theirs.size);
  if (changes.length === 0 && their_bytes.join() !== own.join()) {
    changes.push(their_bytes.map(hex_byte).join(' '));
  }
  return changes.length === 0 ? '' : 'differs from ' + target.name + ', where it is ' + changes.join(', ');
}

// What in build's record differs from target's, each in a few words: the
// record's size, then each field that differs, by name; none for the
// target itself.
function differences(build, target) {
  let found = [];
  if (build === target) {
    return found;
  }
  if (build.layout.size !== target.layout.size) {
    found.push(build.layout.size + ' bytes, not ' + target.layout.size);
  }
  runs_of(build.layout).forEach(function (run) {
    let own = build.bytes.slice(run.offset, run.offset + run.size);
    if (run_difference(run, own, target)) {
      found.push(run.field ? run.field.name + ' ' + plural(run.size, 'byte') + ' at ' + run.offset + ': ' +
        own.map(hex_byte).join(' ') : 'a gap at ' + run.offset);
    }
  });
  return found;
}

// The table, and its caption, which is put above the box the table
// scrolls in, so that it is read whole at any width.
export function table_of(all, caption) {
  let table = element('table', 'builds-table');
  caption.textContent = 'The sample group_leader record on each build, beside ' + all[0].name +
    ', the console the programs were written for';
  table.setAttribute('aria-labelledby', caption.id);
  let head = element('tr');
  // The year as the stated target's sample record holds it.
  let year_of = function (build) {
    return build.layout.fields.filter(function (field) { return field.name === 'year_of_admission'; })[0];
  };
  let target_year = year_of(all[0]);
  let year_heading = 'year_of_admission' + (target_year ? ', ' + unsigned_of(all[0].bytes.slice(target_year.offset,
    target_year.offset + target_year.size), all[0].layout.little_endian) : '');
  ['build', 'record', 'pointer', 'byte order', year_heading, 'against ' + all[0].name]
    .forEach(function (name) {
      let th = element('th', '', name);
      th.scope = 'col';
      head.appendChild(th);
    });
  table.appendChild(element('thead')).appendChild(head);
  let body = element('tbody');
  all.forEach(function (build) {
    let year = year_of(build);
    let tr = element('tr');
    tr.dataset.build = build.id;
    let found = differences(build, all[0]);
    if (found.length > 0) {
      tr.classList.add('differs');
    }
    let difference = build === all[0] ? 'the stated target' : found.length === 0 ? 'laid out alike'
      : found.join('; ');
    [build.name, plural(build.layout.size, 'byte'), plural(build.pointer_size, 'byte'),
      build.layout.little_endian ? 'little-endian' : 'big-endian',
      year ? build.bytes.slice(year.offset, year.offset + year.size).map(hex_byte).join(' ') : '',
      difference].forEach(function (text, i) {
      let cell = tr.appendChild(element(i === 0 ? 'th' : 'td', '', text));
      if (i === 0) {
        cell.scope = 'row';
      }
    });
    body.appendChild(tr);
  });
  table.appendChild(body);
  return table;
}
