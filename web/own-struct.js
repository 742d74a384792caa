// "Your own struct": a declaration the learner types, laid out on twelve
// ABIs at once by the layout engine's web build (layout/web_exports.cpp),
// the same engine as structlayout's, which the proof checks against each
// ABI's compiler. Every size, offset, mask, gap reason and grouping shown
// here is the engine's; this module only draws them: for each group of
// ABIs that lay the chosen record out alike, its bytes as cells, member by
// member, each bit-field's bits in its bytes as that ABI orders them, each
// gap with its reason, and a table of the same; what differs from the ABI
// the learner picks (the stated target first) marked. The declaration is
// kept in the page's address while it fits there.
//
//   attach(section, factory)   into the page's section for it; factory
//                              starts the engine's module; returns a
//                              promise of the section's state once drawn
import { keep as keep_in_address, on_return, part as address_part } from './address.js';
import { element, plural } from './elements.js';
import { place_detail, roving_focus } from './memlayout-keys.js';

// The longest declaration the address keeps, in characters once encoded:
// a longer one is drawn but not kept, and the page says so.
const longest_kept = 4000;
// The most bytes of a record drawn as cells; the table has them all.
const most_cells = 1024;

// A copy of text in the module's memory, which the caller frees.
function in_module(module, text) {
  let size = module.lengthBytesUTF8(text) + 1;
  let at = module._malloc(size);
  module.stringToUTF8(text, at, size);
  return at;
}

// The engine's answer for text, the record named chosen in full, as an
// object (everywhere_json).
function engine_answer(module, text, chosen) {
  let input = in_module(module, text);
  let name = in_module(module, chosen);
  let output = module._layout_json(input, name);
  module._free(input);
  module._free(name);
  let json = module.UTF8ToString(output);
  module._free(output);
  return JSON.parse(json);
}

// The leaf members: what a byte or a bit belongs to (a base or a record
// member is its members).
function leaves(abi) {
  return abi.members.filter(function (member) {
    return !member.base && !abi.members.some(function (other) {
      return other !== member && other.name.indexOf(member.name + '.') === 0;
    });
  });
}

// A bit-field's mask at the record's byte index: its bits there.
function mask_at(member, index) {
  let at = index - member.mask_from;
  let bytes = member.mask.split(' ');
  return at >= 0 && at < bytes.length ? parseInt(bytes[at], 16) : 0;
}

function member_words(member) {
  return (member.name === '' ? '(unnamed)' : member.name) + ' (' + member.type + ')';
}

// For each byte of abi's record: the members whose bytes or bits it holds.
function owners(abi) {
  let owner = [];
  for (let i = 0; i < abi.size; i++) {
    owner.push([]);
  }
  leaves(abi).forEach(function (member) {
    if (member.mask !== undefined) {
      member.mask.split(' ').forEach(function (bits, i) {
        if (parseInt(bits, 16) !== 0 && member.mask_from + i < abi.size) {
          owner[member.mask_from + i].push(member);
        }
      });
    } else {
      for (let i = member.offset; i < member.offset + member.size && i < abi.size; i++) {
        owner[i].push(member);
      }
    }
  });
  return owner;
}

// Runs of bytes with the same owners, or of one gap.
function runs_of(abi) {
  let owner = owners(abi);
  let gap_at = [];
  abi.gaps.forEach(function (gap) {
    for (let i = gap.offset; i < gap.offset + gap.size; i++) {
      gap_at[i] = gap;
    }
  });
  let runs = [];
  for (let i = 0; i < abi.size; i++) {
    let key = gap_at[i] && owner[i].length === 0 ? 'gap ' + gap_at[i].offset
      : owner[i].map(function (member) { return member.name + '@' + member.offset; }).join(' ');
    let last = runs[runs.length - 1];
    if (last && last.key === key) {
      last.size++;
    } else {
      runs.push({ key: key, offset: i, size: 1, members: owner[i], gap: owner[i].length === 0 ? gap_at[i] : null });
    }
  }
  return runs;
}

// How member lies on abi in a few words, to compare with another ABI's.
function placement(abi, member) {
  return member.offset + '+' + member.size + (member.mask !== undefined ? ' ' + member.mask : '');
}

