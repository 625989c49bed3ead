// F1: a window listing what the mouse and the keys do on the workbench;
// any key or button closes it.
#pragma once

void ayuda();
