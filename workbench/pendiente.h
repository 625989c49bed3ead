// Operations the menus call that are still being built elsewhere: the
// branch that needs one is compiled in once its header is in the tree.
// Goes away when the last of them has arrived.
#pragma once

#define HAY_FILTROS __has_include("filters/filtrop.h")
#define HAY_RUIDO __has_include("filters/ruido.h")
