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
for (let i = 1; i <= 10; i++) { await page.touchscreen.touchMove(270 + i * 4, 700); await sleep(40); }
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

check(errors.length === 0, `no console error (${errors.length}: ${errors.slice(0, 3).join(" | ")})`);
await browser.close();
fs.rmSync(profile, { recursive: true, force: true });
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
