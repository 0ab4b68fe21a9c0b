// Debian's Chromium, headless with WebGL 2 in software, holding the game's page on a phone's
// screen; the page's console is collected from its first line, the trace parsed out of it.
import { mkdtemp, readFile, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

export const PHONE = {
  width: 390,
  height: 844,
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
};
export const PHONE_ON_ITS_SIDE = { ...PHONE, width: 844, height: 390, isLandscape: true };

export async function launchBrowser() {
  const profile = await mkdtemp(path.join(os.tmpdir(), "sneaky-stink-browser-"));
  const args = [
    "--headless=new",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: false, // --headless=new above
    args,
    defaultViewport: null,
    protocolTimeout: 120_000,
  });
  return {
    browser,
    close: async () => {
      await browser.close().catch(() => {});
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// A page of the game and everything it printed: trace records (the game's standard output,
// one JSON object a line) and every other console line, for failure messages.
export class GamePage {
  static async open(browser, url, viewport = PHONE) {
    const page = await browser.newPage();
    const game = new GamePage(page);
    await page.setViewport(viewport);
    await page.goto(url, { waitUntil: "load", timeout: 60_000 });
    return game;
  }

  constructor(page) {
    this.page = page;
    this.trace = [];
    this.lines = [];
    page.on("console", (message) => this.#heard(message.type(), message.text()));
    page.on("pageerror", (error) => this.lines.push(`[page error] ${error.message}`));
  }

  #heard(kind, text) {
    this.lines.push(`[${kind}] ${text}`);
    if (kind !== "log" || !text.startsWith("{")) return;
    try {
      const record = JSON.parse(text);
      if (record && typeof record.type === "string") this.trace.push(record);
    } catch {
      // Not a trace line.
    }
  }

  // The last lines the page printed, apart from the game's per-frame records.
  recentLines(count = 25) {
    return this.lines
      .filter((line) => !line.includes('"type":"haptic"'))
      .slice(-count)
      .join("\n");
  }

  // Waits for a trace record from index `from` on that satisfies `test`; returns its index.
  async waitForRecord(what, test, { from = 0, timeout = 60_000 } = {}) {
    const deadline = Date.now() + timeout;
    for (let i = from; ; ) {
      for (; i < this.trace.length; ++i) if (test(this.trace[i])) return i;
      if (Date.now() > deadline)
        throw new Error(
          `waited ${timeout / 1000} s for ${what} in the page's trace; its last lines:\n` +
            this.recentLines(),
        );
      await sleep(100);
    }
  }

  waitForLog(text, options) {
    const isLine = (r) => r.type === "log" && r.text === text;
    return this.waitForRecord(`the log line "${text}"`, isLine, options);
  }

  // The canvas as laid out on the page, in CSS pixels, and its drawing buffer's size.
  canvasBox() {
    return this.page.evaluate(() => {
      const canvas = document.getElementById("canvas");
      const r = canvas.getBoundingClientRect();
      return {
        left: r.left,
        top: r.top,
        width: r.width,
        height: r.height,
        pixels: [canvas.width, canvas.height],
        viewport: [window.innerWidth, window.innerHeight],
      };
    });
  }

  // A finger put on the screen at a point in CSS pixels; the page sees a touch of its own for
  // each finger, as on a phone.
  fingerDown(point) {
    return this.page.touchscreen.touchStart(point.x, point.y);
  }

  async tap(point) {
    const finger = await this.fingerDown(point);
    await sleep(80);
    await finger.end();
  }

  // Variance of the canvas's pixels in a screenshot kept at `file`: a blank or one-colour
  // frame has none.
  async canvasVariance(file) {
    const canvas = await this.page.$("#canvas");
    await canvas.screenshot({ path: file });
    const png = (await readFile(file)).toString("base64");
    return this.page.evaluate(async (data) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const surface = new OffscreenCanvas(image.width, image.height);
      const context = surface.getContext("2d");
      context.drawImage(image, 0, 0);
      const { data: rgba } = context.getImageData(0, 0, image.width, image.height);
      let sum = 0;
      let squares = 0;
      let count = 0;
      for (let i = 0; i < rgba.length; i += 4) {
        const grey = (rgba[i] + rgba[i + 1] + rgba[i + 2]) / 3;
        sum += grey;
        squares += grey * grey;
        ++count;
      }
      const mean = sum / count;
      return squares / count - mean * mean;
    }, png);
  }
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}
