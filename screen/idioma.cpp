#include "screen/idioma.h"

#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos.h"

#if __has_include(<libintl.h>)
#include <libintl.h>
#define PIC_GETTEXT 1
#endif

namespace {

std::string elegido;
std::string catalogos;
// LANGUAGE as the user set it: the programs set it themselves to the
// language chosen, which must not count as the user's next time.
std::string language_puesto, language_usuario;
bool language_tocado = false;

bool es_carpeta(const std::string& ruta) {
    struct stat st {};
    return ::stat(ruta.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Where the catalogs are: beside the program, one folder up from a test
// program, or installed.
std::string carpeta_catalogos() {
    char programa[4096];
    if (!dos::program_dir(programa, sizeof programa)) return "locale";
    for (const char* donde : {"/locale", "/../locale", "/../share/locale"}) {
        const std::string ruta = std::string(programa) + donde;
        if (es_carpeta(ruta)) return ruta;
    }
    return std::string(programa) + "/locale";
}

bool hay_catalogo(const std::string& lengua) {
    for (const char* dominio : {kDominioPantalla, kDominioOrdenes}) {
        struct stat st {};
        const std::string mo = catalogos + "/" + lengua + "/LC_MESSAGES/" + dominio + ".mo";
        if (::stat(mo.c_str(), &st) == 0) return true;
    }
    return false;
}

// "en_GB.UTF-8@euro" -> "en_GB": the part the catalogs are named by.
std::string sin_juego(const std::string& nombre) { return nombre.substr(0, nombre.find_first_of(".@")); }

bool neutro(const std::string& nombre) { return nombre == "C" || nombre == "POSIX"; }

// The first language of a gettext list that the programs have; "" for none.
std::string primera_que_hay(const std::string& lista) {
    size_t desde = 0;
    while (desde <= lista.size()) {
        size_t hasta = lista.find(':', desde);
        if (hasta == std::string::npos) hasta = lista.size();
        const std::string nombre = sin_juego(lista.substr(desde, hasta - desde));
        // As in gettext, C ends the list: the texts as written.
        if (neutro(nombre)) return "";
        const std::string lengua = nombre.substr(0, nombre.find('_'));
        if (!nombre.empty() && (lengua == "es" || lengua == "en" || hay_catalogo(nombre) || hay_catalogo(lengua)))
            return nombre;
        desde = hasta + 1;
    }
    return "";
}

const char* variable(const char* nombre) {
    const char* v = std::getenv(nombre);
    return v != nullptr && *v != '\0' ? v : nullptr;
}

// What the user asks for, as a gettext list.
std::string pedida(const char* pedido) {
    if (pedido != nullptr && *pedido != '\0') return pedido;
    if (const char* v = variable("PIC_LANG")) return v;
    const char* posix = nullptr;
    for (const char* nombre : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if ((posix = variable(nombre)) != nullptr) break;
    // As in gettext, only C itself sets LANGUAGE aside; C.UTF-8 does not.
    if (posix != nullptr && neutro(posix)) return "";
    const char* v = variable("LANGUAGE");
    if (!language_tocado || v == nullptr || language_puesto != v) language_usuario = v != nullptr ? v : "";
    if (!language_usuario.empty()) return language_usuario;
    return posix != nullptr ? posix : "";
}

}   // namespace

void idioma_elige(const char* pedido) {
    if (catalogos.empty()) catalogos = carpeta_catalogos();
    elegido = primera_que_hay(pedida(pedido));
#ifdef PIC_GETTEXT
    // gettext reads LANGUAGE only under a locale other than C; C.UTF-8 is
    // built into the C library, so no locale need be installed, and it
    // changes nothing else: only the messages' category is set.
    static const bool neutral = [] {
        for (const char* l : {"C.UTF-8", "C.utf8"})
            if (std::setlocale(LC_MESSAGES, l) != nullptr) return true;
        return false;
    }();
    (void)neutral;
    if (elegido.empty()) unsetenv("LANGUAGE");
    else setenv("LANGUAGE", elegido.c_str(), 1);
    language_puesto = elegido;
    language_tocado = true;
    for (const char* dominio : {kDominioPantalla, kDominioOrdenes}) {
        bindtextdomain(dominio, catalogos.c_str());
        bind_textdomain_codeset(dominio, "UTF-8");
    }
    // Forgets the translations looked up under the language before.
    textdomain(textdomain(nullptr));
#endif
}

const char* idioma_actual() { return elegido.c_str(); }

const char* texto_pantalla(const char* texto) {
#ifdef PIC_GETTEXT
    // The empty text is the catalog's header.
    if (texto != nullptr && *texto != '\0') return dgettext(kDominioPantalla, texto);
#endif
    return texto;
}

const char* texto_ordenes(const char* texto) {
#ifdef PIC_GETTEXT
    if (texto != nullptr && *texto != '\0') return dgettext(kDominioOrdenes, texto);
#endif
    return texto;
}
