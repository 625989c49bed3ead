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

// A click on `rotulo` where the screen shows it: a menu option, a button's
// caption, a name in a list (spaces around it do not count). When the
// screen does not show it once, the run stops naming it (pc::ScriptFailed
// in the tests, status 2 for a program).
inline std::string pulsa(const std::string& rotulo, const char* boton = "") {
    return "click \"" + rotulo + "\"" + (*boton ? std::string(" ") + boton : "") + "\n";
}

// A chain of menus, an option of each, by their labels.
inline std::string elige(std::initializer_list<const char*> rotulos) {
    std::string g;
    for (const char* r : rotulos) g += pulsa(r);
    return g;
}

}  // namespace prueba
