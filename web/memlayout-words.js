// A number's words in memlayout's map: a field's bytes as the word they
// make in the build's byte order, and that word as its value, an IEEE 754
// float taken apart, a pointer said for where it points.
import { hex_byte, plural } from './elements.js';
import { parts, parts_words } from './ieee754.js';
import { address_text, owners } from './memlayout-report.js';

// DataView's getter and setter of an unsigned number of each size a
// field's bytes hold.
const unsigned_access = {
  1: ['getUint8', 'setUint8'],
  2: ['getUint16', 'setUint16'],
  4: ['getUint32', 'setUint32'],
  8: ['getBigUint64', 'setBigUint64'],
};
function access(size) {
  if (!unsigned_access[size]) {
    throw new RangeError('no number is ' + size + ' bytes');
  }
  return unsigned_access[size];
}

// The unsigned value of bytes (1, 2, 4 or 8) in a byte order, as a BigInt.
export function unsigned_of(bytes, little_endian) {
  let view = new DataView(new Uint8Array(bytes).buffer);
  return BigInt(view[access(bytes.length)[0]](0, little_endian));
}

// The size bytes (1, 2, 4 or 8) of value's low bits in a byte order: the
// one way a number is laid out in memory, which unsigned_of reads back.
export function bytes_in_order(value, size, little_endian) {
  let view = new DataView(new ArrayBuffer(size));
  let low = BigInt.asUintN(size * 8, value);
  view[access(size)[1]](0, size === 8 ? low : Number(low), little_endian);
  return Array.from(new Uint8Array(view.buffer));
}

// A number's bytes as the word they make, in hex, two digits a byte.
function word_text(value, bytes) {
  return '0x' + value.toString(16).padStart(bytes * 2, '0');
}

// What a float is in memlayout's source, which writes each sample score
// and never prints one (byteviewScores, from memlayout.cpp when the page
// is built): the literal it is stored from, or else its value to 6 digits.
function as_written(number, bytes, shown) {
  let written = window.byteviewScores.filter(function (literal) {
    let value = parseFloat(literal);
    return (bytes === 4 ? Math.fround(value) : value) === number && /f$/.test(literal) === (bytes === 4);
  })[0];
  return written ? 'written ' + written + ' in memlayout.cpp' : 'about ' + shown;
}

// An IEEE 754 number's word, its parts, what they make, every digit, and
// how memlayout.cpp writes it.
function float_text(value, bytes, number, shown) {
  let p = parts(value, bytes * 8);
  return word_text(value, bytes) + ' \u2192 ' + parts_words(value, bytes * 8) +
    (p.all_ones ? '' : ', ' + as_written(number, bytes, shown));
}

export const order_words = {
  true: 'little-endian: low byte first',
  false: 'big-endian: high byte first',
};

// A field's value read from its bytes: what the map shows beside it, and
// the bare value for data-value.
export function decode(field, bytes, layout, report) {
  let order = order_words[layout.little_endian];
  if (field.kind === 'text') {
    let end = bytes.indexOf(0);
    let text = new TextDecoder().decode(new Uint8Array(bytes.slice(0, end < 0 ? bytes.length : end)));
    let zeros = end < 0 ? 0 : bytes.length - end;
    return { value: text, text: '"' + text + '", then ' + plural(zeros, 'NUL byte') };
  }
  if (field.kind === 'float') {
    let view = new DataView(new Uint8Array(bytes).buffer);
    let number = bytes.length === 8 ? view.getFloat64(0, layout.little_endian)
      : view.getFloat32(0, layout.little_endian);
    let shown = String(Number(number.toPrecision(6)));
    let bits = unsigned_of(bytes, layout.little_endian);
    return { value: shown, text: float_text(bits, bytes.length, number, shown) + ', a ' +
      bytes.length * 8 + '-bit float (' + order + ')' };
  }
  let value = unsigned_of(bytes, layout.little_endian);
  let word = word_text(value, bytes.length) + ' \u2192 ';
  if (field.kind === 'bit-field') {
    let bit = BigInt(layout.gender_bit);
    let mask = (1n << BigInt(layout.gender_width)) - 1n;
    let gender = (value >> bit) & mask;
    let spare = value & ~(mask << bit);
    let spare_bits = bytes.length * 8 - layout.gender_width;
    let place = layout.gender_width === 1 ? 'in bit ' + layout.gender_bit
      : 'in bits ' + layout.gender_bit + ' to ' + (layout.gender_bit + layout.gender_width - 1);
    return {
      value: String(gender),
      text: word + field.name + ' ' + gender + ', ' + place + ' of this unit; its other ' +
        spare_bits + ' bits are spare' + (spare === 0n ? ', all 0' : ', not all 0'),
    };
  }
  if (field.kind === 'pointer') {
    return pointer_words(value, word, layout, report);
  }
  return {
    value: String(value),
    text: word + String(value) + (bytes.length > 1 ? ' (' + order + ')' + other_order(field, value, layout) : ''),
  };
}

// The same value's bytes as the first build of the other byte order
// stores them (window.byteviewLayouts), where its field is of the same size.
function other_order(field, value, layout) {
  let other = window.byteviewLayouts.filter(function (build) {
    return build.layout.little_endian !== layout.little_endian;
  })[0];
  let theirs = other && other.layout.fields.filter(function (own) { return own.name === field.name; })[0];
  if (!theirs || theirs.size !== field.size) {
    return '';
  }
  return '; ' + other.layout.build + ', ' + order_words[other.layout.little_endian].replace(/:.*/, '') +
    ', stores it as ' + bytes_in_order(value, field.size, other.layout.little_endian).map(hex_byte).join(' ');
}

// Where a pointer of the report points: nowhere; into the array, at a
// record's start or into one of its fields; at the standalone
// group_leader record, whose address the report gives as the pointer of
// the record that holds it (layout.leader_holder); or elsewhere.
function pointer_words(value, word, layout, report) {
  let end_of_array = report.array + BigInt(report.bytes.length);
  let range = ' (' + address_text(report.array) + ' to ' + address_text(end_of_array - 1n) + ')';
  let said = function (where, text) {
    return { value: address_text(value), where: where, text: word + text };
  };
  if (value === 0n) {
    return said('null', 'null: points nowhere');
  }
  if (value >= report.array && value < end_of_array) {
    let into = value - report.array;
    let record = 'students[' + (into / BigInt(report.record)) + ']';
    let offset = Number(into % BigInt(report.record));
    if (offset === 0) {
      return said('inside', 'points inside the array' + range + ', to ' + record);
    }
    let field = owners(layout)[offset];
    let lands = field ? 'byte ' + (offset - field.offset) + ' of its ' + field.name : 'its padding';
    return said('inside', 'points inside the array' + range + ', ' + offset + ' bytes into ' + record +
      ', at ' + lands + ': not at a record\'s start');
  }
  let leader = report.leader;
  let held = leader === undefined ? '' : ', at ' + address_text(leader) + ', which students[' +
    layout.leader_holder + '] holds';
  if (value === leader) {
    return said('leader', 'points outside the array' + range + ', to ' + layout.group_leader_target + held);
  }
  return said('outside', 'points outside the array' + range + ', to no record the report shows' +
    (leader === undefined ? '' : ': the standalone group_leader record is' + held.slice(1)));
}
