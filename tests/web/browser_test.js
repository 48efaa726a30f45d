#!/usr/bin/env node
// The browser version in headless Chromium, driven by touch as a phone's
// player would. Serves the built site with tools/web-serve.py on 127.0.0.1,
// runs each case in a fresh browser profile and prints one line per case;
// exits 1 when any case fails.
//
//   node tests/web/browser_test.js --site build/web/site --desktop build/x/app/marble-machine \
//        --font build/web/app/web/font/game.ttf [--out DIR] [--only NAME]
//
// Chromium is Debian's /usr/bin/chromium (MARBLE_CHROMIUM overrides it),
// drawing WebGL with SwiftShader. Positions below are design pixels (720 x
// 1280, top-left origin), the same ones the desktop's scripts use.
'use strict';
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const REPO = path.resolve(__dirname, '..', '..');
const DESIGN = { width: 720, height: 1280 };
// A phone's portrait screen at twice the pixels: the canvas draws 720 x 1280,
// the desktop's default screenshot size.
const PHONE = { width: 360, height: 640, scale: 2 };

const P = {
  insertCoin: [420, 940],
  tutorialNext: [360, 940],
  bet: [250, 970],
  stop: [420, 970],
  plunger: [60, 880],
  plungerPulled: [60, 1060],
  cashOut: [610, 935],
  confirmYes: [240, 740],
  settings: [615, 1095],
  records: [105, 1095],
};

function parseArgs() {
  const args = { out: fs.mkdtempSync(path.join(os.tmpdir(), 'marble-web-')) };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '');
    if (!['site', 'desktop', 'font', 'out', 'only'].includes(key) || argv[i + 1] === undefined) {
      console.error(`usage: browser_test.js --site DIR --desktop BIN --font FILE [--out DIR] [--only NAME]`);
      process.exit(2);
    }
    args[key] = path.resolve(argv[i + 1]);
    if (key === 'only') args.only = argv[i + 1];
  }
  for (const need of ['site', 'desktop', 'font'])
    if (!args[need]) {
      console.error(`browser_test.js: --${need} is needed`);
      process.exit(2);
    }
  fs.mkdirSync(args.out, { recursive: true });
  return args;
}

