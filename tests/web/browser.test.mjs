// The browser build played in headless Chromium on a phone-sized touch screen: the page loads
// to a playable level, hinges open under real touch events (a tap and a swipe), the frame shows
// it, progress survives a reload, and a damaged save is kept aside while play starts fresh.
// Run by tests/web/run (after building build-web/); screenshots go to build-web/shots/.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync } from "node:fs";
import { delimiter, dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { serve } from "../../web/serve.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const pageDir = process.env.SPOOL_WEB_DIR || join(root, "build-web");
const shots = join(pageDir, "shots");

// A phone held upright: 9:19.5 at two device pixels per CSS pixel.
const phone = { viewport: { width: 360, height: 780 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

function findChromium() {
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      if (existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error("no chromium on PATH (scripts/install-deps installs it)");
}

let server, url, browser, context, page, touch;
const consoleLines = [];

/// The game's own state, the same JSON as `spool sim` dumps.
async function dump() {
  return JSON.parse(await page.evaluate(() => Module.ccall("spool_dump", "string", [], [])));
}

async function query(name, args = []) {
  const types = args.map((a) => (typeof a === "number" ? "number" : "string"));
  return JSON.parse(await page.evaluate(([n, t, a]) => Module.ccall(n, "string", t, a), [name, types, args]));
}

/// Polls the dump until `check(dump)` holds; fails with the last dump's `section` otherwise.
async function until(what, check, { within = 15000, section = "levels" } = {}) {
  const end = Date.now() + within;
  let last;
  while (Date.now() < end) {
    last = await dump();
    if (check(last)) return last;
    await page.waitForTimeout(50);
  }
  assert.fail(`${what} did not happen within ${within} ms; ${section}: ${JSON.stringify(last?.[section])}; ` +
    `the page's last lines: ${JSON.stringify(consoleLines.slice(-30))}`);
}

/// Loads (or reloads) the page and waits for its first frame and the level to slide in.
async function openGame(reload = false) {
  if (reload) await page.reload();
  else await page.goto(url);
  await page.waitForFunction(() => document.body.classList.contains("playing") || document.body.classList.contains("failed"));
  assert.equal(await page.evaluate(() => document.body.className), "playing", await page.textContent("#status"));
  return until("the first level sliding in", (d) => d.levels.IsGameStarted === true);
}

/// Where hinge `n` shows once the board has come to rest (the camera settles for a moment after
/// a level slides in): two readings at least three frames apart that agree to a tenth of a pixel.
async function restingHinge(n, within = 15000) {
  const end = Date.now() + within;
  const reading = async () => ({ point: await query("spool_hinge_point", [n]), frame: (await query("spool_frame_stats")).frames });
  let previous = await reading();
  while (Date.now() < end) {
    await page.waitForTimeout(150);
    const now = await reading();
    if (now.frame < previous.frame + 3) continue;
    const [a, b] = [previous.point, now.point];
    if (a && b && Math.hypot(a[0] - b[0], a[1] - b[1]) < 0.1) return b;
    previous = now;
  }
  assert.fail(`hinge ${n} did not come to rest within ${within} ms (last at ${previous.point})`);
}

/// Real touch events through the browser's input pipeline, at CSS pixels of the page.
async function fingerDown(x, y) {
  await touch.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
}
async function fingerMove(x, y) {
  await touch.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x, y, id: 1 }] });
}
async function fingerUp() {
  await touch.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}
async function tap([x, y]) {
  await fingerDown(x, y);
  await page.waitForTimeout(60);
  await fingerUp();
}
/// Holds a finger on the middle of the screen, a second at a time, until the win screen shows.
async function holdUntilWon(within = 15000) {
  const end = Date.now() + within;
  while (Date.now() < end) {
    await fingerDown(180, 390);
    await page.waitForTimeout(1000);
    await fingerUp();
    if ((await dump()).ui.winScreen === true) return;
  }
  assert.fail(`the win screen did not show within ${within} ms of holding; picture: ${JSON.stringify((await dump()).picture)}`);
}
async function swipe([x, y], dx, dy, steps = 6) {
  await fingerDown(x, y);
  for (let i = 1; i <= steps; ++i) {
    await page.waitForTimeout(30);
    await fingerMove(x + (dx * i) / steps, y + (dy * i) / steps);
  }
  await page.waitForTimeout(30);
  await fingerUp();
}

