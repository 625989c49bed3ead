// Want of memory in an operation the user started from a menu: refused,
// not the end of the session. While a Rechazable lives, rechaza_sin_memoria
// abandons the operation by throwing SinMemoria for the workbench to catch;
// otherwise it returns and its caller ends the program as it always did.
#pragma once

struct SinMemoria {
    const char* texto;   // what could not be had
};

class Rechazable {
public:
    Rechazable();
    ~Rechazable();
    Rechazable(const Rechazable&) = delete;
    Rechazable& operator=(const Rechazable&) = delete;

private:
    bool antes_;
};

void rechaza_sin_memoria(const char* texto);
