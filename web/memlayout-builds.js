// memlayout's record on every build the project makes: each build's
// layout as that build's memlayout-layout wrote it (web/layouts/, put in
// the page as byteviewLayouts, the stated target's first), side by side
// in a table (memlayout-table.js) and one at a time as a map of the sample
// group_leader record, what differs from the stated target marked; beside
// them a pasted report (memlayout-paste.js) and the record changed on
// every build (memlayout-edit.js).
//
//   attach(section, program, module)
//                                          into the page's section for it;
//                                          program is what the web build
//                                          says of its array and pointers
//                                          (layout_web.inc): records,
//                                          leader_holder, group_leader_target;
//                                          module an instance of memlayout
//                                          that never runs; returns the
//                                          builds
import { element, hint_when_wider, plural } from './elements.js';
import { order_words } from './memlayout-words.js';
import { record } from './memlayout-map.js';
import { run_difference, table_of } from './memlayout-table.js';
import { attach_paste } from './memlayout-paste.js';
import { attach_editor } from './memlayout-edit.js';
import { keep, on_return, part } from './address.js';

// Each build's layout in the shape the map reads, with its sample bytes.
function builds(program) {
  return window.byteviewLayouts.map(function (entry) {
    let described = entry.layout;
    return {
      id: entry.id,
      name: described.build,
      pointer_size: described.pointer_size,
      // The bytes its own compiler stored for a table of values.
      stored: described.stored,
      bytes: described.group_leader_bytes.split(' ').map(function (h) { return parseInt(h, 16); }),
      layout: {
        size: described.size,
        align: described.align,
        fields: described.fields,
        gender_bit: described.gender_bit,
        gender_width: described.gender_width,
        group_leader_target: program.group_leader_target,
        leader_holder: program.leader_holder,
        little_endian: described.little_endian,
      },
    };
  });
}

// Draws build's sample record into box, marked against target's.
function draw_build(box, build, target) {
  box.textContent = '';
  record(box, build.bytes, build.layout, 'group_leader as ' + build.name + ' lays it out',
    'Each cell is a byte of the record in memory order, as this build\'s compiler made it; it is ' +
    order_words[build.layout.little_endian] + ', a pointer takes ' +
    plural(build.pointer_size, 'byte') + '.' + (build === target ? '' : ' What differs from ' +
    target.name + ' is marked.'),
    build === target ? null : function (run, own) { return run_difference(run, own, target); });
  box.dataset.build = build.id;
}

export function attach(section, program, module) {
  let all = builds(program);
  let target = all[0];
  let scroller = section.querySelector('.builds-table-box');
  scroller.appendChild(table_of(all, section.querySelector('.builds-caption')));
  // Said where the table is wider than its box.
  hint_when_wider(scroller, section.querySelector('.scroll-hint'));
  let choice = section.querySelector('.build-choice');
  all.forEach(function (build) {
    let option = element('option', '', build.name + (build === target ? ' (the stated target)' : ''));
    option.value = build.id;
    choice.appendChild(option);
  });
  let map = section.querySelector('.build-map');
  let show = function () {
    draw_build(map, all.filter(function (build) { return build.id === choice.value; })[0], target);
  };
  // The build mapped is kept in the address (build=), the stated target
  // where it has none or one of no build here.
  let from_address = function () {
    let kept = part('build');
    choice.value = all.some(function (build) { return build.id === kept; }) ? kept : target.id;
  };
  choice.addEventListener('change', function () {
    show();
    keep({ build: choice.value === target.id ? null : choice.value }, true);
  });
  on_return(function () {
    from_address();
    show();
  });
  from_address();
  show();
  attach_paste(section, all, program.records);
  attach_editor(section.querySelector('.edit-record'), module, all);
  section.dataset.builds = 'ready';
  return all;
}