// tools/web-serve.py on a free port; resolves to its address once it listens.
function startServer(site) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(REPO, 'tools', 'web-serve.py'), site, '--port', '0', '--quiet'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = text.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({ server, url: m[0] });
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (exit ${code}): ${text}`)));
  });
}

async function launchBrowser() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
  // Chromium's sandbox refuses to run as root; as anyone else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: process.env.MARBLE_CHROMIUM || '/usr/bin/chromium', headless: true, args });
}

// One player's browser: a fresh profile (storage included) at phone size.
async function openGame(browser, url, { locale = 'en-US', viewport = PHONE, init } = {}) {
  const context = await browser.newContext({
    viewport: { width: viewport.width, height: viewport.height }, deviceScaleFactor: viewport.scale,
    hasTouch: true, isMobile: true, locale,
  });
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  if (init) await page.addInitScript(init);
  const cdp = await context.newCDPSession(page);
  const game = { context, page, cdp, problems, viewport };
  await load(game, url);
  return game;
}

async function load(game, url) {
  if (url) await game.page.goto(url);
  else await game.page.reload();
  await game.page.waitForFunction(() => window.marbleFirstFrame !== undefined, null, { timeout: 60000 });
  await game.page.waitForTimeout(1500);  // the main screen's entrance
}

// Design pixels to the page's CSS pixels, through the same letterbox as the game's.
function toPage(game, [x, y]) {
  const { width, height } = game.viewport;
  const scale = Math.min(width / DESIGN.width, height / DESIGN.height);
  const ox = (width - DESIGN.width * scale) / 2;
  const oy = (height - DESIGN.height * scale) / 2;
  return { x: ox + x * scale, y: oy + y * scale };
}

async function touch(game, type, point) {
  const touchPoints = point ? [{ ...toPage(game, point), id: 1, radiusX: 2, radiusY: 2, force: 1 }] : [];
  await game.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
}

async function tap(game, point, after = 600) {
  await touch(game, 'touchStart', point);
  await game.page.waitForTimeout(60);
  await touch(game, 'touchEnd', null);
  await game.page.waitForTimeout(after);
}

async function drag(game, from, to, ms) {
  await touch(game, 'touchStart', from);
  const steps = 20;
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await game.page.waitForTimeout(ms / steps);
    await touch(game, 'touchMove', [from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t]);
  }
  await game.page.waitForTimeout(100);
  await touch(game, 'touchEnd', null);
}

// The player record as the game stored it: the store's files copied out of
// the page's file system and read with SQLite (the WAL with them).
function readRecord(game) {
  return game.page.evaluate(() => {
    const out = {};
    for (const name of FS.readdir('/save'))
      if (name.startsWith('preferences.db')) {
        const bytes = FS.readFile('/save/' + name);
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        out[name] = btoa(text);
      }
    return out;
  }).then((files) => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'marble-record-'));
    for (const [name, data] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), Buffer.from(data, 'base64'));
    const read = spawnSync('python3', ['-c',
      'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); r=c.execute("select value from kv where key=\'PlayerSaveJ\'").fetchone(); print(r[0] if r else "null")',
      path.join(dir, 'preferences.db')], { encoding: 'utf8' });
    fs.rmSync(dir, { recursive: true, force: true });
    assert.equal(read.status, 0, `reading the store failed: ${read.stderr}`);
    return JSON.parse(read.stdout);
  });
}

// The record without its clock: what a round can change.
function playerState(record) {
  const { TimeTicks, ...rest } = record;
  return rest;
}

async function waitForSavesCopied(game, since) {
  await game.page.waitForFunction((n) => Module.marbleSavesSynced > n, since, { timeout: 10000 });
}

// Pixels of PNG pictures, decoded by the browser itself: a helper page draws
// them into a 2D canvas. Returns a function of (png, fn-source, arg).
async function pictureTools(browser) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.setContent('<canvas></canvas>');
  return {
    async run(pngs, body, arg) {
      const data = pngs.map((p) => 'data:image/png;base64,' + p.toString('base64'));
      return page.evaluate(async ({ data, body, arg }) => {
        const images = [];
        for (const src of data) {
          const img = new Image();
          img.src = src;
          await img.decode();
          const c = document.createElement('canvas');
          c.width = img.width;
          c.height = img.height;
          const g = c.getContext('2d');
          g.drawImage(img, 0, 0);
          images.push({ width: c.width, height: c.height, data: g.getImageData(0, 0, c.width, c.height).data });
        }
        return new Function('images', 'arg', body)(images, arg);
      }, { data, body, arg });
    },
    close: () => context.close(),
  };
}

// Mean absolute difference (0..255, grey levels) of picture 1 shifted by
// (dx, dy) against picture 0, over a rectangle of picture 0.
const MEAN_DIFF = `
  const [a, b] = images;
  const { x0, y0, x1, y1, dx, dy } = arg;
  let sum = 0, n = 0;
  const grey = (img, x, y) => { const i = (y * img.width + x) * 4; return 0.299 * img.data[i] + 0.587 * img.data[i + 1] + 0.114 * img.data[i + 2]; };
  for (let y = y0; y < y1; y += 2)
    for (let x = x0; x < x1; x += 2) {
      const bx = x + dx, by = y + dy;
      if (bx < 0 || by < 0 || bx >= b.width || by >= b.height) continue;
      sum += Math.abs(grey(a, x, y) - grey(b, bx, by));
      n++;
    }
  return sum / n;`;

// The centre of the green pixels (Insert Coin's face) in a rectangle, per picture.
const GREEN_CENTRE = `
  const { x0, y0, x1, y1 } = arg;
  return images.map((img) => {
    let sx = 0, sy = 0, n = 0;
    for (let y = y0; y < y1; ++y)
      for (let x = x0; x < x1; ++x) {
        const i = (y * img.width + x) * 4;
        const r = img.data[i], g = img.data[i + 1], b = img.data[i + 2];
        if (g > r + 60 && g > b + 20) { sx += x; sy += y; n++; }
      }
    return [sx / n, sy / n];
  });`;

async function screenshot(game) {
  return game.page.screenshot({ type: 'png' });
}

// ---------------------------------------------------------------------------

const cases = [];
function test(name, fn) { cases.push({ name, fn }); }

test('loads without a console error, cross-origin isolated', async ({ browser, url }) => {
  const game = await openGame(browser, url);
  try {
    assert.equal(await game.page.evaluate(() => window.crossOriginIsolated), true);
    assert.equal(await game.page.title(), 'Marble Machine');
    const manifest = await game.page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
    assert.equal(manifest.display, 'fullscreen');
    // A home-screen install wants 192 and 512 pixels; every icon the manifest
    // names is a PNG of the size it states, and the service worker keeps it
    // for offline starts.
    const sizes = manifest.icons.map((i) => i.sizes);
    for (const want of ['192x192', '512x512']) assert.ok(sizes.includes(want), `no ${want} icon in ${sizes}`);
    const icons = await game.page.evaluate(async (list) => {
      await navigator.serviceWorker.ready;
      const cache = await caches.open('marble-machine');
      return Promise.all(list.map(async (icon) => {
        const bytes = new Uint8Array(await (await fetch(icon.src)).arrayBuffer());
        const word = (at) => ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
        const png = bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47;
        return { sizes: icon.sizes, png, size: `${word(16)}x${word(20)}`, cached: !!(await cache.match(icon.src)) };
      }));
    }, manifest.icons);
    for (const icon of icons) {
      assert.ok(icon.png, `the ${icon.sizes} icon is not a PNG`);
      assert.equal(icon.size, icon.sizes, 'an icon of another size than the manifest says');
      assert.ok(icon.cached, `the service worker does not keep the ${icon.sizes} icon`);
    }
    await game.page.waitForTimeout(2000);
    assert.deepEqual(game.problems, []);
  } finally {
    await game.context.close();
  }
});

test('a round by touch: insert, tutorial, bet, stop, plunger; the record changes and survives a reload',
  async ({ browser, url, pictures, out }) => {
    const game = await openGame(browser, url);
    try {
      // A new player has no record yet: the first save point writes it.
      assert.equal(await readRecord(game), null);
      const before = await screenshot(game);
      let copies = await game.page.evaluate(() => Module.marbleSavesSynced);
      await tap(game, P.insertCoin, 1200);
      // The first round opens the tutorial: its card covers the playfield.
      const withTutorial = await screenshot(game);
      fs.writeFileSync(path.join(out, 'tutorial.png'), withTutorial);
      const card = await pictures.run([before, withTutorial], MEAN_DIFF, { x0: 140, y0: 700, x1: 580, y1: 900, dx: 0, dy: 0 });
      assert.ok(card > 40, `the tutorial did not open (the card's area changed by ${card.toFixed(1)} grey levels)`);
      assert.equal((await readRecord(game)).Money, 40, 'Insert Coin takes 10 coins');
      await waitForSavesCopied(game, copies);
      for (let i = 0; i < 5; ++i) await tap(game, P.tutorialNext, 700);
      await game.page.waitForTimeout(500);
      await tap(game, P.bet, 500);
      await tap(game, P.bet, 500);
      await tap(game, P.stop, 2500);
      const beforeLaunch = playerState(await readRecord(game));
      copies = await game.page.evaluate(() => Module.marbleSavesSynced);
      await drag(game, P.plunger, P.plungerPulled, 500);
      await game.page.waitForTimeout(300);
      fs.writeFileSync(path.join(out, 'ball-in-flight.png'), await screenshot(game));
      // The ball falls through the pins and lands (the desktop's run of the
      // same taps takes under 8 s), then Cash Out (and Yes) ends the round: a save point.
      await game.page.waitForTimeout(10000);
      fs.writeFileSync(path.join(out, 'ball-landed.png'), await screenshot(game));
      await tap(game, P.cashOut, 1200);
      await tap(game, P.confirmYes, 1500);
      await waitForSavesCopied(game, copies);
      const afterRound = await readRecord(game);
      assert.notDeepEqual(playerState(afterRound), beforeLaunch, 'the round changed nothing in the record');
      assert.equal(afterRound.FirstPlay, false);
      assert.ok(afterRound.Record_CoinCount >= 1, 'the round is counted in the records');
      copies = await game.page.evaluate(() => Module.marbleSavesSynced);
      await game.page.waitForFunction((n) => Module.marbleSavesSynced >= n, copies);
      // A reload (the page closed and opened again) finds the same record in IndexedDB.
      const kept = playerState(await readRecord(game));
      await load(game, null);
      assert.deepEqual(playerState(await readRecord(game)), kept);
      assert.deepEqual(game.problems, []);
    } finally {
      await game.context.close();
    }
  });

