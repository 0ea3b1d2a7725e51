// The browser build, played in the system's Chromium (headless, software WebGL2) through
// puppeteer-core, served from this machine's loopback on a free port.
//   node tools/web/test.mjs [--bench] [--shots DIR]
// Prints one line per check and `N passed, N failed`; exit code 1 when any failed. --bench measures
// the main thread's milliseconds per frame instead (see bench()). --shots saves screenshots.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { startServer } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const webDir = path.resolve(process.env.TOLLVANE_WEB_BUILD || path.join(repo, "build/web"));
const nativeDir = path.resolve(process.env.TOLLVANE_NATIVE_BUILD || path.join(repo, "build/dev"));
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const argv = process.argv.slice(2);
const benchMode = argv.includes("--bench");
const shotsDir = argv.includes("--shots") ? argv[argv.indexOf("--shots") + 1] : "";
const WAIT = 90000; // what a state may take on a slow, loaded machine before the check fails

const PHONE = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true }; // 780x1688
const PHONE_LANDSCAPE = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const COMPUTER = { width: 1280, height: 720, deviceScaleFactor: 1 };

function chromiumArgs() {
  const args = [
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox"); // Chromium refuses root otherwise
  return args;
}

function launch(profile) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: chromiumArgs(),
    protocolTimeout: WAIT * 2,
  });
}

// Every page's console errors and uncaught exceptions, for the last check.
const pageErrors = [];
async function open(browser, url, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on("console", (m) => {
    if (m.type() === "error") pageErrors.push(`${url}: ${m.text()}`);
  });
  page.on("pageerror", (e) => pageErrors.push(`${url}: ${e.message}`));
  await page.goto(url, { waitUntil: "load", timeout: WAIT });
  await waitFrames(page, 2);
  return page;
}

function waitFrames(page, n) {
  return page.waitForFunction((k) => window.Module && Module.tollvaneFrames && Module.tollvaneFrames.count >= k,
    { timeout: WAIT, polling: 50 }, n);
}
// Waits for `n` more frames than have run so far.
async function moreFrames(page, n) {
  const now = await page.evaluate(() => Module.tollvaneFrames.count);
  await waitFrames(page, now + n);
}

const probe = {
  active: (page, p) => page.evaluate((q) => Module.ccall("tollvane_probe_active", "number", ["string"], [q]), p),
  rect: (page, p) => page.evaluate((q) => [0, 1, 2, 3].map((i) =>
    Module.ccall("tollvane_probe_rect", "number", ["string", "number"], [q, i])), p),
  yaw: (page) => page.evaluate(() => Module.ccall("tollvane_probe_camera", "number", ["number"], [1])),
  prefInt: (page, key) => page.evaluate((k) => Module.ccall("tollvane_probe_pref_int", "number",
    ["string", "number"], [k, -12345]), key),
  paused: (page) => page.evaluate(() => Module.ccall("tollvane_probe_paused", "number", [], [])),
};

function waitProbe(page, what, args, want) {
  return page.waitForFunction((fn, a, w) => {
    const types = a.map((x) => (typeof x === "number" ? "number" : "string"));
    return Module.ccall(fn, "number", types, a) === w;
  }, { timeout: WAIT, polling: 50 }, what, args, want);
}

// The centre of an interface element, in the page's CSS pixels (the game's are device pixels from
// the bottom-left).
async function centreOf(page, element) {
  const [x, y, w, h] = await probe.rect(page, element);
  if (!Number.isFinite(x)) throw new Error(`no element ${element}`);
  const { ratio, height } = await page.evaluate(() => ({ ratio: devicePixelRatio, height: Module.canvas.height }));
  return { x: (x + w / 2) / ratio, y: (height - (y + h / 2)) / ratio };
}

// Distinct colours in a screenshot, counted in the page (it decodes its own PNG).
async function distinctColours(page) {
  const png = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4 * 97) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return seen.size;
  }, png);
}

async function shot(page, name) {
  if (!shotsDir) return;
  fs.mkdirSync(shotsDir, { recursive: true });
  await page.screenshot({ path: path.join(shotsDir, name + ".png") });
}

async function swipe(page, from, to, steps = 12) {
  const client = await page.createCDPSession();
  const point = (p) => [{ x: p.x, y: p.y, id: 1 }];
  await client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(from) });
  for (let i = 1; i <= steps; ++i) {
    const p = { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps };
    await client.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: point(p) });
    await moreFrames(page, 1); // one movement a frame, as a finger gives
  }
  await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await client.detach();
}

