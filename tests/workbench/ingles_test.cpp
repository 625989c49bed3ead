// The workbench's menus and dialogs in English: every text lies inside the
// window it is drawn in and never across the edge of a box, no two boxes of
// a window cross, every text drawn comes from the English catalog, and
// each screen is as its golden shows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "files/dir.h"
#include "levels/utiles.h"
#include "mesa_pc.h"
#include "platform/bgi_internal.h"
#include "screen/idioma.h"
#include "screen/primitivas.h"
#include "tests/support/catalogo.h"
#include "workbench/ayuda.h"

namespace {

using mesa_test::MesaPorModo;
using prueba::Modo;

// The options of a chain of menus that all open where a click at (x, y)
// opened the first: option i (from 1) lies 20 pixels a row below it.
std::string camino(int x, int y, std::initializer_list<int> opciones) {
    std::string g;
    for (int o : opciones) g += "click " + std::to_string(x + 20) + " " + std::to_string(y + 5 + 20 * o) + "\n";
    return g;
}

struct Caja {
    int64_t x1, y1, x2, y2;   // inclusive
    bool dentro_de(const Caja& o) const { return o.x1 <= x1 && x2 <= o.x2 && o.y1 <= y1 && y2 <= o.y2; }
    // Their insides share a pixel: touching edges do not count.
    bool cruza(const Caja& o) const { return x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2; }
};

std::ostream& operator<<(std::ostream& o, const Caja& c) {
    return o << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
}

// What was drawn, each box and text tagged with the window open then
// (-1: none).
struct Dibujo {
    struct Ventana {
        Caja caja;
        std::string titulo;
    };
    struct Texto {
        Caja caja;
        std::string texto;
        int ventana;
    };
    std::vector<Ventana> ventanas;
    std::vector<std::pair<Caja, int>> cajas;
    std::vector<Texto> textos;
    std::vector<int> abiertas;

    int actual() const { return abiertas.empty() ? -1 : abiertas.back(); }
};

Dibujo* dibujo = nullptr;

void vigia_ventana(const ventanas& v, bool abre) {
    if (!abre) {
        if (!dibujo->abiertas.empty()) dibujo->abiertas.pop_back();
        return;
    }
    dibujo->abiertas.push_back(static_cast<int>(dibujo->ventanas.size()));
    dibujo->ventanas.push_back({{v.x1, v.y1, v.x2, v.y2}, v.titulo});
}

void vigia_recuadro(int x1, int y1, int x2, int y2) { dibujo->cajas.push_back({{x1, y1, x2, y2}, dibujo->actual()}); }

void vigia_texto(int64_t x, int64_t y, int64_t ancho, int64_t alto, const char* texto) {
    if (ancho <= 0) return;
    dibujo->textos.push_back({{x, y, x + ancho - 1, y + alto - 1}, texto, dibujo->actual()});
}

// Whether `t` is the translation `f` once its numbers and names are
// filled in: %s takes any text, %c one character, the numbers their
// digits (after the blanks of a width).
bool rellena(const char* f, const char* t) {
    if (*f == '\0') return *t == '\0';
    if (*f != '%' || f[1] == '%') {
        const char c = *f == '%' ? '%' : *f;
        return *t == c && rellena(f + (*f == '%' ? 2 : 1), t + 1);
    }
    const char* conversion = f + 1;
    while (*conversion != '\0' && std::strchr("-+ #0123456789.lh", *conversion) != nullptr) ++conversion;
    if (*conversion == '\0') return false;
    const char* resto = conversion + 1;
    if (*conversion == 's') {
        for (const char* fin = t;; ++fin) {
            if (rellena(resto, fin)) return true;
            if (*fin == '\0') return false;
        }
    }
    if (*conversion == 'c') return *t != '\0' && rellena(resto, t + 1);
    const char* digitos = *conversion == 'f' ? "0123456789." : "0123456789";
    while (*t == ' ') ++t;
    if (*t == '-') ++t;
    const char* fin = t;
    while (*fin != '\0' && std::strchr(digitos, *fin) != nullptr) ++fin;
    return fin != t && rellena(resto, fin);
}

// A name, a number, a path: no two lower-case letters running.
bool es_dato(const std::string& t) {
    for (size_t i = 1; i < t.size(); ++i)
        if (std::islower(static_cast<unsigned char>(t[i - 1])) && std::islower(static_cast<unsigned char>(t[i])))
            return false;
    return true;
}

class Ingles : public MesaPorModo {
protected:
    Ingles() {
        idioma_elige("en");
        for (const auto& [original, ingles] : catalogo_test::lee(catalogo_test::ruta("en", kDominioPantalla))) {
            traducciones_.insert(ingles);
            if (ingles.find('%') != std::string::npos) formatos_.push_back(ingles);
        }
        dibujo = &dibujo_;
        ventana_vigia = vigia_ventana;
        recuadro_vigia = vigia_recuadro;
        bgi::text_watch = vigia_texto;
    }
    ~Ingles() override {
        bgi::text_watch = nullptr;
        recuadro_vigia = nullptr;
        ventana_vigia = nullptr;
        dibujo = nullptr;
        idioma_elige(nullptr);
    }

