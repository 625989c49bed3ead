// Drive maps and DOS paths on arbitrary bytes (fuzz_drives, or
// fuzz_drives_replay): the first line is a PIC_DRIVES table, checked; the
// other lines are paths and masks used on drives C: and D: over a small
// tree of the target's own. Whatever a path leads to lies on its drive,
// every search ends, and the current folders stay on their drives.
#include <algorithm>
#include <filesystem>

#include "comun.h"
#include "platform/disk_impl.h"
#include "platform/dos.h"

namespace {

bool dentro(const std::string& ruta, const std::string& raiz) {
    return ruta == raiz || (ruta.size() > raiz.size() && ruta.compare(0, raiz.size(), raiz) == 0 && ruta[raiz.size()] == '/');
}

// C: over the tree, D: over its folder DATOS; names of every kind.
const std::string& arbol() {
    static const std::string raiz = [] {
        namespace fs = std::filesystem;
        const fs::path r = fs::canonical(fuzz::carpeta().ruta()) / "arbol";
        fs::create_directories(r / "DATOS" / "Sub Carpeta");
        fs::create_directories(r / "otra.carpeta.larga");
        for (const char* f : {"FOTO.VEV", "foto.vev.bak", "Nombre Largo.tga", "DATOS/A.LBM", "DATOS/Sub Carpeta/x",
                              "otra.carpeta.larga/.oculto", "DATOS/muy_largo_nombre_de_fichero.png"})
            std::fclose(std::fopen((r / f).c_str(), "wb"));
        return r.string();
    }();
    return raiz;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::carpeta();
    std::vector<std::string> lineas(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') lineas.emplace_back();
        else if (data[i] != '\0') lineas.back().push_back(static_cast<char>(data[i]));
    }
    std::string por_que;
    pc::Disk::valid_table(lineas[0], &por_que);

    const std::string raiz = arbol();
    if (::chdir(raiz.c_str()) != 0) fuzz::falla("cannot enter the tree");
    static pc::Disk disco("C:=" + raiz + ";D:=" + raiz + "/DATOS");
    pc::Disk::Impl& d = disco.impl();
    for (size_t k = 1; k < lineas.size(); ++k) {
        const std::string& p = lineas[k];
        if (!p.empty() && p[0] == '/') continue;   // a host path: on no drive by design
        std::string host;
        if (d.resolve(p, &host)) {
            std::error_code ec;
            const std::string real = std::filesystem::weakly_canonical(host, ec).string();
            if (!ec && !dentro(real, raiz)) fuzz::falla("a path that leads off its drive");
        }
        d.access(p, 0);
        struct stat st;
        d.stat_of(p, &st);
        ffblk blk;
        int vueltas = 0;
        for (int r = d.findfirst(p, &blk, 0x37); r == 0; r = d.findnext(&blk))
            if (++vueltas > 100) fuzz::falla("a search that does not end");
        if (d.change_dir(p) == 0) {
            for (int u : {2, 3}) {
                std::string dos_dir;
                if (d.current_dir(u, &dos_dir) && dos_dir.size() >= pc::kMaxDir) fuzz::falla("a folder longer than DOS holds");
            }
            char cwd[4096];
            if (::getcwd(cwd, sizeof cwd) == nullptr || !dentro(cwd, raiz)) fuzz::falla("the current folder left the drives");
        }
    }
    d.change_dir("C:\\");
    d.change_dir("D:\\");
    d.set_drive(2);
    return 0;
}

PIC_FUZZ_REPLAY
