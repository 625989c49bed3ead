// How the program ends when the user closes the window.
#include "platform/dos.h"
#include "platform/machine.h"

void set_close_status(int status) { pc::machine().set_close_status(status); }
