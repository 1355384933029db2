// The browser build played as a phone would: Debian's chromium, headless, driven through its
// DevTools protocol, with a phone's screen (540x960 at device pixel ratio 2, touch). It checks
// that the page loads, the menu shows, a tap starts, a held finger drives the ball, a drag
// swerves it, the built-in player completes a level in the page, progress survives a reload,
// and nothing is logged as an error. Screenshots of each moment go to the folder named by
// REBOUND_WEB_SHOTS (default build/web-test/). Figures are printed, not asserted.
//
// usage: node tests/web/web-test.mjs URL      (scripts/test web serves build/web and runs it)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const base = process.argv[2] || "http://127.0.0.1:8080/";
const shots = process.env.REBOUND_WEB_SHOTS || "build/web-test";
fs.mkdirSync(shots, { recursive: true });
const browserPath = process.env.CHROMIUM || "/usr/bin/chromium";

let failures = 0;
let passes = 0;
function check(ok, what) {
  if (ok) { passes++; console.log(`ok    ${what}`); } else { failures++; console.log(`FAIL  ${what}`); }
}

const args = ["--headless=new", "--disable-gpu-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
  "--disable-quic", "--autoplay-policy=no-user-gesture-required"];
if (process.getuid?.() === 0) args.push("--no-sandbox");  // chromium refuses to start as root otherwise
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "rebound-chromium-"));
const browser = await puppeteer.launch({ executablePath: browserPath, headless: true, args, userDataDir: profile });

const events = [];
const errors = [];
async function openPage(query) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: 540, height: 960, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: false },
    userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile Rebound-test",
  });
  page.on("console", (m) => {
    const text = m.text();
    if (text.startsWith("rebound-trace ")) events.push(JSON.parse(text.slice(14)));
    else if (m.type() === "error") errors.push(text);
  });
  page.on("pageerror", (e) => errors.push(String(e)));
  const started = Date.now();
  await page.goto(base + query, { waitUntil: "load" });
  await page.waitForFunction(() => window.reboundFirstFrame !== undefined, { timeout: 60000 });
  const firstFrame = await page.evaluate(() => window.reboundFirstFrame);
  return { page, loadToFirstFrame: firstFrame, wall: Date.now() - started };
}
const state = (page, control = "") =>
  page.evaluate((c) => JSON.parse(Module.ccall("rb_web_state", "string", ["string"], [c])), control);
const waitEvent = async (pred, ms) => {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    const e = events.find(pred);
    if (e) return e;
    await new Promise((r) => setTimeout(r, 100));
  }
  return null;
};
// Distinct colours (4 bits a channel) in a PNG screenshot: a blank page has one or two. The page
// is read as the screen shows it, since the game keeps no drawing buffer between frames.
function pngColours(png) {
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < png.length) {
    const len = png.readUInt32BE(at), type = png.toString("ascii", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + len);
    if (type === "IHDR") {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error("an unexpected PNG layout");
    } else if (type === "IDAT") idat.push(body);
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const prev = new Uint8Array(stride), row = new Uint8Array(stride);
  const seen = new Set();
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      row[i] = (line[i] + pred) & 255;
    }
    if (y % 8 === 0)
      for (let x = 0; x < width; x += 8) {
        const i = x * channels;
        seen.add((row[i] >> 4) << 8 | (row[i + 1] >> 4) << 4 | (row[i + 2] >> 4));
      }
    prev.set(row);
  }
  return seen.size;
}
const shown = (name) => (e) => e.event === "screen" && e.shown && e.name === name;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// 1. The page loads and the menu shows.
let { page, loadToFirstFrame } = await openPage("?trace");
console.log(`figure: page load to first drawn frame ${loadToFirstFrame.toFixed(0)} ms`);
check(await waitEvent((e) => e.event === "scene_loaded" && e.index >= 1, 20000), "a level loads after the boot scene");
const menuName = process.env.REBOUND_MENU || "MainMenu";
check(await waitEvent(shown(menuName), 10000), `the menu (${menuName}) shows`);
await sleep(500);
await page.screenshot({ path: `${shots}/1-menu.png` });