// While an ad or a service dialog is up it has the keyboard (an ad may come at any launch but the
// first): each that comes is answered with a click, as a player would, until `done` says the press
// of `key` took.
const ANSWERS = [
  ["StandInScreens/AdOverlay", "StandInScreens/AdOverlay/CloseButton"],
  ["StandInScreens/ConsentDialog", "StandInScreens/ConsentDialog/AcceptButton"],
  ["StandInScreens/ReviewDialog", "StandInScreens/ReviewDialog/NotNowButton"],
];
async function click(page, at) {
  await page.mouse.move(at.x, at.y);
  await moreFrames(page, 2);
  await page.mouse.down();
  await moreFrames(page, 2);
  await page.mouse.up();
  await moreFrames(page, 2);
}
// Answers whatever screen is up until the game itself is: no loading screen, no ad, no dialog.
async function untilPlayable(page) {
  const touch = page.viewport().hasTouch;
  const until = Date.now() + WAIT;
  while (Date.now() < until) {
    let waiting = false;
    for (const [screen, button] of ANSWERS) {
      if ((await probe.active(page, screen)) !== 1) continue;
      waiting = true;
      // The ad's close button shows once its countdown has run.
      if ((await probe.active(page, button)) !== 1) continue;
      const at = await centreOf(page, button);
      if (touch) await page.touchscreen.tap(at.x, at.y);
      else await click(page, at);
    }
    // A launch ad may still come while the loading screen is up.
    if (!waiting && (await probe.active(page, "LoadingScreen")) !== 1) return;
    await moreFrames(page, 10);
  }
  throw new Error("the game did not come up");
}

async function pressWhenPlayable(page, key, done) {
  const until = Date.now() + WAIT;
  while (Date.now() < until) {
    await untilPlayable(page);
    await page.keyboard.press(key);
    await moreFrames(page, 5);
    if (await done()) return;
  }
  throw new Error(`pressing ${key} did nothing`);
}

async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

function waitFlushed(page, after) {
  return page.waitForFunction((n) => Module.tollvaneStorage.flushes > n && !Module.tollvaneStorage.running,
    { timeout: WAIT, polling: 50 }, after);
}

const results = { passed: 0, failed: 0 };
async function check(name, fn) {
  try {
    await fn();
    results.passed++;
    console.log(`ok   ${name}`);
  } catch (e) {
    results.failed++;
    console.log(`FAIL ${name}\n     ${String(e && e.stack ? e.stack : e).split("\n").slice(0, 4).join("\n     ")}`);
  }
}
function expect(cond, what) {
  if (!cond) throw new Error(what);
}

function nativeMatchesNode() {
  const args = ["--headless", "--quiet", "--days", "5", "--seed", "7"];
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "tollvane-native-"));
  const native = execFileSync(path.join(nativeDir, "tollvane"),
    [...args, "--data-dir", dataDir], { encoding: "buffer", stdio: ["ignore", "pipe", "ignore"] });
  fs.rmSync(dataDir, { recursive: true, force: true });
  // Run from its folder: the packaged content is found beside the page's files.
  const node = execFileSync(process.execPath, ["tollvane.js", ...args, "--data-dir", "/data"],
    { cwd: webDir, encoding: "buffer", maxBuffer: 64 << 20, stdio: ["ignore", "pipe", "ignore"] });
  expect(native.length > 0, "the native run printed nothing");
  expect(Buffer.compare(native, node) === 0,
    `node printed other lines:\n--- native\n${native}\n--- node\n${node}`);
}

