// The image as the module's tools see it: one read-only file of the
// File's size in a directory of its own, whose bytes are asked of a
// source at each read, where the File lies, never copied whole. The
// source gives the bytes at once where it can (source.peek) and else
// fetches them (source.fill, a promise), the run sleeping meanwhile. A
// read the source cannot give fails with EIO, as a failing disk's does,
// never reading short, so that the tools say it failed and a file that
// could not be read is never taken for a damaged image; source.failure
// keeps why, for the page.
mergeInto(LibraryManager.library, {
  $D88ImageFS__deps: ['$FS', '$Asyncify'],
  $D88ImageFS: {
    mount: function(mount) {
      var root = D88ImageFS.createNode(null, '/', {{{ cDefine('S_IFDIR') }}} | 365 /* 0555 */, 4096);
      // The file is of this mount from the start, as FS.mount makes the
      // root after this returns, so that an unmount lets go of the file
      // and its source.
      root.mount = mount;
      var file = D88ImageFS.createNode(root, mount.opts.name, {{{ cDefine('S_IFREG') }}} | 292 /* 0444 */, mount.opts.size);
      file.source = mount.opts.source;
      root.contents[mount.opts.name] = file;
      return root;
    },
    // The source's bytes, null where they must be fetched first, or false
    // where they cannot be had (source.failure says why).
    take: function(source, position, length) {
      try {
        return source.peek(position, length);
      } catch (error) {
        source.failure = error;
        return false;
      }
    },
    createNode: function(parent, name, mode, size) {
      var node = FS.createNode(parent, name, mode);
      node.node_ops = D88ImageFS.node_ops;
      node.stream_ops = D88ImageFS.stream_ops;
      node.size = size;
      node.contents = {};
      node.timestamp = Date.now();
      return node;
    },
    node_ops: {
      getattr: function(node) {
        var time = new Date(node.timestamp);
        return {
          dev: 1, ino: node.id, mode: node.mode, nlink: 1, uid: 0, gid: 0, rdev: 0, size: node.size,
          atime: time, mtime: time, ctime: time, blksize: 4096, blocks: Math.ceil(node.size / 4096),
        };
      },
      setattr: function() { throw new FS.ErrnoError({{{ cDefine('EPERM') }}}); },
      lookup: function() { throw new FS.ErrnoError({{{ cDefine('ENOENT') }}}); },
      mknod: function() { throw new FS.ErrnoError({{{ cDefine('EPERM') }}}); },
      rename: function() { throw new FS.ErrnoError({{{ cDefine('EPERM') }}}); },
      unlink: function() { throw new FS.ErrnoError({{{ cDefine('EPERM') }}}); },
      rmdir: function() { throw new FS.ErrnoError({{{ cDefine('EPERM') }}}); },
      readdir: function(node) { return ['.', '..'].concat(Object.keys(node.contents)); },
      symlink: function() { throw new FS.ErrnoError({{{ cDefine('EPERM') }}}); },
      readlink: function() { throw new FS.ErrnoError({{{ cDefine('EINVAL') }}}); },
    },
    stream_ops: {
      // A run that sleeps for its bytes comes back to this same read when
      // it wakes, which must then end the sleep (handleSleep again) before
      // it takes the bytes fetched.
      read: function(stream, buffer, offset, length, position) {
        var node = stream.node;
        if (position >= node.size || length <= 0) return 0;
        var wanted = Math.min(length, node.size - position);
        var bytes = D88ImageFS.take(node.source, position, wanted);
        if (bytes === null || Asyncify.state === Asyncify.State.Rewinding) {
          Asyncify.handleSleep(function(wakeUp) {
            node.source.fill(position, wanted).then(function() { wakeUp(0); }, function(error) {
              node.source.failure = error;
              wakeUp(0);
            });
          });
          if (Asyncify.state === Asyncify.State.Unwinding) return 0;
          bytes = D88ImageFS.take(node.source, position, wanted);
        }
        if (!bytes) {
          node.source.failure = node.source.failure || new Error('the file could not be read');
          throw new FS.ErrnoError({{{ cDefine('EIO') }}});
        }
        buffer.set(bytes, offset);
        return bytes.length;
      },
      write: function() { throw new FS.ErrnoError({{{ cDefine('EBADF') }}}); },
      llseek: function(stream, offset, whence) {
        var position = offset;
        if (whence === {{{ cDefine('SEEK_CUR') }}}) position += stream.position;
        else if (whence === {{{ cDefine('SEEK_END') }}}) position += stream.node.size;
        if (position < 0) throw new FS.ErrnoError({{{ cDefine('EINVAL') }}});
        return position;
      },
    },
  },
});
