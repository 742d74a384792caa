// "Change the record": students[0]'s fields as values to edit, and the
// record they make on every build at once, one row a build, the stated
// target first, each byte that differs from the stated target's marked and
// each gap with its reason. The web build fills its record from the values
// with the program's own code (memlayout_fill, layout_web.inc, as
// fill_from_values converts them); every other build's bytes are that
// record's field values placed as its own layout says (offset, size, byte
// order, the gender bit's place), each number laid out by bytes_in_order. What
// each conversion did is said beside its field, and the values are kept
// in the page's address.
//
//   attach_editor(box, module, all)   into box; module an instance of
//                                     memlayout, all the builds
//                                     (memlayout-builds.js)
//   records_for(module, all, values)  each build's bytes for values, by id
import { a_type, element, hex_byte, signed } from './elements.js';
import { runs_of } from './memlayout-report.js';
import { bytes_in_order, unsigned_of } from './memlayout-words.js';
import { gap_reason } from './memlayout-map.js';
import { exact, parts } from './ieee754.js';
import { keep, note, on_return, part } from './address.js';

// The fields a learner edits, in the record's order.
const edited = ['name', 'year_of_admission', 'average_score', 'gender', 'completed_courses'];

// The web build's record for values, from its own code.
function web_record(module, size, values) {
  let name = new TextEncoder().encode(values.name);
  let name_at = module._malloc(name.length + 1);
  let score = new TextEncoder().encode(values.average_score);
  let score_at = module._malloc(score.length + 1);
  module.HEAPU8.set(name, name_at);
  module.HEAPU8[name_at + name.length] = 0;
  module.HEAPU8.set(score, score_at);
  module.HEAPU8[score_at + score.length] = 0;
  let at = module._memlayout_fill(name_at, values.year_of_admission, score_at, values.gender,
    values.completed_courses) >>> 0;
  let bytes = Array.from(module.HEAPU8.subarray(at, at + size));
  module._free(name_at);
  module._free(score_at);
  return bytes;
}

function field_of(layout, name) {
  return layout.fields.filter(function (field) { return field.name === name; })[0];
}

// build's record of the same field values as web's: each field's value read
// from web's bytes and laid out as build lays it out.
function placed(web, web_bytes, build) {
  let bytes = new Array(build.layout.size).fill(0);
  build.layout.fields.forEach(function (field) {
    let own = field_of(web.layout, field.name);
    if (!own || field.kind === 'pointer') {
      return; // no group leader: a null pointer
    }
    let theirs = web_bytes.slice(own.offset, own.offset + own.size);
    let laid;
    if (field.kind === 'text') {
      laid = theirs;
    } else if (field.kind === 'bit-field') {
      let mask = (1n << BigInt(web.layout.gender_width)) - 1n;
      let gender = (unsigned_of(theirs, web.layout.little_endian) >> BigInt(web.layout.gender_bit)) & mask;
      laid = bytes_in_order(gender << BigInt(build.layout.gender_bit), field.size, build.layout.little_endian);
    } else {
      laid = bytes_in_order(unsigned_of(theirs, web.layout.little_endian), field.size, build.layout.little_endian);
    }
    laid.forEach(function (byte, i) { bytes[field.offset + i] = byte; });
  });
  return bytes;
}

export function records_for(module, all, values) {
  let web = all.filter(function (build) { return build.id === 'web'; })[0];
  let web_bytes = web_record(module, web.layout.size, values);
  let records = {};
  all.forEach(function (build) {
    records[build.id] = build === web ? web_bytes : placed(web, web_bytes, build);
  });
  own_nans(all, web, values, records);
  return records;
}

// A NaN's sign and payload are each C library's own reading of the text
// (std::strtof): where a build wrote its bytes for the very text typed
// (its stored table, from its own compiler), its record takes them;
// elsewhere they stay the web build's. Says which in records.nan, as
// { own: [names], web: [names], bits }, where the score is a NaN.
function own_nans(all, web, values, records) {
  let score = field_of(web.layout, 'average_score');
  let word = unsigned_of(records.web.slice(score.offset, score.offset + score.size), web.layout.little_endian);
  if (parts(word, score.size * 8).kind !== 'NaN') {
    return;
  }
  let typed = String(values.average_score).trim();
  records.nan = { own: [], web: [], bits: word };
  all.forEach(function (build) {
    if (build === web) {
      return;
    }
    let theirs = field_of(build.layout, 'average_score');
    let row = build.stored.filter(function (one) { return one.average_score === typed; })[0];
    if (!row || !theirs) {
      records.nan.web.push(build.name);
      return;
    }
    let bytes = row.bytes.split(' ').map(function (h) { return parseInt(h, 16); });
    for (let i = 0; i < theirs.size; i++) {
      records[build.id][theirs.offset + i] = bytes[theirs.offset + i];
    }
    records.nan.own.push(build.name);
  });
}

