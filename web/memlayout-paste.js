// A learner's own memlayout report, pasted: the builds it fits, known
// from its sizes and its bytes (exactly memlayout's sample, or changed in
// the fewest fields), said in one line and mapped with the layout of the
// build that printed it; where it fits builds of both byte orders, the
// learner chooses. Nothing pasted leaves the page.
//
//   attach_paste(section, all, records)   wires the section's paste box,
//                                          verdict and map to the builds
//                                          all; records is how many the
//                                          array of a report holds
import { element, hex_byte } from './elements.js';
import { check_report } from './memlayout-report.js';
import { decode } from './memlayout-words.js';
import { memlayout } from './memlayout-map.js';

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

export function attach_paste(section, all, records) {
  let paste = section.querySelector('.report-paste');
  let verdict = section.querySelector('.paste-verdict');
  let pasted_map = section.querySelector('.paste-map');
  let paste_build = section.querySelector('.paste-build');
  section.querySelector('.map-paste').addEventListener('click', function () {
    map_paste(paste.value, all, records, verdict, pasted_map, paste_build);
  });
}
