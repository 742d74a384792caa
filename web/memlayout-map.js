// memlayout's map, drawn under a run that ended with status 0, from the
// report and from the record's layout and the words on its pointers that its
// web build exports (layout_web.inc), or, for another build's record or a
// pasted report, from that build's own layout (memlayout-builds.js): each
// record's bytes field by field, each field from its bytes to its word to
// its value, each gap with its reason, each byte's record, field, offset
// and address next to it. Nothing here knows an offset, a size or a value
// of its own; what it says of the program's data comes from the program
// (layout_web.inc), but for the report's own labels, which name each
// record: students[i] in the array, student1 apart from it.
//
//   memlayout(box, checked, layout, module)
//                                     into box, a report check_report
//                                     (memlayout-report.js) took; false,
//                                     drawing nothing, where its records
//                                     are not layout's; with module, an
//                                     instance of memlayout, students[0]'s
//                                     float taken apart (memlayout-float.js)
//   record(box, bytes, layout, heading, note, differs)
//                                     one record alone, of any build
import { a_type, element, hex_byte, scrolling } from './elements.js';
import { address_text, runs_of } from './memlayout-report.js';
import { decode, order_words, unsigned_of } from './memlayout-words.js';
import { place_detail, roving_focus } from './memlayout-keys.js';
import { float_apart, float_field } from './memlayout-float.js';

// Why the gap of the run at index at of runs is there: the field after it
// starts at a multiple of its alignment; or, at the record's end, the
// record's size is a multiple of its own, its largest field's.
export function gap_reason(runs, at, layout) {
  let run = runs[at];
  let last = run.offset + run.size - 1;
  let bytes = run.size === 1 ? 'byte ' + run.offset + ' is' : 'bytes ' + run.offset + ' to ' + last + ' are';
  let next = runs[at + 1] && runs[at + 1].field;
  if (next) {
    let type = next.kind === 'text' ? next.type + '[' + next.size + ']' : next.type;
    return 'alignment gap: ' + next.name + ' is ' + a_type(type) +
      ', aligned to ' + next.align + ', so ' + bytes + ' left unused';
  }
  return 'tail padding: the record\'s size, ' + layout.size + ' bytes, is a multiple of its largest ' +
    'alignment, ' + layout.align + ', so ' + bytes + ' left unused';
}

// Under each byte of a text its character: printable ASCII as itself, the
// NUL that ends the text apart from the NULs after it.
function character_of(byte, index, end) {
  if (byte === 0) {
    return index === end ? { text: '\\0', className: 'char nul-end', title: 'the NUL that ends the text' }
      : { text: '\\0', className: 'char nul-after', title: 'a NUL after the end' };
  }
  return byte >= 0x20 && byte < 0x7f ? { text: String.fromCharCode(byte), className: 'char', title: '' }
    : { text: '\u00b7', className: 'char', title: 'not a character alone' };
}

// A text's byte cell with its character under it.
function with_character(cell, byte, index, end) {
  let pair = element('span', 'with-char');
  let character = character_of(byte, index, end);
  let under = element('span', character.className, character.text);
  under.title = character.title;
  pair.appendChild(cell);
  pair.appendChild(under);
  return pair;
}

function byte_cell(byte, where, detail) {
  let cell = element('span', 'byte', hex_byte(byte));
  cell.tabIndex = -1;
  cell.title = where; // and said by the live line on focus
  let say = function () {
    detail.textContent = hex_byte(byte) + ': ' + where;
    place_detail(detail, cell);
  };
  cell.addEventListener('mouseenter', say);
  cell.addEventListener('focus', say);
  // A tap on a touch screen, which has no hover.
  cell.addEventListener('click', say);
  return cell;
}