// 2. A tap on start.
const startName = process.env.REBOUND_START || "StartButton";
const start = await state(page, startName);
check(Array.isArray(start.control), `${startName} is on screen`);
if (start.control) await page.touchscreen.tap(start.control[0] / 2, start.control[1] / 2);
const before = events.length;
check(await waitEvent((e, i) => e.event === "analytics" && e.name === "level_started" && events.indexOf(e) >= before, 5000),
      "the tap on start starts the level");
await sleep(300);
await page.screenshot({ path: `${shots}/2-started.png` });

// 3. A held finger drives the ball; 4. a drag swerves it.
const z0 = (await state(page)).ball[2];
await page.touchscreen.touchStart(270, 700);
await sleep(2500);
const held = (await state(page)).ball;
check(held[2] > z0 + 3, `a held finger drives the ball forward (z ${z0.toFixed(1)} -> ${held[2].toFixed(1)})`);
await page.screenshot({ path: `${shots}/3-held.png` });
for (let i = 1; i <= 10; i++) { await page.touchscreen.touchMove(270 + i * 8, 700); await sleep(40); }
await sleep(400);
const swerved = (await state(page)).ball;
check(swerved[0] > held[0] + 0.3, `a drag to the right swerves the ball (x ${held[0].toFixed(2)} -> ${swerved[0].toFixed(2)})`);
await page.screenshot({ path: `${shots}/4-swerved.png` });
await page.touchscreen.touchEnd();
await page.close();

// 5. The built-in player completes a level in the page; the frame rate over 20 s of it.
events.length = 0;
({ page } = await openPage("?autoplay&trace&seed=1"));
const fps = await page.evaluate(() => new Promise((done) => {
  let n = 0; const t0 = performance.now();
  const tick = () => { n++; if (performance.now() - t0 < 20000) requestAnimationFrame(tick); else done(n / 20); };
  requestAnimationFrame(tick);
}));
console.log(`figure: ${fps.toFixed(1)} frames per second over 20 s of autoplay`);
const won = await waitEvent(shown("GameCompleted"), 150000);
check(won, "the built-in player completes the level in the page");
await page.screenshot({ path: `${shots}/5-completed.png` });
const next = await waitEvent((e) => e.event === "scene_loaded" && won && e.t > won.t, 20000);
check(next, "continue loads the next level");
await sleep(1500);  // the settings write and the storage sync
const reached = next ? next.index : -1;
await page.close();

// 6. Progress survives a reload: the boot step resumes at the level reached.
events.length = 0;
({ page } = await openPage("?trace"));
const resumed = await waitEvent((e) => e.event === "scene_loaded" && e.index >= 1, 20000);
check(resumed && resumed.index === reached, `after a reload the game resumes at level ${reached} (got ${resumed?.index})`);
await page.screenshot({ path: `${shots}/6-reloaded.png` });
await page.close();

