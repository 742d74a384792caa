// The page's handles for its tests (web/tests/*-tests.js), which nothing
// in the page reads: the terminals, Your own struct's state, and the
// explanations' own functions.
//
//   test_hooks(terminals, own_struct, memlayout_state)
//                          puts them on window: byteviewTerminals,
//                          byteviewOwnStruct, byteviewExplain
import { check_report } from './memlayout-report.js';
import { memlayout } from './memlayout-map.js';
import { records_for } from './memlayout-edit.js';
import { explain as explain_count } from './txtsearch-count.js';

export function test_hooks(terminals, own_struct, memlayout_state) {
  window.byteviewTerminals = terminals;
  window.byteviewOwnStruct = own_struct;
  window.byteviewExplain = {
    check_report: check_report,
    memlayout: memlayout,
    count: explain_count,
    get layout() { return memlayout_state.layout; },
    // Each build's record for values, as "Change the record" draws it.
    records_for: function (values) {
      return memlayout_state.account.then(function (module) {
        return records_for(module, memlayout_state.builds, values);
      });
    },
  };
}