// The unit's bits in memory order, each byte's high bit first; the
// field's bit marked, the rest spare.
function unit_bits(bytes, layout) {
  let strip = element('span', 'unit-bits');
  strip.setAttribute('aria-hidden', 'true');
  for (let i = 0; i < bytes.length; i++) {
    let significance = layout.little_endian ? i : bytes.length - 1 - i;
    for (let b = 7; b >= 0; b--) {
      let field_bit = significance * 8 + b === layout.gender_bit;
      strip.appendChild(element('span', field_bit ? 'bit field-bit' : 'bit spare', String((bytes[i] >> b) & 1)));
    }
    strip.appendChild(document.createTextNode(' '));
  }
  return strip;
}

// The map's opening: its heading, its note and the detail line that the
// bytes fill, placed next to each.
function map_head(box, heading, note, told) {
  box.appendChild(element('h3', '', heading));
  box.appendChild(element('p', 'map-note', note + ' Hover over a byte, or reach the map ' +
    'with Tab and move in it with the arrow keys, or tap it, for its ' + told + ', shown next to it.'));
  // The line's own place, which it keeps when it floats next to a byte.
  let place = box.appendChild(element('div', 'map-detail-place'));
  let detail = element('p', 'map-detail', 'Point at a byte.');
  detail.setAttribute('aria-live', 'polite');
  place.appendChild(detail);
  return detail;
}

function map_table() {
  let table = element('table', 'map-table');
  let head = element('tr');
  ['record', 'field', 'offset', 'size', 'bytes', 'value'].forEach(function (name) {
    let th = element('th', '', name);
    th.scope = 'col';
    head.appendChild(th);
  });
  table.appendChild(element('thead')).appendChild(head);
  return table;
}

// The table in a box of its own, closed, that scrolls at a narrow width,
// where its rows are wider than the page.
function map_text(box, table) {
  let details = element('details', 'map-text');
  details.appendChild(element('summary', '', 'The map as a table'));
  details.appendChild(scrolling(table, 'The same, as a table'));
  box.appendChild(details);
}

// One record's bytes, field by field, as a row of the map, and as rows of
// body: record names it ('students[1]'); where(offset) says where a byte
// of it lies, after its offset; differs(run, bytes), where given, says how
// a run differs from another build's, or ''.
function draw_record(bytes, layout, report, record, where, detail, body, differs) {
  let runs = runs_of(layout);
  let line = element('div', 'map-fields');
  runs.forEach(function (run, index) {
    let own = bytes.slice(run.offset, run.offset + run.size);
    let name = run.field ? run.field.name : 'padding';
    let group = element('div', 'map-field ' + (run.field ? 'f-' + run.field.name : 'padding'));
    group.dataset.field = name;
    group.dataset.offset = String(run.offset);
    group.appendChild(element('div', 'map-name', name + ' (' + run.offset + ')'));
    let cells = element('div', 'map-cells');
    let text_end = own.indexOf(0);
    own.forEach(function (byte, i) {
      let offset = run.offset + i;
      let cell = byte_cell(byte, record + '.' + name + ', offset ' + offset + where(offset), detail);
      cells.appendChild(run.field && run.field.kind === 'text'
        ? with_character(cell, byte, i, text_end) : cell);
    });
    group.appendChild(cells);
    let decoded = run.field ? decode(run.field, own, layout, report)
      : { value: '', text: gap_reason(runs, index, layout) };
    if (run.field && run.field.kind === 'bit-field') {
      group.appendChild(unit_bits(own, layout));
      group.appendChild(element('div', 'unit-order', 'bits above: the unit\'s bytes in memory order, ' +
        'each byte\'s bits high bit first'));
    }
    group.dataset.value = decoded.value;
    if (decoded.where) {
      group.dataset.where = decoded.where;
    }
    group.appendChild(element('div', 'map-value', decoded.text));
    let difference = differs ? differs(run, own) : '';
    if (difference) {
      group.classList.add('differs');
      group.appendChild(element('div', 'map-differs', difference));
    }
    line.appendChild(group);
    let tr = element('tr');
    [record, name, String(run.offset), String(run.size), own.map(hex_byte).join(' '),
      decoded.text + (difference ? '; ' + difference : '')].forEach(function (text) {
      tr.appendChild(element('td', '', text));
    });
    body.appendChild(tr);
  });
  return line;
}

