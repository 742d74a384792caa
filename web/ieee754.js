// An IEEE 754 binary number taken apart, for the widths the page shows
// (a 32-bit float, a 64-bit double): its sign, its stored exponent and the
// power it means, its fraction and the significand they make, its class,
// and its value in decimal, every digit, which a power of ten's digits hold
// exactly. Each part of the page that says what a float's bits make says it
// with these.
//
//   parts(word, width)      word a BigInt of width bits
//   exact(word, width)      its value's digits, or infinity or not a number
//   exact_binary(n, power)  n × 2^power in decimal, every digit (n a BigInt)
//   parts_words(word, width)
//                           its parts in words, and how they make its value:
//                           'sign 0, exponent 10000000 = 128 − 127 = 1,
//                           fraction 0x59999a, so 1 + 5872026 / 8388608 =
//                           1.7000000476837158203125; 1.70… × 2¹ = 3.40…'
import { signed } from './elements.js';

// The exponent's bits for each width the page shows.
const exponent_bits_of = { 32: 8, 64: 11 };

export function parts(word, width) {
  let exponent_bits = exponent_bits_of[width];
  let fraction_bits = width - 1 - exponent_bits;
  let bias = (1 << (exponent_bits - 1)) - 1;
  let all_ones = (1 << exponent_bits) - 1;
  let sign = Number(word >> BigInt(width - 1)) & 1;
  let stored = Number((word >> BigInt(fraction_bits)) & BigInt(all_ones));
  let fraction = word & ((1n << BigInt(fraction_bits)) - 1n);
  // A stored exponent of 0 is a subnormal's or a zero's: 1 less the bias,
  // with no leading 1.
  let lead = stored === 0 ? 0 : 1;
  let kind = stored === all_ones ? (fraction === 0n ? 'infinity' : 'NaN')
    : stored === 0 ? (fraction === 0n ? 'zero' : 'subnormal') : 'normal';
  return {
    sign: sign,
    stored: stored,
    exponent_bits: exponent_bits,
    all_ones: stored === all_ones,
    bias: bias,
    power: stored === 0 ? 1 - bias : stored - bias,
    fraction: fraction,
    fraction_bits: fraction_bits,
    lead: lead,
    // lead.fraction in binary, as a whole number of 2^-fraction_bits.
    significand: (BigInt(lead) << BigInt(fraction_bits)) | fraction,
    kind: kind,
  };
}

// n × 2^power, n >= 0, in decimal with every digit and no trailing zeros.
export function exact_binary(n, power) {
  if (power >= 0) {
    return (n << BigInt(power)).toString();
  }
  let digits = (n * 5n ** BigInt(-power)).toString().padStart(-power + 1, '0');
  let text = digits.slice(0, digits.length + power) + '.' + digits.slice(digits.length + power);
  return text.replace(/0+$/, '').replace(/\.$/, '');
}

// The value of a word of width bits: every digit, with a minus sign where
// its sign bit is set (−0 too); or infinity, or not a number.
export function exact(word, width) {
  let p = parts(word, width);
  let sign = p.sign ? '\u2212' : '';
  if (p.kind === 'NaN') {
    return 'not a number';
  }
  if (p.kind === 'infinity') {
    return sign + 'infinity';
  }
  return sign + exact_binary(p.significand, p.power - p.fraction_bits);
}

function superscript(number) {
  return String(number).replace(/[-0-9]/g, function (c) {
    return '\u207b\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079'.charAt(c === '-' ? 0 : Number(c) + 1);
  });
}

export function parts_words(word, width) {
  let p = parts(word, width);
  let exponent = 'sign ' + p.sign + ', exponent ' + p.stored.toString(2).padStart(p.exponent_bits, '0') + ' = ' +
    p.stored;
  if (p.all_ones) {
    return exponent + ', all 1s: ' + (p.kind === 'infinity' ? 'infinity' : 'not a number, fraction 0x' +
      p.fraction.toString(16));
  }
  let significand = exact_binary(p.significand, -p.fraction_bits);
  return exponent + (p.stored === 0 ? ': ' + (p.kind === 'zero' ? 'zero' : 'subnormal') + ', 1 \u2212 ' +
    p.bias + ' = ' + signed(p.power) + ' and no leading 1' : ' \u2212 ' + p.bias + ' = ' + signed(p.power)) +
    ', fraction 0x' + p.fraction.toString(16) + ', so ' + p.lead + ' + ' + p.fraction + ' / ' +
    (1n << BigInt(p.fraction_bits)) + ' = ' + significand + '; ' + (p.sign ? '\u2212' : '') + significand +
    ' \u00d7 2' + superscript(p.power) + ' = ' + exact(word, width);
}
