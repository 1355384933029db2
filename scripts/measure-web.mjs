// The game's own work a frame in the browser: Debian's chromium, headless, software WebGL, a
// phone's screen (540x960 at pixel ratio 2), the built-in player on a level from its start to its
// end (the analytics event that it finished, which the page always logs; or RUN seconds). The
// page runs without `trace`: printing every event would be work the game does not do. The page's timeline is traced, and each animation-frame callback
// is one frame of the game's work (simulation, drawing calls, the storage check): the
// rasteriser's work in the browser's graphics process is not in it. Two visits, a first and a
// later one; for each the frames' count, median, p95, p99 and worst (wall time and the main
// thread's CPU time), and the frame intervals.
//
// With DETAIL, the longest frames are taken apart: the trace's events inside each (garbage
// collection, compiles, the graphics process's waits) and the page's functions the sampling
// profiler found running in it (wasm names only in a build linked with --profiling-funcs), and
// the render scale's changes and the wasm memory's size through the run, and a screenshot a
// second after each step of the scale (in build/web-test/).
//
// usage: node scripts/measure-web.mjs URL [SCENE] [RUN] [detail]   (scripts/measure-web serves and runs it)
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
const detail = process.argv[5] === "detail";
const shots = process.env.REBOUND_WEB_SHOTS || "build/web-test";
if (detail) fs.mkdirSync(shots, { recursive: true });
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
  // The frame that reports the level's end is marked on the page's timeline: it and the frames
  // after it (the next level's load) are counted apart from the level's own.
  await page.evaluateOnNewDocument(() => {
    const log = console.log.bind(console);
    console.log = (text, ...rest) => {
      if (typeof text === "string" && text.startsWith("rebound-trace ") && text.includes('"level_finished"'))
        performance.mark("rebound-level-finished");
      log(text, ...rest);
    };
  });
  await page.goto(`${base}?autoplay&seed=1&scene=${scene}`, { waitUntil: "load" });
  await page.waitForFunction(() => window.reboundFirstFrame !== undefined, { timeout: 60000 });
  await sleep(1000);  // past the level's load
  const state = () => page.evaluate(() => JSON.parse(Module.ccall("rb_web_state", "string", ["string"], [""])));
  const atStart = await state();
  const categories = ["devtools.timeline", "blink.user_timing"];
  if (detail)
    categories.push("v8", "v8.execute", "gpu", "blink", "disabled-by-default-devtools.timeline",
                    "disabled-by-default-v8.gc", "disabled-by-default-v8.cpu_profiler");
  await page.tracing.start({ categories });
  const startedAt = Date.now();
  const until = startedAt + runSeconds * 1000;
  const ended = (e) => e.event === "analytics" && e.name === "level_finished";
  // The scale's and the memory's changes, as seconds into the run.
  const changes = [];
  let lastSeen = "";
  let shotAt = 0;
  while (Date.now() < until && !seen.some(ended)) {
    await sleep(100);
    if (!detail) continue;
    const s = await state();
    const now = `scale ${s.scale}, memory ${(s.memory / 1048576).toFixed(0)} MiB`;
    if (now !== lastSeen) changes.push(`${((Date.now() - startedAt) / 1000).toFixed(1)} s: ${now}`);
    // A look at the picture a little after a step of the scale (the shot is the browser's work).
    if (s.scale < 1 && now !== lastSeen) shotAt = Date.now() + 1000;
    if (shotAt && Date.now() >= shotAt) {
      shotAt = 0;
      const shot = path.join(shots, `measure-${label.replace(" ", "-")}-scale-${s.scale}.png`);
      await page.screenshot({ path: shot });
      changes.push(`${((Date.now() - startedAt) / 1000).toFixed(1)} s: a screenshot in ${shot}`);
    }
    lastSeen = now;
  }
  // The next level's load comes a frame or two after the end is seen.
  if (seen.some(ended)) await sleep(500);
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
  const end = seen.find(ended);
  const atEnd = await state();
  await sleep(1500);  // the settings' sync to the browser's storage, for the next visit
  await page.close();
  const all = trace.traceEvents.filter((e) => e.name === "FireAnimationFrame" && e.ph === "X");
  const mark = trace.traceEvents.find((e) => e.name === "rebound-level-finished");
  const frames = mark ? all.filter((e) => e.ts + e.dur < mark.ts) : all;
  const after = mark ? all.filter((e) => e.ts + e.dur >= mark.ts) : [];
  const work = frames.map((e) => e.dur / 1000).sort((a, b) => a - b);
  // The main thread's own CPU time in the frame: the wall time less the waits (for the graphics
  // process when its queue is full, a synchronous query, the system scheduler).
  const cpu = frames.map((e) => (e.tdur ?? e.dur) / 1000).sort((a, b) => a - b);
  const starts = frames.map((e) => e.ts / 1000).sort((a, b) => a - b);
  const intervals = starts.slice(1).map((t, i) => t - starts[i]).sort((a, b) => a - b);
  const at = (v, q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  const f = (x) => x.toFixed(2);
  console.log(`${label}: level ${scene}, ${work.length} frames, ended by ` +
              `${end ? (end.completed ? "its completion" : "a loss") : "the time"}; render scale ${atStart.scale} -> ${atEnd.scale}; ` +
              `wasm memory ${atStart.memory / 1048576} -> ${atEnd.memory / 1048576} MiB`);
  console.log(`  game's work a frame (ms): median ${f(at(work, 0.5))}, p95 ${f(at(work, 0.95))}, ` +
              `p99 ${f(at(work, 0.99))}, max ${f(work[work.length - 1])}, mean ${f(work.reduce((a, b) => a + b, 0) / work.length)}`);
  console.log(`  its CPU time a frame (ms): median ${f(at(cpu, 0.5))}, p95 ${f(at(cpu, 0.95))}, ` +
              `p99 ${f(at(cpu, 0.99))}, max ${f(cpu[cpu.length - 1])}`);
  // The longest frames and when they came (seconds into the run).
  const longest = [...frames].sort((a, b) => b.dur - a.dur).slice(0, 6);
  console.log("  longest: " + longest.map((e) => `${f(e.dur / 1000)} ms at ${((e.ts / 1000 - starts[0]) / 1000).toFixed(1)} s`).join(", "));
  console.log(`  frame interval (ms): median ${f(at(intervals, 0.5))}, p95 ${f(at(intervals, 0.95))}, ` +
              `max ${f(intervals[intervals.length - 1])}`);
  // Garbage collections on the page's thread, and those inside a frame's callback.
  const gc = trace.traceEvents.filter((e) => e.ph === "X" && (e.name === "MinorGC" || e.name === "MajorGC") &&
                                             e.pid === all[0]?.pid && e.tid === all[0]?.tid);
  const inFrame = gc.filter((g) => frames.some((e) => g.ts >= e.ts && g.ts < e.ts + e.dur));
  const longestOf = (v) => f(Math.max(0, ...v.map((e) => e.dur)) / 1000);
  console.log(`  garbage collections: ${gc.length} (longest ${longestOf(gc)} ms), ${inFrame.length} of them ` +
              `inside a frame (longest ${longestOf(inFrame)} ms)`);
  if (after.length)
  {
    const worst = after.reduce((a, e) => (e.dur > a.dur ? e : a));
    console.log(`  from the frame that ends the level on (the next level's load): ${after.length} frames, ` +
                `longest ${f(worst.dur / 1000)} ms (CPU ${f((worst.tdur ?? worst.dur) / 1000)}), ` +
                `the two longest CPU times ${after.map((e) => (e.tdur ?? e.dur) / 1000).sort((a, b) => b - a).slice(0, 2).map(f).join(", ")} ms`);
  }
  if (detail) takeApart(trace, [...longest, ...after.sort((a, b) => b.dur - a.dur).slice(0, 1)], starts[0], changes);
}