// What in abi's record differs from against's: its size and alignment,
// then each member elsewhere, of another size, or at other bits, by name;
// none for the same group.
function differences(abi, against) {
  let found = [];
  if (abi.group === against.group) {
    return found;
  }
  if (abi.size !== against.size) {
    found.push(plural(abi.size, 'byte') + ', not ' + against.size);
  }
  if (abi.align !== against.align) {
    found.push('aligned to ' + abi.align + ', not ' + against.align);
  }
  abi.members.forEach(function (member) {
    let theirs = against.members.filter(function (other) { return other.name === member.name; })[0];
    if (theirs && placement(abi, member) !== placement(against, theirs)) {
      found.push(member.name + (member.mask !== undefined && theirs.offset === member.offset &&
        theirs.size === member.size ? ' at other bits' : ' at offset ' + member.offset + ', not ' + theirs.offset));
    }
  });
  return found;
}

// A bit-field byte's bits, high bit first, each marked with the member it
// belongs to (its name's initial under it), spare bits plain.
function bits_strip(members, index) {
  let strip = element('span', 'unit-bits');
  strip.setAttribute('aria-hidden', 'true');
  for (let b = 7; b >= 0; b--) {
    let owner = members.filter(function (member) {
      return member.mask !== undefined && ((mask_at(member, index) >> b) & 1) === 1;
    })[0];
    // Each member's bits told apart from the next one's in the byte.
    let which = owner ? members.indexOf(owner) % 2 : 0;
    let bit = element('span', owner ? 'bit field-bit' + (which ? ' next-field' : '') : 'bit spare', owner ? '1' : '0');
    bit.title = owner ? member_words(owner) : 'a bit no member uses';
    strip.appendChild(bit);
  }
  return strip;
}

function byte_cell(offset, where, detail) {
  let cell = element('span', 'byte', String(offset));
  cell.tabIndex = -1;
  cell.title = where;
  let say = function () {
    detail.textContent = 'offset ' + offset + ': ' + where;
    place_detail(detail, cell);
  };
  cell.addEventListener('mouseenter', say);
  cell.addEventListener('focus', say);
  cell.addEventListener('click', say);
  return cell;
}

// One group's record as cells, run by run, differences from against marked.
function draw_cells(box, abi, against, detail) {
  let line = element('div', 'map-fields');
  let different = {};
  if (abi.group !== against.group) {
    abi.members.forEach(function (member) {
      let theirs = against.members.filter(function (other) { return other.name === member.name; })[0];
      if (!theirs || placement(abi, member) !== placement(against, theirs)) {
        different[member.name] = true;
      }
    });
  }
  runs_of(abi).forEach(function (run) {
    if (run.offset >= most_cells) {
      return;
    }
    let names = run.members.map(member_words).join(', ');
    let group = element('div', 'map-field' + (run.gap ? ' padding' : ''));
    group.dataset.offset = String(run.offset);
    group.dataset.members = run.members.map(function (member) { return member.name; }).join(' ');
    group.appendChild(element('div', 'map-name', (run.gap ? 'gap' : names) + ' (' + run.offset + ')'));
    let cells = element('div', 'map-cells');
    for (let i = run.offset; i < run.offset + run.size && i < most_cells; i++) {
      let cell = byte_cell(i, run.gap ? 'a gap: ' + run.gap.reason : names, detail);
      let bit_fields = run.members.filter(function (member) { return member.mask !== undefined; });
      if (bit_fields.length > 0) {
        let pair = element('span', 'with-bits');
        pair.appendChild(cell);
        pair.appendChild(bits_strip(bit_fields, i));
        cells.appendChild(pair);
      } else {
        cells.appendChild(cell);
      }
    }
    group.appendChild(cells);
    if (run.gap) {
      group.appendChild(element('div', 'map-value', run.gap.reason));
    }
    if (run.members.some(function (member) { return different[member.name]; })) {
      group.classList.add('differs');
      group.appendChild(element('div', 'map-differs', 'laid out otherwise on ' + against.words));
    }
    line.appendChild(group);
  });
  box.appendChild(line);
  if (abi.size > most_cells) {
    box.appendChild(element('p', 'map-note', 'The first ' + plural(most_cells, 'byte') +
      ' are drawn; the table has them all.'));
  }
}

