// The game's own work a frame in the browser: Debian's chromium, headless, software WebGL, a
// phone's screen (540x960 at pixel ratio 2), the built-in player on a level from its start to its
// end (the analytics event that it finished, which the page always logs; or RUN seconds). The
// page runs without `trace`: printing every event would be work the game does not do. The page's timeline is traced, and each animation-frame callback
// is one frame of the game's work (simulation, drawing calls, the storage check): the
// rasteriser's work in the browser's graphics process is not in it. Two visits, a first and a
// later one; for each the frames' count, median, p95, p99 and worst (wall time and the main
// thread's CPU time), and the frame intervals.
//
// usage: node scripts/measure-web.mjs URL [SCENE] [RUN]   (scripts/measure-web serves and runs it)
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

// The test's npm packages (puppeteer-core alone; it drives Debian's chromium).
const root = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const puppeteer = createRequire(path.join(root, "tests/web/package.json"))("puppeteer-core");

const base = process.argv[2] || "http://127.0.0.1:8080/";
const scene = Number(process.argv[3] || 10);
const runSeconds = Number(process.argv[4] || 60);
const args = ["--headless=new", "--disable-gpu-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
  "--disable-quic", "--autoplay-policy=no-user-gesture-required"];
if (process.getuid?.() === 0) args.push("--no-sandbox");  // chromium refuses to start as root otherwise
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "rebound-chromium-"));
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                         headless: true, args, userDataDir: profile });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// One visit: the level played to its end; the frames' figures printed under `label`.
async function visit(label) {
  const page = await browser.newPage();
  await page.emulate({ viewport: { width: 540, height: 960, deviceScaleFactor: 2, isMobile: true, hasTouch: true } });
  const seen = [];
  page.on("console", (m) => {
    if (m.text().startsWith("rebound-trace ")) seen.push(JSON.parse(m.text().slice(14)));
  });
  await page.goto(`${base}?autoplay&seed=1&scene=${scene}`, { waitUntil: "load" });
  await page.waitForFunction(() => window.reboundFirstFrame !== undefined, { timeout: 60000 });
  await sleep(1000);  // past the level's load
  const scale = () => page.evaluate(() => JSON.parse(Module.ccall("rb_web_state", "string", ["string"], [""])).scale);
  const scaleAtStart = await scale();
  await page.tracing.start({ categories: ["devtools.timeline"] });
  const until = Date.now() + runSeconds * 1000;
  const ended = (e) => e.event === "analytics" && e.name === "level_finished";
  while (Date.now() < until && !seen.some(ended)) await sleep(100);
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
  const end = seen.find(ended);
  const scaleAtEnd = await scale();
  await sleep(1500);  // the settings' sync to the browser's storage, for the next visit
  await page.close();
  const frames = trace.traceEvents.filter((e) => e.name === "FireAnimationFrame" && e.ph === "X");
  const work = frames.map((e) => e.dur / 1000).sort((a, b) => a - b);
  // The main thread's own CPU time in the frame: the wall time less the waits (for the graphics
  // process when its queue is full, a synchronous query, the system scheduler).
  const cpu = frames.map((e) => (e.tdur ?? e.dur) / 1000).sort((a, b) => a - b);
  const starts = frames.map((e) => e.ts / 1000).sort((a, b) => a - b);
  const intervals = starts.slice(1).map((t, i) => t - starts[i]).sort((a, b) => a - b);
  const at = (v, q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  const f = (x) => x.toFixed(2);
  console.log(`${label}: level ${scene}, ${work.length} frames, ended by ` +
              `${end ? (end.completed ? "its completion" : "a loss") : "the time"}; render scale ${scaleAtStart} -> ${scaleAtEnd}`);
  console.log(`  game's work a frame (ms): median ${f(at(work, 0.5))}, p95 ${f(at(work, 0.95))}, ` +
              `p99 ${f(at(work, 0.99))}, max ${f(work[work.length - 1])}, mean ${f(work.reduce((a, b) => a + b, 0) / work.length)}`);
  console.log(`  its CPU time a frame (ms): median ${f(at(cpu, 0.5))}, p95 ${f(at(cpu, 0.95))}, ` +
              `p99 ${f(at(cpu, 0.99))}, max ${f(cpu[cpu.length - 1])}`);
  // The longest frames and when they came (seconds into the run).
  const longest = [...frames].sort((a, b) => b.dur - a.dur).slice(0, 6);
  console.log("  longest: " + longest.map((e) => `${f(e.dur / 1000)} ms at ${((e.ts / 1000 - starts[0]) / 1000).toFixed(1)} s`).join(", "));
  console.log(`  frame interval (ms): median ${f(at(intervals, 0.5))}, p95 ${f(at(intervals, 0.95))}, ` +
              `max ${f(intervals[intervals.length - 1])}`);
}

try {
  // The first visit finds the render scale for this machine (each step down re-makes the frame's
  // targets); the second starts at the scale kept from it, as a returning player's does.
  await visit("first visit");
  await visit("later visit");
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
