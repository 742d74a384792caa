// A float taken apart, under memlayout's map: its 32 bits in three groups,
// sign | exponent (8) | fraction (23), each bit a switch, and what the
// groups make (ieee754.js); and a value typed, shown as it is typed as the
// float it becomes, its value
// exactly, its error against what was typed, its class and the next float
// down and up. What the float is comes from memlayout's web build's own
// code (float_web.inc): std::strtof, std::nextafter, std::fpclassify.
//
//   float_apart(box, module, floats)   into box, for the floats given, each
//                                      { name, bits } ('students[0].average_score'),
//                                      the first shown and the others a
//                                      choice away; module an instance of
//                                      memlayout
//   float_field(layout)                the field of layout taken apart
//                                      here, a float, or undefined
import { element } from './elements.js';
import { exact, parts, parts_words } from './ieee754.js';
import { keep, on_return, part as address_part } from './address.js';
import { roving_focus } from './memlayout-keys.js';

// The width of the one type taken apart here, C's float, whose account
// (std::strtof, std::nextafter) the module's float functions give.
const width = 32;

// The field of layout that is a float taken apart here, or undefined.
export function float_field(layout) {
  return layout.fields.filter(function (field) { return field.kind === 'float' && field.size * 8 === width; })[0];
}

// The float's own words, from the module.
function account(module, bits) {
  return {
    value: module.ccall('memlayout_float_value', 'number', ['number'], [bits]),
    kind: module.ccall('memlayout_float_class', 'string', ['number'], [bits]),
    down: module.ccall('memlayout_float_next', 'number', ['number', 'number'], [bits, 0]) >>> 0,
    up: module.ccall('memlayout_float_next', 'number', ['number', 'number'], [bits, 1]) >>> 0,
  };
}

function word(bits) {
  return '0x' + bits.toString(16).padStart(width / 4, '0');
}

// The value of a float's word, in words: its digits and its class.
function value_words(module, bits) {
  let facts = account(module, bits);
  let value = exact(BigInt(bits), width);
  let words = {
    normal: value + ', a normal number',
    subnormal: value + ', a subnormal number',
    zero: value + ', zero',
    infinity: value,
    NaN: value,
  };
  return { facts: facts, text: word(bits) + ', ' + words[facts.kind] };
}

// The three groups of the float's bits, each bit a switch.
function bit_switches(bits, flip) {
  let box = element('div', 'float-bits');
  let p = parts(BigInt(bits), width);
  [['sign', width - 1, width - 1], ['exponent', width - 2, p.fraction_bits],
    ['fraction', p.fraction_bits - 1, 0]].forEach(function (group) {
    let part = box.appendChild(element('span', 'float-group float-' + group[0]));
    part.appendChild(element('span', 'float-group-name', group[0]));
    for (let bit = group[1]; bit >= group[2]; bit--) {
      let value = (bits >>> bit) & 1;
      let button = part.appendChild(element('button', 'bit-switch', String(value)));
      button.type = 'button';
      button.setAttribute('role', 'switch');
      button.setAttribute('aria-checked', value ? 'true' : 'false');
      button.setAttribute('aria-label', 'bit ' + bit + ' of the float, ' + group[0] + ': ' + value);
      button.dataset.bit = String(bit);
      button.addEventListener('click', function () { flip(bit); });
    }
  });
  return box;
}

