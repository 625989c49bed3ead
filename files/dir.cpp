/*
 * Lets the user walk DOS drives and directories in a window, pick a file, and write a picture
 * under a picked or typed name. A directory is read into a doubly linked list, directories first
 * and then files, each part in name order; the dialog keeps pointers into that list for the
 * visible rows and the highlighted one. Each pass handles one click and says whether to go on,
 * accept or finish. The process's current drive and directory are shared state: listing changes
 * them, full names are built from them, and closing the dialog restores them. Nodes belong to the
 * list and are freed with it.
 */
#include "files/dir.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/calcul.h"
#include "image/leerform.h"
#include "input/graton.h"
#include "input/reloj.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/buffer.h"
#include "screen/disco.h"
#include "screen/idioma.h"
#include "screen/outtext.h"
#include "screen/primitivas.h"
#include "screen/sin_memoria.h"
#include "ui/boton.h"
#include "ui/ventana.h"

namespace {

// Rows start at 155 and are 12 high, so the last of the 21 starts at 395 and ends at 407, inside
// the frame that closes at 410.
constexpr int kFilas = 21;
constexpr int kFila0 = 155;
constexpr int kAltoFila = 12;

// Bounded copy that always terminates.
void copia(char* dst, const char* src, size_t tam) {
    // Stops one short of tam to leave room for the terminator: with 13 bytes at most 12 characters
    // are copied. tam must be at least 1.
    size_t n = 0;
    while (n + 1 < tam && src[n] != '\0') ++n;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// std::toupper of every byte, read once a sort from the locale in force.
struct Mayusculas {
    // A sort compares many names, so the capitals are looked up here instead of calling toupper
    // for each character again.
    int de[256];
    Mayusculas() {
        for (int c = 0; c < 256; ++c) de[c] = std::toupper(c);
    }
};

// Names in the order of their capitals, `mayuscula` giving them.
template <class Mayuscula>
int compara_con(const char* a, const char* b, Mayuscula mayuscula) {
    // Ends at the first difference or when both names end together. A prefix sorts first, since
    // its 0 is below any character: "AB" comes before "ABC". Names that differ only in case
    // compare equal.
    for (;; ++a, ++b) {
        const int ca = mayuscula(static_cast<unsigned char>(*a)), cb = mayuscula(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

int compara_nombres(const char* a, const char* b, const Mayusculas& m) {
    return compara_con(a, b, [&m](unsigned char c) { return m.de[c]; });
}

int compara_nombres(const char* a, const char* b) {
    return compara_con(a, b, [](unsigned char c) { return std::toupper(c); });
}

// v in decimal at p, no leading zeros; returns the end.
char* decimal(char* p, unsigned v) {
    // Ten digits hold the largest 32-bit value, 4294967295. They come out lowest first and are
    // copied back reversed; the do loop makes 0 print as "0".
    char cifras[10];
    int n = 0;
    do cifras[n++] = static_cast<char>('0' + v % 10);
    while ((v /= 10) != 0);
    while (n > 0) *p++ = cifras[--n];
    return p;
}

// Stands in for a search result for "." and "..". The zeroed fields make its time read "0:0.0" and
// its date "0-0-1980".
ffblk hecho(const char* nombre) {
    ffblk f{};
    copia(f.ff_name, nombre, sizeof f.ff_name);
    f.ff_attrib = DIR_MARCA;
    return f;
}

}  // namespace

// [SECTION] the list

// Built by hand, not printed: a listing makes two of these a file. The
// widest, 8 and 10 characters, fit the callers' 9 and 11.
char* converthora(char* text, int dato) {
    // The cast drops any sign extension of the packed 16-bit time. 27439 gives hour 13, minute 25
    // and 15 two-second units: "13:25.30".
    unsigned d = static_cast<uint16_t>(dato);
    char* p = decimal(text, (d >> 11) & 0x1F);
    *p++ = ':';
    p = decimal(p, (d >> 5) & 0x3F);
    *p++ = '.';
    *decimal(p, (d & 0x1F) * 2) = '\0';
    return text;
}

char* convert_fecha(char* text, int dato) {
    // Day in the low 5 bits, month in the next 4, years since 1980 above them: 7969 gives
    // "1-9-1995".
    unsigned d = static_cast<uint16_t>(dato);
    char* p = decimal(text, d & 0x1F);
    *p++ = '-';
    p = decimal(p, (d >> 5) & 0x0F);
    *p++ = '-';
    *decimal(p, ((d >> 9) & 0x7F) + 1980) = '\0';
    return text;
}

// One fixed place per attribute, a dot where it is not set; text needs 5 bytes.
void convertattrib(char* text, char attrib) {
    unsigned a = static_cast<unsigned char>(attrib);
    text[0] = (a & FA_RDONLY) ? 'R' : '.';
    text[1] = (a & FA_HIDDEN) ? 'H' : '.';
    text[2] = (a & FA_SYSTEM) ? 'S' : '.';
    text[3] = (a & FA_ARCH) ? 'A' : '.';
    text[4] = '\0';
}

// comment must hold 40 bytes. The type is judged by what follows the first dot, compared in
// capitals only, so "vev" counts as unknown.
void getcomment(const char* name, char* comment, long tam) {
    const char* punto = std::strchr(name, '.');
    if (punto == nullptr) {
        std::snprintf(comment, 40, "%s", _("No Information"));
        return;
    }
    const char* ext = punto + 1;
    if (std::strcmp(ext, "VEV") == 0) {
        // For VEV files the size alone decides: exactly kTamImagen is the plain form, more is the
        // K&Z form, and less leaves the description empty.
        if (tam == kTamImagen)
            copia(comment, _("VEV Image 320x200x16"), 40);
        else if (tam > kTamImagen)
            copia(comment, _("K&Z VEV Image 320x200x16"), 40);
        else
            comment[0] = '\0';
    } else if (std::strcmp(ext, "TGA") == 0) {
        // es_TGA gets the bare name, which works as a path because infodir has already changed to
        // the directory being listed.
        es_TGA(name, comment);
    } else {
        std::snprintf(comment, 40, "%s", _("No Information"));
    }
}

namespace {

// The entry of one search result, not yet in a list.
dirinfo* nodo(const ffblk& f) {
    // The caller owns the node and releases it through liberar. Running out of memory does not
    // return: graphics mode is closed before the message is printed, and the program exits with
    // 255.
    auto* nuevo = static_cast<dirinfo*>(farmalloc(sizeof(dirinfo)));
    if (nuevo == nullptr) {
        rechaza_sin_memoria("Error reservando memoria en función insertarnodo.");
        closegraph();
        std::printf("%s", _("Error reservando memoria en función insertarnodo.\n"));
        std::fflush(stdout);
        std::exit(255);
    }
    // Clears the links too. insertarnodo returns a first node as it is and relies on both being
    // null.
    std::memset(nuevo, 0, sizeof *nuevo);
    copia(nuevo->nombre, f.ff_name, sizeof nuevo->nombre);
    converthora(nuevo->hora, f.ff_ftime);
    convert_fecha(nuevo->fecha, f.ff_fdate);
    // Tests for the exact marker, not for a bit, so the caller must have replaced the attribute of
    // a directory with DIR_MARCA. The "<DIR>" text stored here is what the drawing code and
    // Gestor::acepta later recognise a directory by.
    if (f.ff_attrib == DIR_MARCA)
        std::strcpy(nuevo->atributo, "<DIR>");
    else
        convertattrib(nuevo->atributo, static_cast<char>(f.ff_attrib));
    nuevo->tam = f.ff_fsize;
    if (f.ff_attrib == DIR_MARCA) {
        if (std::strcmp(nuevo->nombre, ".") == 0)
            std::snprintf(nuevo->comment, 40, "%s", _("Directorio Actual."));
        else if (std::strcmp(nuevo->nombre, "..") == 0)
            std::snprintf(nuevo->comment, 40, "%s", _("Directorio Padre."));
        else
            std::snprintf(nuevo->comment, 40, "%s", _("Subdirectorio Hijo."));
    } else {
        getcomment(nuevo->nombre, nuevo->comment, nuevo->tam);
    }
    return nuevo;
}

// The list that inserting `nodos` one by one with insertarnodo gives, in
// n log n instead of n * n: name order, and a name equal to an earlier one
// in front of it, so equal names end up in reverse order of insertion.
dirinfo* en_orden(std::vector<dirinfo*>& nodos) {
    // The reversal gives equal names their order, and the stable sort keeps it: "a" inserted
    // before "A" ends up behind it.
    std::reverse(nodos.begin(), nodos.end());
    const Mayusculas m;
    std::stable_sort(nodos.begin(), nodos.end(),
                     [&m](const dirinfo* a, const dirinfo* b) { return compara_nombres(a->nombre, b->nombre, m) < 0; });
    // Links are rebuilt from scratch in sorted order, each node pointing back at the one before;
    // the last keeps a null next.
    dirinfo* anterior = nullptr;
    for (dirinfo* e : nodos) {
        e->anterior = anterior;
        e->next = nullptr;
        if (anterior != nullptr) anterior->next = e;
        anterior = e;
    }
    return nodos.empty() ? nullptr : nodos.front();
}

}  // namespace

// Returns the head, which is the new node when it sorts first, so the caller must keep the result
// in place of raiz.
dirinfo* insertarnodo(dirinfo* raiz, ffblk f) {
    dirinfo* nuevo = nodo(f);
    // A name equal to an existing one goes in front of it.
    if (raiz == nullptr) return nuevo;
    if (compara_nombres(nuevo->nombre, raiz->nombre) <= 0) {
        nuevo->next = raiz;
        raiz->anterior = nuevo;
        return nuevo;
    }
    // Stops before the first name that is not smaller than the new one. The head was compared
    // above, so previo exists whatever the outcome.
    dirinfo* previo = raiz;
    while (previo->next != nullptr && compara_nombres(nuevo->nombre, previo->next->nombre) > 0) previo = previo->next;
    nuevo->next = previo->next;
    nuevo->anterior = previo;
    if (previo->next != nullptr) previo->next->anterior = nuevo;
    previo->next = nuevo;
    return raiz;
}

// Takes null as an empty list. The link is read before the node is freed, since the node cannot be
// touched afterwards.
void liberar(dirinfo* raiz) {
    while (raiz != nullptr) {
        dirinfo* siguiente = raiz->next;
        farfree(raiz);
        raiz = siguiente;
    }
}

// Changes the current drive and directory and leaves them changed, so the names in the list are
// relative to the place listed. The result holds at least the "." entry and belongs to the caller,
// to be freed with liberar.
dirinfo* infodir(int unidad, const char* direct, const char* cast) {
    RelojGuard guarda;
    setdisk(unidad);
    dos::chdir(direct);

    // Each list as insertarnodo would build it entry by entry.
    std::vector<dirinfo*> directorios{nodo(hecho("."))};
    char actual[MAXDIR + 4];
    std::snprintf(actual, sizeof actual, "%c:\\", 'A' + getdisk());
    char resto[MAXDIR] = "";
    if (getcurdir(0, resto) == 0) std::strncat(actual, resto, sizeof actual - std::strlen(actual) - 1);
    // At the root the path is just drive, colon and backslash, 3 characters, and there is no
    // parent to offer.
    if (std::strlen(actual) > 3) directorios.push_back(nodo(hecho("..")));

    ffblk f;
    for (int r = findfirst_folders("*.*", &f, 0x3F); r == 0; r = findnext(&f)) {
        if ((f.ff_attrib & FA_DIREC) == 0) continue;
        // The marker replaces the attributes only after the directory test above, which needs the
        // original bits.
        f.ff_attrib = DIR_MARCA;
        // Both were added by hand where they apply, so a search that reports them must not list
        // them twice.
        if (std::strcmp(f.ff_name, ".") == 0 || std::strcmp(f.ff_name, "..") == 0) continue;
        directorios.push_back(nodo(f));
    }
    std::vector<dirinfo*> de_ficheros;
    for (int r = findfirst(cast, &f, 0x37); r == 0; r = findnext(&f)) {
        // The mask may match directories too; they are already in the first list.
        if (f.ff_attrib & FA_DIREC) continue;
        de_ficheros.push_back(nodo(f));
    }
    dirinfo* dirs = en_orden(directorios);
    dirinfo* ficheros = en_orden(de_ficheros);

    // Safe to follow from the first node, because directorios holds at least ".". The files are
    // hung behind the last directory and the back link is set, so the highlight can cross from one
    // part to the other.
    dirinfo* ultimo = dirs;
    while (ultimo->next != nullptr) ultimo = ultimo->next;
    ultimo->next = ficheros;
    if (ficheros != nullptr) ficheros->anterior = ultimo;
    return dirs;
}

// Writes the path in capitals with a closing backslash, shortened in the middle when it is long.
// With longx 22, WORK\IMAGES\SAMPLES\GREY on drive C gives C:\WORK...\GREY\. A drive number
// outside 0 to 25 shows as "?".
void getpath(int unidad, const char* fuente, char* destino, int longx) {
    int pos = std::snprintf(destino, 4, "%c:\\", unidad >= 0 && unidad < 26 ? 'A' + unidad : '?');
    auto pon = [&](const char* desde, size_t n) {
        for (size_t i = 0; i < n && desde[i] != '\0'; ++i)
            destino[pos++] = static_cast<char>(std::toupper(static_cast<unsigned char>(desde[i])));
    };
    const int largo = static_cast<int>(std::strlen(fuente));
    // The 2 leaves a margin under longx: for 22, paths of up to 19 characters are copied whole.
    if (largo + 2 < longx) {
        pon(fuente, static_cast<size_t>(largo));
    } else {
        const char* barra = std::strchr(fuente, '\\');
        const int k = barra ? static_cast<int>(barra - fuente) : largo;
        // A DOS component is at most 12 characters; anything longer would
        // run past the caller's buffer.
        pon(fuente, static_cast<size_t>(k < 12 ? k : 12));
        pon("...", 3);
        // The earliest place the tail may start. In the example largo is 24 and k is 4, so it is
        // 24 - 12 = 12, and the next backslash, at 19, begins the tail.
        int desde = largo - (longx - k - 6);
        // Keeps the search behind the first component, which has already been written.
        if (desde < k + 1) desde = k + 1;
        const char* cola = desde < largo ? std::strchr(fuente + desde, '\\') : nullptr;
        if (cola == nullptr) {
            // Keep at least the last component when the cut found none.
            cola = std::strrchr(fuente, '\\');
            // A last backslash at or before k only ends the first component, so there is no other
            // component to add.
            if (cola != nullptr && cola - fuente <= k) cola = nullptr;
        }
        // A tail found past the cut fits the bound; the last component put
        // in its place is cut to a DOS name's 12 characters.
        if (cola != nullptr) pon(cola, cola >= fuente + desde ? static_cast<size_t>(largo) : 13);
    }
    destino[pos++] = '\\';
    destino[pos] = '\0';
}

// [SECTION] drawing the list

namespace {

// Puts back, on leaving the scope, the drawing colour that was in force when the guard was made,
// so the row routines leave the caller's colour alone.
class ColorGuard {
public:
    ColorGuard() : color_(getcolor()) {}
    ~ColorGuard() { setcolor(color_); }

private:
    int color_;
};

// The box is filled before the text is drawn; otherwise the end of a longer earlier value would
// remain behind a shorter one.
void valor(int x1, int y1, int x2, int y2, const char* texto) {
    setfillstyle(SOLID_FILL, CLARO);
    bar(x1, y1, x2, y2);
    myouttextxy(x1, y1, texto);
}

}  // namespace

void escribenoactivo(dirinfo* fich, int posy) {
    RelojGuard guarda;
    ColorGuard color;
    // Directories are told apart by a hatched background, but only while they are not highlighted.
    bool es_dir = std::strcmp(fich->atributo, "<DIR>") == 0;
    setfillstyle(es_dir ? XHATCH_FILL : SOLID_FILL, CLARO);
    bar(135, posy, 265, posy + 12);
    myouttextxy(137, posy + 2, fich->nombre);
}

// Besides the row itself this fills the details panel, so moving the highlight and refreshing the
// panel are one step.
void escribeactivo(dirinfo* fich, int posy, const char* path) {
    RelojGuard guarda;
    ColorGuard color;
    setfillstyle(SOLID_FILL, OSCURO);
    bar(135, posy, 265, posy + 12);
    myouttextxy(137, posy + 2, fich->nombre);
    char tam[16];
    std::snprintf(tam, sizeof tam, "%ld", static_cast<long>(fich->tam));
    valor(327, 275, 523, 287, path);
    valor(415, 295, 523, 307, fich->nombre);
    valor(415, 310, 523, 322, fich->hora);
    valor(415, 325, 523, 337, fich->fecha);
    valor(415, 340, 523, 352, fich->atributo);
    valor(415, 355, 523, 367, tam);
    valor(327, 385, 523, 397, fich->comment);
}

// Option 0 draws all visible rows. Any other value draws only the highlighted row and its
// neighbours, which is enough after a move of one row with the window of rows unchanged, as sube
// and baja use it.
void show_files(dirinfo* inicial, dirinfo* activo, const char* direct, char opcion) {
    RelojGuard guarda;
    GRaton::OcultaCursor();
    if (opcion == 0) {
        dirinfo* e = inicial;
        for (int k = 0; k < kFilas && e != nullptr; ++k, e = e->next) {
            if (e == activo)
                escribeactivo(e, kFila0 + kAltoFila * k, direct);
            else
                escribenoactivo(e, kFila0 + kAltoFila * k);
        }
    } else {
        int k = 0;
        // Counts the row activo stands on. If it lies beyond the visible rows, k reaches kFilas
        // and nothing is drawn.
        for (dirinfo* e = inicial; e != nullptr && e != activo && k < kFilas; e = e->next) ++k;
        if (k < kFilas && activo != nullptr) {
            // The row above is redrawn only if it is on screen; with k = 0 the previous entry is
            // scrolled out.
            if (activo->anterior != nullptr && k > 0) escribenoactivo(activo->anterior, kFila0 + kAltoFila * (k - 1));
            escribeactivo(activo, kFila0 + kAltoFila * k, direct);
            if (activo->next != nullptr && k < kFilas - 1)
                escribenoactivo(activo->next, kFila0 + kAltoFila * (k + 1));
        }
    }
    GRaton::MuestraCursor();
}

void dibujabarra(int x1, int y1, int x2, int y2, unsigned posicion, unsigned max) {
    RelojGuard guarda;
    const long double h = y2 - y1;
    // The thumb is 5 units long on a scale of max + 5, so it reaches the end exactly when posicion
    // equals max, and max = 0 gives a thumb over the whole height without dividing by zero.
    const long double n = static_cast<long double>(max) + 5;
    const long double p = posicion;
    const float A = static_cast<float>(p / n * h);
    const float B = static_cast<float>((p + 5) / n * h);
    // C and D reach one unit beyond the thumb on either side, to wipe its previous place after a
    // move of one. For y 166 to 393, max 15 and posicion 5, the thumb covers 222 to 279 and the
    // wiped part 211 to 290. At either end the margin is dropped to stay inside the bar. Longer
    // jumps need the track redrawn first, as redibuja does.
    const float C = posicion == 0 ? A : static_cast<float>((p - 1) / n * h);
    const float D = posicion == max ? B : static_cast<float>((p + 6) / n * h);
    auto en = [y1](float v) { return static_cast<int>(y1 + static_cast<long double>(v)); };
    GRaton::OcultaCursor();
    setfillstyle(SOLID_FILL, CLARO);
    bar(x1 + 2, en(C), x2 - 2, en(D));
    recuadro(x1 + 2, en(A), x2 - 2, en(B));
    GRaton::MuestraCursor();
}

// [SECTION] writing a picture

Motivo graba_imagen(const char* nombre, const unsigned char* buffer) {
    // Writes a fixed kTamImagen bytes, so buffer must hold that many.
    return graba_en_disco(nombre, buffer, kTamImagen);
}

namespace {

// Reports a failure to the user and through escrito, which lets the calling dialog stay open for
// another try.
void graba_o_avisa(const char* nombre, const unsigned char* buffer, bool* escrito) {
    const Motivo m = graba_imagen(nombre, buffer);
    *escrito = m == Motivo::Ninguno;
    if (!*escrito) {
        char texto[80];
        std::snprintf(texto, sizeof texto, _("No se puede escribir el fichero: %s"), motivo_texto(m));
        mensaje(texto, 0);
    }
}

}  // namespace

// [SECTION] the file-name keyboard

void nombre_83(char* nombre) {
    // Both parts start zeroed, so the copies below need no terminator of their own.
    char base[13] = "", ext[5] = "";
    // Looks at no more than 12 characters, the most the keyboard lets in.
    const size_t largo = ::strnlen(nombre, 12);
    size_t i = 0;
    while (i < 8 && i < largo && nombre[i] != '.') ++i;
    if (i < largo && i < 8) {
        std::memcpy(base, nombre, i);   // a '.' within the first 8
    } else if (i == largo) {
        std::memcpy(base, nombre, i);   // ends before the 9th, no '.'
    } else {
        // More than 8 characters before any dot: the base is cut and the rest skipped up to the
        // dot. "PICTURE12.TG" becomes "PICTURE1.TG", and "LONGFILENAME" becomes "LONGFILE".
        std::memcpy(base, nombre, 8);
        while (i < largo && nombre[i] != '.') ++i;
    }
    // The extension keeps at most 3 characters and never a second '.'.
    if (i < largo) {
        size_t n = 0;
        for (size_t j = i + 1; j < largo && n < 3 && nombre[j] != '.'; ++j) ext[n++] = nombre[j];
        ext[n] = '\0';
    }
    // The result is never longer than the text it replaces, so it fits the same buffer. A final
    // dot with nothing behind it is dropped: "NAME." becomes "NAME".
    std::strcpy(nombre, base);
    if (ext[0] != '\0') {
        std::strcat(nombre, ".");
        std::strcat(nombre, ext);
    }
}

namespace {

// Ten digits, 26 letters, the point and "_" make 38 character keys; the three orders make 41.
constexpr int kTeclasNombre = 41;
constexpr int kPuntoN = 36;   // "_" follows, then Del, Ok and Cancel
constexpr size_t kMaxNombre = 12;

struct TeclaNombre {
    int x, y;
    char texto[8];
};

// The filling order is the numbering teclado_en_pantalla works with, so character keys must come
// first and Del, Ok and Cancel last, in that order.
void teclas_nombre(TeclaNombre t[kTeclasNombre]) {
    int n = 0;
    auto pon = [&](int x, int y, char c) {
        t[n].x = x;
        t[n].y = y;
        t[n].texto[0] = c;
        t[n].texto[1] = ' ';
        t[n].texto[2] = '\0';
        ++n;
    };
    // Zero is numbered first but stands to the right of the 9, whose x is 379.
    pon(415, 195, '0');
    for (int d = 1; d <= 9; ++d) pon(55 + 36 * d, 195, static_cast<char>('0' + d));
    const char* filas[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    // Each row is set 10 further right and 20 lower than the one above: "S", second in the middle
    // row, lands at 146, 235.
    for (int f = 0; f < 3; ++f)
        for (int k = 0; filas[f][k] != '\0'; ++k) pon(100 + 10 * f + 36 * k, 215 + 20 * f, filas[f][k]);
    pon(372, 255, '.');
    pon(408, 255, '_');
    const struct {
        int x, y;
        const char* texto;
    } ordenes[] = {{470, 195, N_(" Del  ")}, {470, 235, N_("  Ok  ")}, {470, 255, N_("Cancel")}};
    for (const auto& o : ordenes) {
        t[n].x = o.x;
        t[n].y = o.y;
        // A translated caption longer than 7 characters is cut to fit texto.
        copia(t[n].texto, _(o.texto), sizeof t[n].texto);
        ++n;
    }
}

void muestra_nombre(const char* nombre) {
    RelojGuard guarda;
    recuadro(100, 95, 540, 160);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 4);
    myouttextxy(125, 110, nombre);
    // Back to the size the button captions were measured with, since the cycle goes on using the
    // buttons after each redraw.
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

}  // namespace

// Returns 1 with an 8.3 name or 2 when cancelled; nombre needs 13 bytes. The pointer limits are
// left at this window's area, so a caller with its own window has to set them again.
int8_t readname(char* nombre) {
    uint8_t reloj_antes = reloj;
    reloj = 0;
    GRaton::OcultaCursor();
    ventanas v;
    ventana_ventana(&v, 80, 65, 560, 300, _("                Input Window"), "input.dat");
    // The captions are measured for the default font.
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    ventana_pon(v);
    recuadro(90, 85, 550, 170);
    recuadro2(95, 90, 545, 165);
    recuadro(100, 95, 540, 160);
    TeclaNombre t[kTeclasNombre];
    teclas_nombre(t);
    botones b[kTeclasNombre];
    for (int i = 0; i < kTeclasNombre; ++i) boton_fija(&b[i], t[i].x, t[i].y, t[i].texto);
    nombre[0] = '\0';
    GRaton::FijaLimites(90, 193, 550, 270);

    // A name must not be empty nor start with "."; Ok makes it 8.3.
    const auto acepta = [](char* texto) {
        // A refusal makes the cycle beep and go on with the text as typed, so the user can correct
        // it.
        if (texto[0] == '\0' || texto[0] == '.') return false;
        nombre_83(texto);
        return true;
    };
    // 38 character keys place Del at 38, Ok at 39 and Cancel at 40, as teclas_nombre numbered
    // them.
    const TecladoPantalla teclas{b, kPuntoN + 2, kMaxNombre, muestra_nombre, acepta};
    const int8_t resultado = teclado_en_pantalla(teclas, nombre);

    GRaton::OcultaCursor();
    ventana_quita(v);
    GRaton::MuestraCursor();
    reloj = reloj_antes;
    return resultado;
}

// [SECTION] the overwrite question

int8_t Confirmar_escribir(const unsigned char* buffer, char* nombre) {
    // Returns 2 once the picture is written and 0 when the user gives up. nombre must be a full
    // name in a buffer of 100 bytes, because "No" replaces its last component with a newly typed
    // one.
    uint8_t reloj_antes = reloj;
    reloj = 0;
    GRaton::OcultaCursor();
    ventanas v;
    ventana_ventana(&v, 190, 145, 460, 250, _("         Confirm Window"), "confirm.dat");
    ventana_pon(v);
    recuadro(197, 167, 453, 213);
    recuadro2(200, 170, 450, 210);
    myouttextxy(210, 176, _("Overwrite File ?"));
    char corto[100];
    const int unidad = std::toupper(static_cast<unsigned char>(nombre[0])) - 'A';
    // The drive goes in as a number ('C' is 2) and the path without its first three characters,
    // the drive, colon and backslash.
    getpath(unidad, std::strlen(nombre) > 3 ? nombre + 3 : "", corto, 27);
    // getpath closes every path with a backslash, which does not belong behind a file name.
    corto[std::strlen(corto) - 1] = '\0';
    myouttextxy(220, 192, corto);
    botones si, no, cancelar;
    boton_fija(&si, 205, 225, _(" Yes "));
    boton_fija(&no, 295, 225, _(" No "));
    boton_fija(&cancelar, 375, 225, _("Cancel"));
    GRaton::FijaLimites(200, 150, 450, 240);

    int8_t respuesta = -1;
    // Only a successful write or a cancel ends the question. After a failed write respuesta is
    // still -1 and the user may choose again.
    while (respuesta < 0) {
        GRaton::MuestraCursor();
        int derecho = 0;
        while (!GRaton::EstadoBoton(GRaton::Izquierdo) && !(derecho = GRaton::EstadoBoton(GRaton::Derecho))) {
            // Shows beyond the driver's count do nothing; a dialog opened over
            // another would otherwise wait with its pointer hidden.
            GRaton::MuestraCursor();
        }
        GRaton::OcultaCursor();
        bool escrito = false;
        if (derecho) {
            boton_pulsa(cancelar);
            respuesta = 0;
        } else if (boton_testea(si)) {
            graba_o_avisa(nombre, buffer, &escrito);
            if (escrito) respuesta = 2;
        } else if (boton_testea(no)) {
            char nuevo[20];
            if (readname(nuevo) == 1) {
                // readname left the pointer limits of its own window and showed the cursor; both
                // are put right before this window is drawn on.
                GRaton::FijaLimites(200, 150, 450, 240);
                GRaton::OcultaCursor();
                char* barra = std::strrchr(nombre, '\\');
                char* cola = barra ? barra + 1 : nombre;
                // Only the part after the last backslash changes. For C:\WORK\OLD.VEV it starts at
                // 8, which leaves 92 of the 100 bytes.
                copia(cola, nuevo, 100 - static_cast<size_t>(cola - nombre));
                boton_pulsa(si);
                graba_o_avisa(nombre, buffer, &escrito);
                if (escrito) respuesta = 2;
            } else {
                GRaton::FijaLimites(200, 150, 450, 240);
            }
        } else if (boton_testea(cancelar)) {
            respuesta = 0;
        }
    }

    GRaton::OcultaCursor();
    ventana_quita(v);
    GRaton::MuestraCursor();
    reloj = reloj_antes;
    return respuesta;
}

// [SECTION] the load and save dialogs

namespace {

// The state behind both dialogs. primero_ and ultimo_ are the first and last visible entries,
// activo_ lies between them, and posfile_ is its index in the whole list. Call abre first, then
// pasa repeatedly, acepta when pasa gives 1, and cierra at the end, which also restores the drive
// and directory.
class Gestor {
public:
    Gestor(bool guardar, const char* mascara) : guardar_(guardar), mascara_(mascara) {}

    void abre();
    // One pass: 0 go on, 1 accept the highlighted entry, 2 finished.
    int pasa(const unsigned char* buffer);
    // Result 1: opens a directory (0), or gives the file's full name (1).
    int acepta(char* nombre, size_t tam);
    void cierra();

    dirinfo* activo() const { return activo_; }

private:
    void lista(const char* direct);
    void redibuja();
    void barra() { dibujabarra(273, 166, 303, 393, posfile_, nfiles_); }
    void sube(int pasos);
    void baja(int pasos);
    void carpeta(char* nombre, size_t tam);

    bool guardar_;
    const char* mascara_;
    ventanas v_{};
    uint8_t reloj_antes_ = 0;
    int disco_inicial_ = 0;
    char dir_inicial_[MAXDIR + 4] = "";
    int u_ = 0;
    int unidades_[26] = {};
    // The drive buttons come first, u_ of them, so the others are found relative to u_: page up,
    // page down, Ok, Cancel, the two arrows and, when saving, New File.
    botones b_[26 + 7] = {};
    dirinfo* raiz_ = nullptr;
    dirinfo* primero_ = nullptr;
    dirinfo* ultimo_ = nullptr;
    dirinfo* activo_ = nullptr;
    // nfiles_ counts the entries after the first, so it is the highest value posfile_ can take and
    // serves as the scroll bar's maximum.
    unsigned posfile_ = 0, nfiles_ = 0;
    char path_[100] = "";
};

void Gestor::abre() {
    reloj_antes_ = reloj;
    reloj = 0;
    GRaton::OcultaCursor();
    ventana_ventana(&v_, 100, 50, 540, 430,
                    guardar_ ? _("                  Save File Manager") : _("                     Load File Manager"),
                    "pantdir.dat");
    ventana_pon(v_);

    disco_inicial_ = getdisk();
    char resto[MAXDIR] = "";
    getcurdir(0, resto);
    // Kept with its drive letter, because the user may be on another drive when cierra goes back
    // to it.
    std::snprintf(dir_inicial_, sizeof dir_inicial_, "%c:\\%s", 'A' + disco_inicial_, resto);

    const int logicas = setdisk(disco_inicial_);
    for (int d = 0; d < logicas && d < 26; ++d) {
        setdisk(d);
        // A drive gets a button only if selecting it took effect. The probing moves the current
        // drive, so the initial one is selected again after the loop.
        if (getdisk() == d) unidades_[u_++] = d;
    }
    setdisk(disco_inicial_);

    for (int k = 0; k < u_; ++k) {
        char texto[3] = {static_cast<char>('A' + unidades_[k]), ':', '\0'};
        // Ten to a row: the thirteenth drive button, k = 12, goes to x 200, y 95.
        boton_fija(&b_[k], 120 + 40 * (k % 10), 75 + 20 * (k / 10), texto);
    }
    const int x_pg = guardar_ ? 330 : 310, y_pg = guardar_ ? 194 : 184;
    boton_fija(&b_[u_], x_pg, y_pg, _(" PG UP "));
    boton_fija(&b_[u_ + 1], x_pg, y_pg + 20, _("PG DOWN"));
    boton_fija(&b_[u_ + 2], guardar_ ? 450 : 430, guardar_ ? 194 : 170, _("  Ok  "));
    boton_fija(&b_[u_ + 3], guardar_ ? 450 : 430, guardar_ ? 214 : 220, _("Cancel"));
    boton_fija(&b_[u_ + 4], 273, 150, "\x1E ");
    boton_fija(&b_[u_ + 5], 273, 395, "\x1F ");
    if (guardar_) boton_fija(&b_[u_ + 6], 370, 160, _("  New File "));

    recuadro(310, 250, 530, 410);
    recuadro2(315, 255, 525, 405);
    const struct {
        int y;
        const char* texto;
    } etiquetas[] = {{260, N_("Path")},        {295, N_("File Name :")}, {310, N_("File Time :")},
                     {325, N_("File Date :")}, {340, N_("Attribute :")}, {355, N_("File Size :")},
                     {370, N_("Description")}};
    for (const auto& e : etiquetas) myouttextxy(320, e.y, _(e.texto));

    lista(".");
    redibuja();
    GRaton::FijaLimites(110, 60, 530, 420);
}

// Replaces the list and puts the highlight on its first entry. The old nodes are freed before
// direct is used, so direct must not point into them.
void Gestor::lista(const char* direct) {
    liberar(raiz_);
    raiz_ = infodir(getdisk(), direct, mascara_);
    primero_ = activo_ = raiz_;
    posfile_ = 0;
    nfiles_ = 0;
    ultimo_ = raiz_;
    for (dirinfo* e = raiz_->next; e != nullptr; e = e->next) {
        ++nfiles_;
        // Stops following after the 21st entry: with 30 entries nfiles_ ends at 29 and ultimo_ at
        // index 20. A shorter list leaves it on the last entry.
        if (nfiles_ < kFilas) ultimo_ = e;
    }
    char resto[MAXDIR] = "";
    // Asked again after infodir, which has moved to the new directory; direct itself may be just
    // "." or "..".
    getcurdir(0, resto);
    getpath(getdisk(), resto, path_, 22);
}

void Gestor::redibuja() {
    // The frames are drawn again before their contents, because a jump or a new list can leave the
    // old thumb and rows anywhere.
    recuadro(273, 166, 303, 394);
    barra();
    recuadro(130, 150, 270, 410);
    show_files(primero_, activo_, path_, 0);
}

void Gestor::sube(int pasos) {
    for (int paso = 0; paso < pasos; ++paso) {
        // On the top visible row the window itself has to move. Both ends step back together, so
        // it keeps its number of rows, and all rows are redrawn; elsewhere only the highlight
        // moves.
        if (activo_ == primero_) {
            if (primero_->anterior != nullptr) {
                primero_ = activo_ = primero_->anterior;
                ultimo_ = ultimo_->anterior;
                --posfile_;
                barra();
                show_files(primero_, activo_, path_, 0);
            } else if (paso == 0) {
                // Beeps only if the very first step is impossible. A page of ten that meets the
                // start of the list on its way just stops there.
                beep();
            }
        } else {
            activo_ = activo_->anterior;
            --posfile_;
            barra();
            show_files(primero_, activo_, path_, 1);
        }
    }
}

void Gestor::baja(int pasos) {
    for (int paso = 0; paso < pasos; ++paso) {
        // The mirror of sube: on the last visible row both ends step forward, otherwise the
        // highlight moves down within the window.
        if (activo_ == ultimo_) {
            if (ultimo_->next != nullptr) {
                ultimo_ = activo_ = ultimo_->next;
                primero_ = primero_->next;
                ++posfile_;
                barra();
                show_files(primero_, activo_, path_, 0);
            } else if (paso == 0) {
                beep();
            }
        } else {
            activo_ = activo_->next;
            ++posfile_;
            barra();
            show_files(primero_, activo_, path_, 1);
        }
    }
}

int Gestor::pasa(const unsigned char* buffer) {
    // The clock flag is up only while waiting for a press; it is lowered before the list or the
    // buttons are handled.
    reloj = 1;
    GRaton::MuestraCursor();
    int derecho = 0;
    while (!GRaton::EstadoBoton(GRaton::Izquierdo) && !(derecho = GRaton::EstadoBoton(GRaton::Derecho))) {
        // Shows beyond the driver's count do nothing; a dialog opened over
        // another would otherwise wait with its pointer hidden.
        GRaton::MuestraCursor();
    }
    reloj = 0;
    // The position is taken right after the press, before anything else runs, so that the row
    // found below is the one clicked.
    const int x = GRaton::PosicionHorizontal();
    const int y = GRaton::PosicionVertical();
    GRaton::OcultaCursor();

    int resultado = 0;
    const int ok = u_ + 2, cancelar = u_ + 3;
    if (derecho) {
        boton_pulsa(b_[cancelar]);
        resultado = 2;
    }
    // New File exists only when saving; the load dialog must not test that button, which abre did
    // not set up.
    const int total = u_ + (guardar_ ? 7 : 6);
    int c = 0;
    while (c < total && !boton_testea(b_[c])) ++c;

    if (x > 135 && x < 265 && y > kFila0 && y < 405) {
        // r is the row clicked and h the highlighted one: y = 200 gives (200 - 155) / 12 = 3, the
        // fourth row. Clicking the highlighted row again accepts it.
        const int r = (y - kFila0) / kAltoFila;
        int h = 0;
        for (dirinfo* e = primero_; e != activo_ && e != nullptr; e = e->next) ++h;
        dirinfo* destino = primero_;
        // Becomes null when the click falls below a short list, and the click is then ignored.
        for (int k = 0; k < r && destino != nullptr; ++k) destino = destino->next;
        if (r == h) {
            boton_pulsa(b_[ok]);
            resultado = 1;
        } else if (destino != nullptr && r < kFilas) {
            activo_ = destino;
            // Signed on purpose, since r - h may be negative: position 7 on row 4 with a click on
            // row 1 gives 4.
            posfile_ = static_cast<unsigned>(static_cast<int>(posfile_) + r - h);
            redibuja();
        }
    }

    if (c < u_) {
        // Listing "." after the change opens whatever directory is current on that drive.
        setdisk(unidades_[c]);
        lista(".");
        redibuja();
    } else if (c == ok) {
        resultado = 1;
    } else if (c == cancelar) {
        resultado = 2;
    } else if (c == u_) {
        sube(10);
    } else if (c == u_ + 1) {
        baja(10);
    } else if (c == u_ + 4) {
        sube(1);
    } else if (c == u_ + 5) {
        baja(1);
    } else if (guardar_ && c == u_ + 6) {
        char nuevo[20];
        const int8_t r = readname(nuevo);
        // readname set limits for its own window and showed the cursor again; this dialog's state
        // is restored whether or not a name came back.
        GRaton::FijaLimites(110, 60, 530, 420);
        GRaton::OcultaCursor();
        if (r == 1) {
            char completo[100];
            carpeta(completo, sizeof completo);
            std::strncat(completo, nuevo, sizeof completo - std::strlen(completo) - 1);
            // A name that is taken is only written over after a "Yes", as
            // when the file is picked from the list.
            if (dos::access(completo, 0) == 0) {
                // Only a completed write ends the dialog; giving up the question returns to the
                // list.
                resultado = Confirmar_escribir(buffer, completo) == 2 ? 2 : 0;
                GRaton::FijaLimites(110, 60, 530, 420);
            } else {
                bool escrito = false;
                graba_o_avisa(completo, buffer, &escrito);
                if (escrito) resultado = 2;
            }
        }
    }

    // Accepting the current directory would lead nowhere, so the dialog simply goes on.
    if (resultado == 1 && std::strcmp(activo_->nombre, ".") == 0) resultado = 0;
    return resultado;
}

// Drive, ":\", the current directory and "\" (one "\" at the root).
void Gestor::carpeta(char* nombre, size_t tam) {
    char resto[MAXDIR] = "";
    getcurdir(0, resto);
    std::snprintf(nombre, tam, "%c:\\%s%s", 'A' + getdisk(), resto, resto[0] != '\0' ? "\\" : "");
}

int Gestor::acepta(char* nombre, size_t tam) {
    if (std::strcmp(activo_->atributo, "<DIR>") == 0) {
        char destino[13];
        // A copy is needed because lista frees the node holding the name before it uses the
        // argument. Thirteen bytes hold an 8.3 name.
        copia(destino, activo_->nombre, sizeof destino);
        lista(destino);
        redibuja();
        return 0;
    }
    // The listed directory is also the current one, so folder plus entry name gives the full path.
    carpeta(nombre, tam);
    std::strncat(nombre, activo_->nombre, tam - std::strlen(nombre) - 1);
    return 1;
}

void Gestor::cierra() {
    // The directory is restored through its full path and the drive is selected separately, as a
    // DOS directory change does not switch drives.
    dos::chdir(dir_inicial_);
    setdisk(disco_inicial_);
    liberar(raiz_);
    raiz_ = primero_ = ultimo_ = activo_ = nullptr;
    GRaton::OcultaCursor();
    ventana_quita(v_);
    GRaton::MuestraCursor();
    reloj = reloj_antes_;
}

}  // namespace

void dir(char* nombre, const char* mascara) {
    // Stays empty if the user cancels, which is how the caller can tell; nombre must hold 100
    // bytes.
    nombre[0] = '\0';
    Gestor g(false, mascara);
    g.abre();
    for (;;) {
        // No picture is needed here: pasa uses the buffer only behind New File, which a load
        // dialog lacks.
        int r = g.pasa(nullptr);
        if (r == 2) break;
        if (r == 1 && g.acepta(nombre, 100) == 1) break;
    }
    g.cierra();
}

void saveBuffer(const unsigned char* buffer, const char* mascara) {
    Gestor g(true, mascara);
    g.abre();
    for (;;) {
        int r = g.pasa(buffer);
        if (r == 2) break;
        if (r == 1) {
            char nombre[100];
            if (g.acepta(nombre, sizeof nombre) == 1) {
                // Picking a listed file means it exists, so it is confirmed first. A result of 0
                // returns to the list, with the limits the question narrowed set wide again.
                r = Confirmar_escribir(buffer, nombre);
                GRaton::FijaLimites(110, 60, 530, 420);
                if (r == 2) break;
            }
        }
    }
    g.cierra();
}
