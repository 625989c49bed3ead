// The picture buffer every floor shares: 320 x 200 pixels of one byte,
// pixel (x, y) at byte y * 320 + x (a VEV file holds exactly these bytes).
#pragma once

constexpr int kTamImagen = 64000;