// 7. A lost WebGL context: nothing moves while it is gone, the game is drawn again once the
// browser gives it back, and a level in play waits behind the pause panel.
events.length = 0;
({ page } = await openPage("?trace&scene=1"));
await waitEvent(shown(menuName), 10000);
await sleep(800);
const start7 = await state(page, startName);
if (start7.control) await page.touchscreen.tap(start7.control[0] / 2, start7.control[1] / 2);
check(await waitEvent((e) => e.event === "button" && e.name === startName, 5000), "level 1 started");
await page.touchscreen.touchStart(270, 700);
await sleep(1500);
await page.touchscreen.touchEnd();
const lostAt = await page.evaluate(() => new Promise((done) => {
  const canvas = document.getElementById("canvas");
  // Heard after the game's own handler: the game time then is the last that was played.
  canvas.addEventListener("webglcontextlost",
    () => done(JSON.parse(Module.ccall("rb_web_state", "string", ["string"], [""])).time), { once: true });
  window.reboundLoseContext = canvas.getContext("webgl2").getExtension("WEBGL_lose_context");
  window.reboundLoseContext.loseContext();
}));
await sleep(1000);
const whileLost = (await state(page)).time;
check(Math.abs(whileLost - lostAt) < 1e-6, `nothing moves while the context is lost (game time ${lostAt.toFixed(2)} -> ${whileLost.toFixed(2)})`);
await page.evaluate(() => window.reboundLoseContext.restoreContext());
check(await waitEvent(shown("PausePanel"), 5000), "the game is paused when the context is back");
check(await waitEvent((e) => e.event === "log" && /restored/.test(e.text), 5000), "the renderer made its objects again");
await sleep(800);
const colours = pngColours(await page.screenshot({ path: `${shots}/7-context-restored.png` }));
check(colours > 20, `the game is drawn again after the context is restored (${colours} colours)`);
const resume = await state(page, "ResumeButton");
check(Array.isArray(resume.control), "RESUME is on screen");
if (resume.control) await page.touchscreen.tap(resume.control[0] / 2, resume.control[1] / 2);
// Played on: game time moves again. A slow machine draws the first frames after the context
// came back slowly (each frame adds at most 1/20 s), so it is given time rather than one second.
let playedTo = whileLost;
for (let waited = 0; waited < 10000 && playedTo <= whileLost + 0.3; waited += 250) {
  await sleep(250);
  playedTo = (await state(page)).time;
}
check(playedTo > whileLost + 0.3, `RESUME plays on (game time ${whileLost.toFixed(2)} -> ${playedTo.toFixed(2)})`);

// 8. A hidden page pauses at once, and stays still until RESUME.
await page.touchscreen.touchStart(270, 700);
await sleep(500);
const before8 = events.length;
await page.evaluate(() => {
  for (const [k, v] of [["hidden", true], ["visibilityState", "hidden"]])
    Object.defineProperty(document, k, { value: v, configurable: true });
  document.dispatchEvent(new Event("visibilitychange"));
});
await sleep(300);
await page.evaluate(() => {
  for (const [k, v] of [["hidden", false], ["visibilityState", "visible"]])
    Object.defineProperty(document, k, { value: v, configurable: true });
  document.dispatchEvent(new Event("visibilitychange"));
});
await page.touchscreen.touchEnd();
check(await waitEvent((e) => shown("PausePanel")(e) && events.indexOf(e) >= before8, 3000), "a hidden page shows the pause panel");
const hiddenAt = (await state(page)).time;
await sleep(1000);
const stillAt = (await state(page)).time;
check(Math.abs(stillAt - hiddenAt) < 1e-6, `nothing moves until RESUME (game time ${hiddenAt.toFixed(3)} -> ${stillAt.toFixed(3)})`);
await page.screenshot({ path: `${shots}/8-hidden-paused.png` });

// 9. Offline: the service worker keeps the page, so a reload with the network off still plays.
const controlled = await page.evaluate(async () => {
  if (!("serviceWorker" in navigator)) return false;
  await navigator.serviceWorker.ready;
  for (let i = 0; i < 50 && !navigator.serviceWorker.controller; i++) await new Promise((r) => setTimeout(r, 100));
  return !!navigator.serviceWorker.controller;
});
check(controlled, "a service worker keeps the page");
const manifest = await page.evaluate(async () => {
  const link = document.querySelector('link[rel="manifest"]');
  const m = await (await fetch(link.href)).json();
  return { name: m.name, display: m.display, orientation: m.orientation, icons: m.icons.map((i) => i.sizes) };
});
check(manifest.name === "Rebound" && manifest.display === "fullscreen" && manifest.orientation === "portrait" &&
      manifest.icons.includes("512x512"), `the page is installable (${JSON.stringify(manifest)})`);