// The group's members and gaps, in the order of their offsets, as a table.
function draw_table(box, abi, heading) {
  let table = element('table', 'map-table own-table');
  table.appendChild(element('caption', '', 'Its offsets, sizes and gaps, as a table'));
  let head = element('tr');
  ['offset', 'size', 'align', 'member or gap'].forEach(function (name) {
    let th = element('th', '', name);
    th.scope = 'col';
    head.appendChild(th);
  });
  table.appendChild(element('thead')).appendChild(head);
  let body = element('tbody');
  let rows = abi.members.map(function (member) {
    let words = '  '.repeat(member.name.split('.').length - 1) +
      (member.base ? 'base ' + member.name : member_words(member));
    if (member.mask !== undefined) {
      words += ': mask ' + member.mask + (member.mask.indexOf(' ') < 0 ? ' at byte ' : ' from byte ') +
        member.mask_from;
    }
    return { at: member.mask !== undefined ? member.bit / 8 : member.offset, cells: [member.offset, member.size, member.align, words] };
  }).concat(abi.gaps.map(function (gap) {
    return { at: gap.offset - 0.5, cells: [gap.offset, gap.size, '', 'gap: ' + gap.reason], gap: true };
  }));
  rows.sort(function (a, b) { return a.at - b.at; });
  rows.forEach(function (row) {
    let tr = element('tr', row.gap ? 'gap-row' : '');
    row.cells.forEach(function (text) { tr.appendChild(element('td', '', String(text))); });
    body.appendChild(tr);
  });
  table.appendChild(body);
  let scroll = element('div', 'map-table-scroll');
  scroll.tabIndex = 0;
  scroll.setAttribute('role', 'region');
  scroll.setAttribute('aria-label', heading + ', as a table');
  scroll.appendChild(table);
  box.appendChild(scroll);
}

// Every group of the chosen record, the one against marked first.
function draw_record(box, record, against_index) {
  box.textContent = '';
  let against = record.abis[against_index];
  if (record.passed_over.length > 0) {
    box.appendChild(element('p', 'own-passed', 'Passed over: ' + record.passed_over.join('; ') + '.'));
  }
  let firsts = [];
  record.abis.forEach(function (abi, i) {
    if (abi.group === i) {
      firsts.push(i);
    }
  });
  firsts.forEach(function (first) {
    let abi = record.abis[first];
    let members = record.abis.filter(function (other) { return other.group === first; });
    let group = element('div', 'own-group');
    group.dataset.targets = members.map(function (other) { return other.target; }).join(' ');
    group.dataset.size = String(abi.size);
    let heading = record.kind + ' ' + record.name + ' on ' + members.map(function (other) {
      return other.words;
    }).join(', ');
    group.appendChild(element('h3', '', (members.length === record.abis.length ? 'Laid out alike on all ' +
      members.length + ' ABIs' : members.length === 1 ? 'On one ABI alone'
      : 'Laid out alike on ' + plural(members.length, 'ABI')) + ': ' +
      plural(abi.size, 'byte') + ', aligned to ' + abi.align));
    let list = element('ul', 'own-abis');
    members.forEach(function (other) {
      let item = element('li', '', other.words + ' (' + other.target + ')');
      if (other.checked_by.indexOf('clang 14') >= 0) {
        item.appendChild(element('span', 'own-checked', ', ' + other.checked_by));
      }
      list.appendChild(item);
    });
    group.appendChild(list);
    let found = differences(abi, against);
    if (found.length > 0) {
      group.classList.add('differs');
    }
    group.appendChild(element('p', 'own-against', members.indexOf(against) >= 0 ? 'This is how ' +
      against.words + ' lays it out.' : 'Against ' + against.words + ': ' + found.join('; ') + '.'));
    let map = element('div', 'own-map');
    let place = map.appendChild(element('div', 'map-detail-place'));
    let detail = element('p', 'map-detail', 'Point at a byte, or reach the bytes with Tab and move with the arrow keys.');
    detail.setAttribute('aria-live', 'polite');
    place.appendChild(detail);
    draw_cells(map, abi, against, detail);
    roving_focus(map, 8);
    group.appendChild(map);
    draw_table(group, abi, heading);
    box.appendChild(group);
  });
}

// The declaration in the address, or null.
function kept_text() {
  return address_part('struct');
}

// Keeps text in the address where it fits (null: none, the page's own),
// with no history entry of its own; says in note where it does not, or
// the browser refuses it.
function keep(text, note) {
  if (text !== null && encodeURIComponent(text).length > longest_kept) {
    note.hidden = false;
    note.textContent = 'This declaration is too long to keep in the page\'s address: a reload starts again ' +
      'from the last one that fitted.';
    return;
  }
  keep_in_address({ struct: text }, false, note);
}

