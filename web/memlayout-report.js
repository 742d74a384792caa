// memlayout's report and record, read: the record's layout as the web
// build's own code exports it (layout_web.inc), a report's numbers and
// dumps checked line against line, and a record's bytes by owner, field by
// field and gap by gap. Nothing here draws.

import { plural } from './elements.js';

export function read_layout(module) {
  let call = function (name, type, field) {
    return module.ccall(name, type, field === undefined ? [] : ['number'],
      field === undefined ? [] : [field]);
  };
  let fields = [];
  for (let i = 0; ; i++) {
    let name = call('memlayout_field_name', 'string', i);
    if (name === '') {
      break;
    }
    fields.push({
      name: name,
      offset: call('memlayout_field_offset', 'number', i),
      size: call('memlayout_field_size', 'number', i),
      align: call('memlayout_field_align', 'number', i),
      kind: call('memlayout_field_kind', 'string', i),
      type: call('memlayout_field_type', 'string', i),
    });
  }
  return {
    size: call('memlayout_record_size', 'number'),
    align: call('memlayout_record_align', 'number'),
    fields: fields,
    gender_bit: call('memlayout_gender_bit', 'number'),
    gender_width: call('memlayout_gender_width', 'number'),
    group_leader_target: call('memlayout_group_leader_target', 'string'),
    leader_holder: call('memlayout_leader_holder', 'number'),
    records: call('memlayout_record_count', 'number'),
    little_endian: call('memlayout_little_endian', 'number') === 1,
  };
}

// The report's numbers and dumps, as { report }, or as { problem }: what
// in out is not memlayout's report of an array of records records, in a
// few words. Every line is checked against the others: each record where
// the one before it ends, of the same size, the array at its first
// record, the dumps as long as the sizes say. A dump copied from a
// console comes as the lines the console showed it in, broken anywhere,
// a byte's two digits included: its lines are joined.
export function check_report(out, records) {
  let lines = out.replace(/\r\n?/g, '\n').split('\n').map(function (line) { return line.trim(); });
  let problem = null;
  let refuse = function (words) {
    problem = problem || words;
  };
  let line_of = function (label) {
    for (let i = 0; i < lines.length; i++) {
      if (lines[i].indexOf(label) === 0) {
        return i;
      }
    }
    refuse('no line "' + label + '"');
    return -1;
  };
  let text_after = function (label) {
    let at = line_of(label);
    return at < 0 ? '' : lines[at].slice(label.length).trim();
  };
  let address = function (label) {
    let text = text_after(label);
    if (!/^(0x)?[0-9a-f]{1,16}$/i.test(text)) {
      refuse('the address after "' + label + '" is not a hex number');
      return 0n;
    }
    return BigInt(/^0x/i.test(text) ? text : '0x' + text);
  };
  let size = function (label, unit) {
    let match = new RegExp('^([0-9]{1,9})' + unit + '$').exec(text_after(label));
    if (!match) {
      refuse('the size after "' + label + '" is not a number' + (unit ? ' of bytes' : ''));
      return 0;
    }
    return parseInt(match[1], 10);
  };
  // Bytes in hex, one or two digits each, one space apart: told token by
  // token, since a pattern run over a line of millions of bytes overflows
  // a browser's stack.
  let hex_line = function (line) {
    return line !== '' && line.split(' ').every(function (token) { return /^[0-9a-f]{1,2}$/i.test(token); });
  };
  let dump = function (label, bytes) {
    let at = line_of(label);
    let joined = '';
    for (let j = at + 1; at >= 0 && j < lines.length && hex_line(lines[j]); j++) {
      let broken = /(^| )[0-9a-f]$/i.test(joined) && /^[0-9a-f]( |$)/i.test(lines[j]);
      joined += joined === '' || broken ? lines[j] : ' ' + lines[j];
    }
    let tokens = (joined || (at >= 0 && lines[at + 1]) || '').split(/\s+/).filter(Boolean);
    if (!tokens.every(function (token) { return /^[0-9a-f]{2}$/i.test(token); })) {
      refuse('the line after "' + label + '" is not bytes in hex');
    } else if (tokens.length !== bytes) {
      refuse('the line after "' + label + '" holds ' + tokens.length + ' bytes, not ' + bytes);
    }
    return tokens.map(function (h) { return parseInt(h, 16); });
  };
  // The records counted first, before anything is read of them.
  if (line_of('Address of array:') < 0) {
    return { problem: problem };
  }
  let listed = lines.filter(function (line) { return line.indexOf('Address of students[') === 0; }).length;
  if (listed !== records) {
    return { problem: 'it lists ' + plural(listed, 'record') + ', not the ' + records +
      ' memlayout reports' };
  }
  let report = {
    array: address('Address of array:'),
    array_size: size('Size of array:', ' bytes'),
    record: size('Size of students[0]:', ' bytes'),
  };
  let first = address('Address of students[0]:');
  for (let r = 1; r < records && !problem; r++) {
    let label = 'students[' + r + ']';
    let at = address('Address of ' + label + ':');
    let sized = size('Size of ' + label + ':', ' bytes');
    if (!problem && sized !== report.record) {
      refuse(label + ' is ' + sized + ' bytes, not the ' + report.record + ' of students[0]');
    } else if (!problem && at !== first + BigInt(r * report.record)) {
      refuse(label + ' is at ' + address_text(at) + ', not ' + report.record * r + ' bytes after students[0]');
    }
  }
  if (!problem && report.array !== first) {
    refuse('the array is at ' + address_text(report.array) + ', not at its first record, ' + address_text(first));
  }
  if (!problem && report.array_size !== records * report.record) {
    refuse('the array of ' + report.array_size + ' bytes is not ' + records + ' records of ' + report.record);
  }
  report.name_address = address('Address of student1.name:');
  report.name_offset = size('Offset of name:', '');
  let name_size = size('Size of name:', '');
  report.name_bytes = problem ? [] : dump('Size of name:', name_size);
  report.bytes = problem ? [] : dump('Hex representation of all array elements:', report.array_size);
  return problem ? { problem: problem } : { report: report };
}

export function address_text(value) {
  return '0x' + value.toString(16);
}

// Each byte of a record: the field it belongs to, or none (padding).
export function owners(layout) {
  let owner = new Array(layout.size).fill(null);
  layout.fields.forEach(function (field) {
    for (let i = 0; i < field.size; i++) {
      owner[field.offset + i] = field;
    }
  });
  return owner;
}

// Runs of consecutive bytes with the same owner.
export function runs_of(layout) {
  let owner = owners(layout);
  let runs = [];
  for (let i = 0; i < owner.length; i++) {
    let last = runs[runs.length - 1];
    if (last && last.field === owner[i]) {
      last.size++;
    } else {
      runs.push({ field: owner[i], offset: i, size: 1 });
    }
  }
  return runs;
}
