// The mouse: a thin class over the mouse driver (interrupt 33h) with all
// its state static, so every object and caller shares one driver state.
#pragma once

#include <cstdint>

#include "platform/dos.h"

extern uint8_t* buff_raton;   // the current 32 x 32 pointer bitmap (1024 bytes)
extern uint8_t* fondo_raton;  // the screen under a pointer the class draws

class GRaton {
public:
    // clang-format off
    enum Servicio {
        Inicializar, MostrarCursor, OcultarCursor, LeerPosicionYBotones, FijarPosicion,
        LeerPulsacionBoton, LeerLiberacionBoton, FijarLimitesHorizontales, FijarLimitesVerticales,
        DefinirPunteroGrafico, DefinirPunteroTexto, LeerContadoresDesplazamiento, EstablecerLlamada,
        ActivarEmulacionLapiz, DesactivarEmulacionLapiz, FijarRelacionMovimiento, FijarLimitesVisualizacion,
        Desconocida1, Desconocida2, FijarVelocidad, IntercambiarLlamada, LeerEspacioBuffer,
        PreservarEstado, RestaurarEstado
    };
    // clang-format on
    enum Boton { Izquierdo = 0, Derecho = 1, Central = 2 };

    GRaton();
    ~GRaton();

    static REGPACK Raton(Servicio X, unsigned BX = 0, unsigned CX = 0, unsigned DX = 0, unsigned SI = 0,
                         unsigned DI = 0, unsigned ES = 0);
    static void MuestraCursor();
    static void OcultaCursor();
    static int PosicionHorizontal();
    static int PosicionVertical();
    static int EstadoBoton(Boton X);
    static void FijaLimites(unsigned X1, unsigned Y1, unsigned X2, unsigned Y2);
    static void PunteroGrafico(unsigned PX, unsigned PY, unsigned* BitMaps);
    static void put_raton_cursor(int x, int y, const uint8_t* buffer);

    static int16_t oldx, oldy;
    static int16_t cual;       // 0 = the driver draws the pointer, 1 = the class does
    static int16_t mostrado;
    static int16_t Activado;   // 0 = no driver, else live objects
    static uint8_t* Buffer;
};

// Constructed before main: resets the mouse driver and shows its pointer.
extern GRaton raton;

// The last click the workbench took: position and button (1 left, 0 right).
extern int16_t raton_posx, raton_posy, raton_boton;
