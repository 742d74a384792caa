// txtsearch's working folder in an instance of its module: made for the
// files picked, which so are the only names in it, each a node that holds
// the browser's File itself, of the File's size, which stdin.js reads
// from the File where it lies. Used where a run's worker readies its
// instance (run-worker.js) and where the page reads a file again for an
// explanation (picked-files.js).
//
//   enter_picked_folder(module)     makes the folder and goes into it
//   put_file(module, name, file)    the node for file under name, in it;
//                                   false where it cannot be made
let picked_folder = '/picked';

export function enter_picked_folder(module) {
  if (!module.FS.analyzePath(picked_folder).exists) {
    module.FS.mkdir(picked_folder);
  }
  module.FS.chdir(picked_folder);
}

export function put_file(module, name, file) {
  try {
    let FS = module.FS;
    let path = picked_folder + '/' + name;
    if (FS.analyzePath(path).exists) {
      FS.unlink(path);
    }
    let node = FS.createFile(picked_folder, name, {}, true, false);
    let base = node.node_ops;
    node.node_ops = Object.assign({}, base, {
      getattr: function (n) {
        let attr = base.getattr(n);
        attr.size = file.size;
        return attr;
      },
    });
    node.byteviewFile = file;
    return true;
  } catch (e) {
    return false;
  }
}

// The note a terminal shows where a file could not be put in the folder.
export function not_put(name) {
  return '[' + name + ' could not be put in txtsearch\'s folder]\n';
}
