// bitcalc's grid, drawn under a run that ended with status 0, from its
// output alone: the three words bit by bit under their hex digits, the high
// and low byte apart, each word's decimal value, the result's 1 bits marked
// and the operation's rule under them.
//
//   bitcalc(box, out)   into box; false, drawing nothing, where out is not
//                       bitcalc's result
import { element } from './elements.js';

let rules = {
  '&': '&: a result bit is 1 where both bits above it are 1.',
  '|': '|: a result bit is 1 where either bit above it is 1.',
  '^': '^: a result bit is 1 where exactly one of the bits above it is 1.',
};

// The three words of bitcalc's output: hex digits from its hexadecimal
// line, bits from its binary block.
function read_words(out) {
  let hex = /Result in hexadecimal: ([0-9a-f]{2}) ([0-9a-f]{2}) (\S) ([0-9a-f]{2}) ([0-9a-f]{2}) = ([0-9a-f]{2}) ([0-9a-f]{2})\n/.exec(out);
  let bits = /Result in binary: \n([01]{8}) ([01]{8}) (\S)\n([01]{8}) ([01]{8}) =\n([01]{8}) ([01]{8})\n/.exec(out);
  if (!hex || !bits || hex[3] !== bits[3]) {
    return null;
  }
  return {
    operation: hex[3],
    words: [
      { name: 'first', label: 'first', hex: hex[1] + hex[2], bits: bits[1] + bits[2] },
      { name: 'second', label: hex[3] + ' second', hex: hex[4] + hex[5], bits: bits[4] + bits[5] },
      { name: 'result', label: '= result', hex: hex[6] + hex[7], bits: bits[6] + bits[7] },
    ],
  };
}

export function bitcalc(box, out) {
  let read = read_words(out);
  if (!read) {
    return false;
  }
  let table = element('table', 'bitgrid');
  table.appendChild(element('caption', '',
    'The three words bit by bit, high byte first: each hex digit stands for the four bits under it.'));
  // The two bytes over their bits, then each bit's number; the byte
  // boundary, between bits 8 and 7, drawn apart from the nibbles'.
  let thead = table.appendChild(element('thead'));
  let bytes_row = element('tr', 'bytes');
  bytes_row.appendChild(element('td', '', ''));
  ['high byte', 'low byte'].forEach(function (name, i) {
    let th = element('th', i === 0 ? 'byte-end' : '', name);
    th.colSpan = 8;
    th.scope = 'colgroup';
    bytes_row.appendChild(th);
  });
  bytes_row.appendChild(element('td', '', ''));
  thead.appendChild(bytes_row);
  let head = element('tr');
  head.appendChild(element('th', '', 'bit'));
  for (let b = 15; b >= 0; b--) {
    let th = element('th', 'bit ' + (b === 8 ? 'byte-end' : b % 4 === 0 ? 'nibble-end' : ''), String(b));
    th.scope = 'col';
    head.appendChild(th);
  }
  let decimal_head = element('th', 'decimal', 'decimal');
  decimal_head.scope = 'col';
  head.appendChild(decimal_head);
  thead.appendChild(head);
  let body = element('tbody');
  read.words.forEach(function (word, index) {
    let digits = element('tr', 'digits');
    digits.dataset.word = word.name;
    digits.dataset.hex = word.hex;
    let digits_label = element('th', '', 'hex');
    digits_label.scope = 'row';
    digits_label.title = 'the ' + word.name + ' word in hex';
    digits.appendChild(digits_label);
    for (let d = 0; d < 4; d++) {
      let digit = element('td', 'digit ' + (d === 1 ? 'byte-end' : 'nibble-end'), word.hex[d]);
      digit.colSpan = 4;
      digits.appendChild(digit);
    }
    digits.appendChild(element('td', 'decimal', ''));
    let row = element('tr', 'bits' + (index === 2 ? ' result' : ''));
    row.dataset.word = word.name;
    row.dataset.bits = word.bits;
    // The operation between the first word and the second, = before the result.
    let label = element('th', '', word.label);
    label.title = 'the ' + word.name + ' word in binary';
    label.scope = 'row';
    row.appendChild(label);
    for (let i = 0; i < 16; i++) {
      let cell = element('td', 'bit ' + (i === 7 ? 'byte-end' : i % 4 === 3 ? 'nibble-end' : '') +
        (index === 2 && word.bits[i] === '1' ? ' one' : ''), word.bits[i]);
      row.appendChild(cell);
    }
    row.appendChild(element('td', 'decimal', String(parseInt(word.bits, 2))));
    body.appendChild(digits);
    body.appendChild(row);
  });
  table.appendChild(body);
  box.appendChild(table);
  box.appendChild(element('p', 'rule', rules[read.operation] +
    ' The result\'s 1 bits are marked.'));
  return true;
}
