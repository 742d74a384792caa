// Pointing at memlayout's map: where a byte's note goes, next to the
// byte's field and off it, and the keys that move among the bytes.

// Puts the detail line next to cell's field, under it, or over it where
// under it would leave the window, so that it is seen wherever the map is
// scrolled and covers nothing of what it tells of: the field's name, its
// bytes and its words stay in sight. The line's place in the map stays
// taken (map_head), so that nothing moves.
export function place_detail(detail, cell) {
  let holder = detail.offsetParent || detail.parentNode;
  let around = holder.getBoundingClientRect();
  let at = cell.getBoundingClientRect();
  let field = (cell.closest('.map-field') || cell).getBoundingClientRect();
  if (!detail.classList.contains('floating')) {
    detail.parentNode.style.minHeight = detail.parentNode.getBoundingClientRect().height + 'px';
  }
  detail.classList.add('floating');
  let below = field.bottom + 4 + detail.offsetHeight <= window.innerHeight;
  let top = below ? field.bottom + 4 : field.top - 4 - detail.offsetHeight;
  let left = Math.min(at.left - around.left, holder.clientWidth - detail.offsetWidth);
  detail.style.left = Math.max(0, left) + 'px';
  detail.style.top = (top - around.top) + 'px';
}

// The map is one stop for Tab, at its first byte or the one last left:
// the arrow keys move a byte left or right, a record up or down, Home and
// End to the ends, so that the page's other controls stay a Tab away.
// Any other set of controls (selector, in the box's order) may be one stop
// the same way.
export function roving_focus(box, stride, selector) {
  let cells = Array.prototype.slice.call(box.querySelectorAll(selector || '.byte'));
  if (cells.length === 0) {
    return;
  }
  cells.forEach(function (cell, i) { cell.tabIndex = i === 0 ? 0 : -1; });
  let moves = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -stride, ArrowDown: stride };
  box.addEventListener('keydown', function (event) {
    let at = cells.indexOf(event.target);
    if (at < 0) {
      return;
    }
    let to = event.key === 'Home' ? 0 : event.key === 'End' ? cells.length - 1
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
