// Pieces of event scripts, as a user's steps.
#pragma once

#include <initializer_list>
#include <string>

namespace prueba {

// One "key" line a character. A single "text" line would leave the script
// empty while the keys are still being read, and the machine ends a run
// whose script has been empty for two (virtual) seconds of presses.
inline std::string teclas(const std::string& texto) {
    std::string guion;
    for (char c : texto) guion += std::string("key ") + c + "\n";
    return guion;
}

// A number typed on the keypad, then Enter.
inline std::string numero(const std::string& texto) { return teclas(texto) + "key enter\n"; }

// A press at (x, y), then a pause so that a dialog reads the pointer
// before the next line moves it.
inline std::string click(int x, int y, const char* boton = "") {
    return "click " + std::to_string(x) + " " + std::to_string(y) + (*boton ? std::string(" ") + boton : "") +
           "\nwait 100\n";
}

// Screen positions of a menu opened by a click at (x, y): option i (from 1)
// of a menu that did not have to move.
inline std::string opcion(int x, int y, int i) {
    return "click " + std::to_string(x + 20) + " " + std::to_string(y + 5 + 20 * i) + "\n";
}

// The options of a chain of menus that all open where the first did.
inline std::string camino(int x, int y, std::initializer_list<int> opciones) {
    std::string g;
    for (int o : opciones) g += opcion(x, y, o);
    return g;
}

}  // namespace prueba