test('a menu opens by touch', async ({ browser, url, pictures, out }) => {
  const game = await openGame(browser, url);
  try {
    const before = await screenshot(game);
    await tap(game, P.settings, 1200);
    const after = await screenshot(game);
    fs.writeFileSync(path.join(out, 'settings.png'), after);
    // The settings window sits over the playfield's middle.
    const change = await pictures.run([before, after], MEAN_DIFF, { x0: 100, y0: 400, x1: 620, y1: 800, dx: 0, dy: 0 });
    assert.ok(change > 30, `the settings window did not open (its area changed by ${change.toFixed(1)} grey levels)`);
    assert.deepEqual(game.problems, []);
  } finally {
    await game.context.close();
  }
});

test("the browser's language picks the game's first language", async ({ browser, url }) => {
  const languages = {};
  for (const locale of ['zh-TW', 'en-US']) {
    const game = await openGame(browser, url, { locale });
    try {
      await tap(game, P.insertCoin, 1500);  // a save point: the record is written with its language
      languages[locale] = (await readRecord(game)).LanguageSet;
      assert.deepEqual(game.problems, []);
    } finally {
      await game.context.close();
    }
  }
  // Same numbers as the desktop under LANG=zh_TW.UTF-8 and LANG=en_US.UTF-8.
  const desktop = {};
  for (const [locale, lang] of [['zh-TW', 'zh_TW.UTF-8'], ['en-US', 'en_US.UTF-8']]) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'marble-desktop-'));
    const script = path.join(dir, 'walk.txt');
    fs.writeFileSync(script, `wait 60\ntap ${P.insertCoin.join(',')}\nwait 1s\n`);
    const run = spawnSync(DESKTOP, ['--headless', '--script', script, '--data-dir', path.join(dir, 'data')],
                          { env: { ...process.env, LANG: lang, LC_ALL: '', LC_MESSAGES: '' }, encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    const read = spawnSync('python3', ['-c',
      'import sqlite3,sys,json; c=sqlite3.connect(sys.argv[1]); print(json.loads(c.execute("select value from kv where key=\'PlayerSaveJ\'").fetchone()[0])["LanguageSet"])',
      path.join(dir, 'data', 'preferences.db')], { encoding: 'utf8' });
    desktop[locale] = Number(read.stdout.trim());
    fs.rmSync(dir, { recursive: true, force: true });
  }
  assert.deepEqual(languages, desktop);
  assert.notEqual(languages['zh-TW'], languages['en-US']);
});

