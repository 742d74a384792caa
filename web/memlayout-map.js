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
//   byteviewExplain.read_layout(module)   the layout, from a memlayout
//                                         instance (a call that fails throws)
//   byteviewExplain.memlayout(box, checked, layout)
//                                         into box, a report check_report
//                                         took; false, drawing nothing,
//                                         where its records are not
//                                         layout's
//   byteviewExplain.record(box, bytes, layout, heading, note, differs)
//                                         one record alone, of any build
//   byteviewExplain.check_report(out, records)
//                                         the report's numbers and dumps,
//                                         or what is not the report's
//   byteviewExplain.groups(layout)        a record's runs of bytes, field
//                                         by field and gap by gap
(function () {
  'use strict';

  var element = window.byteviewElements.element;
  var hex_byte = window.byteviewElements.hex_byte;

  function read_layout(module) {
    var call = function (name, type, field) {
      return module.ccall(name, type, field === undefined ? [] : ['number'],
        field === undefined ? [] : [field]);
    };
    var fields = [];
    for (var i = 0; ; i++) {
      var name = call('memlayout_field_name', 'string', i);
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
  function check_report(out, records) {
    var lines = out.replace(/\r\n?/g, '\n').split('\n').map(function (line) { return line.trim(); });
    var problem = null;
    var refuse = function (words) {
      problem = problem || words;
    };
    var line_of = function (label) {
      for (var i = 0; i < lines.length; i++) {
        if (lines[i].indexOf(label) === 0) {
          return i;
        }
      }
      refuse('no line "' + label + '"');
      return -1;
    };
    var text_after = function (label) {
      var at = line_of(label);
      return at < 0 ? '' : lines[at].slice(label.length).trim();
    };
    var address = function (label) {
      var text = text_after(label);
      if (!/^(0x)?[0-9a-f]{1,16}$/i.test(text)) {
        refuse('the address after "' + label + '" is not a hex number');
        return 0n;
      }
      return BigInt(/^0x/i.test(text) ? text : '0x' + text);
    };
    var size = function (label, unit) {
      var match = new RegExp('^([0-9]{1,9})' + unit + '$').exec(text_after(label));
      if (!match) {
        refuse('the size after "' + label + '" is not a number' + (unit ? ' of bytes' : ''));
        return 0;
      }
      return parseInt(match[1], 10);
    };
    var hex_line = /^[0-9a-f]{1,2}( [0-9a-f]{1,2})*$/i;
    var dump = function (label, bytes) {
      var at = line_of(label);
      var joined = '';
      for (var j = at + 1; at >= 0 && j < lines.length && hex_line.test(lines[j]); j++) {
        var broken = /(^| )[0-9a-f]$/i.test(joined) && /^[0-9a-f]( |$)/i.test(lines[j]);
        joined += joined === '' || broken ? lines[j] : ' ' + lines[j];
      }
      var tokens = (joined || (at >= 0 && lines[at + 1]) || '').split(/\s+/).filter(Boolean);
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
    var listed = lines.filter(function (line) { return line.indexOf('Address of students[') === 0; }).length;
    if (listed !== records) {
      return { problem: 'it lists ' + listed + ' record' + (listed === 1 ? '' : 's') + ', not the ' + records +
        ' memlayout reports' };
    }
    var report = {
      array: address('Address of array:'),
      array_size: size('Size of array:', ' bytes'),
      record: size('Size of students[0]:', ' bytes'),
    };
    var first = address('Address of students[0]:');
    for (var r = 1; r < records && !problem; r++) {
      var label = 'students[' + r + ']';
      var at = address('Address of ' + label + ':');
      var sized = size('Size of ' + label + ':', ' bytes');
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
    var name_size = size('Size of name:', '');
    report.name_bytes = problem ? [] : dump('Size of name:', name_size);
    report.bytes = problem ? [] : dump('Hex representation of all array elements:', report.array_size);
    return problem ? { problem: problem } : { report: report };
  }

  function address_text(value) {
    return '0x' + value.toString(16);
  }

  // The unsigned value of bytes in the target's byte order, as a BigInt.
  function unsigned_of(bytes, little_endian) {
    var value = 0n;
    for (var i = 0; i < bytes.length; i++) {
      var byte = BigInt(bytes[little_endian ? bytes.length - 1 - i : i]);
      value = (value << 8n) | byte;
    }
    return value;
  }

  // A number's bytes as the word they make, in hex, two digits a byte.
  function word_text(value, bytes) {
    return '0x' + value.toString(16).padStart(bytes * 2, '0');
  }

  function superscript(number) {
    return String(number).replace(/[-0-9]/g, function (c) {
      return '\u207b\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079'.charAt(c === '-' ? 0 : Number(c) + 1);
    });
  }

  // An integer with a minus sign, not a hyphen, where it is negative.
  function signed(number) {
    return number < 0 ? '\u2212' + -number : String(number);
  }

  // A number with as many digits as tell its double apart, trailing zeros
  // dropped: 3.4 stored as a float is 3.4000000953674316.
  function exact(number) {
    if (number === 0) {
      return 1 / number < 0 ? '\u22120' : '0';
    }
    return number.toPrecision(17).replace(/\.?0+$/, '').replace(/\.?0+e/, 'e');
  }

  // An IEEE 754 number's parts, from its word: sign, exponent (stored, and
  // less its bias), significand, and what they make.
  function float_text(value, bytes, number, shown) {
    var width = bytes * 8;
    var exponent_bits = width === 32 ? 8 : 11;
    var fraction_bits = width - 1 - exponent_bits;
    var bias = (1 << (exponent_bits - 1)) - 1;
    var sign = Number(value >> BigInt(width - 1));
    var stored = Number((value >> BigInt(fraction_bits)) & ((1n << BigInt(exponent_bits)) - 1n));
    var fraction = Number(value & ((1n << BigInt(fraction_bits)) - 1n)) / Math.pow(2, fraction_bits);
    var head = word_text(value, bytes) + ' \u2192 sign ' + sign + ', ';
    if (stored === (1 << exponent_bits) - 1) {
      return head + 'exponent all 1s: ' + (fraction === 0 ? 'infinity' : 'not a number');
    }
    // A stored exponent of 0 is a subnormal's: 1 less the bias, with no
    // leading 1 (or, with a fraction of 0, a zero).
    var subnormal = stored === 0;
    var power = subnormal ? 1 - bias : stored - bias;
    var significand = (subnormal ? 0 : 1) + fraction;
    return head + (subnormal ? 'exponent 0: ' + (fraction === 0 ? 'zero' : 'subnormal') + ', 1 \u2212 ' +
      bias + ' = ' + signed(power) + ' and no leading 1' : 'exponent ' + stored + ' \u2212 ' + bias +
      ' = ' + signed(power)) + ', ' + (sign ? '\u2212' : '') + exact(significand) + ' \u00d7 2' +
      superscript(power) + ' = ' + exact(number) + ', printed as ' + shown;
  }

  var order_words = {
    true: 'little-endian: low byte first',
    false: 'big-endian: high byte first',
  };

  // A field's value read from its bytes: what the map shows beside it, and
  // the bare value for data-value.
  function decode(field, bytes, layout, report) {
    var order = order_words[layout.little_endian];
    if (field.kind === 'text') {
      var end = bytes.indexOf(0);
      var text = new TextDecoder().decode(new Uint8Array(bytes.slice(0, end < 0 ? bytes.length : end)));
      var zeros = end < 0 ? 0 : bytes.length - end;
      return { value: text, text: '"' + text + '", then ' + zeros + ' NUL byte' + (zeros === 1 ? '' : 's') };
    }
    if (field.kind === 'float') {
      var view = new DataView(new Uint8Array(bytes).buffer);
      var number = bytes.length === 8 ? view.getFloat64(0, layout.little_endian)
        : view.getFloat32(0, layout.little_endian);
      var shown = String(Number(number.toPrecision(6)));
      var bits = unsigned_of(bytes, layout.little_endian);
      return { value: shown, text: float_text(bits, bytes.length, number, shown) + ', a ' +
        bytes.length * 8 + '-bit float (' + order + ')' };
    }
    var value = unsigned_of(bytes, layout.little_endian);
    var word = word_text(value, bytes.length) + ' \u2192 ';
    if (field.kind === 'bit-field') {
      var bit = BigInt(layout.gender_bit);
      var gender = (value >> bit) & 1n;
      var spare = value & ~(1n << bit);
      var spare_bits = bytes.length * 8 - 1;
      return {
        value: String(gender),
        text: word + field.name + ' ' + gender + ', in bit ' + layout.gender_bit + ' of this unit; its other ' +
          spare_bits + ' bits are spare' + (spare === 0n ? ', all 0' : ', not all 0'),
      };
    }
    if (field.kind === 'pointer') {
      return pointer_words(value, word, layout, report);
    }
    return {
      value: String(value),
      text: word + String(value) + (bytes.length > 1 ? ' (' + order + ')' : ''),
    };
  }

  // Where a pointer of the report points: nowhere; into the array, at a
  // record's start or into one of its fields; at the standalone
  // group_leader record, whose address the report gives as the pointer of
  // the record that holds it (layout.leader_holder); or elsewhere.
  function pointer_words(value, word, layout, report) {
    var end_of_array = report.array + BigInt(report.bytes.length);
    var range = ' (' + address_text(report.array) + ' to ' + address_text(end_of_array - 1n) + ')';
    var said = function (where, text) {
      return { value: address_text(value), where: where, text: word + text };
    };
    if (value === 0n) {
      return said('null', 'null: points nowhere');
    }
    if (value >= report.array && value < end_of_array) {
      var into = value - report.array;
      var record = 'students[' + (into / BigInt(report.record)) + ']';
      var offset = Number(into % BigInt(report.record));
      if (offset === 0) {
        return said('inside', 'points inside the array' + range + ', to ' + record);
      }
      var field = owners(layout)[offset];
      var lands = field ? 'byte ' + (offset - field.offset) + ' of its ' + field.name : 'its padding';
      return said('inside', 'points inside the array' + range + ', ' + offset + ' bytes into ' + record +
        ', at ' + lands + ': not at a record\'s start');
    }
    var leader = report.leader;
    var held = leader === undefined ? '' : ', at ' + address_text(leader) + ', which students[' +
      layout.leader_holder + '] holds';
    if (value === leader) {
      return said('leader', 'points outside the array' + range + ', to ' + layout.group_leader_target + held);
    }
    return said('outside', 'points outside the array' + range + ', to no record the report shows' +
      (leader === undefined ? '' : ': the standalone group_leader record is' + held.slice(1)));
  }

  // Why the gap of the run at index at of runs is there: the field after it
  // starts at a multiple of its alignment; or, at the record's end, the
  // record's size is a multiple of its own, its largest field's.
  function gap_reason(runs, at, layout) {
    var run = runs[at];
    var last = run.offset + run.size - 1;
    var bytes = run.size === 1 ? 'byte ' + run.offset + ' is' : 'bytes ' + run.offset + ' to ' + last + ' are';
    var next = runs[at + 1] && runs[at + 1].field;
    if (next) {
      var type = next.kind === 'text' ? next.type + '[' + next.size + ']' : next.type;
      return 'alignment gap: ' + next.name + ' is ' + (/^(unsigned|[aeio])/.test(type) ? 'an ' : 'a ') + type +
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
    var pair = element('span', 'with-char');
    var character = character_of(byte, index, end);
    var under = element('span', character.className, character.text);
    under.title = character.title;
    pair.appendChild(cell);
    pair.appendChild(under);
    return pair;
  }

  // Each byte of a record: the field it belongs to, or none (padding).
  function owners(layout) {
    var owner = new Array(layout.size).fill(null);
    layout.fields.forEach(function (field) {
      for (var i = 0; i < field.size; i++) {
        owner[field.offset + i] = field;
      }
    });
    return owner;
  }

  // Runs of consecutive bytes with the same owner.
  function groups(layout) {
    var owner = owners(layout);
    var runs = [];
    for (var i = 0; i < owner.length; i++) {
      var last = runs[runs.length - 1];
      if (last && last.field === owner[i]) {
        last.size++;
      } else {
        runs.push({ field: owner[i], offset: i, size: 1 });
      }
    }
    return runs;
  }

  // Puts the detail line next to cell, under it, or over its field's label
  // where under it would leave the window, so that it is seen wherever the
  // map is scrolled and never covers the field's name. The line's place in
  // the map stays taken (map_head), so that nothing moves.
  function place_detail(detail, cell) {
    var holder = detail.offsetParent || detail.parentNode;
    var around = holder.getBoundingClientRect();
    var at = cell.getBoundingClientRect();
    var field = cell.closest('.map-field') || cell;
    if (!detail.classList.contains('floating')) {
      detail.parentNode.style.minHeight = detail.parentNode.getBoundingClientRect().height + 'px';
    }
    detail.classList.add('floating');
    var below = at.bottom + 4 + detail.offsetHeight <= window.innerHeight;
    var top = below ? at.bottom + 4 : field.getBoundingClientRect().top - 4 - detail.offsetHeight;
    var left = Math.min(at.left - around.left, holder.clientWidth - detail.offsetWidth);
    detail.style.left = Math.max(0, left) + 'px';
    detail.style.top = (top - around.top) + 'px';
  }

  function byte_cell(byte, where, detail) {
    var cell = element('span', 'byte', hex_byte(byte));
    cell.tabIndex = -1;
    cell.title = where; // and said by the live line on focus
    var say = function () {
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
    var strip = element('span', 'unit-bits');
    strip.setAttribute('aria-hidden', 'true');
    for (var i = 0; i < bytes.length; i++) {
      var significance = layout.little_endian ? i : bytes.length - 1 - i;
      for (var b = 7; b >= 0; b--) {
        var field_bit = significance * 8 + b === layout.gender_bit;
        strip.appendChild(element('span', field_bit ? 'bit field-bit' : 'bit spare', String((bytes[i] >> b) & 1)));
      }
      strip.appendChild(document.createTextNode(' '));
    }
    return strip;
  }

  // The map is one stop for Tab, at its first byte or the one last left:
  // the arrow keys move a byte left or right, a record up or down, Home and
  // End to the ends, so that the page's other controls stay a Tab away.
  function roving_focus(box, stride) {
    var cells = Array.prototype.slice.call(box.querySelectorAll('.byte'));
    if (cells.length === 0) {
      return;
    }
    cells[0].tabIndex = 0;
    var moves = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -stride, ArrowDown: stride };
    box.addEventListener('keydown', function (event) {
      var at = cells.indexOf(event.target);
      if (at < 0) {
        return;
      }
      var to = event.key === 'Home' ? 0 : event.key === 'End' ? cells.length - 1
        : moves[event.key] !== undefined ? at + moves[event.key] : at;
      if (to === at || to < 0 || to >= cells.length) {
        return;
      }
      event.preventDefault();
      cells[at].tabIndex = -1;
      cells[to].tabIndex = 0;
      cells[to].focus();
    });
  }

  // The map's opening: its heading, its note and the detail line that the
  // bytes fill, placed next to each.
  function map_head(box, heading, note, told) {
    box.appendChild(element('h3', '', heading));
    box.appendChild(element('p', 'map-note', note + ' Hover over a byte, or reach the map ' +
      'with Tab and move in it with the arrow keys, or tap it, for its ' + told + ', shown next to it.'));
    // The line's own place, which it keeps when it floats next to a byte.
    var place = box.appendChild(element('div', 'map-detail-place'));
    var detail = element('p', 'map-detail', 'Point at a byte.');
    detail.setAttribute('aria-live', 'polite');
    place.appendChild(detail);
    return detail;
  }

  function map_table() {
    var table = element('table', 'map-table');
    table.appendChild(element('caption', '', 'The same, as a table'));
    var head = element('tr');
    ['record', 'field', 'offset', 'size', 'bytes', 'value'].forEach(function (name) {
      var th = element('th', '', name);
      th.scope = 'col';
      head.appendChild(th);
    });
    table.appendChild(element('thead')).appendChild(head);
    return table;
  }

  // The table in a box of its own, closed, that scrolls at a narrow width,
  // where its rows are wider than the page.
  function map_text(box, table) {
    var details = element('details', 'map-text');
    details.appendChild(element('summary', '', 'The map as a table'));
    details.appendChild(element('div', 'map-table-scroll')).appendChild(table);
    box.appendChild(details);
  }

  // One record's bytes, field by field, as a row of the map, and as rows of
  // body: record names it ('students[1]'); where(offset) says where a byte
  // of it lies, after its offset; differs(run, bytes), where given, says how
  // a run differs from another build's, or ''.
  function draw_record(bytes, layout, report, record, where, detail, body, differs) {
    var runs = groups(layout);
    var line = element('div', 'map-fields');
    runs.forEach(function (run, index) {
      var own = bytes.slice(run.offset, run.offset + run.size);
      var name = run.field ? run.field.name : 'padding';
      var group = element('div', 'map-field ' + (run.field ? 'f-' + run.field.name : 'padding'));
      group.dataset.field = name;
      group.dataset.offset = String(run.offset);
      group.appendChild(element('div', 'map-name', name + ' (' + run.offset + ')'));
      var cells = element('div', 'map-cells');
      var text_end = own.indexOf(0);
      own.forEach(function (byte, i) {
        var offset = run.offset + i;
        var cell = byte_cell(byte, record + '.' + name + ', offset ' + offset + where(offset), detail);
        cells.appendChild(run.field && run.field.kind === 'text'
          ? with_character(cell, byte, i, text_end) : cell);
      });
      group.appendChild(cells);
      var decoded = run.field ? decode(run.field, own, layout, report)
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
      var difference = differs ? differs(run, own) : '';
      if (difference) {
        group.classList.add('differs');
        group.appendChild(element('div', 'map-differs', difference));
      }
      line.appendChild(group);
      var tr = element('tr');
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
    var pointer = layout.fields.filter(function (field) { return field.kind === 'pointer'; })[0];
    if (!pointer || layout.leader_holder < 0) {
      return undefined;
    }
    var start = layout.leader_holder * layout.size + pointer.offset;
    var value = unsigned_of(report.bytes.slice(start, start + pointer.size), layout.little_endian);
    var inside = value >= report.array && value < report.array + BigInt(report.bytes.length);
    return value === 0n || inside ? undefined : value;
  }

  // The report, checked (check_report), mapped into box with layout; false,
  // drawing nothing, where its records are not of layout's size.
  function memlayout(box, checked, layout) {
    if (!layout || !checked.report || checked.report.record !== layout.size) {
      return false;
    }
    var report = Object.assign({}, checked.report, { leader: undefined });
    report.leader = leader_of(report, layout);
    var records = report.bytes.length / layout.size;
    var detail = map_head(box, 'The array\'s bytes, field by field', 'Each cell is a byte of the dump ' +
      'above, in memory order; this build is ' + order_words[layout.little_endian] + '.',
      'record, field, offset and address');
    var table = map_table();
    var body = element('tbody');
    for (var r = 0; r < records; r++) {
      var start = report.array + BigInt(r * layout.size);
      var row = element('div', 'map-record');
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
    var name_row = element('div', 'map-record standalone');
    name_row.appendChild(element('div', 'map-label', 'student1.name at ' + address_text(report.name_address) +
      ': the standalone student1 record\'s, not students[1]\'s'));
    var name_group = element('div', 'map-field f-name');
    name_group.dataset.field = 'student1.name';
    name_group.appendChild(element('div', 'map-name', 'student1.name (' + report.name_offset + ')'));
    var name_cells = element('div', 'map-cells');
    var name_end = report.name_bytes.indexOf(0);
    report.name_bytes.forEach(function (byte, i) {
      name_cells.appendChild(with_character(byte_cell(byte, 'student1.name, offset ' + i + ', address ' +
        address_text(report.name_address + BigInt(i)), detail), byte, i, name_end));
    });
    name_group.appendChild(name_cells);
    name_row.appendChild(name_group);
    box.appendChild(name_row);
    map_text(box, table);
    roving_focus(box, layout.size);
    return true;
  }

  // One record of another build, from its bytes alone (no address: the
  // sample group_leader points nowhere); differs(run, bytes) says how a run
  // differs from the stated target's, or ''.
  function record(box, bytes, layout, heading, note, differs) {
    var detail = map_head(box, heading, note, 'field and offset');
    var table = map_table();
    var body = element('tbody');
    var row = element('div', 'map-record');
    row.dataset.record = '0';
    row.appendChild(draw_record(bytes, layout, { array: 0n, bytes: bytes, record: layout.size }, 'group_leader',
      function () { return ''; }, detail, body, differs));
    box.appendChild(row);
    table.appendChild(body);
    map_text(box, table);
    roving_focus(box, layout.size);
  }

  window.byteviewExplain = window.byteviewExplain || {};
  window.byteviewExplain.read_layout = read_layout;
  window.byteviewExplain.memlayout = memlayout;
  window.byteviewExplain.record = record;
  window.byteviewExplain.groups = groups;
  window.byteviewExplain.order_words = order_words;
  window.byteviewExplain.check_report = check_report;
})();