export function attach(section, factory) {
  let text = section.querySelector('.own-struct-text');
  let verdict = section.querySelector('.own-struct-verdict');
  let note = section.querySelector('.own-struct-note');
  let choices = section.querySelector('.own-struct-choices');
  let record_choice = section.querySelector('.own-struct-record');
  let against_choice = section.querySelector('.own-struct-against');
  let box = section.querySelector('.own-struct-groups');
  let state = { answer: null, drawn: 0, engine_ms: 0, frame_ms: 0 };
  let kept = kept_text();
  if (kept !== null) {
    text.value = kept;
  }
  return factory({ print: function () {}, printErr: function () {} }).then(function (module) {
    let draw = function (done) {
      let record = state.answer.records.filter(function (one) { return one.abis; })[0];
      let started = window.performance.now();
      draw_record(box, record, Number(against_choice.value) || 0);
      state.draw_ms = window.performance.now() - started;
      if (typeof done === 'function') {
        done();
      }
      section.dataset.drawn = String(++state.drawn);
    };
    let lay_out = function (typed) {
      let started = window.performance.now();
      // The record chosen, or before one is, the one the address keeps.
      let chosen = state.answer && record_choice.selectedIndex >= 0
        ? state.answer.records[record_choice.selectedIndex].name : address_part('struct_record') || '';
      let answer = engine_answer(module, text.value, chosen);
      // Kept once the learner has changed it; the page's own declaration
      // leaves the address as it was.
      if (typed === true || kept_text() !== null) {
        keep(text.value === text.defaultValue ? null : text.value, note);
      }
      // The engine's own time, and the frame's work with the drawing and
      // its layout, which bench/layout.js reports.
      state.engine_ms = window.performance.now() - started;
      let done = function () {
        void box.offsetHeight;
        state.frame_ms = window.performance.now() - started;
      };
      if (answer.refused) {
        // Nothing stale stays drawn.
        state.answer = null;
        box.textContent = '';
        choices.hidden = true;
        verdict.textContent = answer.refused.message;
        verdict.dataset.outcome = 'refused';
        verdict.dataset.line = String(answer.refused.line);
        verdict.dataset.column = String(answer.refused.column);
        done();
        section.dataset.drawn = String(++state.drawn);
        return;
      }
      state.answer = answer;
      verdict.dataset.outcome = 'laid-out';
      delete verdict.dataset.line;
      delete verdict.dataset.column;
      verdict.textContent = answer.records.length === 1
        ? answer.records[0].kind + ' ' + answer.records[0].name + ' on twelve ABIs.'
        : plural(answer.records.length, 'record') + ': choose one below.';
      record_choice.textContent = '';
      answer.records.forEach(function (record, i) {
        let option = element('option', '', record.kind + ' ' + record.name);
        option.value = String(i);
        if (record.abis) {
          option.selected = true;
        }
        record_choice.appendChild(option);
      });
      record_choice.parentNode.hidden = answer.records.length === 1;
      if (against_choice.options.length === 0) {
        answer.records.filter(function (one) { return one.abis; })[0].abis.forEach(function (abi, i) {
          let option = element('option', '', abi.words + ' (' + abi.target + ')');
          option.value = String(i);
          against_choice.appendChild(option);
        });
      }
      choices.hidden = false;
      draw(done);
    };
    // Laid out once a frame at most, however fast the learner types.
    let pending = false;
    text.addEventListener('input', function () {
      if (pending) {
        return;
      }
      pending = true;
      window.requestAnimationFrame(function () {
        pending = false;
        lay_out(true);
      });
    });
    record_choice.addEventListener('change', function () {
      lay_out(false);
      keep_in_address({ struct_record: state.answer ? state.answer.records[record_choice.selectedIndex].name : null },
        true, note);
    });
    against_choice.addEventListener('change', draw);
    // Back or Forward: the declaration and the record the address keeps,
    // or the page's own.
    on_return(function () {
      let again = kept_text();
      text.value = again === null ? text.defaultValue : again;
      state.answer = null;
      lay_out();
    });
    lay_out();
    section.dataset.ready = 'true';
    return state;
  });
}