// The standalone group_leader record's address, as the report gives it:
// the pointer of the record that holds it, where that points outside the
// array; or undefined.
function leader_of(report, layout) {
  let pointer = layout.fields.filter(function (field) { return field.kind === 'pointer'; })[0];
  if (!pointer || layout.leader_holder < 0) {
    return undefined;
  }
  let start = layout.leader_holder * layout.size + pointer.offset;
  let value = unsigned_of(report.bytes.slice(start, start + pointer.size), layout.little_endian);
  let inside = value >= report.array && value < report.array + BigInt(report.bytes.length);
  return value === 0n || inside ? undefined : value;
}

// The report, checked (check_report), mapped into box with layout; false,
// drawing nothing, where its records are not of layout's size.
export function memlayout(box, checked, layout, module) {
  if (!layout || !checked.report || checked.report.record !== layout.size) {
    return false;
  }
  let report = Object.assign({}, checked.report, { leader: undefined });
  report.leader = leader_of(report, layout);
  let records = report.bytes.length / layout.size;
  let detail = map_head(box, 'The array\'s bytes, field by field', 'Each cell is a byte of the dump ' +
    'above, in memory order; this build is ' + order_words[layout.little_endian] + '.',
    'record, field, offset and address');
  let table = map_table();
  let body = element('tbody');
  for (let r = 0; r < records; r++) {
    let start = report.array + BigInt(r * layout.size);
    let row = element('div', 'map-record');
    row.dataset.record = String(r);
    row.appendChild(element('div', 'map-label', 'students[' + r + '] at ' + address_text(start)));
    row.appendChild(draw_record(report.bytes.slice(r * layout.size, (r + 1) * layout.size), layout, report,
      'students[' + r + ']', function (offset) {
        return ', address ' + address_text(start + BigInt(offset));
      }, detail, body));
    box.appendChild(row);
  }
  table.appendChild(body);
  // The standalone record's name, from the report's own dump of it.
  let name_row = element('div', 'map-record standalone');
  name_row.appendChild(element('div', 'map-label', 'student1.name at ' + address_text(report.name_address) +
    ': the standalone student1 record\'s, not students[1]\'s'));
  let name_group = element('div', 'map-field f-name');
  name_group.dataset.field = 'student1.name';
  name_group.appendChild(element('div', 'map-name', 'student1.name (' + report.name_offset + ')'));
  let name_cells = element('div', 'map-cells');
  let name_end = report.name_bytes.indexOf(0);
  report.name_bytes.forEach(function (byte, i) {
    name_cells.appendChild(with_character(byte_cell(byte, 'student1.name, offset ' + i + ', address ' +
      address_text(report.name_address + BigInt(i)), detail), byte, i, name_end));
  });
  name_group.appendChild(name_cells);
  name_row.appendChild(name_group);
  box.appendChild(name_row);
  map_text(box, table);
  roving_focus(box, layout.size);
  // Each record's float taken apart, where an instance of memlayout tells
  // what a float is.
  let float = float_field(layout);
  if (module && float) {
    let floats = [];
    for (let r = 0; r < records; r++) {
      let start = r * layout.size + float.offset;
      floats.push({ name: 'students[' + r + '].' + float.name,
        bits: Number(unsigned_of(report.bytes.slice(start, start + float.size), layout.little_endian)) });
    }
    float_apart(box, module, floats);
  }
  return true;
}

// One record of another build, from its bytes alone (no address: the
// sample group_leader points nowhere); differs(run, bytes) says how a run
// differs from the stated target's, or ''.
export function record(box, bytes, layout, heading, note, differs) {
  let detail = map_head(box, heading, note, 'field and offset');
  let table = map_table();
  let body = element('tbody');
  let row = element('div', 'map-record');
  row.dataset.record = '0';
  row.appendChild(draw_record(bytes, layout, { array: 0n, bytes: bytes, record: layout.size }, 'group_leader',
    function () { return ''; }, detail, body, differs));
  box.appendChild(row);
  table.appendChild(body);
  map_text(box, table);
  roving_focus(box, layout.size);
}