/// The RGB pixels of the shown frame in a box of CSS pixels around a point.
async function pixelsAround([x, y], half = 40) {
  return page.evaluate(
    ([cx, cy, h]) => {
      const canvas = document.getElementById("canvas");
      const scale = canvas.width / canvas.clientWidth;
      const copy = document.createElement("canvas");
      copy.width = canvas.width;
      copy.height = canvas.height;
      const context2d = copy.getContext("2d");
      context2d.drawImage(canvas, 0, 0);
      const side = Math.round(2 * h * scale);
      const data = context2d.getImageData(Math.round((cx - h) * scale), Math.round((cy - h) * scale), side, side).data;
      return Array.from(data);
    },
    [x, y, half],
  );
}

/// The share of pixels whose colour changed by more than a small amount.
function changedShare(before, afterPixels) {
  let changed = 0;
  for (let i = 0; i < before.length; i += 4) {
    const d = Math.max(...[0, 1, 2].map((c) => Math.abs(before[i + c] - afterPixels[i + c])));
    if (d > 24) ++changed;
  }
  return changed / (before.length / 4);
}

async function shot(name) {
  await page.screenshot({ path: join(shots, name) });
}

before(async () => {
  assert.ok(existsSync(join(pageDir, "index.html")), `${pageDir}/index.html is missing: build the page first`);
  mkdirSync(shots, { recursive: true });
  ({ server, url } = await serve(pageDir));
  browser = await chromium.launch({
    executablePath: findChromium(),
    args: [
      // WebGL2 without a GPU, in software.
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      // Nothing but the page's own server is ever contacted.
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
    ],
  });
  context = await browser.newContext(phone);
  // The page's vibrations are recorded instead of felt.
  await context.addInitScript(() => {
    window.vibrations = [];
    Object.defineProperty(navigator, "vibrate", {
      configurable: true,
      value: (milliseconds) => (window.vibrations.push(milliseconds), true),
    });
  });
  page = await context.newPage();
  page.on("console", (line) => consoleLines.push(line.text()));
  page.on("pageerror", (error) => consoleLines.push("page error: " + error.message));
  touch = await context.newCDPSession(page);
});

after(async () => {
  await browser?.close();
  server?.close();
});