await page.setOfflineMode(true);
events.length = 0;
await page.reload({ waitUntil: "load" });
const offline = await page.waitForFunction(() => window.reboundFirstFrame !== undefined, { timeout: 60000 }).then(() => true, () => false);
check(offline && await waitEvent((e) => e.event === "scene_loaded" && e.index >= 1, 20000), "a reload with the network off plays");
await page.screenshot({ path: `${shots}/9-offline.png` });
await page.setOfflineMode(false);
// The browser's own verdict on the manifest and the worker.
{
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  check(installabilityErrors.length === 0,
        `the browser finds nothing against installing the page (${JSON.stringify(installabilityErrors)})`);
}
// A new version: the server gets a new build (here: a new version in files.json and the worker),
// the next visit installs its worker, and the visit after that runs the new version.
const served = process.env.REBOUND_WEB_DIR;
if (served) {
  const version = async () => page.evaluate(async () => (await (await fetch("files.json")).json()).version);
  const old = await version();
  for (const name of ["files.json", "sw.js"]) {
    const file = path.join(served, name);
    fs.writeFileSync(file, fs.readFileSync(file, "utf8").replaceAll(old, old + "-next"));
    for (const ext of [".gz", ".br"]) fs.rmSync(file + ext, { force: true });
  }
  await page.reload({ waitUntil: "load" });
  // The new worker takes over once it has cached the new files and dropped the old ones.
  await page.evaluate(async (old) => {
    for (let i = 0; i < 200; i++) {
      if (await caches.has("rebound-" + old + "-next") && !(await caches.has("rebound-" + old))) return;
      await new Promise((r) => setTimeout(r, 100));
    }
  }, old);
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => window.reboundFirstFrame !== undefined, { timeout: 60000 });
  const now = await version();
  check(now === old + "-next", `a new version replaces the old one on the next visit (${old} -> ${now})`);
}
await page.close();

// 10. What a first visit costs: bytes over the wire and the first frame, on localhost and on an
// emulated fast 4G connection (figures, not checks: this machine's load moves them).
for (const [label, conditions] of [["localhost", null],
  ["fast 4G", { offline: false, latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 1.5e6 / 8 }]]) {
  const context = await browser.createBrowserContext();
  const p = await context.newPage();
  await p.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true } });
  const cdp = await p.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  if (conditions) await cdp.send("Network.emulateNetworkConditions", conditions);
  let wire = 0;
  cdp.on("Network.loadingFinished", (e) => { wire += e.encodedDataLength; });
  await p.goto(base, { waitUntil: "load" });
  await p.waitForFunction(() => window.reboundFirstFrame !== undefined, { timeout: 60000 });
  const first = await p.evaluate(() => window.reboundFirstFrame);
  console.log(`figure: ${label}: first frame ${first.toFixed(0)} ms after the page's start, ${(wire / 1024).toFixed(0)} KiB over the wire`);
  await context.close();
}

