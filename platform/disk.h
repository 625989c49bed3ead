// DOS drives, paths, file handles and directory searches over host folders.
//
// A drive is a letter bound to a host folder (PIC_DRIVES, default C: = "/").
// The current drive is the one whose folder holds the process's working
// directory; each drive keeps its own current directory, reported in DOS
// form (8.3 upper-case components). Host names that have no 8.3 form get a
// unique short alias (BASE~N.EXT) that opens the host file behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ffblk;

namespace pc {

class Disk {
public:
    // Files' times read in the host's time zone (`local_time`, with a
    // window) or in universal time (headless: the same listing anywhere).
    explicit Disk(const std::string& drive_table, bool local_time = false);
    ~Disk();   // closes every open handle
    Disk(const Disk&) = delete;
    Disk& operator=(const Disk&) = delete;

    // "C:=/;D:=/mnt/x": false with a reason for a malformed table or a
    // folder that does not exist.
    static bool valid_table(const std::string& drive_table, std::string* why);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    Impl* impl_;
};

// DOS packed time and date of a host modification time, in the host's time
// zone or in universal time (years before 1980 read as 1980-01-01
// 00:00:00).
uint16_t dos_packed_time(long unix_seconds, bool local_time);
uint16_t dos_packed_date(long unix_seconds, bool local_time);
void dos_packed_stamp(long unix_seconds, bool local_time, uint16_t* packed_time,
                      uint16_t* packed_date);   // both at once

}  // namespace pc
