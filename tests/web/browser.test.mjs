// The browser build played in headless Chromium on a phone's screen, through real touch events.
// SNEAKY_STINK_WEB_DIR: the built page (default out/web); SNEAKY_STINK_BINARY: the desktop game
// whose trace the page's must equal (default build/sneaky-stink); SNEAKY_STINK_WEB_SHOTS: where
// the screenshots go (default a fresh temporary folder).
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdtemp, readFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

import { GamePage, launchBrowser, PHONE, PHONE_ON_ITS_SIDE, sleep } from "./support/browser.mjs";
import { hud } from "./support/hud.mjs";
import { serveFolder } from "./support/server.mjs";

const repo = fileURLToPath(new URL("../..", import.meta.url));
const webDir = path.resolve(process.env.SNEAKY_STINK_WEB_DIR ?? path.join(repo, "out/web"));
const nativeGame = path.resolve(
  process.env.SNEAKY_STINK_BINARY ??
    path.join(repo, process.env.BUILD_DIR ?? "build", "sneaky-stink"),
);
const BOT_RUN = "--headless --scene 1 --bot win --seed 7 --seconds 600 --trace - --prefs :memory:";
// The same run on the desktop, its trace into a file.
const desktopRun = (traceFile) => BOT_RUN.split(" ").map((arg) => (arg === "-" ? traceFile : arg));

const pageUrl = (base, args) => (args ? `${base}?args=${encodeURIComponent(args)}` : base);
const isScene = (name) => (r) => r.type === "scene" && r.name === name;
const isPause = (r) => r.type === "timescale" && r.value === 0;
const isLevelAchieved = (r) => r.type === "analytics" && r.name === "Level Achieved";
const isCoinsWrite = (r) => r.type === "prefs" && r.key === "CoinsCount";
const isActionDone = (r) => r.type === "log" && r.text === "Action Completed";
const isState = (r) => r.type === "state";

function inside(control, box) {
  return (
    control.x - control.half >= box.left &&
    control.y - control.half >= box.top &&
    control.x + control.half <= box.left + box.width &&
    control.y + control.half <= box.top + box.height
  );
}

// Taps a tutorial card's button once the card has slid in, until the step's stop is logged.
async function tapCard(game, step, pausedAt) {
  for (let attempt = 0; attempt < 4; ++attempt) {
    await sleep(900); // the card's slide takes 0.45 s of real time
    await game.tap(hud(await game.canvasBox()).cardButton);
    try {
      return await game.waitForLog(`StopTutorialStep ${step}`, { from: pausedAt, timeout: 3000 });
    } catch {
      // A slow frame may have kept the card moving; tap again.
    }
  }
  return game.waitForLog(`StopTutorialStep ${step}`, { from: pausedAt, timeout: 1 });
}

// Holds the action button until the action completes, another finger tapping the card that
// stops the game in the middle. Returns where to read the trace on, and the finger still on
// the button once an action completed, else none: no action may start where the character
// stands, so it gives up after 8 s (an action takes 3).
async function holdToAct(game, from) {
  const finger = await game.fingerDown(hud(await game.canvasBox()).actionButton);
  for (let deadline = Date.now() + 8000; Date.now() < deadline; await sleep(100)) {
    const done = game.trace.findIndex((r, i) => i >= from && isActionDone(r));
    if (done >= 0) return { from: done + 1, finger };
    const paused = game.trace.findIndex((r, i) => i >= from && isPause(r));
    if (paused >= 0) {
      from = (await tapCard(game, 4, paused)) + 1;
      deadline = Date.now() + 8000;
    }
  }
  await finger.end();
  return { from, finger: null };
}