// What ran inside each of the longest frames: the trace's events on the frame's thread (their
// wall and CPU time summed by name) and the profiler's samples (self time by function).
function takeApart(trace, longest, t0, changes) {
  console.log("  seen (by polling, +-0.1 s): " + changes.join("; "));
  const events = trace.traceEvents;
  // The sampling profiler's nodes and samples, as (time, function) pairs: a profile's samples
  // are deltas from its start time, chunk after chunk.
  const names = new Map();
  const clock = new Map();
  const samples = [];
  for (const e of events) {
    if (e.name === "Profile") clock.set(e.id, e.args?.data?.startTime ?? e.ts);
    if (e.name !== "ProfileChunk" || !e.args?.data) continue;
    const d = e.args.data;
    for (const n of d.cpuProfile?.nodes ?? [])
      names.set(`${e.id}:${n.id}`, n.callFrame.functionName || n.callFrame.url || "(anonymous)");
    let t = clock.get(e.id) ?? e.ts;
    const ids = d.cpuProfile?.samples ?? [];
    for (let i = 0; i < ids.length; ++i) {
      t += d.timeDeltas?.[i] ?? 0;
      samples.push([t, `${e.id}:${ids[i]}`]);
    }
    clock.set(e.id, t);
  }
  for (const fr of longest) {
    const inside = events.filter((e) => e.tid === fr.tid && e.pid === fr.pid && e.ph === "X" && e !== fr &&
                                        e.ts >= fr.ts && e.ts + (e.dur ?? 0) <= fr.ts + fr.dur);
    const byName = new Map();
    for (const e of inside) {
      const [wall, cpu] = byName.get(e.name) ?? [0, 0];
      byName.set(e.name, [wall + e.dur / 1000, cpu + (e.tdur ?? e.dur) / 1000]);
    }
    const top = [...byName].sort((a, b) => b[1][0] - a[1][0]).slice(0, 10);
    const fn = new Map();
    for (const [t, id] of samples)
      if (t >= fr.ts && t <= fr.ts + fr.dur) fn.set(names.get(id), (fn.get(names.get(id)) ?? 0) + 1);
    const topFn = [...fn].sort((a, b) => b[1] - a[1]).slice(0, 10);
    console.log(`  frame of ${(fr.dur / 1000).toFixed(2)} ms (CPU ${((fr.tdur ?? fr.dur) / 1000).toFixed(2)}) at ` +
                `${((fr.ts / 1000 - t0) / 1000).toFixed(2)} s; inside (wall/CPU ms): ` +
                top.map(([n, [w, c]]) => `${n} ${w.toFixed(2)}/${c.toFixed(2)}`).join(", "));
    if (topFn.length) console.log("    samples: " + topFn.map(([n, c]) => `${n} x${c}`).join(", "));
  }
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
