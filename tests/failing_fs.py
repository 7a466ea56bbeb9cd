#!/usr/bin/python3
# A read-only FUSE file system over the files of one folder whose reads fail
# as a failing disk's do: a read over a failing range gives the bytes before
# it first, as a short read, and one that starts inside it fails with EIO.
# With --fail-whole, a read that meets a range fails whole, with none of its
# bytes, as some devices and file systems do.
# With --fail-from-read N, the ranges fail only from the N-th read on (1 up).
# With --stat-changes-after N, the files' modification time moves once N
# reads have been served, as though they had been written meanwhile.
#
#   failing_fs.py SOURCE MOUNT [--fail START-END]... [--fail-whole]
#                 [--fail-from-read N] [--stat-changes-after N]
#
# Runs in the foreground until MOUNT is unmounted (fusermount3 -u MOUNT).
# Needs Debian's python3-fusepy (module fusepy) for /usr/bin/python3.
import argparse
import errno
import os
import stat
import sys

import fusepy


class FailingFs(fusepy.Operations):
    def __init__(self, source, ranges, whole, fail_from_read, stat_changes_after):
        self.source = source
        self.ranges = sorted(ranges)
        self.whole = whole
        self.fail_from_read = fail_from_read
        self.stat_changes_after = stat_changes_after
        self.reads = 0

    def _path(self, path):
        return os.path.join(self.source, path.lstrip('/'))

    def getattr(self, path, fh=None):
        info = os.lstat(self._path(path))
        attributes = {key: getattr(info, key) for key in (
            'st_mode', 'st_nlink', 'st_size', 'st_uid', 'st_gid', 'st_atime', 'st_mtime',
            'st_ctime')}
        # Read-only, whatever the source's mode: its folders and files.
        if stat.S_ISDIR(info.st_mode):
            attributes['st_mode'] = stat.S_IFDIR | 0o555
        else:
            attributes['st_mode'] = stat.S_IFREG | 0o444
            if not stat.S_ISDIR(info.st_mode) and 0 <= self.stat_changes_after <= self.reads:
                attributes['st_mtime'] += 100
                attributes['st_ctime'] += 100
        return attributes

    def readdir(self, path, fh):
        return ['.', '..'] + sorted(os.listdir(self._path(path)))

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise fusepy.FuseOSError(errno.EROFS)
        return os.open(self._path(path), os.O_RDONLY)

    def read(self, path, size, offset, fh):
        self.reads += 1
        end = offset + size
        for start, stop in self.ranges if self.reads >= self.fail_from_read else []:
            if start <= offset < stop or (self.whole and offset < start < end):
                raise fusepy.FuseOSError(errno.EIO)
            if offset < start < end:
                end = start
        return os.pread(fh, end - offset, offset)

    def release(self, path, fh):
        os.close(fh)
        return 0


def byte_range(text):
    start, stop = text.split('-')
    return int(start), int(stop)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('source')
    parser.add_argument('mount')
    parser.add_argument('--fail', type=byte_range, action='append', default=[])
    parser.add_argument('--fail-whole', action='store_true')
    parser.add_argument('--fail-from-read', type=int, default=1)
    parser.add_argument('--stat-changes-after', type=int, default=-1)
    options = parser.parse_args()
    # direct_io: every read reaches this file system, none is served from
    # the page cache; attr_timeout=0: every fstat asks it again.
    fusepy.FUSE(FailingFs(options.source, options.fail, options.fail_whole, options.fail_from_read,
                          options.stat_changes_after), options.mount,
                foreground=True, ro=True, nothreads=True, direct_io=True, attr_timeout=0,
                entry_timeout=0)
    return 0


if __name__ == '__main__':
    sys.exit(main())