    // Both slots hold a flat picture (small goldens); what ran is then
    // checked, and each "snap NAME.png" of the script is compared with
    // golden/ingles_NAME.png.
    void recorre(const std::string& guion, const std::function<void()>& accion) {
        arranca(guion);
        for (imagenes* i : {sup(), inf()}) {
            std::memset(i->buffer, i == sup() ? 9 : 5, 64000);
            imagen_cambia(i, i == sup() ? "FOTO.VEV" : "OTRA.VEV", 0);
            i->activa = 1;
            muestra_con_histograma(i);
        }
        dibujo_ = Dibujo{};
        accion();
        comprueba(guion);
    }

    void comprueba(const std::string& guion) {
        SCOPED_TRACE(guion);
        const Caja pantalla{0, 0, 639, 479};
        // The message line: 69 characters from x = 15, then the clock.
        const Caja linea{15, 464, 15 + 69 * 8 - 1, 471};
        for (size_t w = 0; w < dibujo_.ventanas.size(); ++w) {
            const auto& v = dibujo_.ventanas[w];
            EXPECT_TRUE(v.caja.dentro_de(pantalla)) << v.titulo << " " << v.caja;
            std::vector<Caja> propias;
            for (const auto& [c, donde] : dibujo_.cajas)
                if (donde == static_cast<int>(w)) propias.push_back(c);
            for (size_t a = 0; a < propias.size(); ++a) {
                EXPECT_TRUE(propias[a].dentro_de(v.caja)) << v.titulo << ": box " << propias[a];
                for (size_t b = a + 1; b < propias.size(); ++b)
                    EXPECT_TRUE(!propias[a].cruza(propias[b]) || propias[a].dentro_de(propias[b]) ||
                                propias[b].dentro_de(propias[a]))
                        << v.titulo << ": boxes " << propias[a] << " and " << propias[b] << " cross";
            }
            for (const auto& t : dibujo_.textos) {
                if (t.ventana != static_cast<int>(w)) continue;
                EXPECT_TRUE(t.caja.dentro_de(v.caja)) << v.titulo << ": \"" << t.texto << "\" " << t.caja;
                for (const Caja& c : propias)
                    EXPECT_TRUE(!t.caja.cruza(c) || t.caja.dentro_de(c))
                        << v.titulo << ": \"" << t.texto << "\" " << t.caja << " crosses " << c;
            }
        }
        for (const auto& t : dibujo_.textos) {
            if (t.ventana < 0 && t.caja.y1 == linea.y1) {
                EXPECT_TRUE(t.caja.dentro_de(linea)) << "\"" << t.texto << "\" runs past the message line";
            }
            EXPECT_TRUE(del_catalogo(t.texto)) << "\"" << t.texto << "\" is not in the English catalog";
        }
        for (size_t p = guion.find("snap "); p != std::string::npos; p = guion.find("snap ", p + 1)) {
            const std::string png = guion.substr(p + 5, guion.find('\n', p) - p - 5);
            dialogos_golden(png);
        }
    }

    bool del_catalogo(const std::string& t) const {
        if (es_dato(t) || traducciones_.count(t) != 0) return true;
        for (const std::string& f : formatos_)
            if (rellena(f.c_str(), t.c_str())) return true;
        return false;
    }

    void dialogos_golden(const std::string& png) {
        pc::Frame f;
        ASSERT_TRUE(pc::read_png(carpeta_.ruta(png), &f)) << png;
        prueba::expect_matches(f, std::filesystem::path(__FILE__).parent_path() / "golden" / ("ingles_" + png));
    }

