// What the program makes on the host and must not leave behind: the hidden
// temporary beside a file being replaced (".pictool-PID-XXXXXX", the whole
// new file until it is renamed over the old one) and the run's scratch
// folder ("pictool-PID-XXXXXX" in TMPDIR or /tmp). Each is recorded where a
// signal handler can reach it: the exit and the terminating signals remove
// them. What a SIGKILL left behind is removed by the next run that makes
// one in the same folder, and only when it is ours: our name, our user,
// its process gone and its lock free.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace pc::tempfiles {

// A new temporary in `dir` with permissions `mode`, for a file that will
// take the place of another there; locked while the descriptor is open.
// The descriptor, or -1 with errno (EMFILE: too many at once).
int make_temporary(const std::string& dir, mode_t mode, std::string* path);
// The temporary took its target's place: nothing to remove any more.
void forget(const std::string& path);
// Removes the temporary (never another file) and forgets it.
void discard(const std::string& path);

// A new scratch folder of this process, locked while it lives.
bool make_scratch(std::string* path);
// Removes it with its files and forgets it.
void remove_scratch(const std::string& path);

// Removes what this process recorded and still has. Async-signal-safe:
// only unlink, rmdir and the calls that list a folder.
void remove_all() noexcept;

// Puts `size` bytes in place of `target` whole: a temporary beside it,
// renamed over it once it reached the disk. `target` is a regular file (a
// link is followed to one) that may be written, or does not exist; a
// folder, a device, a pipe or a link to nothing is refused before anything
// is written, and nothing but our own temporary is ever removed. False
// with the reason in words.
bool replace_file(const std::string& target, const void* data, size_t size, std::string* why);

}  // namespace pc::tempfiles