describe("Spool in a phone's browser", () => {
  test("the page fills the phone's screen at its pixel density and draws the first level", async (t) => {
    await openGame();
    const canvas = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight };
    });
    assert.deepEqual(canvas, { width: 720, height: 1560, cssWidth: 360, cssHeight: 780 });
    const stats = await query("spool_frame_stats");
    assert.deepEqual([stats.width, stats.height], [720, 1560], "the game draws at the canvas's own size");
    assert.ok(stats.firstFrameMs > 0 && stats.firstPlayableMs >= stats.firstFrameMs, JSON.stringify(stats));
    const level = await dump();
    assert.equal(level.level.template, "Level01");
    assert.equal(level.ui.levelCounterText, "Level 1");
    // Load times are reported, not judged: a busy machine must not fail the test.
    t.diagnostic(
      `program started ${stats.mainMs.toFixed(0)} ms, game booted ${stats.bootedMs.toFixed(0)} ms, first frame ` +
        `${stats.firstFrameMs.toFixed(0)} ms, level playable ${stats.firstPlayableMs.toFixed(0)} ms after the page ` +
        `began loading (wasm SIMD: ${stats.simd})`,
    );
    await restingHinge(1);
    await shot("level1.png");
  });

  test("a tap on a hinge opens it and the frame shows the strip gone; a swipe opens a hinge of the next level", async (t) => {
    let state = await dump();
    assert.equal(state.pivots[1].Folded, true);
    const hinge = await restingHinge(1);
    assert.ok(hinge[0] > 0 && hinge[0] < 360 && hinge[1] > 0 && hinge[1] < 780, `hinge 1 on screen at ${hinge}`);
    const before = await pixelsAround(hinge);
    // A browser keeps sound suspended until the player touches the page (and a phone suspends it
    // in the background): suspended here, a touch must start it again.
    await page.evaluate(() => Promise.all(Object.values(AL.contexts).map((c) => c.audioCtx.suspend())));
    assert.equal(await query("spool_sound_state"), "suspended");
    await tap(hinge);
    await until("hinge 1 unfolding", (d) => d.pivots[1]?.Folded === false, { within: 3000, section: "pivots" });
    await until("the level being won", (d) => d.level.IsGroupCompleted === true, { within: 10000, section: "level" });
    await page.waitForTimeout(300);
    const share = changedShare(before, await pixelsAround(hinge));
    assert.ok(share > 0.25, `only ${(share * 100).toFixed(0)}% of the pixels around the hinge changed`);
    state = await dump();
    assert.equal(state.reel.woundAmount, 1);
    assert.equal(await query("spool_sound_state"), "running", "the touch started the sound again");
    // Every pulse the game asked for was felt: medium ones short, heavy ones longer.
    assert.ok(state.haptics.length >= 1, "the fold asks for a pulse");
    const felt = await page.evaluate(() => window.vibrations);
    assert.deepEqual(felt, state.haptics.map((p) => (p.strength === "Heavy" ? 40 : 20)));
    await shot("level1-won.png");

    // At the picture a held finger paints its stage; the win screen's Continue leads on.
    await until("the camera reaching the picture", (d) => d.levels.FillPicture === true, { within: 10000 });
    await holdUntilWon();
    await shot("level1-painted.png");
    const next = await query("spool_button_point", ["Continue"]);
    assert.ok(Array.isArray(next), "the win screen shows its Continue button");
    await tap(next);
    state = await until("the second level sliding in", (d) => d.level.template === "Level02" && d.levels.IsGameStarted === true);
    assert.equal(state.pivots[1].Folded, true);
    const blue = await restingHinge(1);
    await shot("level2.png");
    // Blue's fold opens when the finger moves away from the strip's root.
    await swipe(blue, 100, 0);
    await until("hinge 1 of the second level unfolding", (d) => d.pivots[1]?.Folded === false, { within: 3000, section: "pivots" });
    const stats = await query("spool_frame_stats");
    t.diagnostic(`frames in the browser: mean update ${stats.meanUpdateMs.toFixed(2)} ms, mean frame interval ${stats.meanFrameMs.toFixed(1)} ms`);
    await shot("level2-swiped.png");
  });

  test("progress survives a reload of the page", async () => {
    const saved = (await dump()).store;
    assert.equal(saved.LevelCounter, 2);
    const state = await openGame(true);
    assert.equal(state.store.LevelCounter, 2);
    assert.equal(state.level.template, "Level02");
    assert.equal(state.ui.levelCounterText, "Level 2");
    // A board at rest leaves the canvas its last image: frames run but are not presented.
    await restingHinge(1);
    const before = await query("spool_frame_stats");
    const end = Date.now() + 30000;
    let after = before;
    while (after.frames < before.frames + 20 && Date.now() < end) {
      await page.waitForTimeout(100);
      after = await query("spool_frame_stats");
    }
    assert.ok(after.frames >= before.frames + 20, `frames ran: ${JSON.stringify([before, after])}`);
    assert.ok(after.kept > before.kept, `frames at rest kept the last image: ${JSON.stringify([before, after])}`);
    assert.equal(after.presented + after.kept, after.frames, "every frame was either presented or kept");
  });

  test("a lost WebGL context brings the game back on the same progress", async () => {
    const navigated = page.waitForEvent("framenavigated");
    await page.evaluate(() => {
      const lose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
      lose.loseContext();
      setTimeout(() => lose.restoreContext(), 100);
    });
    await navigated;
    await page.waitForFunction(() => document.body.classList.contains("playing"));
    const state = await until("the level sliding in again", (d) => d.levels.IsGameStarted === true);
    assert.equal(state.store.LevelCounter, 2);
    assert.equal(state.level.template, "Level02");
  });

  test("a damaged save is kept aside and play starts fresh with a warning", async () => {
    const damaged = '{"LevelCounter": 7, "LevelNum": "six"}';
    await page.evaluate((text) => localStorage.setItem("spool.progress", text), damaged);
    consoleLines.length = 0;
    const state = await openGame(true);
    assert.equal(state.store.LevelCounter, 1, "a fresh start");
    assert.equal(state.level.template, "Level01");
    const warning = consoleLines.find((line) => line.includes("spool.progress is damaged"));
    assert.ok(warning, `no warning among ${JSON.stringify(consoleLines)}`);
    const entries = await page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
    const aside = Object.keys(entries).filter((k) => k.startsWith("spool.progress.damaged-"));
    assert.equal(aside.length, 1);
    assert.equal(entries[aside[0]], damaged, "the damaged text is kept as it was");
    assert.ok(warning.includes(aside[0]), "the warning names where it was kept");
    assert.equal(JSON.parse(entries["spool.progress"]).LevelCounter, 1, "the fresh progress is saved");
  });
});
