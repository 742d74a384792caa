// bitcalc's grid, drawn under a run that ended with status 0, from its
// output alone: the three words bit by bit under their hex digits, the high
// and low byte apart, each word's decimal value, the result's 1 bits marked
// and the operation's rule under them. Each bit of the two operands is a
// switch, and the operation one of three buttons: a change runs bitcalc
// again with the new answers typed, so that every result is the program's
// own. Under the grid, each word as a signed 16-bit number and its bytes as
// the web build stores them, from that build's own code (words_web.inc).
//
//   bitcalc(box, out, tools)   into box; false, drawing nothing, where out
//                              is not bitcalc's result. tools: rerun(first,
//                              operation, second, switched) runs bitcalc
//                              with those answers; words, where the web
//                              build's account is there, { signed(word),
//                              stored(word) }; focus, the switch or the
//                              operation to focus once drawn ({ word,
//                              bit } or { operation }), or null
import { element, hex_byte, scrolling } from './elements.js';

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

// A bit's switch: pressed, it flips the bit and bitcalc runs again.
function bit_switch(word, bit, value, flip) {
  let button = element('button', 'bit-switch', value);
  button.type = 'button';
  button.tabIndex = -1;
  button.setAttribute('role', 'switch');
  button.setAttribute('aria-checked', value === '1' ? 'true' : 'false');
  button.setAttribute('aria-label', 'bit ' + bit + ' of the ' + word.name + ' operand: ' + value);
  button.dataset.word = word.name;
  button.dataset.bit = String(bit);
  button.addEventListener('click', flip);
  return button;
}

// The switches are one stop for Tab: the arrow keys move a bit left or
// right, Up and Down to the other operand's same bit.
function switch_keys(table) {
  let switches = Array.prototype.slice.call(table.querySelectorAll('.bit-switch'));
  if (switches.length === 0) {
    return;
  }
  switches[0].tabIndex = 0;
  let moves = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -16, ArrowDown: 16 };
  table.addEventListener('keydown', function (event) {
    let at = switches.indexOf(event.target);
    let move = moves[event.key];
    if (at < 0 || move === undefined) {
      return;
    }
    let to = at + move;
    let same_row = Math.floor(to / 16) === Math.floor(at / 16);
    if (to < 0 || to >= switches.length || (Math.abs(move) === 1 && !same_row)) {
      return;
    }
    event.preventDefault();
    switches[at].tabIndex = -1;
    switches[to].tabIndex = 0;
    switches[to].focus();
  });
}

// The operation as three buttons, this run's pressed.
function operation_buttons(read, run) {
  let box = element('p', 'operations');
  box.appendChild(element('span', '', 'Operation: '));
  Object.keys(rules).forEach(function (operation) {
    let button = element('button', 'operation', operation);
    button.type = 'button';
    button.setAttribute('aria-pressed', operation === read.operation ? 'true' : 'false');
    button.setAttribute('aria-label', 'operation ' + operation);
    button.addEventListener('click', function () { run(operation, null); });
    box.appendChild(button);
  });
  return box;
}

// Each word as a signed 16-bit number and as its bytes in memory, in the
// web build's own words.
function word_facts(read, words) {
  let list = element('ul', 'word-facts');
  read.words.forEach(function (word) {
    let value = parseInt(word.bits, 2);
    let item = element('li', '', word.name + ': ' + value + ', as a signed 16-bit number ' +
      String(words.signed(value)).replace('-', '\u2212') + ', in this build\'s memory ' +
      words.stored(value).map(hex_byte).join(' '));
    item.dataset.word = word.name;
    list.appendChild(item);
  });
  return list;
}

export function bitcalc(box, out, tools) {
  let read = read_words(out);
  if (!read) {
    return false;
  }
  let operand = function (index) { return parseInt(read.words[index].bits, 2); };
  // Runs bitcalc again with operation and the operands, one bit flipped
  // where flipped says ({ index, bit }).
  let run = function (operation, flipped) {
    let values = [operand(0), operand(1)];
    if (flipped) {
      values[flipped.index] ^= 1 << flipped.bit;
    }
    tools.rerun(values[0], operation, values[1],
      flipped ? { word: read.words[flipped.index].name, bit: flipped.bit } : { operation: operation });
  };
  let table = element('table', 'bitgrid');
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
        (index === 2 && word.bits[i] === '1' ? ' one' : ''), index === 2 ? word.bits[i] : undefined);
      if (index < 2) {
        let flipped = { index: index, bit: 15 - i };
        cell.appendChild(bit_switch(word, 15 - i, word.bits[i], function () { run(read.operation, flipped); }));
      }
      row.appendChild(cell);
    }
    row.appendChild(element('td', 'decimal', String(parseInt(word.bits, 2))));
    body.appendChild(digits);
    body.appendChild(row);
  });
  table.appendChild(body);
  box.appendChild(scrolling(table,
    'The three words bit by bit, high byte first: each hex digit stands for the four bits under it.'));
  switch_keys(table);
  box.appendChild(element('p', 'rule', rules[read.operation] +
    ' The result\'s 1 bits are marked. Each bit of the two operands is a switch: press one, or an ' +
    'operation below, and bitcalc runs again with those answers.'));
  box.appendChild(operation_buttons(read, run));
  if (tools.words) {
    box.appendChild(word_facts(read, tools.words));
  }
  // The operation pressed keeps the focus, once the grid is drawn again.
  let pressed = tools.focus && tools.focus.operation &&
    box.querySelector('button.operation[aria-label="operation ' + tools.focus.operation + '"]');
  if (pressed) {
    pressed.focus({ preventScroll: true });
  }
  let again = tools.focus && tools.focus.word && table.querySelector('.bit-switch[data-word="' +
    tools.focus.word + '"][data-bit="' + tools.focus.bit + '"]');
  if (again) {
    table.querySelectorAll('.bit-switch').forEach(function (other) { other.tabIndex = -1; });
    again.tabIndex = 0;
    again.focus({ preventScroll: true });
  }
  return true;
}