test("the main screen is laid out as the desktop's picture of it", async ({ browser, url, pictures, out }) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'marble-desktop-'));
  const desktopShot = path.join(out, 'desktop-main.png');
  const run = spawnSync(DESKTOP, ['--headless', '--frames', '150', '--data-dir', path.join(dir, 'data'),
                                  '--screenshot', desktopShot, '--window-size', '720x1280'],
                        { env: { ...process.env, LANG: 'en_US.UTF-8', LC_ALL: '' }, encoding: 'utf8' });
  fs.rmSync(dir, { recursive: true, force: true });
  assert.equal(run.status, 0, run.stderr);
  const game = await openGame(browser, url);
  try {
    const web = await screenshot(game);
    fs.writeFileSync(path.join(out, 'web-main.png'), web);
    const desk = fs.readFileSync(desktopShot);
    const size = await pictures.run([web], 'return [images[0].width, images[0].height];');
    assert.deepEqual(size, [720, 1280]);
    // Where the two pictures line up best: the page must not shift the layout.
    let best = { diff: Infinity };
    for (let dy = -6; dy <= 6; dy += 2)
      for (let dx = -6; dx <= 6; dx += 2) {
        const diff = await pictures.run([desk, web], MEAN_DIFF, { x0: 0, y0: 820, x1: 720, y1: 1160, dx, dy });
        if (diff < best.diff) best = { diff, dx, dy };
      }
    if (process.env.MARBLE_WEB_VERBOSE) console.log(`      best alignment ${best.dx},${best.dy}: ${best.diff.toFixed(2)}`);
    assert.ok(Math.abs(best.dx) <= 2 && Math.abs(best.dy) <= 2, `the page's layout is shifted by ${best.dx},${best.dy}`);
    // The parts that do not move (counters, the buttons, Insert Coin): the
    // same within the lamps' and the sparkles' animation and SwiftShader's
    // rounding. A button moved by a few pixels or a missing one gives tens.
    const regions = {
      counters: { x0: 20, y0: 40, x1: 460, y1: 100 },
      menuButtons: { x0: 30, y0: 1045, x1: 690, y1: 1145 },
      plunger: { x0: 0, y0: 840, x1: 120, y1: 1020 },
    };
    for (const [name, r] of Object.entries(regions)) {
      const diff = await pictures.run([desk, web], MEAN_DIFF, { ...r, dx: 0, dy: 0 });
      if (process.env.MARBLE_WEB_VERBOSE) console.log(`      ${name}: ${diff.toFixed(2)} grey levels`);
      assert.ok(diff < LAYOUT_TOLERANCE, `${name} differs from the desktop's picture by ${diff.toFixed(1)} grey levels`);
    }
    // Insert Coin breathes (it grows and shrinks about its centre), so the
    // pictures catch it at different sizes: its centre is what must agree.
    const centres = await pictures.run([desk, web], GREEN_CENTRE, { x0: 240, y0: 860, x1: 600, y1: 1020 });
    const apart = Math.hypot(centres[0][0] - centres[1][0], centres[0][1] - centres[1][1]);
    if (process.env.MARBLE_WEB_VERBOSE) console.log(`      insertCoin centres ${JSON.stringify(centres)}`);
    assert.ok(apart <= 2, `Insert Coin's centre is ${apart.toFixed(1)} pixels from the desktop's`);
    assert.deepEqual(game.problems, []);
  } finally {
    await game.context.close();
  }
});