describe("the browser build on a phone", { timeout: 20 * 60_000 }, () => {
  let server;
  let chromium;
  let shots;
  let played; // the page of the launch scene and the level won by touch

  before(async () => {
    for (const file of ["index.html", "sneaky-stink.js", "sneaky-stink.wasm", "sneaky-stink.data"])
      assert.ok(
        existsSync(path.join(webDir, file)),
        `${path.join(webDir, file)} is missing: build the page with scripts/web first`,
      );
    shots =
      process.env.SNEAKY_STINK_WEB_SHOTS ??
      (await mkdtemp(path.join(os.tmpdir(), "sneaky-stink-shots-")));
    server = await serveFolder(webDir);
    chromium = await launchBrowser();
  });

  after(async () => {
    await chromium?.close();
    await server?.close();
  });

  test("the launch scene reaches level 1 and draws it", async (t) => {
    played = await GamePage.open(chromium.browser, pageUrl(server.url, "--trace -"), PHONE);
    const launch = await played.waitForRecord("the launch scene", isScene("Launch"));
    await played.waitForRecord("level 1", isScene("Level1"), { from: launch });
    await played.waitForRecord("the first tutorial card's pause", isPause);
    await sleep(1000);
    const file = path.join(shots, "level1-portrait.png");
    const variance = await played.canvasVariance(file);
    t.diagnostic(`screenshot: ${file}`);
    assert.ok(variance > 50, `the canvas is blank or one colour (variance ${variance}): ${file}`);
  });

  test("level 1 is won by touch: cards tapped, joystick dragged, button held", async (t) => {
    assert.ok(played, "the launch scene's page did not open");
    const game = played;
    const firstPause = await game.waitForRecord("the first tutorial card's pause", isPause);
    const resumed = await tapCard(game, 0, firstPause);
    // Two actions, each a step away from the last (where one was done no other starts), along
    // the front of the room, out of the neighbour's sight: the first to the right, the second
    // back to the left, where the corner's spot takes the second action.
    let from = resumed;
    // Standing still starts an action by itself: the thumb is on the stick before the other
    // finger leaves the button.
    let button = null;
    for (const [index, direction] of [{ x: 1, y: 0 }, { x: -1, y: 0 }].entries()) {
      for (let steps = 1; ; ++steps) {
        const controls = hud(await game.canvasBox());
        const push = controls.joystickRange * 1.5;
        const stick = await game.fingerDown(controls.joystick);
        for (let part = 1; part <= 5; ++part) {
          await sleep(16);
          const { x, y } = controls.joystick;
          const share = (push * part) / 5;
          await stick.move(x + direction.x * share, y + direction.y * share);
        }
        await button?.end();
        await sleep(500);
        await stick.end();
        const held = await holdToAct(game, from);
        from = held.from;
        button = held.finger;
        if (button) break;
        if (steps < 6) continue;
        const file = path.join(shots, "level1-no-action.png");
        await game.canvasVariance(file);
        assert.fail(
          `action ${index + 1} did not start after ${steps} steps away (${file}); ` +
            `the page's last lines:\n${game.recentLines()}`,
        );
      }
    }
    await button?.end();
    const won = await game.waitForRecord('the "Level Achieved" analytics line', isLevelAchieved, {
      timeout: 20_000,
    });
    assert.equal(game.trace[won].params?.LevelNumber, "1");
    // The end screen counts the coins in, then stores them.
    await game.waitForRecord("the won coins stored", isCoinsWrite, { from: won, timeout: 20_000 });
    await sleep(1000);
    const file = path.join(shots, "level1-won.png");
    await game.canvasVariance(file);
    t.diagnostic(`screenshot: ${file}`);
  });

  test("a reload keeps the coins of that win", async () => {
    assert.ok(played, "the launch scene's page did not open");
    const writes = played.trace.filter(isCoinsWrite);
    assert.ok(writes.length > 0, "the touch-played level above stored no coins; nothing to keep");
    const coins = writes.at(-1).value;
    assert.ok(coins > 0, `the win stored ${coins} coins`);
    await played.page.close();
    played = null;
    // The same profile and origin, so the same IndexedDB; a short headless run's final state
    // line lists every stored preference.
    const shortRun = pageUrl(server.url, "--headless --seconds 1 --trace -");
    const again = await GamePage.open(chromium.browser, shortRun, PHONE);
    try {
      const end = await again.waitForRecord("the run's final state line", isState);
      assert.equal(again.trace[end].prefs?.CoinsCount, coins, "the coins after the reload");
    } finally {
      await again.page.close();
    }
  });

  test("a seeded headless bot run gives the desktop's trace line for line", async () => {
    assert.ok(existsSync(nativeGame), `${nativeGame} is missing: build the desktop game first`);
    // Log lines name the asset folder, which is the source tree's on the desktop.
    const nativeAssets = path.join(repo, "assets");
    const nativeTrace = path.join(shots, "bot-run-desktop.jsonl");
    await promisify(execFile)(nativeGame, desktopRun(nativeTrace), {
      env: { ...process.env, SNEAKY_STINK_ASSETS: nativeAssets },
    });
    const native = (await readFile(nativeTrace, "utf8")).split("\n").filter((line) => line);
    const game = await GamePage.open(chromium.browser, pageUrl(server.url, BOT_RUN), PHONE);
    try {
      await game.waitForRecord("the run's final state line", isState, { timeout: 240_000 });
      const browser = game.lines
        .filter((line) => line.startsWith("[log] {"))
        .map((line) => line.slice("[log] ".length));
      const desktop = native.map((line) => line.replaceAll(`${nativeAssets}/`, "/assets/"));
      for (let i = 0; i < Math.min(browser.length, desktop.length); ++i)
        assert.equal(browser[i], desktop[i], `line ${i + 1} of the traces differs`);
      assert.equal(browser.length, desktop.length, "the traces' lengths");
    } finally {
      await game.page.close();
    }
  });

  test("turning the phone on its side re-lays out the controls inside the screen", async (t) => {
    const level1 = pageUrl(server.url, "--scene 1 --trace - --prefs :memory:");
    const game = await GamePage.open(chromium.browser, level1, PHONE);
    try {
      const paused = await game.waitForRecord("the first tutorial card's pause", isPause);
      await game.page.setViewport(PHONE_ON_ITS_SIDE);
      // The game follows the canvas once the page has resized it.
      let box;
      for (const deadline = Date.now() + 10_000; ; await sleep(100)) {
        box = await game.canvasBox();
        if (box.pixels[0] > box.pixels[1] && box.width > box.height) break;
        assert.ok(Date.now() < deadline, `the canvas did not turn: ${JSON.stringify(box)}`);
      }
      assert.deepEqual([box.left, box.top], [0, 0], "the canvas's corner");
      assert.deepEqual([box.width, box.height], box.viewport, "the canvas fills the screen");
      const controls = hud(box);
      const { joystick, actionButton, pauseButton, cardButton } = controls;
      for (const control of [joystick, actionButton, pauseButton, cardButton])
        assert.ok(
          inside(control, box),
          `${control.name} is off screen: ${JSON.stringify(control)}`,
        );
      // Each control answers where the new layout put it: the card's button, the joystick
      // (walking out of the start area starts the next hint), and the pause button, tapped by
      // another finger while the first keeps walking.
      const resumed = await tapCard(game, 0, paused);
      const stick = await game.fingerDown(controls.joystick);
      try {
        await stick.move(controls.joystick.x, controls.joystick.y - controls.joystickRange * 1.5);
        await game.waitForLog("StartTutorialStep 3", { from: resumed, timeout: 10_000 });
        await game.tap(controls.pauseButton);
        await game.waitForRecord("the pause button's pause", isPause, {
          from: resumed,
          timeout: 5000,
        });
      } finally {
        await stick.end();
      }
      const file = path.join(shots, "level1-landscape.png");
      const variance = await game.canvasVariance(file);
      t.diagnostic(`screenshot: ${file}`);
      assert.ok(variance > 50, `the turned canvas is blank (variance ${variance}): ${file}`);
    } finally {
      await game.page.close();
    }
  });

  // Last: it takes the server away.
  test("with the network gone the game still starts, from the service worker's cache", async () => {
    const game = await GamePage.open(chromium.browser, pageUrl(server.url, "--trace -"), PHONE);
    try {
      const caches = await game.page.evaluate(async () => {
        const late = new Promise((resolve) => setTimeout(resolve, 30_000, "late"));
        if ((await Promise.race([navigator.serviceWorker.ready, late])) === "late") return null;
        return caches.keys();
      });
      assert.ok(caches, "no service worker took the page in 30 s: it failed to cache a file?");
      const cache = caches.find((name) => name.startsWith("sneaky-stink-"));
      assert.ok(cache, `the service worker made no cache of the game; the caches: ${caches}`);
      assert.ok(!cache.includes("@"), `${cache} names no build: the build must write it in sw.js`);
      await server.close();
      const from = game.trace.length;
      await game.page.reload({ waitUntil: "load", timeout: 60_000 });
      await game.waitForRecord("the launch scene, offline", isScene("Launch"), { from });
      await game.waitForRecord("level 1, offline", isScene("Level1"), { from });
    } finally {
      await game.page.close();
    }
  });
});
