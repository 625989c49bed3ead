// "pictool apply": one operation of the workbench's menus run from the
// command line on a picture file, writing the result to another, with the
// same pixels as the menus give.
#pragma once

#include <string>
#include <vector>

#include "image/imagen.h"

// What the operation is given: its numbers (a list of weights is one
// value holding several), and where it works.
struct Aplicacion {
    std::vector<std::vector<double>> valores;
    int seleccion[4] = {0, 0, 320, 200};   // x1, y1, x2, y2 of the source, picture coordinates
    int destino[4] = {0, 0, 320, 200};     // of the zooms' target
    long semilla = -1;                     // the noise's; -1: the clock, as the menus
};

struct Operacion;
// The operation called `nombre`, or null.
const Operacion* operacion(const std::string& nombre);
// Every operation's name, in the menus' order.
std::vector<std::string> operaciones();

// Reads the operation's numbers and options from `args` (after its name);
// on a refusal fills *por_que (with the range) and returns false.
bool lee_aplicacion(const Operacion& op, const std::vector<std::string>& args, Aplicacion* a,
                    std::vector<std::string>* ficheros, std::string* por_que);
// Runs it from the source slot i1 on the picture of i2 as the menus would
// (the selection and target of `a` given to both slots first) and returns
// the record that holds the result: i2, or i1 for the noise. With 256
// colours an operation of 16 only is refused: null and *por_que.
const imagenes* aplica(const Operacion& op, const Aplicacion& a, imagenes* i1, imagenes* i2, std::string* por_que);

// The whole command, arguments after "apply": status 0 written, 1 a file
// not read or written, 2 a wrong command line.
int aplica_main(int argc, char* argv[]);
