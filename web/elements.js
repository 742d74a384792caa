// What the page's explanations and lists build with (bitcalc-grid.js,
// memlayout-map.js, memlayout-builds.js, txtsearch-count.js,
// picked-files.js): an element with a class and a text, a byte as the
// programs write one, two lowercase hex digits, a count of a unit, a
// type's name after its article, and a whole number with its minus sign.
export function element(tag, className, text) {
  let node = document.createElement(tag);
  if (className) {
    node.className = className;
  }
  if (text !== undefined) {
    node.textContent = text;
  }
  return node;
}

export function hex_byte(value) {
  return (value < 16 ? '0' : '') + value.toString(16);
}

// '1 byte', '2 bytes', '1,048,576 bytes'.
export function plural(count, unit) {
  return count.toLocaleString('en') + ' ' + unit + (count === 1 ? '' : 's');
}

// 'a uint16_t', 'an unsigned int', 'an int': the article as the type's
// name is said.
export function a_type(type) {
  return (/^(unsigned|[aeio])/.test(type) ? 'an ' : 'a ') + type;
}

// A whole number (a Number or a BigInt) with a minus sign, not a hyphen,
// where it is negative: '\u22123', '7'.
export function signed(number) {
  return number < 0 ? '\u2212' + String(number).slice(1) : String(number);
}
