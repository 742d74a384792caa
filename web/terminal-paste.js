// A paste into a terminal's input line (terminal.js), a line answered at
// each break, the rest kept on the line.
import { send } from './terminal-line.js';

// A paste that holds line breaks answers a line at each, in order, as a
// terminal takes it; what follows the last break stays on the input line,
// the caret after it. A line longer than the browser's input line holds
// (WebKit: 524,288 characters) is cut there, and the page says so.
export function paste_into(terminal, event) {
  let text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
  if (text === '') {
    return;
  }
  event.preventDefault();
  let line = terminal.line;
  let before = line.value.slice(0, line.selectionStart);
  let after = line.value.slice(line.selectionEnd);
  let lines = (before + text).split(/\r\n|\r|\n/);
  let last = lines.pop();
  if (lines.length > 0) {
    send(terminal, lines.join('\n') + '\n');
  }
  line.value = last + after;
  let caret = Math.min(last.length, line.value.length);
  line.setSelectionRange(caret, caret);
  let cut = last.length + after.length - line.value.length;
  if (cut > 0) {
    terminal.show('note', '[the input line holds ' + line.value.length + ' characters in this browser: the last ' +
      cut + ' were left out]\n');
  }
}

