// What the page's tests share: the page served from build-web/, Debian's
// Chromium, the native workbench run headless on the same script, and
// pictures compared pixel by pixel in the browser.
"use strict";

const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");
const { chromium } = require("playwright-core");

const ROOT = path.resolve(__dirname, "..", "..");
const PAGE_DIR = process.env.PIC_WEB_DIR || path.join(ROOT, "build-web");
const NATIVE = process.env.PIC_NATIVE || path.join(ROOT, "build", "pictool");
const CHROMIUM = process.env.PIC_CHROMIUM || "/usr/bin/chromium";

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm" };

// A static server on the loopback interface (PIC_WEB_PORT, else any port).
function serve() {
  const served = { bytes: 0, files: [] };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(PAGE_DIR, name === "/" ? "index.html" : name);
    if (!file.startsWith(PAGE_DIR) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    served.bytes += fs.statSync(file).size;
    served.files.push(name);
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(Number(process.env.PIC_WEB_PORT || 0), "127.0.0.1", () =>
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, served, close: () => server.close() }));
  });
}

function browser() {
  // The sandbox refuses to start as root, the only case it is left out.
  const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
  return chromium.launch({ executablePath: CHROMIUM, args });
}

// The folder the page's program runs in, as the native run gets it.
const DATA = ["icons.zph", "GRADAC.COL", "Call.tga", "fondo.tga", "__temp__.E__"];
// `copies`: more copies of the sample carta.tga, under these names.
function nativeRun(script, args, copies = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "pictool-web-"));
  for (const f of DATA) fs.copyFileSync(path.join(ROOT, "data", f), path.join(dir, f));
  fs.copyFileSync(path.join(ROOT, "data/samples/paisaje.tga"), path.join(dir, "PAISAJE.TGA"));
  fs.copyFileSync(path.join(ROOT, "data/samples/carta.tga"), path.join(dir, "CARTA.TGA"));
  for (const c of copies) fs.copyFileSync(path.join(ROOT, "data/samples/carta.tga"), path.join(dir, c));
  fs.writeFileSync(path.join(dir, "guion.txt"), script);
  const env = Object.assign({}, process.env, {
    PIC_DISPLAY: "none", PIC_INPUT: "guion.txt", PIC_SNAPSHOT: "final.png", PIC_DRIVES: `C:=${dir}`,
  });
  // The texts as written, as the page has them (its C library's locale is C).
  for (const k of ["PIC_DATE", "PIC_CLOCK", "PIC_COLORES", "PIC_LANG", "LANGUAGE", "LC_MESSAGES", "LANG"]) delete env[k];
  env.LC_ALL = "C";
  const r = spawnSync(NATIVE, args, { cwd: dir, env, encoding: "utf8" });
  const read = (f) => (fs.existsSync(path.join(dir, f)) ? fs.readFileSync(path.join(dir, f)) : null);
  const result = { status: r.status, stderr: r.stderr, read };
  result.cleanup = () => fs.rmSync(dir, { recursive: true, force: true });
  return result;
}

// Opens the page with window.picConfig and waits for the program to end.
async function pageRun(page, url, config, timeoutMs = 60000) {
  await page.addInitScript((c) => { window.picConfig = c; }, config);
  await page.goto(url);
  await page.waitForFunction(() => window.picState && window.picState.exited !== null, null, { timeout: timeoutMs });
}

