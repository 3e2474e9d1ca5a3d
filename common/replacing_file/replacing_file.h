// Replacing a file safely: the new version is written under a hidden temporary name beside
// the file it replaces (".NAME.XXXXXX" in the same folder) and renamed over it only once it is
// complete and on disk, so that whatever fails or stops before that leaves the old version as
// it was. The PDF writer and the drawing kit's re-save both write this way.
#pragma once

#include <string>

// The file a new version of path replaces: path itself, or the file a symbolic link at path
// points to (the link is written through, not replaced). False, with errno set, when path
// names something that cannot take a new version: a folder, a FIFO, a device, or a file the
// user may not write. A path naming nothing yet is its own target.
bool replacingResolveTarget(const std::string& path, std::string& target);

// Creates the new version's file in target's folder (mode 0666 less the umask, which the
// replaced file then has). Where the system makes files without a name (O_TMPFILE, with
// /proc to name them by), the file has none until replacingNameTemporary gives it one, so that
// a process ended by any means (a second signal, SIGKILL, an abort) leaves nothing behind;
// temporaryPath is then empty. Elsewhere it is ".NAME.XXXXXX" beside target, made exclusively
// (never through a link), and named in temporaryPath. The open descriptor, or -1 with errno
// set.
int replacingCreateTemporary(const std::string& target, std::string& temporaryPath);

// Gives the file of fd (from replacingCreateTemporary, still open) its hidden name beside
// target, ".NAME.XXXXXX", in temporaryPath, when it has none yet; the file is then renamed
// over target as a named temporary is. True when it has its name; false, with errno set,
// when it could not be given one (the file stays without a name and goes with fd).
bool replacingNameTemporary(int fd, const std::string& target, std::string& temporaryPath);

// Gives the file of fd (made without a name by replacingCreateTemporary, still open) the name
// path itself, where nothing has that name: for a file that needs no temporary name, as one
// in a folder only its process writes. False, with errno set (EEXIST when the name is
// taken), otherwise.
bool replacingNameFile(int fd, const std::string& path);

// Flushes the entries of path's folder to disk after a rename. The new version is already
// complete under its name, so a folder that cannot be flushed is no failure.
void replacingSyncFolder(const std::string& path);

// Temporary files to remove should the process be ended by SIGTERM, SIGINT, SIGHUP or SIGQUIT
// (only once replacingRemoveTemporariesOnSignals has installed the handlers). A few are
// watched at a time; watch answers the slot to forget, or -1 when the path could not be
// taken (too long, or every slot in use): that file is then still removed on failure, just
// not on a signal.
int replacingWatchTemporary(const std::string& path);
void replacingForgetTemporary(int slot);

// Installs the handlers: each removes the watched files, then ends the process by the same
// signal as it would have ended without them. A signal the caller chose to ignore stays
// ignored.
void replacingRemoveTemporariesOnSignals();