// What is said of a NaN's bytes on the builds (own_nans).
function nan_words(nan) {
  let bits = '0x' + nan.bits.toString(16).padStart(8, '0');
  if (nan.web.length === 0) {
    return '; on each build its sign and payload are those that build\'s own strtof stores for it';
  }
  return '; its sign and payload are each C library\'s own reading of the text: ' + (nan.own.length > 0
    ? nan.own.join(', ') + ' are drawn with their own strtof\'s, and ' + nan.web.join(', ') + ' with the web ' +
      'build\'s, ' + bits + ', which theirs may not be'
    : 'every build is drawn with the web build\'s, ' + bits + ', which a build\'s own may not be');
}

// What the conversion of a field's value did, in words, or '' where the
// value is stored as given.
// A UTF-16 unit of a surrogate pair without its other half.
const lone_surrogate = /[\ud800-\udbff](?![\udc00-\udfff])|(^|[^\ud800-\udbff])[\udc00-\udfff]/;

function conversion(field, typed, bytes, layout, nan) {
  let own = bytes.slice(field.offset, field.offset + field.size);
  if (field.kind === 'text') {
    // The name goes to the program as a C string, which its first NUL ends.
    let nul = typed.indexOf('\0');
    let name = nul < 0 ? typed : typed.slice(0, nul);
    let encoded = new TextEncoder().encode(name);
    let words = [];
    if (nul >= 0) {
      words.push('cut at its NUL, where a C string ends');
    }
    if (encoded.length > field.size - 1) {
      words.push('cut to ' + (field.size - 1) + ' bytes and its NUL');
    }
    if (lone_surrogate.test(name)) {
      words.push('a lone surrogate has no UTF-8: it is stored as U+FFFD\'s bytes, ef bf bd');
    } else if (/[^\x00-\x7f]/.test(name)) {
      words.push('its characters past ASCII are their UTF-8 bytes, ' +
        Array.from(encoded.slice(0, field.size - 1), hex_byte).join(' '));
    }
    return words.join('; ');
  }
  typed = typed.trim();
  if (field.kind === 'float') {
    let word = unsigned_of(own, layout.little_endian);
    let view = new DataView(new Uint8Array(own).buffer);
    let number = field.size === 8 ? view.getFloat64(0, layout.little_endian) : view.getFloat32(0, layout.little_endian);
    // Said only where what is stored is not the number typed.
    if (/^[-+]?[0-9.]+(e[-+]?[0-9]+)?$/i.test(typed) && Object.is(Number(typed), number)) {
      return '';
    }
    let value = exact(word, 8 * field.size);
    let what = field.size === 4 ? 'float' : 'double';
    return typed.replace(/^-/, '\u2212') + ' is stored as ' +
      (value === 'not a number' ? 'a NaN' + (nan ? nan_words(nan) : '') : 'the ' + what + ' ' + value);
  }
  let value = BigInt(typed);
  let stored = unsigned_of(own, layout.little_endian);
  if (field.kind === 'bit-field') {
    stored = (stored >> BigInt(layout.gender_bit)) & ((1n << BigInt(layout.gender_width)) - 1n);
    return stored === value ? '' : signed(value) + ' is stored as ' + stored + ' in a ' + layout.gender_width +
      '-bit field';
  }
  if (stored === value) {
    return '';
  }
  let span = 1n << BigInt(8 * field.size);
  let times = (value - stored) / span;
  let how = times === 1n ? ' \u2212 ' + span : times === -1n ? ' + ' + span
    : times > 0n ? ' \u2212 ' + times + ' \u00d7 ' + span : ' + ' + -times + ' \u00d7 ' + span;
  return signed(value) + ' is stored as ' + stored + ' (' + signed(value) + how + ') in ' + a_type(field.type);
}

