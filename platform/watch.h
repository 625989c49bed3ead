// Host folders watched for changes, for caches of what they hold (the data
// files the programs look up over and over): a cache stays good while
// folder_changes() gives the number it was filled under.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// Watches `dir` for files made, removed, renamed, written or changed in
// permissions, from this process or any other. False when it cannot be
// watched: no such folder, or no watches left, when folder_changes() never
// gives the same number twice from then on, so that nothing is kept.
bool watch_folder(const std::string& dir);

// A count that moves on whenever a watched folder changed, or the folder
// relative names are found from did (folders_moved), since the last call.
// The kernel signals a change: while there is none, no system call.
uint64_t folder_changes();

// The DOS layer moved to another folder or drive, or was made anew: what
// was found from the old one no longer holds.
void folders_moved();

}  // namespace pc
