#!/usr/bin/env python3
"""Makes the sample pictures: synthetic 320 x 200 scenes written as PPM and
turned into 8-bit colour-mapped TGA files by netpbm and ImageMagick.

    python3 generate.py        (needs pnmquant, pamtotga, pnmtopng, convert)
"""
import math
import os
import subprocess
import tempfile

W, H = 320, 200
HERE = os.path.dirname(os.path.abspath(__file__))


def ppm(pixels):
    data = bytearray()
    for r, g, b in pixels:
        data += bytes((r, g, b))
    return b"P6 %d %d 255\n" % (W, H) + bytes(data)


def clamp(v):
    return max(0, min(255, int(v)))


def paisaje():
    """Sky, sun, mountains, hills and a lake; a little grain."""
    seed = 12345
    out = []
    for y in range(H):
        for x in range(W):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            grain = ((seed >> 16) % 9) - 4
            ridge = 92 + 18 * math.sin(x / 23.0) + 9 * math.sin(x / 7.0 + 1.0)
            hill = 128 + 8 * math.sin(x / 40.0 + 2.0)
            if y < ridge:
                t = y / 110.0
                r, g, b = 40 + 190 * t, 80 + 120 * t, 200 - 40 * t
                d = math.hypot(x - 250, y - 42)
                if d < 16:
                    r, g, b = 255, 250, 210
                elif d < 40:
                    k = (40 - d) / 24.0
                    r, g, b = r + (255 - r) * k, g + (230 - g) * k, b + (150 - b) * k
            elif y < hill:
                k = (y - ridge) / max(1.0, hill - ridge)
                snow = y < ridge + 4 and ridge < 84
                r, g, b = (235, 235, 240) if snow else (90 + 30 * k, 95 + 20 * k, 120 - 20 * k)
            elif y < 160:
                k = (y - hill) / 40.0
                r, g, b = 40 + 60 * k, 120 - 30 * k, 30 + 10 * k
            else:
                # the lake mirrors the sky, darker, with ripples
                t = (200 - y) / 110.0
                ripple = 12 * math.sin(x / 3.0 + y * 1.7)
                r, g, b = 20 + 100 * t + ripple, 50 + 80 * t + ripple, 120 + 40 * t + ripple
            out.append((clamp(r + grain), clamp(g + grain), clamp(b + grain)))
    return out


def carta():
    """A test chart of exactly 256 colours: colour patches on top, 16 grey
    bars of 17 steps, a grey ramp below, and a white mark in the top-left
    corner to tell the top from the bottom."""
    bars = [k * 17 for k in range(16)]
    ramp = [v for v in range(256) if v not in bars][:232]
    patches = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (0, 255, 255),
               (255, 0, 255), (255, 255, 0), (128, 64, 32), (64, 128, 192)]
    out = []
    for y in range(H):
        for x in range(W):
            if y < 40:
                c = patches[x // 40]
                if x < 20 and y < 20:
                    c = (255, 255, 255)
            elif y < 160:
                v = bars[x // 20]
                c = (v, v, v)
            else:
                v = ramp[x * len(ramp) // W]
                c = (v, v, v)
            out.append(c)
    return out


def run(cmd, stdin=None):
    return subprocess.run(cmd, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          check=True).stdout


def main():
    with tempfile.TemporaryDirectory() as tmp:
        p = os.path.join(tmp, "paisaje.ppm")
        with open(p, "wb") as f:
            f.write(ppm(paisaje()))
        # the reader wants a full 256-entry map: ask for a few more colours
        # until the remapped picture uses exactly 256
        for n in range(256, 320):
            quant = run(["pnmquant", str(n), p])
            # netpbm stores the rows bottom-up, the format's default
            tga = run(["pamtotga", "-cmap", "-norle"], quant)
            if tga[5] | tga[6] << 8 == 256:
                break
        else:
            raise SystemExit("no 256-colour map found")
        with open(os.path.join(HERE, "paisaje.tga"), "wb") as f:
            f.write(tga)

        c = os.path.join(tmp, "carta.ppm")
        with open(c, "wb") as f:
            f.write(ppm(carta()))
        with open(c, "rb") as f:
            tga = run(["pamtotga", "-cmap", "-norle"], f.read())
        with open(os.path.join(HERE, "carta.tga"), "wb") as f:
            f.write(tga)
        # and as a palette PNG: picconv finds the format by content
        with open(c, "rb") as f:
            png = run(["pnmtopng"], f.read())
        with open(os.path.join(HERE, "carta.png"), "wb") as f:
            f.write(png)
        # the same chart stored top row first, marked so
        run(["convert", c, "+dither", "-type", "Palette", "-orient", "TopLeft",
             os.path.join(HERE, "carta_arriba.tga")])


if __name__ == "__main__":
    main()