test('refused storage: a clear message, and the game still plays', async ({ browser, url }) => {
  // A private window's IndexedDB refuses to open.
  const init = () => {
    const refuse = () => { const r = {}; setTimeout(() => { r.error = new DOMException('refused', 'SecurityError'); if (r.onerror) r.onerror({ target: r, preventDefault() {}, stopPropagation() {} }); }, 0); return r; };
    Object.defineProperty(window, 'indexedDB', { value: { open: refuse, deleteDatabase: refuse }, configurable: true });
  };
  const game = await openGame(browser, url, { init });
  try {
    const notice = await game.page.locator('#notice').innerText();
    assert.match(notice, /does not let the game save/);
    assert.ok(await game.page.locator('#notice').isVisible());
    await tap(game, P.insertCoin, 1200);
    assert.equal((await readRecord(game)).Money, 40, 'the game plays on with its record in memory');
    assert.deepEqual(game.problems, []);
  } finally {
    await game.context.close();
  }
});

test("every text of the tables has a glyph in the page's font", async () => {
  // Both languages: every string of every table under assets/json.
  const check = spawnSync('/usr/bin/python3', ['-c', `
import json, pathlib, sys
from fontTools.ttLib import TTFont
cmap = TTFont(sys.argv[1]).getBestCmap()
missing = {}
def walk(value, where):
    if isinstance(value, str):
        for ch in value:
            if ch not in '\\n\\r\\t' and ord(ch) not in cmap:
                missing.setdefault(ch, where)
    elif isinstance(value, list):
        for v in value: walk(v, where)
    elif isinstance(value, dict):
        for v in value.values(): walk(v, where)
for path in sorted(pathlib.Path(sys.argv[2]).rglob('*.json')):
    walk(json.loads(path.read_text(encoding='utf-8')), path.name)
for ch, where in sorted(missing.items()):
    print(f'U+{ord(ch):04X} {ch!r} in {where}')
sys.exit(1 if missing else 0)
`, FONT, path.join(REPO, 'assets')], { encoding: 'utf8' });
  assert.equal(check.status, 0, `characters without a glyph:\n${check.stdout}${check.stderr}`);
});