async function tests(server) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tollvane-chromium-"));
  const phoneUrl = server.url + "?touch=1";
  let browser = await launch(profile);
  try {
    let phone;
    await check("the page's first load sends at most 2 MB (gzip)", async () => {
      const before = server.sent.bytes;
      phone = await open(browser, phoneUrl, PHONE);
      const bytes = server.sent.bytes - before;
      console.log(`     sent ${bytes} bytes: ${JSON.stringify(server.sent.files)}`);
      expect(bytes <= 2 * 1024 * 1024, `${bytes} bytes`);
    });
    if (!phone) throw new Error("the page did not load");
    await check("a phone's page draws a frame that is not blank", async () => {
      await waitFrames(phone, 10);
      const colours = await distinctColours(phone);
      expect(colours >= 8, `only ${colours} colours on the screen`);
    });
    await check("a phone's first tap goes full screen; a tap on Accept closes the consent dialog, the answer is stored", async () => {
      await waitProbe(phone, "tollvane_probe_active", ["StandInScreens/ConsentDialog"], 1);
      await shot(phone, "phone_consent");
      const at = await centreOf(phone, "StandInScreens/ConsentDialog/AcceptButton");
      await phone.touchscreen.tap(at.x, at.y);
      // The first tap also asks for full screen (and landscape, which a headless browser refuses).
      await phone.waitForFunction(() => !!document.fullscreenElement, { timeout: WAIT, polling: 50 });
      await waitProbe(phone, "tollvane_probe_active", ["StandInScreens/ConsentDialog"], 0);
      await waitProbe(phone, "tollvane_probe_pref_int", ["UserConsent", -1], 1);
    });
    await check("a phone's page has the joystick and a swipe turns the view", async () => {
      expect((await probe.active(phone, "Joystick")) === 1, "no joystick on a phone");
      const before = await probe.yaw(phone);
      await swipe(phone, { x: 300, y: 300 }, { x: 120, y: 300 });
      const after = await probe.yaw(phone);
      const turned = Math.abs(((after - before + 540) % 360) - 180);
      expect(turned > 2, `the yaw went from ${before} to ${after}`);
      await shot(phone, "phone_portrait");
    });
    await check("going to another tab pauses the game and saves it to the site's storage", async () => {
      const flushes = await phone.evaluate(() => Module.tollvaneStorage.flushes);
      await setHidden(phone, true);
      expect((await probe.paused(phone)) === 1, "not paused while hidden");
      await waitFlushed(phone, flushes);
      await setHidden(phone, false);
      expect((await probe.paused(phone)) === 0, "still paused when shown again");
    });
    await check("a reload keeps the progress", async () => {
      await waitFlushed(phone, -1);
      await phone.reload({ waitUntil: "load", timeout: WAIT });
      // The store is read before the first frame, so the kept answers are there from frame 1. The
      // ads stand-in asks for consent on every start once its latency (real seconds) has run, so
      // whether its dialog is up after a few frames only says how long the page took to start:
      // what the reload must keep is the game's own record of the answer and of the first launch.
      await waitFrames(phone, 1);
      expect((await probe.prefInt(phone, "UserConsent")) === 1, "the consent answer is gone");
      expect((await probe.prefInt(phone, "FirstLaunch")) === 1, "the reload counts as a first launch");
    });
    await check("a phone held sideways fills the screen", async () => {
      await phone.setViewport(PHONE_LANDSCAPE);
      await phone.waitForFunction(() => Module.canvas.width === 1688 && Module.canvas.height === 780,
        { timeout: WAIT, polling: 50 });
      await untilPlayable(phone);
      await moreFrames(phone, 30);
      await shot(phone, "phone_landscape");
    });
    await browser.close();

    browser = await launch(profile);
    let computer = null;
    await check("a browser restart with the same profile keeps the progress", async () => {
      const again = await open(browser, phoneUrl, PHONE);
      await waitFrames(again, 5);
      expect((await probe.prefInt(again, "UserConsent")) === 1, "the consent answer is gone");
      await again.close();
    });
    await check("on a computer the U key opens the upgrades window", async () => {
      const page = await open(browser, server.url + "?touch=0", COMPUTER);
      await waitFrames(page, 10);
      await page.focus("#canvas");
      await pressWhenPlayable(page, "KeyU", () => probe.active(page, "UpgradesWindow/Window").then((a) => a === 1));
      await moreFrames(page, 3);
      await shot(page, "computer_upgrades");
      expect((await probe.active(page, "Joystick")) !== 1, "a computer's page shows the joystick");
      await pressWhenPlayable(page, "KeyU", () => probe.active(page, "UpgradesWindow/Window").then((a) => a === 0));
      computer = page;
    });
    await check("on a computer a click takes the pointer, the mouse turns the view, a lost lock stops it", async () => {
      expect(computer, "no computer page");
      const page = computer;
      const locked = () => page.evaluate(() => document.pointerLockElement === Module.canvas);
      const turn = async () => {
        const before = await probe.yaw(page);
        for (let i = 1; i <= 8; ++i) {
          await page.mouse.move(640 + 25 * i, 360);
          await moreFrames(page, 1);
        }
        await moreFrames(page, 2);
        const turned = Math.abs(((await probe.yaw(page)) - before + 540) % 360 - 180);
        await page.mouse.move(640, 360, { steps: 1 }); // back to the middle (turning back) for the next
        await moreFrames(page, 2);
        return turned;
      };
      await untilPlayable(page);
      await click(page, { x: 640, y: 360 });
      await page.waitForFunction(() => document.pointerLockElement === Module.canvas, { timeout: WAIT, polling: 50 });
      expect((await turn()) > 5, "the mouse did not turn the view under the lock");
      await page.evaluate(() => document.exitPointerLock()); // as Escape does
      await page.waitForFunction(() => !document.pointerLockElement, { timeout: WAIT, polling: 50 });
      await moreFrames(page, 3);
      expect(!(await locked()), "still locked");
      const unlocked = await turn();
      expect(unlocked < 0.01, `the view turned ${unlocked} degrees without the lock`);
      await click(page, { x: 640, y: 360 });
      await page.waitForFunction(() => document.pointerLockElement === Module.canvas, { timeout: WAIT, polling: 50 });
    });
  } finally {
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
  await check("under node, --headless --days 5 --seed 7 prints what the native build prints", async () =>
    nativeMatchesNode());
  await check("the dispatcher's and the routines' tests pass with the web build's C++ library", async () => {
    // The page has no threads: the test that posts from other threads stays native.
    try {
      execFileSync(process.execPath, ["web_engine_tests.js", "--gtest_filter=-*FromOtherThreads*", "--gtest_brief=1"],
        { cwd: webDir, encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
    } catch (e) {
      throw new Error(`web_engine_tests failed:\n${e.stdout}${e.stderr}`);
    }
  });
  await check("the pages logged no error", async () => {
    // Except the remote configuration stand-in's: it plays its server with a file of the data
    // folder, which a browser's storage never has, so every fresh page logs that fetch failing.
    const errors = pageErrors.filter((e) => !/FetchComplete was unsuccessful.*remote_config\.json: not found/.test(e));
    expect(errors.length === 0, errors.join("\n"));
  });
}

// Main-thread milliseconds per frame in the page while the game plays (360 frames once the loading
// screen, the consent dialog and any launch ad are gone; mean and median), and when the first frame
// ran, beside the native offscreen checkpoint frame of bench_render.
async function bench(server) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tollvane-chromium-"));
  const browser = await launch(profile);
  const lines = [];
  const median = (a) => {
    const s = [...a].sort((x, y) => x - y);
    return s[Math.floor(s.length / 2)];
  };
  const mean = (a) => a.reduce((x, y) => x + y, 0) / a.length;
  try {
    for (const [name, url, viewport] of [["1280x720", server.url + "?touch=0", COMPUTER],
      ["780x1688", server.url + "?touch=1", PHONE]]) {
      const page = await open(browser, url, viewport);
      const first = await page.evaluate(() => Module.tollvaneFrames.first + Module.tollvaneFrames.times[0]);
      await untilPlayable(page);
      await page.evaluate(() => { Module.tollvaneFrames.times.length = 0; });
      await moreFrames(page, 360);
      const times = await page.evaluate(() => Module.tollvaneFrames.times.slice(0, 360));
      lines.push({ name, mean: mean(times), median: median(times), first });
      await page.close();
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  let native = NaN;
  const benchRender = path.join(nativeDir, "bench/bench_render");
  if (fs.existsSync(benchRender)) {
    const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "tollvane-bench-")), "render.json");
    execFileSync(benchRender, ["--benchmark_filter=BM_CheckpointFrame", `--benchmark_out=${out}`,
      "--benchmark_out_format=json"], { stdio: "ignore" });
    const run = JSON.parse(fs.readFileSync(out, "utf8")).benchmarks.find((b) => b.name === "BM_CheckpointFrame");
    fs.rmSync(path.dirname(out), { recursive: true, force: true });
    if (run) native = run.real_time; // milliseconds (the benchmark's unit)
  }
  console.log(`native offscreen checkpoint frame: ${native.toFixed(3)} ms`);
  for (const l of lines) {
    console.log(`web ${l.name}: ${l.mean.toFixed(3)} ms main thread per frame (median ${l.median.toFixed(3)}), ` +
      `first frame done ${l.first.toFixed(0)} ms after the page was asked for`);
    console.log(`ratio web_${l.name}/native_1280x720 ${(l.mean / native).toFixed(2)}`);
  }
}

const server = await startServer(webDir, { host: "127.0.0.1", port: 0 });
try {
  if (benchMode) {
    await bench(server);
  } else {
    await tests(server);
    console.log(`${results.passed} passed, ${results.failed} failed`);
  }
} finally {
  server.server.close();
}
process.exit(results.failed ? 1 : 0);