// 11. The same drag, as a share of the screen, swerves the same at pixel ratio 3 and 1; and a
// phone's small screen (360x640) draws the game.
async function phonePage(width, height, ratio, query) {
  const context = await browser.createBrowserContext();
  const p = await context.newPage();
  await p.emulate({ viewport: { width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true } });
  const seen = [];
  p.on("console", (m) => {
    const text = m.text();
    if (text.startsWith("rebound-trace ")) seen.push(JSON.parse(text.slice(14)));
    else if (m.type() === "error") errors.push(text);
  });
  p.on("pageerror", (e) => errors.push(String(e)));
  await p.goto(base + query, { waitUntil: "load" });
  await p.waitForFunction(() => window.reboundFirstFrame !== undefined, { timeout: 60000 });
  return { context, p, seen };
}
const swerves = {};
for (const ratio of [3, 1]) {
  const { context, p, seen } = await phonePage(390, 844, ratio, "?trace&scene=1&scale=100");
  const until = Date.now() + 10000;
  while (Date.now() < until && !seen.some(shown(menuName))) await sleep(100);
  await sleep(800);
  const st = await state(p, startName);
  if (st.control) await p.touchscreen.tap(st.control[0] / ratio, st.control[1] / ratio);
  await sleep(300);
  await p.touchscreen.touchStart(195, 600);
  await sleep(600);
  const x0 = (await state(p)).ball[0];
  for (let i = 1; i <= 10; i++) { await p.touchscreen.touchMove(195 + i * 5, 600); await sleep(40); }
  await sleep(600);
  swerves[ratio] = (await state(p)).ball[0] - x0;
  await p.touchscreen.touchEnd();
  await p.screenshot({ path: `${shots}/11-drag-ratio-${ratio}.png` });
  await context.close();
}
check(swerves[3] > 0.3 && Math.abs(swerves[3] - swerves[1]) < 0.2 * swerves[1],
      `the same drag swerves the same at pixel ratio 3 and 1 (${swerves[3].toFixed(2)} and ${swerves[1].toFixed(2)})`);
{
  const { context, p } = await phonePage(360, 640, 2, "?scene=1");
  await sleep(1500);
  check(pngColours(await p.screenshot({ path: `${shots}/11-small-phone.png` })) > 20, "a 360x640 phone draws the game");
  await context.close();
}

// 12. A phone four times slower than this machine: the built-in player still wins level 1 (the
// game slows rather than jumps when frames are long).
{
  const { context, p, seen } = await phonePage(360, 640, 1, "?autoplay&trace&scene=1&seed=1");
  const cdp = await p.createCDPSession();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  const began = Date.now();
  const until = began + 600000;
  let result = null;
  while (Date.now() < until && !result) {
    result = seen.find((e) => e.event === "screen" && e.shown && (e.name === "GameCompleted" || e.name === "GameLost"));
    await sleep(500);
  }
  check(result && result.name === "GameCompleted", `the built-in player wins level 1 with the CPU throttled 4x (${result?.name})`);
  console.log(`figure: with the CPU throttled 4x, level 1 took ${((Date.now() - began) / 1000).toFixed(0)} s of wall time ` +
              `for ${result ? result.t.toFixed(0) : "?"} s of game time`);
  await context.close();
}

// 13. Frame intervals over 8 s of autoplay, at pixel ratio 1 and 3, with the render scale fixed
// at full and following the frame times (figures: this machine draws in software).
for (const ratio of [1, 3]) {
  for (const query of ["&scale=100", ""]) {
    const { context, p } = await phonePage(390, 844, ratio, "?autoplay&scene=1&seed=1" + query);
    await sleep(1000);
    const intervals = await p.evaluate(() => new Promise((done) => {
      const out = []; let last = performance.now(); const t0 = last;
      const tick = (now) => { out.push(now - last); last = now; if (now - t0 < 8000) requestAnimationFrame(tick); else done(out); };
      requestAnimationFrame(tick);
    }));
    intervals.sort((a, b) => a - b);
    const at = (q) => intervals[Math.min(intervals.length - 1, Math.floor(q * intervals.length))];
    const scale = (await state(p)).scale;
    console.log(`figure: ratio ${ratio}, ${query ? "scale fixed at 1" : "scale following the frames"}: ` +
                `${intervals.length} frames in 8 s, interval median ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms; ` +
                `scale at the end ${scale}`);
    if (ratio === 3 && !query) await p.screenshot({ path: `${shots}/13-ratio-3-scaled.png` });
    await context.close();
  }
}

check(errors.length === 0, `no console error (${errors.length}: ${errors.slice(0, 3).join(" | ")})`);
await browser.close();
fs.rmSync(profile, { recursive: true, force: true });
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
