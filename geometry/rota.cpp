#include "geometry/rota.h"

#include <algorithm>

#include "filters/filtros.h"
#include "geometry/rectangulo.h"

namespace {

// Visits the working rectangle row by row (columns up to `ultima`, one
// past the last) and copies source (j, i) to destino(j, i).
template <class Destino>
void copia(const imagenes& ima1, imagenes& ima2, int ultima, Destino destino) {
    const rectangulo r = rectangulo_trabajo(ima1);
    for (int i = r.y1; i < r.y2; ++i)
        for (int j = r.x1; j < ultima; ++j) {
            const auto [x, y] = destino(j, i, r);
            push_xy(x, y, ima2.buffer, static_cast<uint8_t>(get_xy(j, i, ima1.buffer)));
        }
}

struct punto {
    int x, y;
};

int hasta_x2(const imagenes& ima1) { return rectangulo_trabajo(ima1).x2; }
// A picture has 200 rows: source columns from 200 on have nowhere to go.
int hasta_200(const imagenes& ima1) { return std::min(rectangulo_trabajo(ima1).x2, 200); }

}  // namespace

void espejo_vertical(imagenes* ima1, imagenes* ima2) {
    copia(*ima1, *ima2, hasta_x2(*ima1), [](int j, int i, const rectangulo& r) { return punto{j, r.y2 - 1 - i}; });
}

void espejo_horizontal(imagenes* ima1, imagenes* ima2) {
    copia(*ima1, *ima2, hasta_x2(*ima1), [](int j, int i, const rectangulo& r) { return punto{r.x2 - 1 - j, i}; });
}

void rota_180(imagenes* ima1, imagenes* ima2) {
    copia(*ima1, *ima2, hasta_x2(*ima1),
          [](int j, int i, const rectangulo& r) { return punto{r.x2 - 1 - j, r.y2 - 1 - i}; });
}

void traspuesta(imagenes* ima1, imagenes* ima2) {
    copia(*ima1, *ima2, hasta_200(*ima1), [](int j, int i, const rectangulo&) { return punto{i, j}; });
}

void rota_90(imagenes* ima1, imagenes* ima2) {
    const int e = hasta_200(*ima1);
    copia(*ima1, *ima2, e, [e](int j, int i, const rectangulo&) { return punto{i, e - 1 - j}; });
}

void rota_270(imagenes* ima1, imagenes* ima2) {
    copia(*ima1, *ima2, hasta_200(*ima1), [](int j, int i, const rectangulo& r) { return punto{r.y2 - 1 - i, j}; });
}
