// Scripted sessions on the page against the same sessions run headless on
// Linux: the display prompt, a menu chain down to a filter, undo and the
// PNG export, in both display modes. Every screen must be the same pixels.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const w = require("./comun.js");

const ARGS = ["--no-intro", "PAISAJE.TGA", "CARTA.TGA"];

// The median filter from the upper picture's menu, its result seen; undone
// with the pointer on the lower slot; the upper picture exported.
function session(keys) {
  return keys + "wait 100\nclick 100 100 left\n" + w.option(100, 100, 3) + w.option(100, 100, 1) +
    w.option(100, 100, 2) + "text 3\nkey enter\nwait 300\nsnap filtro.png\n" +
    "move 100 300\nkey u\nwait 300\nsnap deshecho.png\nmove 100 100\nkey p\nwait 300\n";
}

test("scripted sessions are the native pixels in both display modes", async (t) => {
  const server = await w.serve();
  const b = await w.browser();
  t.after(async () => { await b.close(); server.close(); });
  for (const m of w.MODES) {
    await t.test(`${m.name} colours`, async () => {
      const script = session(m.keys);
      const native = w.nativeRun(script, ARGS);
      t.after(native.cleanup);
      assert.equal(native.status, 3, native.stderr);
      const page = await b.newPage();
      await w.pageRun(page, server.url, { args: ARGS, script });
      const st = await page.evaluate(() => window.picState);
      assert.equal(st.exited, 3);
      assert.equal(st.mode, m.name === "16" ? "640x480" : "640x480");
      // The last screen as the canvas shows it.
      assert.deepEqual(await w.compareCanvas(page, native.read("final.png")), { width: 640, height: 480, differing: 0, first: -1 });
      // The screens on the way, as the script took them.
      for (const snap of ["filtro.png", "deshecho.png"]) {
        const mine = await w.pageFile(page, "/pictool/" + snap);
        assert.equal(await w.comparePngs(page, mine, native.read(snap)), 0, snap);
      }
      // The export came as a download, the same picture as the native file.
      const d = st.downloads.filter((x) => x.name === "PAISAJE.png");
      assert.equal(d.length, 1, JSON.stringify(st.downloads.map((x) => x.name)));
      assert.equal(await w.comparePngs(page, Buffer.from(d[0].bytes), native.read("PAISAJE.png")), 0);
      await page.close();
    });
  }
});

// A person at the page: the prompt answered on the keyboard, the menus
// with the mouse's left button, a menu closed with the right one, the
// number typed. The pictures' part of the screen is the headless run's
// (the clock beside them shows the real time here).
test("keys and both mouse buttons drive the workbench as the script does", async (t) => {
  const { open } = await w.session(t);
  const page = await open({ args: ["--no-intro", "PAISAJE.TGA", "CARTA.TGA"] }, { width: 1000, height: 800 });
  await page.keyboard.press("1");
  await page.waitForFunction(() => window.picState.mode === "640x480");
  await w.settle(page);
  const click = w.clicker(page);
  // A menu opened and closed with the right button, then the median.
  await click(100, 100);
  await click(120, 165, "right");
  await click(100, 100);
  for (const i of [3, 1, 2]) await click(120, 105 + 20 * i);
  await page.keyboard.type("3");
  await page.keyboard.press("Enter");
  await w.settle(page);
  const prevented = await page.evaluate(() =>
    !document.getElementById("pantalla").dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true })));
  assert.ok(prevented, "the browser's context menu stays shut");

  const script = "key 1\nwait 100\nclick 100 100 left\nclick 120 165 right\nclick 100 100 left\n" +
    w.option(100, 100, 3) + w.option(100, 100, 1) + w.option(100, 100, 2) + "text 3\nkey enter\nwait 300\n";
  const native = w.nativeRun(script, ["--no-intro", "PAISAJE.TGA", "CARTA.TGA"]);
  t.after(native.cleanup);
  assert.equal(native.status, 3, native.stderr);
  for (const [x0, y0, x1, y1] of [[16, 26, 335, 225], [16, 253, 335, 452]])
    assert.ok(await w.zone(page, null, x0, y0, x1, y1) === await w.zone(page, native.read("final.png"), x0, y0, x1, y1),
              `slot at ${x0},${y0}`);
});

// Pictures of the visit: one chosen with the file picker, one dropped on
// the page; the load dialog lists them with the samples, as the desktop
// lists a folder holding them all. The save dialog's file and PrintScreen
// come as downloads.
test("pictures put on the disk are listed, saves and screenshots are downloads", async (t) => {
  const { open } = await w.session(t);
  const page = await open({ args: ["--no-intro", "PAISAJE.TGA", "CARTA.TGA"] }, { width: 1000, height: 800 });
  const carta = require("node:fs").readFileSync(require("node:path").join(w.ROOT, "data/samples/carta.tga"));
  await page.setInputFiles("#ficheros", { name: "ELEGIDA.TGA", mimeType: "image/x-tga", buffer: carta });
  await page.evaluate((bytes) => {
    const dt = new DataTransfer();
    dt.items.add(new File([new Uint8Array(bytes)], "SOLTADA.TGA"));
    document.dispatchEvent(new DragEvent("drop", { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, Array.from(carta));
  await page.waitForFunction(() => ["ELEGIDA.TGA", "SOLTADA.TGA"].every((n) => window.Module.FS.readdir("/pictool").includes(n)));
  await page.keyboard.press("1");
  await page.waitForFunction(() => window.picState.mode === "640x480");
  await w.settle(page);
  const click = w.clicker(page);
  // "Leer de Fichero", "Leer *.TGA": the list.
  await click(100, 100);
  await click(120, 125);
  await click(120, 145);
  const native = w.nativeRun("key 1\nwait 100\nclick 100 100 left\n" + w.option(100, 100, 1) + w.option(100, 100, 2) +
                             "wait 300\n", ["--no-intro", "PAISAJE.TGA", "CARTA.TGA"], ["ELEGIDA.TGA", "SOLTADA.TGA"]);
  t.after(native.cleanup);
  assert.equal(native.status, 3, native.stderr);
  // The dialog over the upper slot and what lies right of it.
  assert.ok(await w.zone(page, null, 0, 0, 639, 231) === await w.zone(page, native.read("final.png"), 0, 0, 639, 231),
            "the load dialog lists the pictures as the desktop does");
  await click(300, 100, "right");   // the right button cancels the dialog

  // The lower picture saved as a new VEV file; then PrintScreen.
  await click(100, 300);
  await click(120, 345);
  await click(400, 167);
  await page.keyboard.type("COPIA.VEV");
  await page.keyboard.press("Enter");
  await w.settle(page);
  await page.keyboard.press("PrintScreen");
  await w.settle(page);
  await page.waitForFunction(() => window.picState.downloads.some((d) => /^pictool-.*\.png$/.test(d.name)));
  const st = await page.evaluate(() => window.picState.downloads.map((d) => ({ name: d.name, size: d.bytes.length })));
  const copia = st.filter((d) => d.name === "COPIA.VEV");
  assert.equal(copia.length, 1, JSON.stringify(st));
  assert.equal(copia[0].size, 64000);
  assert.equal(st.filter((d) => /^pictool-.*\.png$/.test(d.name)).length, 1, JSON.stringify(st));
  const shot = await page.evaluate(() => window.picState.downloads.find((d) => /^pictool-/.test(d.name)).bytes);
  // The screen as the canvas shows it, but for the clock, which has moved on.
  assert.ok(await w.zone(page, null, 0, 0, 639, 379) === await w.zone(page, Buffer.from(shot), 0, 0, 639, 379));
});