test("text a live update may bring draws no box: the page's font has every common character", async () => {
  // Big5's first level (5,401 common hanzi and its symbols), Latin-1 and the
  // punctuation: every one the desktop's face has, whether today's tables use
  // it or not; and characters no table has today are among them.
  const check = spawnSync('/usr/bin/python3', ['-c', `
import json, pathlib, sys
sys.path.insert(0, sys.argv[3])
import font_text
from fontTools.ttLib import TTFont
packed = TTFont(sys.argv[1]).getBestCmap()
desktop = TTFont(sys.argv[4], fontNumber=0).getBestCmap()
promised = {c for c in set(font_text.big5_level_one()) | set(font_text.EXTRA) if font_text.drawn(c)}
today = set()
for path in pathlib.Path(sys.argv[2]).rglob('*.json'):
    today.update(path.read_text(encoding='utf-8'))
new = sorted(c for c in promised - today if ord(c) in desktop and '\u4e00' <= c <= '\u9fff')
print(f'{len(new)} common hanzi no table has today, e.g. {"".join(new[:12])}')
missing = sorted(c for c in promised if ord(c) in desktop and ord(c) not in packed)
for ch in missing[:40]:
    print(f'missing U+{ord(ch):04X} {ch!r}')
sys.exit(1 if missing or len(new) < 4000 else 0)
`, FONT, path.join(REPO, 'assets'), path.join(REPO, 'app', 'web'), '/usr/share/fonts/truetype/wqy/wqy-microhei.ttc'],
  { encoding: 'utf8' });
  assert.equal(check.status, 0, `the packed font lacks common characters:\n${check.stdout}${check.stderr}`);
});

// Grey levels (0..255) a still part of the main screen may differ by between
// the desktop's offscreen picture and the page's: measured 0.1 to 3 between
// the two builds (lamps blink, sparkles pass, SwiftShader filters a little
// differently). The same pictures with the page moved by
// 10 pixels measure 20 to 45 in every part, by 4 pixels 10 to 27.
const LAYOUT_TOLERANCE = 12;

let DESKTOP;
let FONT;

(async () => {
  const args = parseArgs();
  DESKTOP = args.desktop;
  FONT = args.font;
  const { server, url } = await startServer(args.site);
  const browser = await launchBrowser();
  const pictures = await pictureTools(browser);
  let failed = 0;
  try {
    for (const c of cases) {
      if (args.only && !c.name.includes(args.only)) continue;
      const t0 = Date.now();
      try {
        await c.fn({ browser, url, pictures, out: args.out });
        console.log(`ok    ${c.name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
      } catch (err) {
        failed++;
        console.log(`FAIL  ${c.name}\n      ${String(err && err.stack || err).split('\n').join('\n      ')}`);
      }
    }
  } finally {
    await pictures.close();
    await browser.close();
    server.kill();
  }
  console.log(failed ? `${failed} browser case(s) failed; pictures in ${args.out}` : `all browser cases passed; pictures in ${args.out}`);
  process.exit(failed ? 1 : 0);
})();