// The record of every build as rows of byte cells.
function draw_rows(table, all, records) {
  table.textContent = '';
  let target = records[all[0].id];
  all.forEach(function (build) {
    let row = element('div', 'edit-row');
    row.dataset.build = build.id;
    row.appendChild(element('div', 'edit-build', build.name));
    let cells = row.appendChild(element('div', 'edit-runs'));
    let runs = runs_of(build.layout);
    runs.forEach(function (run, at) {
      // Each field or gap under its name and its first byte's offset, its
      // bytes kept together in pieces of at most 8, so that no byte is
      // left alone on a line.
      let group = cells.appendChild(element('span', 'edit-run'));
      group.appendChild(element('span', 'edit-run-label', (run.field ? run.field.name : 'gap') + ' ' + run.offset));
      let pieces = Math.ceil(run.size / 8);
      let per_piece = Math.ceil(run.size / pieces);
      let piece = null;
      for (let i = 0; i < run.size; i++) {
        if (i % per_piece === 0) {
          piece = group.appendChild(element('span', 'edit-piece'));
        }
        let offset = run.offset + i;
        let byte = records[build.id][offset];
        let differs = build !== all[0] && target[offset] !== byte;
        let cell = element('span', 'byte ' + (run.field ? 'f-' + run.field.name : 'padding') +
          (differs ? ' differs' : ''), hex_byte(byte));
        cell.dataset.about = build.name + ': ' + (run.field ? run.field.name + ', offset ' + offset
          : gap_reason(runs, at, build.layout)) + ', byte ' + hex_byte(byte) +
          (differs ? '; not the stated target\'s byte' : '');
        cell.title = cell.dataset.about; // and said by the live line on focus
        cell.dataset.offset = String(offset);
        piece.appendChild(cell);
      }
    });
    // Each gap with its reason, in words, as the map gives them.
    runs.forEach(function (run, at) {
      if (!run.field) {
        row.appendChild(element('div', 'edit-gap', gap_reason(runs, at, build.layout)));
      }
    });
    table.appendChild(row);
  });
  // The bytes are one Tab stop, at the first byte of the first build.
  table.querySelectorAll('.byte').forEach(function (cell, i) { cell.tabIndex = i === 0 ? 0 : -1; });
}

// The keys among the rows' bytes (draw_rows), once for the rows drawn in
// table: Left and Right move a byte, Up and Down to the same offset on
// the build above or below, Home and End to a row's ends; a byte focused
// or tapped says its build, field and offset in detail.
function keys_among_bytes(table, detail) {
  table.addEventListener('focusin', function (event) {
    if (event.target.dataset.about) {
      detail.textContent = event.target.dataset.about;
    }
  });
  table.addEventListener('click', function (event) {
    if (event.target.dataset.about) {
      event.target.focus();
    }
  });
  table.addEventListener('keydown', function (event) {
    let rows = Array.prototype.map.call(table.querySelectorAll('.edit-row'), function (row) {
      return Array.prototype.slice.call(row.querySelectorAll('.byte'));
    });
    let r = rows.findIndex(function (cells) { return cells.indexOf(event.target) >= 0; });
    if (r < 0) {
      return;
    }
    let i = rows[r].indexOf(event.target);
    let to = null;
    if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
      to = rows[r][i + (event.key === 'ArrowLeft' ? -1 : 1)];
    } else if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
      let other = rows[r + (event.key === 'ArrowUp' ? -1 : 1)];
      to = other && other[Math.min(i, other.length - 1)];
    } else if (event.key === 'Home' || event.key === 'End') {
      to = rows[r][event.key === 'Home' ? 0 : rows[r].length - 1];
    }
    if (!to) {
      return;
    }
    event.preventDefault();
    event.target.tabIndex = -1;
    to.tabIndex = 0;
    to.focus();
  });
}

// A field's type as the record declares it: char[17], a 1-bit field.
function declared(field, layout) {
  return field.kind === 'text' ? field.type + '[' + field.size + ']'
    : field.kind === 'bit-field' ? field.type + ', a ' + layout.gender_width + '-bit field' : field.type;
}

