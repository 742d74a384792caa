// memlayout's record on every build the project makes, and a learner's own
// report: each build's layout as that build's memlayout-layout wrote it
// (web/layouts/, put in the page as byteviewLayouts, the stated target's
// first), side by side in a table and one at a time as a map of the sample
// group_leader record, what differs from the stated target marked; and a
// pasted report mapped with the layout of the build that printed it, known
// from its sizes and its bytes, or refused in one line. Nothing pasted
// leaves the page.
//
//   attach(section, program, module)
//                                          into the page's section for it;
//                                          program is what the web build
//                                          says of its array and pointers
//                                          (layout_web.inc): records,
//                                          leader_holder, group_leader_target;
//                                          module an instance of memlayout
//                                          that never runs; returns the
//                                          builds
import { element, hex_byte, plural } from './elements.js';
import { check_report, runs_of } from './memlayout-report.js';
import { decode, order_words, unsigned_of } from './memlayout-words.js';
import { memlayout, record } from './memlayout-map.js';
import { attach_editor } from './memlayout-edit.js';

// Each build's layout in the shape the map reads, with its sample bytes.
function builds(program) {
  return window.byteviewLayouts.map(function (entry) {
    let described = entry.layout;
    return {
      id: entry.id,
      name: described.build,
      pointer_size: described.pointer_size,
      bytes: described.group_leader_bytes.split(' ').map(function (h) { return parseInt(h, 16); }),
      layout: {
        size: described.size,
        align: described.align,
        fields: described.fields,
        gender_bit: described.gender_bit,
        group_leader_target: program.group_leader_target,
        leader_holder: program.leader_holder,
        little_endian: described.little_endian,
      },
    };
  });
}