export function float_apart(box, module, floats) {
  let part = element('div', 'float-apart');
  let heading = part.appendChild(element('h3', '', 'A float taken apart'));
  let chooser = element('label', 'float-choice-label', 'The float of ');
  let choice = chooser.appendChild(element('select', 'float-choice'));
  floats.forEach(function (float, i) {
    let option = choice.appendChild(element('option', '', float.name));
    option.value = String(i);
  });
  part.appendChild(element('p')).appendChild(chooser);
  heading.textContent = 'A float taken apart';
  let label = element('label', 'float-typed-label', 'A value to store as a float: ');
  let input = label.appendChild(element('input', 'float-typed'));
  input.type = 'text';
  input.autocomplete = 'off';
  input.spellcheck = false;
  part.appendChild(element('p')).appendChild(label);
  let said = part.appendChild(element('p', 'float-said'));
  said.setAttribute('aria-live', 'polite');
  let holder = part.appendChild(element('div'));
  let show = function (now, typed, read) {
    let words = value_words(module, now);
    holder.textContent = '';
    holder.dataset.bits = word(now);
    // The 32 switches are one Tab stop, the arrow keys moving among them;
    // a switch pressed keeps the focus once the float is drawn again.
    let switches = holder.appendChild(bit_switches(now, function (bit) {
      show((now ^ (1 << bit)) >>> 0, null);
      let again = holder.querySelector('.bit-switch[data-bit="' + bit + '"]');
      if (again) {
        holder.querySelectorAll('.bit-switch').forEach(function (other) { other.tabIndex = -1; });
        again.tabIndex = 0;
        again.focus();
      }
    }));
    roving_focus(switches, width, '.bit-switch');
    holder.appendChild(element('p', 'float-groups', parts_words(BigInt(now), width)));
    holder.appendChild(element('p', 'float-value', 'The float: ' + words.text + '.'));
    holder.appendChild(element('p', 'float-next', 'The next float down: ' + value_words(module, words.facts.down).text +
      '; up: ' + value_words(module, words.facts.up).text + '.'));
    if (typed !== null) {
      let wanted = module.ccall('memlayout_double_of_text', 'number', ['string'], [read]);
      let error = words.facts.value - wanted;
      said.textContent = typed + ' is stored as ' + word(now) + (Number.isFinite(error) ? ', ' +
        (error === 0 ? 'exactly' : Math.abs(error) + (error > 0 ? ' more' : ' less') + ' than the double ' +
          read + ' reads as') : '') + '.';
    } else {
      said.textContent = '';
    }
  };
  // Shows text as the float it becomes, a C float literal's f taken off
  // (3.4f); false where std::strtof does not read it whole.
  let typed = function (text) {
    let read = text.replace(/^([-+]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:e[-+]?[0-9]+)?)f$/i, '$1');
    if (module.ccall('memlayout_float_reads', 'number', ['string'], [read]) !== 1) {
      return false;
    }
    show(module.ccall('memlayout_float_bits_of_text', 'number', ['string'], [read]) >>> 0, text, read);
    return true;
  };
  // Shown as it is typed; nothing of the value before stays drawn beside
  // a refusal. Returns whether text is a float's (or '', the float chosen).
  let take = function (text) {
    if (text === '') {
      show(floats[Number(choice.value)].bits >>> 0, null);
      return true;
    }
    if (typed(text)) {
      return true;
    }
    holder.textContent = '';
    delete holder.dataset.bits;
    said.textContent = '"' + text + '" is not a number std::strtof reads whole.';
    return false;
  };
  input.addEventListener('input', function () { take(input.value.trim()); });
  // Kept in the address once it is entered (Enter, or the box left).
  input.addEventListener('change', function () {
    let text = input.value.trim();
    if (take(text)) {
      keep({ float: text === '' ? null : text }, true);
    }
  });
  choice.addEventListener('change', function () {
    input.value = '';
    show(floats[Number(choice.value)].bits >>> 0, null);
    keep({ float: null }, false);
  });
  // The value typed as the address keeps it (float=), else the float chosen.
  shown = function () {
    let kept = address_part('float');
    input.value = kept !== null && typed(kept) ? kept : '';
    if (input.value === '') {
      show(floats[Number(choice.value)].bits >>> 0, null);
    }
  };
  shown();
  box.appendChild(part);
}

// The float taken apart drawn last, shown again as the address says when
// it changes by Back or Forward.
let shown = null;
on_return(function () {
  if (shown) {
    shown();
  }
});
