// A terminal's input line and its keys (terminal.js): Enter answers, Ctrl+D
// ends input or sends what is on the line, an input method's Enter
// commits; what is answered goes to the program as UTF-8 and stays on the
// screen as a console echoes it; Enter on a finished terminal says how to
// run again.

// Enter answers, unless an input method is composing, whose Enter commits
// what it composed; Ctrl+D is the key in D's place, whatever the layout
// or Caps Lock make of it, and never the browser's own shortcut.
export function line_key(terminal, event) {
  if (event.isComposing || event.keyCode === 229) {
    return;
  }
  if (event.key === 'Enter') {
    event.preventDefault();
    send(terminal, terminal.line.value + '\n');
  } else if (event.code === 'KeyD' && event.ctrlKey && !event.altKey && !event.metaKey) {
    event.preventDefault();
    if (terminal.line.value === '') {
      end_input(terminal);
    } else {
      send(terminal, terminal.line.value);
    }
  }
}

// What was typed goes to the program as UTF-8, and stays on the screen as
// a console echoes it.
export function send(terminal, text) {
  if (!terminal.input) {
    return;
  }
  terminal.line.value = '';
  terminal.typed = true;
  terminal.answered += text;
  terminal.show('in', text);
  terminal.input.push(new TextEncoder().encode(text));
}

// Lines typed for the learner, each once the program waits for it, as a
// learner types each answer after its prompt.
export function type_lines(terminal, lines) {
  terminal.queued = lines.slice();
  type_next(terminal);
}

// The next line typed for the learner, where the program waits for one.
export function type_next(terminal) {
  if (terminal.queued.length === 0 || terminal.section.dataset.waiting !== 'true') {
    return;
  }
  // After the wait has begun: what is sent wakes it.
  let line = terminal.queued.shift();
  let input = terminal.input;
  Promise.resolve().then(function () {
    if (terminal.input === input) {
      send(terminal, line + '\n');
    }
  });
}

export function end_input(terminal) {
  if (!terminal.input || terminal.input.ended) {
    return;
  }
  send(terminal, terminal.line.value);
  terminal.input.end();
  terminal.show('note', '[input ended]\n');
}

// Enter on a finished terminal: its output stays; the page says how to
// run the program again.
export function ended_key(terminal, event) {
  if (event.key !== 'Enter' || event.target !== terminal.box || !terminal.line.disabled) {
    return;
  }
  event.preventDefault();
  terminal.show('note', '[the run has ended: Run again starts a new one]\n');
}

