// What the page's explanations and lists build with (bitcalc-grid.js,
// memlayout-map.js, memlayout-builds.js, txtsearch-count.js,
// picked-files.js): an element with a class and a text, a byte as the
// programs write one, two lowercase hex digits, a count of a unit, a
// type's name after its article, a whole number with its minus sign, and
// a box that what is wider than the window scrolls in, saying so.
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

// Keeps hint shown while scroller's content is wider than it, and the
// scroller a Tab stop then, so that it can be scrolled from the keyboard.
export function hint_when_wider(scroller, hint) {
  let fit = function () {
    let wider = scroller.scrollWidth > scroller.clientWidth;
    hint.hidden = !wider;
    if (wider) {
      scroller.tabIndex = 0;
    } else {
      scroller.removeAttribute('tabindex');
    }
  };
  new ResizeObserver(fit).observe(scroller);
  fit();
}

// content in a box of its own that scrolls sideways where content is
// wider than the window, under its caption, kept whole outside the box,
// and a line that says the box scrolls whenever it does; caption_class,
// where given, is the caption's class too.
export function scrolling(content, caption, caption_class) {
  let box = element('div', 'scrolling');
  let said = box.appendChild(element('p', 'scroll-caption' + (caption_class ? ' ' + caption_class : ''), caption));
  said.id = 'scroll-caption-' + (++captions);
  let hint = box.appendChild(element('p', 'scroll-hint', 'Wider than the window: scroll it sideways for the rest.'));
  let scroller = box.appendChild(element('div', 'scroller'));
  scroller.setAttribute('role', 'region');
  scroller.setAttribute('aria-labelledby', said.id);
  scroller.appendChild(content);
  hint_when_wider(scroller, hint);
  return box;
}
let captions = 0;