export function attach_editor(box, module, all) {
  let web = all.filter(function (build) { return build.id === 'web'; })[0];
  let inputs = {};
  let notes = {};
  let form = box.appendChild(element('div', 'edit-fields'));
  edited.forEach(function (name) {
    let field = field_of(web.layout, name);
    let own = web.bytes.slice(field.offset, field.offset + field.size);
    let word = field.kind === 'text' ? null : unsigned_of(own, web.layout.little_endian);
    // The sample's value: the score as memlayout.cpp writes group_leader's,
    // less its f; the rest as the web build's sample record holds them.
    let sample = field.kind === 'text' ? new TextDecoder().decode(new Uint8Array(own.slice(0, own.indexOf(0))))
      : field.kind === 'float' ? window.byteviewScores[0].replace(/f$/, '')
      : field.kind === 'bit-field' ? String((word >> BigInt(web.layout.gender_bit)) & 1n) : String(word);
    let label = form.appendChild(element('label', 'edit-field', name + ' (' + declared(field, web.layout) + ') '));
    let input = label.appendChild(element('input'));
    input.type = 'text';
    input.value = sample;
    input.dataset.field = name;
    input.autocomplete = 'off';
    input.spellcheck = false;
    inputs[name] = input;
    notes[name] = form.appendChild(element('p', 'edit-note'));
    notes[name].dataset.field = name;
  });
  let said = box.appendChild(element('p', 'edit-said'));
  said.setAttribute('aria-live', 'polite');
  let address_said = box.appendChild(element('p', 'edit-address'));
  address_said.setAttribute('role', 'status');
  address_said.hidden = true;
  let table = box.appendChild(element('div', 'edit-rows'));
  table.setAttribute('role', 'group');
  table.setAttribute('aria-label', 'the record on every build, a byte at a time');
  let detail = box.appendChild(element('p', 'edit-detail'));
  detail.setAttribute('aria-live', 'polite');
  keys_among_bytes(table, detail);
  let redraw = function () {
    detail.textContent = '';
    let values = {};
    let wrong = edited.filter(function (name) {
      let text = inputs[name].value;
      let field = field_of(web.layout, name);
      if (field.kind === 'text') {
        values[name] = text;
        return false;
      }
      if (field.kind === 'float') {
        values[name] = text.trim();
        return module.ccall('memlayout_float_reads', 'number', ['string'], [values[name]]) !== 1;
      }
      values[name] = Number(text.trim());
      return !/^-?[0-9]{1,15}$/.test(text.trim());
    });
    if (wrong.length > 0) {
      said.textContent = wrong.join(', ') + ': not a value that field takes (a whole number, or for the score ' +
        'a number std::strtof reads whole).';
      // Nothing drawn of a record these values do not make.
      table.textContent = '';
      edited.forEach(function (name) { notes[name].textContent = ''; });
      return;
    }
    said.textContent = '';
    let records = records_for(module, all, values);
    edited.forEach(function (name) {
      notes[name].textContent = conversion(field_of(web.layout, name), inputs[name].value, records.web, web.layout,
        records.nan);
    });
    draw_rows(table, all, records);
  };
  let starting = {};
  edited.forEach(function (name) { starting[name] = inputs[name].value; });
  // An edit is one history entry: the first change to a field makes it,
  // and the rest of that field's changes, until it is left or Enter is
  // pressed, change it.
  let editing = null;
  Object.keys(inputs).forEach(function (name) {
    inputs[name].addEventListener('input', function () {
      redraw();
      keep_in_address(inputs, field_of(web.layout, 'name').size - 1, editing !== name, address_said);
      editing = name;
    });
    inputs[name].addEventListener('change', function () { editing = null; });
  });
  from_address(inputs, starting);
  redraw();
  on_return(function () {
    editing = null;
    from_address(inputs, starting);
    redraw();
  });
}

// The values typed, kept in the page's address (record=, address.js); a
// name longer than the name_bytes its field holds is not kept, and the
// address keeps the record before it.
function keep_in_address(inputs, name_bytes, entry, where) {
  if (new TextEncoder().encode(inputs.name.value).length > name_bytes) {
    note('The page\'s address keeps the record as it was before this name: a name of more than ' + name_bytes +
      ' bytes is cut where it is stored, and is not kept there.', where);
    return;
  }
  let values = {};
  edited.forEach(function (name) { values[name] = inputs[name].value; });
  keep({ record: JSON.stringify(values) }, entry, where);
}

// The values the address keeps, each where it has one, else starting's.
function from_address(inputs, starting) {
  let kept = part('record');
  let values = null;
  try {
    values = kept === null ? null : JSON.parse(kept);
  } catch (e) {
    values = null;
  }
  if (values === null || typeof values !== 'object') {
    values = {};
  }
  edited.forEach(function (name) {
    inputs[name].value = typeof values[name] === 'string' ? values[name] : starting[name];
  });
}
