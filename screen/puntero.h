// The pointer bitmaps: record `op` of icons.zph (1024 bytes) into the
// mouse's pointer buffer, the pointer hidden meanwhile; a missing file
// leaves the buffer as it was.
#pragma once

void fija_raton(int op);