// Differences between the screen canvas and a PNG (bytes), decoded by the
// browser: { width, height, differing, first }.
async function compareCanvas(page, png) {
  return page.evaluate(async (bytes) => {
    const c = document.getElementById("imagen");
    const a = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const bmp = await createImageBitmap(new Blob([new Uint8Array(bytes)]), { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const o = new OffscreenCanvas(bmp.width, bmp.height).getContext("2d");
    o.drawImage(bmp, 0, 0);
    const b = o.getImageData(0, 0, bmp.width, bmp.height).data;
    if (bmp.width !== c.width || bmp.height !== c.height)
      return { width: c.width, height: c.height, expected: [bmp.width, bmp.height], differing: -1 };
    let differing = 0, first = -1;
    for (let i = 0; i < a.length; i += 4)
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
        if (first < 0) first = i / 4;
        ++differing;
      }
    return { width: c.width, height: c.height, differing, first };
  }, Array.from(png));
}

// Pixels of two PNGs (bytes) decoded by the browser: how many differ.
async function comparePngs(page, a, b) {
  return page.evaluate(async ([x, y]) => {
    const decode = async (bytes) => {
      const bmp = await createImageBitmap(new Blob([new Uint8Array(bytes)]), { colorSpaceConversion: "none", premultiplyAlpha: "none" });
      const o = new OffscreenCanvas(bmp.width, bmp.height).getContext("2d");
      o.drawImage(bmp, 0, 0);
      return { w: bmp.width, h: bmp.height, d: o.getImageData(0, 0, bmp.width, bmp.height).data };
    };
    const p = await decode(x), q = await decode(y);
    if (p.w !== q.w || p.h !== q.h) return -1;
    let n = 0;
    for (let i = 0; i < p.d.length; ++i) if (p.d[i] !== q.d[i]) ++n;
    return n;
  }, [Array.from(a), Array.from(b)]);
}

// A file the page's program wrote (its emulated disk).
function pageFile(page, name) {
  return page.evaluate((n) => Array.from(window.Module.FS.readFile(n)), name).then((a) => Buffer.from(a));
}

// Option i (from 1) of a menu opened by a click at (x, y), as the native
// tests click it.
function option(x, y, i) {
  return `click ${x + 20} ${y + 5 + 20 * i}\n`;
}

const MODES = [{ name: "16", keys: "key 1\n" }, { name: "256", keys: "key 2\nkey x\n" }];

module.exports = { ROOT, PAGE_DIR, NATIVE, serve, browser, nativeRun, pageRun, compareCanvas, comparePngs, pageFile, option, MODES };

// A server and a browser for one test, closed after it; `open` goes to the
// page with a picConfig and waits for the display prompt.
async function session(t) {
  const server = await serve();
  const b = await browser();
  t.after(async () => { await b.close(); server.close(); });
  const open = async (config, viewport) => {
    const page = await b.newPage(viewport ? { viewport } : {});
    await page.addInitScript((c) => { window.picConfig = c; }, config);
    await page.goto(server.url);
    await page.waitForFunction(() => window.picState && window.picState.mode === "texto", null, { timeout: 10000 });
    return page;
  };
  return { server, browser: b, open };
}

// Until the program waits for a person again after the last input.
async function settle(page) {
  await page.waitForFunction(() => {
    const s = window.picState;
    return s.idleAt > s.inputAt && performance.now() - s.idleAt > 30;
  }, null, { timeout: 20000, polling: 20 });
}

// A point of the driver's 640 x 480 screen in page coordinates.
async function pagePoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById("imagen").getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + ((x + 0.5) * r.width) / 640, y: r.top + ((y + 0.5) * r.height) / 480 };
}

// A click of the driver's screen at (x, y), then until the program waits.
function clicker(page) {
  return async (x, y, button = "left") => {
    const p = await pagePoint(page, x, y);
    await page.mouse.click(p.x, p.y, { button });
    await settle(page);
  };
}

// The pixels of a rectangle (x0, y0)..(x1, y1) inclusive of the screen
// canvas, or of a PNG (bytes) decoded by the browser, as one string.
async function zone(page, png, x0, y0, x1, y1) {
  return page.evaluate(async ([bytes, r]) => {
    let ctx;
    if (bytes) {
      const bmp = await createImageBitmap(new Blob([new Uint8Array(bytes)]), { colorSpaceConversion: "none" });
      ctx = new OffscreenCanvas(bmp.width, bmp.height).getContext("2d");
      ctx.drawImage(bmp, 0, 0);
    } else {
      ctx = document.getElementById("imagen").getContext("2d");
    }
    const d = ctx.getImageData(r[0], r[1], r[2] - r[0] + 1, r[3] - r[1] + 1).data;
    let h = "";
    for (let i = 0; i < d.length; i += 4) h += d[i].toString(16) + d[i + 1].toString(16) + d[i + 2].toString(16) + ",";
    return h;
  }, [png ? Array.from(png) : null, [x0, y0, x1, y1]]);
}

Object.assign(module.exports, { session, settle, pagePoint, clicker, zone });