// How a run of build's record differs from target's: its field elsewhere
// or of another size, or, in the same place, other bytes; a gap the
// target does not have. '' where they agree.
function run_difference(run, own, target) {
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
function table_of(all, caption) {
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

function draw_build(box, build, target) {
  box.textContent = '';
  record(box, build.bytes, build.layout, 'group_leader as ' + build.name + ' lays it out',
    'Each cell is a byte of the record in memory order, as this build\'s compiler made it; it is ' +
    order_words[build.layout.little_endian] + ', a pointer takes ' +
    plural(build.pointer_size, 'byte') + '.' + (build === target ? '' : ' What differs from ' +
    target.name + ' is marked.'),
    build === target ? null : function (run, own) { return run_difference(run, own, target); });
  box.dataset.build = build.id;
}

// The fields of a record in which bytes, a record of build's layout,
// differ from build's own sample, each as
// { field, bytes, value, sample } of the field's bytes and values.
function changed_fields(bytes, build, report) {
  return build.layout.fields.map(function (field) {
    let own = bytes.slice(field.offset, field.offset + field.size);
    let sample = build.bytes.slice(field.offset, field.offset + field.size);
    if (own.join() === sample.join()) {
      return null;
    }
    return { field: field, bytes: own, value: decode(field, own, build.layout, report).value,
      sample: decode(field, sample, build.layout, report).value };
  }).filter(Boolean);
}

// The builds a pasted report fits: those whose record has the report's
// size and name; of those, the ones whose sample bytes are its
// students[0]'s, a copy of group_leader (exact), or else those in whose
// layout the fewest of students[0]'s fields differ from memlayout's sample
// (a learner's own change); or the one line that says why none does.
function fitting(report, all) {
  let sized = all.filter(function (build) {
    let name = build.layout.fields.filter(function (field) { return field.name === 'name'; })[0];
    return name && build.layout.size === report.record && name.offset === report.name_offset &&
      name.size === report.name_bytes.length;
  });
  if (sized.length === 0) {
    return { problem: 'No build above makes records of ' + report.record + ' bytes with a ' +
      report.name_bytes.length + '-byte name at ' + report.name_offset + '.' };
  }
  let first = report.bytes.slice(0, report.record);
  let changes = sized.map(function (build) { return changed_fields(first, build, report); });
  let fewest = Math.min.apply(null, changes.map(function (changed) { return changed.length; }));
  let fits = sized.filter(function (build, i) { return changes[i].length === fewest; });
  return { fits: fits, exact: fewest === 0 };
}

// Names a list: 'A', 'A and B', 'A, B and C'.
function listed(names) {
  return names.length === 1 ? names[0] : names.slice(0, -1).join(', ') + ' and ' + names[names.length - 1];
}

// What the verdict says of a report that fits builds, mapped with taken's
// layout: the builds, and for a changed record each field that differs
// from memlayout's sample.
function verdict_words(found, taken) {
  let names = found.fits.map(function (build) { return build.name; });
  if (found.exact) {
    return found.fits.length === 1 ? 'Printed by ' + names[0] + '; mapped with its layout.'
      : 'Fits ' + listed(names) + ', which lay the record out alike; mapped with the layout they share.';
  }
  let changed = changed_fields(found.report_first, taken, found.report);
  return 'Fits ' + listed(names) + ' by its sizes, with students[0] changed from memlayout\'s sample; ' +
    'mapped with ' + taken.name + '\'s layout' + (found.both_orders ? ' (these builds store numbers in both byte ' +
      'orders, and the report reads as well in either: choose the build that printed it)' : '') + '. ' +
    changed.map(function (change) {
      return change.field.name + ' is ' + change.bytes.map(hex_byte).join(' ') + ' \u2192 ' + change.value +
        '; memlayout\'s own is ' + change.sample;
    }).join('. ') + '.';
}

function map_paste(text, all, records, verdict, box, choice) {
  box.textContent = '';
  // Nothing said of a paste before stays while this one is read.
  verdict.textContent = '';
  delete verdict.dataset.outcome;
  delete verdict.dataset.builds;
  choice.hidden = true;
  choice.textContent = '';
  let checked = check_report(text, records);
  if (checked.problem) {
    verdict.textContent = 'Not a whole memlayout report: ' + checked.problem + '.';
    verdict.dataset.outcome = 'refused';
    return;
  }
  let found = fitting(checked.report, all);
  if (found.problem) {
    verdict.textContent = found.problem;
    verdict.dataset.outcome = 'refused';
    return;
  }
  found.report = checked.report;
  found.report_first = checked.report.bytes.slice(0, checked.report.record);
  // Builds of both byte orders that a changed report fits read it as well
  // in either: the learner chooses which printed it.
  let orders = found.fits.map(function (build) { return build.layout.little_endian; });
  found.both_orders = !found.exact && orders.indexOf(true) >= 0 && orders.indexOf(false) >= 0;
  let draw = function (taken) {
    box.textContent = '';
    verdict.textContent = verdict_words(found, taken);
    verdict.dataset.outcome = found.exact ? 'mapped' : 'mapped-changed';
    verdict.dataset.builds = found.fits.map(function (build) { return build.id; }).join(' ');
    verdict.dataset.taken = taken.id;
    memlayout(box, checked, taken.layout);
  };
  if (found.both_orders) {
    found.fits.forEach(function (build) {
      let option = element('option', '', build.name);
      option.value = build.id;
      choice.appendChild(option);
    });
    choice.hidden = false;
    choice.onchange = function () {
      draw(found.fits.filter(function (build) { return build.id === choice.value; })[0]);
    };
  }
  draw(found.fits[0]);
}

export function attach(section, program, module) {
  let all = builds(program);
  let target = all[0];
  let scroller = section.querySelector('.builds-table-box');
  scroller.appendChild(table_of(all, section.querySelector('.builds-caption')));
  // Said where the table is wider than its box.
  let hint = section.querySelector('.scroll-hint');
  let fit = function () { hint.hidden = scroller.scrollWidth <= scroller.clientWidth; };
  window.addEventListener('resize', fit);
  fit();
  let choice = section.querySelector('.build-choice');
  all.forEach(function (build) {
    let option = element('option', '', build.name + (build === target ? ' (the stated target)' : ''));
    option.value = build.id;
    choice.appendChild(option);
  });
  let map = section.querySelector('.build-map');
  let show = function () {
    draw_build(map, all.filter(function (build) { return build.id === choice.value; })[0], target);
  };
  choice.addEventListener('change', show);
  show();
  let paste = section.querySelector('.report-paste');
  let verdict = section.querySelector('.paste-verdict');
  let pasted_map = section.querySelector('.paste-map');
  let paste_build = section.querySelector('.paste-build');
  section.querySelector('.map-paste').addEventListener('click', function () {
    map_paste(paste.value, all, program.records, verdict, pasted_map, paste_build);
  });
  attach_editor(section.querySelector('.edit-record'), module, all);
  section.dataset.builds = 'ready';
  return all;
}