    // The chain of menus opened by a left click at (x, y).
    void menus(int x, int y, const std::string& guion) {
        recorre(guion, [this, x, y] {
            raton_boton = 1;
            raton_posx = static_cast<int16_t>(x);
            raton_posy = static_cast<int16_t>(y);
            imagen_menu(sup(), inf());
        });
    }

    Dibujo dibujo_;
    std::set<std::string> traducciones_;
    std::vector<std::string> formatos_;
};

const std::string kDerecho = "press right\n";

TEST_P(Ingles, TheMenusOfThePicture) {
    const auto en = [](std::initializer_list<int> o) { return camino(100, 100, o); };
    const char* const kNombre = "wait 50\nsnap nombre.png\npress right\nwait 50\n";
    const std::string casos[] = {
        "snap imagen.png\n" + en({3}) + "snap transformar.png\n" + en({1}) + "snap filtros.png\n" + en({1}) +
            "snap media.png\n" + en({1}) + "snap kernel_tipo.png\n" + en({1}) + "snap teclado.png\n" +
            "key 3\nkey enter\nwait 50\nsnap kernel.png\n" + kDerecho,
        en({3, 1, 1, 3, 1}) + "key 3\nkey enter\nwait 50\nsnap kernel_sep.png\n" + kDerecho,
        en({3, 1, 4}) + "key 3\nkey enter\nkey 2\nkey 0\nkey enter\nsnap vecinos.png\nkey x\n",
        en({3, 2}) + "snap ruido.png\n" + en({5}) + "snap ruido_n.png\nkey esc\n",
        en({3, 3}) + "snap zoom.png\n" + kDerecho,
        en({3, 4}) + "snap malla.png\n" + kDerecho,
        en({3, 5}) + "snap rotaciones.png\n" + kDerecho,
        en({1}) + "snap tipo_fichero.png\n" + en({1}) + "wait 50\nsnap cargar.png\n" + kDerecho,
        en({2}) + "wait 50\nsnap grabar.png\nclick 380 167\n" + kNombre + kDerecho,
        en({4}) + "snap paleta.png\n" + kDerecho,
        en({5}) + "snap animacion.png\n" + kDerecho,
        en({6}) + "snap efectos.png\n" + kDerecho,
        en({7}) + "snap entropia.png\nkey x\n",
    };
    for (const std::string& guion : casos) menus(100, 100, guion);
}

TEST_P(Ingles, TheMenusOfTheHistogram) {
    const auto en = [](std::initializer_list<int> o) { return camino(400, 100, o); };
    // The curve dialogs open at the lower picture's right edge; their
    // Cancel lies 200 right of it, on the row of their buttons.
    const auto curva = [&](int x, int y, int fila, const char* png) {
        return en({3}) + "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 50\nsnap " + png +
               "\nclick 546 " + std::to_string(253 + fila + 7) + "\n";
    };
    const std::string casos[] = {
        "snap histograma.png\n" + en({1}) + "snap grafica_normal.png\n" + kDerecho,
        en({2}) + "snap grafica_acumulada.png\n" + kDerecho,
        en({5}) + "snap normalizar.png\n" + en({1}) + "wait 50\nsnap normalizar_dialogo.png\nkey esc\nkey esc\n" +
            "snap normal_imposible.png\nkey x\n",
        en({6}) + "wait 50\nsnap ajuste_lineal.png\nkey esc\nkey esc\nsnap ajuste_imposible.png\nkey x\n",
        en({3}) + "snap eleccion.png\nclick 340 387\n",
        curva(390, 127, 130, "curva3.png"),
        curva(130, 257, 170, "curva4.png"),
        curva(260, 257, 130, "curva5.png"),
        curva(390, 257, 170, "curva6.png"),
        en({3}) + "click 190 387\nwait 50\nsnap curva_libre.png\nclick 480 337\n",
    };
    for (const std::string& guion : casos) menus(400, 100, guion);
}

TEST_P(Ingles, TheDialogsOfTheKeys) {
    recorre("snap salir.png\nclick 350 237\n", [] { salir(); });
    recorre("snap ayuda.png\nkey x\n", [] { ayuda(); });
    recorre("snap confirmar.png\nclick 385 232\n", [this] {
        char nombre[100] = "C:\\FOTO.VEV";
        Confirmar_escribir(sup()->buffer, nombre);
    });
}

INSTANTIATE_TEST_SUITE_P(Modos, Ingles, ::testing::Values(Modo::C16), prueba::nombre_modo);

}  // namespace
