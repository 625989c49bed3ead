// What the page costs: the files it loads, the time to the display prompt,
// a core while the workbench waits, and the median 3 x 3 from the menu to
// the result shown against the native benchmark measured in the same run.
// Each figure is printed (the closing note quotes them) and held to its
// bound.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const fs = require("node:fs");
const { spawnSync } = require("node:child_process");
const w = require("./comun.js");

const BENCH = process.env.PIC_BENCH_WORKBENCH || path.join(w.ROOT, "build", "bench", "bin", "bench_workbench");

function median(v) {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}

test("the page loads at most 4 MB and shows the prompt within a second", async (t) => {
  const { server, open } = await w.session(t);
  const page = await open({ args: ["--no-intro", "PAISAJE.TGA", "CARTA.TGA"] });
  const ms = await page.evaluate(() => window.picState.firstFrame);
  console.log(`page load to the prompt: ${ms.toFixed(0)} ms; ` +
              `files served: ${(server.served.bytes / 1e6).toFixed(2)} MB (${server.served.files.join(" ")})`);
  assert.ok(server.served.bytes <= 4e6, `${server.served.bytes} bytes`);
  assert.ok(ms <= 1000, `${ms} ms`);
});

test("the waiting workbench takes less than 1 % of a core", async (t) => {
  const { open } = await w.session(t);
  const page = await open({ args: ["--no-intro", "PAISAJE.TGA", "CARTA.TGA"] });
  await page.keyboard.press("1");
  await page.waitForFunction(() => window.picState.mode === "640x480");
  await page.waitForTimeout(2000);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const busy = async () => {
    const m = (await cdp.send("Performance.getMetrics")).metrics;
    return m.find((x) => x.name === "TaskDuration").value;
  };
  const t0 = await busy(), w0 = Date.now();
  await page.waitForTimeout(5000);
  const share = (await busy() - t0) / ((Date.now() - w0) / 1000);
  console.log(`idle page: ${(share * 100).toFixed(2)} % of a core (main thread, 5 s)`);
  assert.ok(share < 0.01, `${share}`);
});

test("the median 3 x 3 from the menu to the result shown against the native time of the same code", async (t) => {
  // The native figure twice: as this processor runs it (with its vector
  // paths) and with the plain code, which is what WebAssembly runs (the
  // vector paths are x86's). Both are printed; the page is held to two and
  // a half times the plain one, a bound a slower page would cross.
  const dir = fs.mkdtempSync(path.join(require("node:os").tmpdir(), "pic-bench-"));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const native = (vectors) => {
    const out = path.join(dir, `bench${vectors}.json`);
    const r = spawnSync(BENCH, ["--benchmark_filter=^BM_menu/mediana_3/(16|256)$", "--benchmark_repetitions=5",
                                "--benchmark_report_aggregates_only=true", `--benchmark_out=${out}`],
                        { encoding: "utf8", cwd: dir, env: Object.assign({}, process.env, { PIC_DISPLAY: "none", PIC_VECTORS: vectors }) });
    assert.equal(r.status, 0, r.stderr);
    const ms = {};
    for (const x of JSON.parse(fs.readFileSync(out, "utf8")).benchmarks)
      if (x.aggregate_name === "median") ms[x.run_name.endsWith("/16") ? "16" : "256"] = x.real_time;
    return ms;
  };
  const nativeMs = native("0"), vectorMs = native("1");

  const server = await w.serve();
  const b = await w.browser();
  t.after(async () => { await b.close(); server.close(); });
  // The chain again and again in one run; each one timed from the moment
  // its first line is taken to the moment the next chain's is, once the
  // browser has compiled the program fully (the first ones run on its
  // quick first compilation).
  const WARM = 20, REPS = 21;
  const chain = "click 100 100 left\n" + w.option(100, 100, 3) + w.option(100, 100, 1) + w.option(100, 100, 2) +
    "key 3\nkey enter\n";
  for (const m of w.MODES) {
    const prefix = m.keys + "wait 100\n";
    const page = await b.newPage();
    await w.pageRun(page, server.url, { args: ["--no-intro", "CARTA.TGA", "CARTA.TGA"], script: prefix + chain.repeat(WARM + REPS) });
    const lines = await page.evaluate(() => window.picState.lines);
    await page.close();
    const P = prefix.trim().split("\n").length, L = chain.trim().split("\n").length;
    // A chain's start: the first of its lines seen taken (lines taken
    // within one screen refresh are seen together).
    const start = (k) => lines.slice(P + k * L + 1, P + (k + 1) * L + 1).find((x) => x);
    const per = [];
    for (let k = WARM; k + 1 < WARM + REPS; ++k) {
      const a = start(k), z = start(k + 1);
      if (a && z) per.push(z - a);
    }
    assert.ok(per.length >= REPS / 2, `${per.length} chains timed`);
    const pageMs = median(per);
    console.log(`median 3 x 3, ${m.name} colours: page ${pageMs.toFixed(3)} ms, native ${nativeMs[m.name].toFixed(3)} ms ` +
                `(${(pageMs / nativeMs[m.name]).toFixed(2)} x), native with vectors ${vectorMs[m.name].toFixed(3)} ms ` +
                `(${(pageMs / vectorMs[m.name]).toFixed(2)} x); ${per.length} chains`);
    assert.ok(pageMs <= 2.5 * nativeMs[m.name], `${pageMs} ms against ${nativeMs[m.name]} ms`);
  }
});
