// The page around the workbench: the screen in a canvas, keys and the mouse
// into the program's event queue, the pictures of the visit in the emulated
// disk, what the program writes offered as downloads.
//
// window.picConfig (set before this script, e.g. by a test) may give
//   args:   the command line (default: the two samples)
//   env:    PIC_ variables (PIC_COLORES, PIC_DATE...)
//   script: an event script, run as a headless run runs it: virtual time
//           and the headless calendar, so its screens are the same pixels.
"use strict";

(function () {
  const config = Object.assign({ args: ["PAISAJE.TGA", "CARTA.TGA"], env: {} }, window.picConfig || {});
  const DISK = "/pictool";
  const box = document.getElementById("pantalla");
  const screen = document.getElementById("imagen");
  const overlay = document.getElementById("puntero");
  const notice = document.getElementById("aviso");
  // Kept in memory, not on the graphics processor: the program replaces
  // whole frames, and headless browsers have only a software one.
  const ctx = screen.getContext("2d", { willReadFrequently: true });
  const octx = overlay.getContext("2d", { willReadFrequently: true });
  const EV = { char: 1, ext: 2, move: 3, button: 4, brk: 5, shot: 6, text: 7 };

  // What a test reads: script progress, downloads, the end.
  const state = (window.picState = {
    loadStart: performance.now(), firstFrame: 0, frames: 0, mode: "", lines: [], exhaustedAt: 0, inputAt: 0, idleAt: 0,
    downloads: [], exited: null,
  });

  // [SECTION] the screen
  let mode = { w: 640, h: 400, text: true };
  let arrow = null, pointer = { shown: false, x: 0, y: 0 };

  function layout() {
    // The largest whole multiple of 640 x 480 that fits beside the page's
    // own lines; mode 13h fills the same 4:3 screen, text is letterboxed.
    const room = Math.min((window.innerWidth - 32) / 640, (window.innerHeight - 140) / 480);
    const s = Math.max(1, Math.floor(room));
    box.style.width = 640 * s + "px";
    box.style.height = 480 * s + "px";
    const h = mode.text ? 400 * s : 480 * s;
    screen.style.width = 640 * s + "px";
    screen.style.height = h + "px";
    screen.style.left = "0px";
    screen.style.top = (480 * s - h) / 2 + "px";
  }
  window.addEventListener("resize", layout);
  layout();

  function drawPointer() {
    octx.clearRect(0, 0, overlay.width, overlay.height);
    if (pointer.shown && arrow) octx.drawImage(arrow, pointer.x, pointer.y);
  }

  // [SECTION] events into the program
  const queue = [];
  let waker = null;
  function push(kind, value) {
    state.inputAt = performance.now();
    queue.push((kind << 24) | value);
    if (waker) waker();
  }

  function driverPosition(e) {
    const r = screen.getBoundingClientRect();
    if (mode.text || r.width === 0) return null;
    const fx = (e.clientX - r.left) / r.width, fy = (e.clientY - r.top) / r.height;
    const clamp = (v, hi) => Math.max(0, Math.min(hi, Math.floor(v)));
    // Mode 13h: the driver keeps 640 columns, two to a pixel.
    return { x: clamp(fx * 640, 639), y: clamp(fy * mode.h, mode.h - 1) };
  }
  function move(e) {
    const p = driverPosition(e);
    if (p) push(EV.move, (p.x << 12) | p.y);
    return p;
  }
  box.addEventListener("mousemove", move);
  box.addEventListener("mousedown", (e) => {
    box.focus();
    e.preventDefault();
    const b = [0, 2, 1][e.button];
    if (b === undefined || !move(e)) return;
    box.setPointerCapture && e.pointerId !== undefined && box.setPointerCapture(e.pointerId);
    push(EV.button, (b << 1) | 1);
  });
  window.addEventListener("mouseup", (e) => {
    const b = [0, 2, 1][e.button];
    if (b === undefined || !move(e)) return;
    push(EV.button, b << 1);
  });
  box.addEventListener("contextmenu", (e) => e.preventDefault());

  const EXTENDED = {
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68, F11: 133, F12: 134,
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, PageUp: 73, PageDown: 81, Home: 71, End: 79,
    Insert: 82, Delete: 83,
  };
  const CHARS = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };
  let shotPressed = false;
  document.addEventListener("keydown", (e) => {
    if (e.target instanceof HTMLInputElement) return;
    const ctrl = e.ctrlKey || e.metaKey;
    if (e.key === "PrintScreen" || (ctrl && e.shiftKey && e.code === "KeyS")) {
      shotPressed = e.key === "PrintScreen";
      push(EV.shot, 0);
    } else if (ctrl && (e.code === "KeyC" || e.key === "Pause")) {
      push(EV.brk, 0);
    } else if (e.key === "Tab" && e.shiftKey) {
      push(EV.ext, 15);
    } else if (e.key in CHARS) {
      push(EV.char, CHARS[e.key]);
    } else if (e.key in EXTENDED) {
      push(EV.ext, EXTENDED[e.key]);
    } else if (ctrl && /^Key[A-Z]$/.test(e.code)) {
      push(EV.char, e.code.charCodeAt(3) - 64);
    } else if (e.key.length === 1 && !ctrl && !e.altKey) {
      push(EV.text, e.key.codePointAt(0) & 0xffffff);
    } else {
      return;
    }
    e.preventDefault();
  });
  // Desktops keep PrintScreen's press to themselves; its release still comes.
  document.addEventListener("keyup", (e) => {
    if (e.key === "PrintScreen" && !shotPressed) push(EV.shot, 0);
    if (e.key === "PrintScreen") shotPressed = false;
  });

  // [SECTION] sound: the speaker as a square wave
  let audio = null, osc = null;
  function tone(hz) {
    try {
      if (hz > 0 && !audio) audio = new AudioContext();
      if (!audio) return;
      if (osc) { osc.stop(); osc.disconnect(); osc = null; }
      if (hz > 0 && hz < audio.sampleRate / 2) {
        const gain = audio.createGain();
        gain.gain.value = 0.08;
        osc = audio.createOscillator();
        osc.type = "square";
        osc.frequency.value = hz;
        osc.connect(gain).connect(audio.destination);
        osc.start();
      }
    } catch (err) { /* no sound here: the program goes on without */ }
  }

  // [SECTION] the emulated disk
  const list = document.getElementById("descargas");
  function download(name, bytes) {
    state.downloads.push({ name, bytes: Array.from(bytes) });
    const url = URL.createObjectURL(new Blob([bytes], { type: /\.png$/i.test(name) ? "image/png" : "application/octet-stream" }));
    const a = document.createElement("a");
    a.href = url;
    a.download = name;
    a.textContent = name;
    const li = document.createElement("li");
    li.append("Descargado: ", a);
    list.prepend(li);
    a.click();
  }

  function addPictures(files) {
    for (const f of files) {
      f.arrayBuffer().then((buf) => {
        // The host name is kept; the program sees it through its 8.3 alias.
        const name = f.name.replace(/[\/\\]/g, "_");
        Module.FS.writeFile(DISK + "/" + name, new Uint8Array(buf));
        const li = document.createElement("li");
        li.textContent = "En el disco: " + name;
        list.prepend(li);
      });
    }
  }
  document.getElementById("ficheros").addEventListener("change", (e) => addPictures(e.target.files));
  document.addEventListener("dragover", (e) => { e.preventDefault(); document.body.classList.add("arrastre"); });
  document.addEventListener("dragleave", () => document.body.classList.remove("arrastre"));
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    document.body.classList.remove("arrastre");
    if (e.dataTransfer && e.dataTransfer.files.length) addPictures(e.dataTransfer.files);
  });

  // Files the program writes in its folder become downloads once closed
  // (a replaced file is written beside it and renamed over it).
  let flushDisk = () => {};
  function watchDisk(FS) {
    const written = new Set();
    let timer = 0;
    flushDisk = () => {
      clearTimeout(timer);
      timer = 0;
      for (const path of written) {
        if (!path.startsWith(DISK + "/") || path.slice(DISK.length + 1).includes("/")) continue;
        try { download(path.slice(DISK.length + 1), FS.readFile(path)); } catch (err) { /* gone again */ }
      }
      written.clear();
    };
    const later = () => { if (!timer) timer = setTimeout(flushDisk, 0); };
    const write = FS.write;
    FS.write = function (stream) {
      stream.picWritten = true;
      return write.apply(this, arguments);
    };
    const close = FS.close;
    FS.close = function (stream) {
      const path = stream.picWritten && stream.path;
      const r = close.apply(this, arguments);
      if (path) { written.add(path); later(); }
      return r;
    };
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const r = rename.apply(this, arguments);
      const full = (p) => (p.startsWith("/") ? p : FS.cwd() + "/" + p);
      if (written.delete(full(from))) { written.add(full(to)); later(); }
      return r;
    };
  }

  // [SECTION] the program
  const M = (window.Module = {
    noInitialRun: true,
    preRun: [() => {
      const FS = M.FS, ENV = M.ENV;
      let out = [];
      FS.init(null, (c) => { if (c !== null) M._pic_console_byte(c); }, (c) => {
        if (c === null || c === 10) { if (out.length) console.warn(String.fromCharCode(...out)); out = []; }
        else out.push(c);
      });
      ENV.PIC_DISPLAY = "window";
      // The texts as written, whatever the browser's language (its own
      // choice would name a language whose catalog the page does not carry).
      ENV.LANG = "C.UTF-8";
      // The pictures' folder is the whole C: drive, as the desktop run's folder.
      ENV.PIC_DRIVES = "C:=" + DISK;
      for (const [k, v] of Object.entries(config.env)) ENV[k] = String(v);
      if (config.script !== undefined) {
        FS.writeFile("/guion.txt", config.script);
        ENV.PIC_INPUT = "/guion.txt";
      }
    }],
    onRuntimeInitialized: () => {
      watchDisk(M.FS);
      M.FS.chdir(DISK);
      notice.textContent = "";
      state.mainAt = performance.now();
      M.callMain(config.args);
    },
    onExit: (code) => {
      flushDisk();
      state.exitedAt = performance.now();
      state.exited = code;
      notice.textContent = "El programa ha terminado.\nRecargue la página para volver a empezar.";
      box.classList.remove("grafico");
    },
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),

    // Called by the program (platform/display_web.cpp).
    picFrame(w, h, ptr) {
      if (screen.width !== w || screen.height !== h || !state.mode) {
        screen.width = w;
        screen.height = h;
        mode = { w, h: h === 200 ? 200 : h, text: w === 640 && h === 400 };
        overlay.width = 640;
        overlay.height = mode.text ? 480 : h === 200 ? 200 : 480;
        box.classList.toggle("grafico", !mode.text);
        state.mode = mode.text ? "texto" : w + "x" + h;
        layout();
        drawPointer();
      }
      ctx.putImageData(new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, ptr, w * h * 4), w, h), 0, 0);
      state.frames++;
      if (!state.firstFrame) state.firstFrame = performance.now();
    },
    picPointerShape(w, h, ptr) {
      const c = document.createElement("canvas");
      c.width = w;
      c.height = h;
      c.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, ptr, w * h * 4).slice(), w, h), 0, 0);
      arrow = c;
    },
    picPointer(shown, x, y) {
      pointer = { shown: !!shown, x, y };
      drawPointer();
    },
    picNextEvent() { return queue.length ? queue.shift() : -1; },
    picWait(ms) {
      if (ms >= 50) state.idleAt = performance.now();   // waiting for a person
      return new Promise((resolve) => {
        if (ms <= 0 || queue.length) {
          // A turn for the browser without the timers' least delay.
          const ch = new MessageChannel();
          ch.port1.onmessage = () => resolve();
          ch.port2.postMessage(0);
          return;
        }
        const t = setTimeout(() => { waker = null; resolve(); }, ms);
        waker = () => { clearTimeout(t); waker = null; resolve(); };
      });
    },
    picTitle(t) { document.title = t; },
    picTone: tone,
    picScriptLine(line, exhausted) {
      const now = performance.now();
      state.lines[line] = now;
      if (exhausted && !state.exhaustedAt) state.exhaustedAt = now;
    },
    picDownload(path, name) { download(name, M.FS.readFile(path)); },
  });
})();
