// The page's state in its address's fragment, which nothing sends anywhere,
// so that a reload, Back and Forward, or a link sent to a classmate give
// the same page. Each part of the page keeps a part of the fragment and
// reads it back: bitcalc= (bitcalc's answers, 240,^,15), record= (Change
// the record's values), build= (the build mapped), float= (the value typed
// into the float taken apart), struct= and struct_record= (your own
// declaration, and the record chosen of it).
//
//   part(key)                 the part's text in the address, or null
//   keep(changes, entry, where)
//                             changes the address: each key of changes set
//                             to its text, or taken out where it is null;
//                             entry true makes a history entry of its own,
//                             false changes the current one. Where the
//                             fragment would be too long, or the browser
//                             refuses it, the address stays as it was and
//                             where (an element, else the page's address
//                             note) says so; returns whether it was kept
//   note(words, where)        says words where (as keep does), of what a
//                             part of the page does not keep; '' clears
//   on_return(restore)        restore() whenever the address is other than
//                             the page last kept: Back, Forward, a fragment
//                             typed; each restorer sets its part of the
//                             page from part(), its starting state where
//                             its part is not there

// The longest fragment kept: far below what every engine takes and keeps
// across a reload.
const longest = 16000;

let restorers = [];
let kept = window.location.hash.slice(1);

// The fragment's parts. A hand-written & between bitcalc's operands, which
// would end its part, is read as the page writes it, %26.
function params() {
  let fragment = window.location.hash.slice(1).replace(/(^|&)bitcalc=([0-9]*),&,/, '$1bitcalc=$2,%26,');
  return new URLSearchParams(fragment);
}

export function note(words, where) {
  let said = where || document.querySelector('.address-note');
  if (said) {
    said.textContent = words;
    said.hidden = words === '';
  }
}

export function part(key) {
  return params().get(key);
}

export function keep(changes, entry, where) {
  let all = params();
  Object.keys(changes).forEach(function (key) {
    if (changes[key] === null) {
      all.delete(key);
    } else {
      all.set(key, changes[key]);
    }
  });
  let fragment = all.toString();
  if (fragment === window.location.hash.slice(1)) {
    return true;
  }
  if (fragment.length > longest) {
    note('The page\'s address keeps what it held before: what is here now would make it longer than ' +
      longest.toLocaleString('en') + ' characters. A reload or a link gives the page as the address says.', where);
    return false;
  }
  try {
    if (entry) {
      window.history.pushState(null, '', '#' + fragment);
    } else {
      window.history.replaceState(null, '', '#' + fragment);
    }
  } catch (e) {
    note('The browser would not keep this page\'s state in its address (it said ' + (e && e.name ? e.name : e) +
      '): a reload or a link gives the page as the address was before.', where);
    return false;
  }
  kept = fragment;
  note('', where);
  return true;
}

export function on_return(restore) {
  restorers.push(restore);
}

// Back and Forward fire popstate, and a fragment typed hashchange too:
// each restores the page once.
function returned() {
  let now = window.location.hash.slice(1);
  if (now === kept) {
    return;
  }
  kept = now;
  note('');
  restorers.forEach(function (restore) { restore(); });
}
window.addEventListener('popstate', returned);
window.addEventListener('hashchange', returned);
