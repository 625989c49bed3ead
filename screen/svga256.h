// The SuperVGA 256-colour graphics driver: the image linked into the
// programs and its modes.
#pragma once

#include "platform/bgi.h"

constexpr int SVGA320x200x256 = 0;
constexpr int SVGA640x400x256 = 1;
constexpr int SVGA640x480x256 = 2;
