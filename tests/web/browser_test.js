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
const http = require('node:http');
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

const CHROMIUM = process.env.MARBLE_CHROMIUM || '/usr/bin/chromium';

function chromiumArgs() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
  // Chromium's sandbox refuses to run as root; as anyone else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

async function launchBrowser() {
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: chromiumArgs() });
}

// What a phone's browser context is: touch, its size, its language.
function phoneOptions({ locale = 'en-US', viewport = PHONE } = {}) {
  return { viewport: { width: viewport.width, height: viewport.height }, deviceScaleFactor: viewport.scale,
           hasTouch: true, isMobile: true, locale };
}

// One player's browser: a fresh profile (storage included) at phone size.
async function openGame(browser, url, { locale = 'en-US', viewport = PHONE, init } = {}) {
  const context = await browser.newContext(phoneOptions({ locale, viewport }));
  return openPage(context, url, { viewport, init });
}

// The game in a page of `context` (closing the game closes the context).
async function openPage(context, url, { viewport = PHONE, init } = {}) {
  const page = context.pages()[0] || await context.newPage();
  const problems = [];
  const warnings = [];
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
    if (m.type() === 'warning') warnings.push(m.text());
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  if (init) await page.addInitScript(init);
  const cdp = await context.newCDPSession(page);
  const game = { context, page, cdp, problems, warnings, viewport };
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

// ---------------------------------------------------------------------------
// Live updates, offline play, sound, sizes, a browser restart, full storage.

// A text file of the page's file system ('' when it is not there).
function readPageFile(game, file) {
  return game.page.evaluate((f) => { try { return FS.readFile(f, { encoding: 'utf8' }); } catch (e) { return ''; } }, file);
}

// Until the game's log (the data folder's marble.log) has a line matching `pattern`.
async function waitForLog(game, pattern, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const log = await readPageFile(game, '/save/marble.log');
    const line = log.split('\n').find((l) => pattern.test(l));
    if (line) return line;
    if (Date.now() > until) throw new Error(`no log line matches ${pattern}; the log:\n${log.slice(-3000)}`);
    await game.page.waitForTimeout(250);
  }
}

// The site as built, with marble.conf of its own, on a port of its own: an
// origin of its own, so its service worker and storage are its own too.
async function serveSite(conf) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'marble-site-'));
  for (const name of fs.readdirSync(SITE))
    if (name !== 'marble.conf') fs.symlinkSync(path.join(SITE, name), path.join(dir, name));
  fs.writeFileSync(path.join(dir, 'marble.conf'), conf);
  const { server, url } = await startServer(dir);
  return {
    url,
    stop() {
      server.kill();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// A resource server for live updates: a folder built by the server-folder
// tool from `assets`, served on 127.0.0.1 with what the test sets in `state`:
// whether it sends the CORS header a page on another origin needs, and bodies
// that stand in for some paths (a damaged table).
async function startResourceServer(assets) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'marble-resources-'));
  const state = { cors: true, replace: new Map() };
  const server = http.createServer((req, res) => {
    const where = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const headers = state.cors ? { 'Access-Control-Allow-Origin': '*' } : {};
    let body = state.replace.get(where);
    if (body === undefined) {
      const file = path.join(folder, path.normalize(where));
      if (file.startsWith(folder + path.sep) && fs.existsSync(file) && fs.statSync(file).isFile())
        body = fs.readFileSync(file);
    }
    res.writeHead(body === undefined ? 404 : 200, headers);
    res.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}`;
  const made = spawnSync('python3', [path.join(REPO, 'tools', 'resourcegen', 'make_server.py'), folder, '--url', url,
                                     '--assets', assets], { encoding: 'utf8' });
  assert.equal(made.status, 0, `the server folder could not be made: ${made.stderr}`);
  return {
    url, folder, state,
    stop() {
      server.close();
      fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}

// The largest mean difference (grey levels) over 32-pixel tiles of a
// rectangle between two pictures: a changed label shows in its tile however
// large the rest of the rectangle is.
const TILE_DIFF = `
  const [a, b] = images;
  const { x0, y0, x1, y1 } = arg;
  const grey = (img, x, y) => { const i = (y * img.width + x) * 4; return 0.299 * img.data[i] + 0.587 * img.data[i + 1] + 0.114 * img.data[i + 2]; };
  let worst = 0;
  for (let ty = y0; ty + 32 <= y1; ty += 16)
    for (let tx = x0; tx + 32 <= x1; tx += 16) {
      let sum = 0;
      for (let y = ty; y < ty + 32; y += 2)
        for (let x = tx; x < tx + 32; x += 2) sum += Math.abs(grey(a, x, y) - grey(b, x, y));
      worst = Math.max(worst, sum / 256);
    }
  return worst;`;

test('live updates: a newer table arrives by fetch; a refused or damaged download keeps the old one',
  async ({ browser, pictures, out }) => {
    // The maintainer's edit: two texts of the settings window.
    const assets = fs.mkdtempSync(path.join(os.tmpdir(), 'marble-assets-'));
    fs.cpSync(path.join(REPO, 'assets', 'json'), path.join(assets, 'json'), { recursive: true });
    fs.cpSync(path.join(REPO, 'assets', 'Mesh'), path.join(assets, 'Mesh'), { recursive: true });
    const stringFile = path.join(assets, 'json', 'string.json');
    const strings = JSON.parse(fs.readFileSync(stringFile, 'utf8'));
    const edited = { 12103: 'WWWW WWWW WWWW', 12104: 'MMMM MMMM MMMM' };
    for (const record of strings) if (edited[record.ID]) record.Content[1] = edited[record.ID];
    fs.writeFileSync(stringFile, JSON.stringify(strings, null, 1));
    const resources = await startResourceServer(assets);
    fs.rmSync(assets, { recursive: true, force: true });
    // The site's settings: a line the game refuses is named, the rest is taken.
    const site = await serveSite(`http-stall-timeout = forever\nresource-server = ${resources.url}\n`);
    let game;
    try {
      // 1. A server without the CORS header: the browser keeps its answers
      // from the page. The game says so and plays with its built-in tables.
      resources.state.cors = false;
      game = await openGame(browser, site.url);
      const refused = await waitForLog(game, /file-host list could not be fetched/);
      assert.ok(refused.includes(`${resources.url}/lanterns/filehostlist.xml`) &&
                refused.includes('the server does not allow this page'), `an unclear log line: ${refused}`);
      assert.ok(game.warnings.some((w) => /^marble\.conf \(site\):1: http-stall-timeout = forever is left out: /.test(w)),
                `the refused line of the site's settings is not named: ${JSON.stringify(game.warnings.slice(0, 5))}`);
      await tap(game, P.settings, 1200);
      const builtIn = await screenshot(game);
      // (The browser reports the blocked fetches itself; nothing else may go wrong.)
      assert.deepEqual(game.problems.filter((p) => !/CORS|Failed to load resource/.test(p)), []);
      game.problems.length = 0;

      // 2. With the header: the tables arrive, are stored, and the settings
      // window shows the new texts.
      resources.state.cors = true;
      await load(game, null);
      await game.page.waitForFunction(() => { try { return FS.readFile('/save/update_info.xml').length > 0; } catch (e) { return false; } },
                                      null, { timeout: 10000 });
      assert.match(await readPageFile(game, '/save/string.json'), /WWWW WWWW WWWW/);
      await tap(game, P.settings, 1200);
      const updated = await screenshot(game);
      fs.writeFileSync(path.join(out, 'settings-updated.png'), updated);
      const window = { x0: 60, y0: 300, x1: 660, y1: 1000 };
      const changed = await pictures.run([builtIn, updated], TILE_DIFF, window);
      assert.ok(changed > 25, `the settings window does not show the new texts (at most ${changed.toFixed(1)} grey levels changed)`);
      assert.deepEqual(game.problems, []);

      // 3. A newer version on the server whose download is cut short: refused
      // with a line that names it, the stored table stays, the game plays on.
      const list = path.join(resources.folder, 'lanterns', 'update_info.xml');
      fs.writeFileSync(list, fs.readFileSync(list, 'utf8').replace(
        /(<FileName>string<\/FileName>\s*<VersionNum>)(\d+)/, (m, head, v) => head + (Number(v) + 1)));
      const good = fs.readFileSync(path.join(resources.folder, 'files', 'json', 'string.json'));
      resources.state.replace.set('/files/json/string.json', good.subarray(0, good.length >> 1));
      await load(game, null);
      const damaged = await waitForLog(game, /the downloaded string\.json .* is refused/);
      assert.ok(damaged.includes(`${resources.url}/files/json/string.json`), `the line does not name the download: ${damaged}`);
      assert.match(await readPageFile(game, '/save/string.json'), /WWWW WWWW WWWW/);
      await tap(game, P.settings, 1200);
      const kept = await screenshot(game);
      fs.writeFileSync(path.join(out, 'settings-after-refused.png'), kept);
      const same = await pictures.run([updated, kept], TILE_DIFF, window);
      assert.ok(same < changed / 3, `the settings window changed after a refused download (${same.toFixed(1)} grey levels)`);
      await game.page.keyboard.press('Escape');
      await game.page.waitForTimeout(800);
      await tap(game, P.insertCoin, 1200);
      assert.equal((await readRecord(game)).Money, 40, 'the game plays on');
      assert.deepEqual(game.problems, []);
    } finally {
      if (game) await game.context.close();
      site.stop();
      resources.stop();
    }
  });

test('offline: with the server gone, the service worker starts the game and it plays', async ({ browser }) => {
  const site = await serveSite('');
  let game;
  let stopped = false;
  try {
    game = await openGame(browser, site.url);
    // The worker has taken the page and cached every file of it.
    await game.page.waitForFunction(async () => {
      if (!navigator.serviceWorker.controller) return false;
      const cache = await caches.open('marble-machine');
      return (await cache.keys()).length >= 10;
    }, null, { timeout: 30000, polling: 250 });
    site.stop();
    stopped = true;
    assert.equal(await game.page.evaluate(() => fetch('/marble.conf?no-cache=' + Math.random(), { cache: 'no-store' })
      .then(() => 'answered', () => 'unreachable').then((r) => r)), 'answered', 'the worker answers from its cache');
    const direct = await fetch(`${site.url}index.html`).then(() => 'reached', () => 'gone');
    assert.equal(direct, 'gone', 'the server is still there');
    await load(game, null);
    assert.equal(await game.page.evaluate(() => window.crossOriginIsolated), true);
    await tap(game, P.insertCoin, 1200);
    assert.equal((await readRecord(game)).Money, 40, 'Insert Coin takes 10 coins offline too');
    assert.deepEqual(game.problems.filter((p) => !/Failed to load resource|sw\.js/.test(p)), []);
  } finally {
    if (game) await game.context.close();
    if (!stopped) site.stop();
  }
});

// Puts `record` into the store's file on the page's file system and copies it
// to IndexedDB, as a save point would: the next start of the page reads it.
// (The game's own copy in memory is not told: reload before a save point.)
async function storeRecord(game, record) {
  const files = await game.page.evaluate(() => {
    const out = {};
    for (const name of FS.readdir('/save'))
      if (name.startsWith('preferences.db')) {
        const bytes = FS.readFile('/save/' + name);
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        out[name] = btoa(text);
      }
    return out;
  });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'marble-record-'));
  for (const [name, data] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), Buffer.from(data, 'base64'));
  const db = path.join(dir, 'preferences.db');
  const run = spawnSync('python3', ['-c', `
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("insert or replace into kv(key, value) values ('PlayerSaveJ', ?)", (sys.argv[2],))
c.commit()
c.execute("pragma wal_checkpoint(truncate)")
c.close()`, db, JSON.stringify(record)], { encoding: 'utf8' });
  assert.equal(run.status, 0, `writing the store failed: ${run.stderr}`);
  const bytes = fs.readFileSync(db).toString('base64');
  fs.rmSync(dir, { recursive: true, force: true });
  const copies = await game.page.evaluate((data) => {
    for (const name of FS.readdir('/save')) if (/^preferences\.db-/.test(name)) FS.unlink('/save/' + name);
    FS.writeFile('/save/preferences.db', Uint8Array.from(atob(data), (ch) => ch.charCodeAt(0)));
    const n = Module.marbleSavesSynced;
    Module.marbleSyncSaves();
    return n;
  }, bytes);
  await waitForSavesCopied(game, copies);
}

// The loudest sample SDL's audio node puts out while `during` runs (0 when it
// ran silent, null when it did not run at all), and the audio context's state
// after it.
async function listen(game, during) {
  await game.page.evaluate(() => {
    const node = Module.SDL2.audio.scriptProcessorNode;
    if (!node.marbleFill) {
      node.marbleFill = node.onaudioprocess;
      node.onaudioprocess = (e) => {
        node.marbleFill(e);
        let peak = window.marblePeak || 0;
        for (let ch = 0; ch < e.outputBuffer.numberOfChannels; ++ch)
          for (const v of e.outputBuffer.getChannelData(ch)) peak = Math.max(peak, Math.abs(v));
        window.marblePeak = peak;
      };
    }
    window.marblePeak = null;
  });
  await during();
  return game.page.evaluate(() => ({ state: Module.SDL2.audioContext.state, peak: window.marblePeak }));
}

// A phone's browser holds a page's audio until the player touches it: an
// audio context starts suspended, and resume() works only once the page has
// had a real gesture (until then it waits, as the browser's own does).
// Headless Chromium starts every context at once whatever its
// --autoplay-policy says, so the page gets that rule here; the touches that
// lift it are real ones.
const HOLD_AUDIO = () => {
  let touched = false;
  for (const type of ['touchstart', 'touchend', 'mousedown', 'keydown'])
    window.addEventListener(type, (e) => { if (e.isTrusted) touched = true; }, true);
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      if (!touched) super.suspend();
    }
    resume() {
      return touched ? super.resume() : new Promise(() => {});
    }
  };
};

test('sound: held until the first touch, then music and effects at the stored volumes', async ({ browser, url }) => {
  const game = await openGame(browser, url, { init: HOLD_AUDIO });
  const wait = (ms) => () => game.page.waitForTimeout(ms);
  try {
    // Before any gesture the browser holds the game's audio.
    assert.deepEqual(await listen(game, wait(500)), { state: 'suspended', peak: null });
    // The first touch lets it go: its sounds and the music are heard.
    const first = await listen(game, () => tap(game, P.insertCoin, 1200));
    assert.equal(first.state, 'running');
    assert.ok(first.peak > 0.01, `the output is silent after the first touch (peak ${first.peak})`);
    const music = await listen(game, wait(1000));
    assert.ok(music.peak > 0.01, `no music between the taps (peak ${music.peak})`);

    // Stored volumes, as the settings sliders leave them: each start takes
    // them from the record. Music off and effects on: silence between taps,
    // a tap's sounds heard; both off: the tap is silent too.
    const record = { ...await readRecord(game), FirstPlay: false };
    for (const [musicVolume, effectsVolume] of [[0, 1], [0, 0]]) {
      await storeRecord(game, { ...record, BGM_Volume: musicVolume, Sound_Volume: effectsVolume });
      await load(game, null);
      const touched = await listen(game, () => tap(game, P.settings, 1200));
      assert.equal(touched.state, 'running');
      const between = await listen(game, wait(1000));
      assert.equal(between.peak, 0, `music at ${musicVolume} is heard (peak ${between.peak})`);
      if (effectsVolume > 0)
        assert.ok(touched.peak > 0.01, `effects at ${effectsVolume}: the tap is not heard (peak ${touched.peak})`);
      else
        assert.equal(touched.peak, 0, `effects at 0: the tap is heard (peak ${touched.peak})`);
    }
    assert.deepEqual(game.problems, []);
  } finally {
    await game.context.close();
  }
});

// The desktop's offscreen picture of the main screen at a window size.
function desktopPicture(width, height, out) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'marble-desktop-'));
  const shot = path.join(out, `desktop-main-${width}x${height}.png`);
  const run = spawnSync(DESKTOP, ['--headless', '--frames', '150', '--data-dir', path.join(dir, 'data'),
                                  '--screenshot', shot, '--window-size', `${width}x${height}`],
                        { env: { ...process.env, LANG: 'en_US.UTF-8', LC_ALL: '' }, encoding: 'utf8' });
  fs.rmSync(dir, { recursive: true, force: true });
  assert.equal(run.status, 0, run.stderr);
  return fs.readFileSync(shot);
}

// A design rectangle in the pixels of the page's picture.
function pictureRect(game, { x0, y0, x1, y1 }) {
  const scale = game.viewport.scale || 1;
  const a = toPage(game, [x0, y0]);
  const b = toPage(game, [x1, y1]);
  return { x0: Math.round(a.x * scale), y0: Math.round(a.y * scale), x1: Math.round(b.x * scale), y1: Math.round(b.y * scale) };
}

test('landscape, a tablet and a resize during play: drawn and letterboxed as on the desktop, taps land as there',
  async ({ browser, url, pictures, out }) => {
    const sizes = [{ width: 1280, height: 720 }, { width: 768, height: 1024 }];
    const game = await openGame(browser, url, { viewport: sizes[0] });
    try {
      for (const [i, size] of sizes.entries()) {
        if (i > 0) {
          // The player turns the tablet or drags the window's edge mid-game.
          await game.page.setViewportSize(size);
          game.viewport = size;
          await game.page.waitForTimeout(1000);
        }
        const name = `${size.width}x${size.height}`;
        const web = await screenshot(game);
        fs.writeFileSync(path.join(out, `web-main-${name}.png`), web);
        const desk = desktopPicture(size.width, size.height, out);
        assert.deepEqual(await pictures.run([web], 'return [images[0].width, images[0].height];'), [size.width, size.height]);
        // The still parts of the design area where the desktop has them, and
        // what lies beside it (the background, never the page's black).
        const parts = {
          counters: pictureRect(game, { x0: 20, y0: 40, x1: 460, y1: 100 }),
          menuButtons: pictureRect(game, { x0: 30, y0: 1045, x1: 690, y1: 1145 }),
          plunger: pictureRect(game, { x0: 0, y0: 840, x1: 120, y1: 1020 }),
        };
        const area = pictureRect(game, { x0: 0, y0: 0, x1: 720, y1: 1280 });
        if (area.x0 >= 16) parts.leftOfDesign = { x0: 0, y0: 40, x1: area.x0 - 8, y1: size.height - 40 };
        if (size.width - area.x1 >= 16) parts.rightOfDesign = { x0: area.x1 + 8, y0: 40, x1: size.width, y1: size.height - 40 };
        if (area.y0 >= 16) parts.aboveDesign = { x0: 40, y0: 0, x1: size.width - 40, y1: area.y0 - 8 };
        assert.ok(parts.leftOfDesign || parts.aboveDesign, `${name} leaves nothing beside the design area`);
        for (const [part, r] of Object.entries(parts)) {
          const diff = await pictures.run([desk, web], MEAN_DIFF, { ...r, dx: 0, dy: 0 });
          if (process.env.MARBLE_WEB_VERBOSE) console.log(`      ${name} ${part}: ${diff.toFixed(2)} grey levels`);
          assert.ok(diff < LAYOUT_TOLERANCE, `${name}: ${part} differs from the desktop's picture by ${diff.toFixed(1)} grey levels`);
        }
        for (const part of ['leftOfDesign', 'rightOfDesign', 'aboveDesign'].filter((p) => parts[p])) {
          const grey = await pictures.run([web], MEAN_GREY, parts[part]);
          assert.ok(grey > 20, `${name}: ${part} is not drawn (mean grey ${grey.toFixed(1)})`);
        }
        // A tap at Settings' letterboxed place opens the window; Escape closes it.
        await tap(game, P.settings, 1200);
        const open = await screenshot(game);
        const change = await pictures.run([web, open], MEAN_DIFF,
                                          { ...pictureRect(game, { x0: 100, y0: 400, x1: 620, y1: 800 }), dx: 0, dy: 0 });
        assert.ok(change > 30, `${name}: the settings window did not open (${change.toFixed(1)} grey levels)`);
        await game.page.keyboard.press('Escape');
        await game.page.waitForTimeout(800);
      }
      // After the resizes, Insert Coin where the last letterbox put it.
      await tap(game, P.insertCoin, 1200);
      assert.equal((await readRecord(game)).Money, 40, 'Insert Coin takes 10 coins');
      assert.deepEqual(game.problems, []);
    } finally {
      await game.context.close();
    }
  });

const MEAN_GREY = `
  const img = images[0];
  const { x0, y0, x1, y1 } = arg;
  let sum = 0, n = 0;
  for (let y = y0; y < y1; y += 2)
    for (let x = x0; x < x1; x += 2) {
      const i = (y * img.width + x) * 4;
      sum += 0.299 * img.data[i] + 0.587 * img.data[i + 1] + 0.114 * img.data[i + 2];
      n++;
    }
  return sum / n;`;

test('a whole browser restart keeps coins, tickets, dolls, stages, volumes and language', async ({ url }) => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'marble-profile-'));
  // The whole browser, started on a profile folder that outlives it.
  const start = () => chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM, headless: true, args: chromiumArgs(), ...phoneOptions() });
  let context;
  try {
    context = await start();
    let game = await openPage(context, url);
    // A player well into the game (English browser, Chinese chosen in Settings),
    // made from the record of a first round's start.
    await tap(game, P.insertCoin, 1500);
    const fresh = await readRecord(game);
    const grown = {
      ...(fresh || {}), FirstLogin: false, FirstPlay: false, LanguageSet: 0, Money: 1234, Ticket: 567,
      Sound_Volume: 0.25, BGM_Volume: 0.75, dollSave: [{ id: 3, buy_date: '2026/12/01' }, { id: 17, buy_date: '2026/12/20' }],
      stageSave: [1, 2, 5], CurrentStage: 2,
    };
    if (!fresh) throw new Error('the store holds no record after start-up');
    await storeRecord(game, grown);
    await context.close();

    // Started again: the game plays on from that record, and a save point
    // writes it back changed only by the round it opened.
    context = await start();
    game = await openPage(context, url);
    let copies = await game.page.evaluate(() => Module.marbleSavesSynced);
    await tap(game, P.insertCoin, 1500);
    await waitForSavesCopied(game, copies);
    const played = await readRecord(game);
    assert.ok(played.Money < grown.Money, `Insert Coin took no coins from ${grown.Money} (${played.Money})`);
    const kept = (r) => ({ Ticket: r.Ticket, dollSave: r.dollSave, stageSave: r.stageSave, CurrentStage: r.CurrentStage,
                           Sound_Volume: r.Sound_Volume, BGM_Volume: r.BGM_Volume, LanguageSet: r.LanguageSet });
    assert.deepEqual(kept(played), kept(grown));
    assert.deepEqual(game.problems, []);
    await context.close();

    // And once more: what the game saved is what the next start finds.
    context = await start();
    game = await openPage(context, url);
    assert.deepEqual(playerState(await readRecord(game)), playerState(played));
    assert.deepEqual(game.problems, []);
  } finally {
    if (context) await context.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test('full storage: a clear message, the game plays on, and saves again once there is room', async ({ browser, url }) => {
  // IndexedDB refuses every write, as a browser whose quota is used up does.
  const init = () => {
    window.marbleStorageFull = true;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (window.marbleStorageFull) throw new DOMException('the quota is used up', 'QuotaExceededError');
      return put.apply(this, args);
    };
  };
  const game = await openGame(browser, url, { init });
  try {
    await tap(game, P.insertCoin, 1500);
    const notice = game.page.locator('#notice');
    await notice.waitFor({ state: 'visible', timeout: 10000 });
    assert.match(await notice.innerText(), /storage is full/);
    assert.equal((await readRecord(game)).Money, 40, 'the game plays on with its record in memory');
    // Room again: the next save point reaches IndexedDB.
    await game.page.evaluate(() => { window.marbleStorageFull = false; });
    const copies = await game.page.evaluate(() => Module.marbleSavesSynced);
    for (let i = 0; i < 5; ++i) await tap(game, P.tutorialNext, 700);
    await tap(game, P.cashOut, 1200);
    await tap(game, P.confirmYes, 1500);
    await waitForSavesCopied(game, copies);
    const stored = await game.page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('/save');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/save/preferences.db');
        get.onsuccess = () => resolve(get.result ? get.result.contents.length : 0);
        get.onerror = () => reject(get.error);
      };
    }));
    assert.ok(stored > 0, 'the store did not reach IndexedDB once there was room');
    assert.deepEqual(game.problems.filter((p) => !/quota/i.test(p)), []);
  } finally {
    await game.context.close();
  }
});

// Grey levels (0..255) a still part of the main screen may differ by between
// the desktop's offscreen picture and the page's: measured 0.1 to 3 between
// the two builds (lamps blink, sparkles pass, SwiftShader filters a little
// differently). The same pictures with the page moved by
// 10 pixels measure 20 to 45 in every part, by 4 pixels 10 to 27.
const LAYOUT_TOLERANCE = 12;

let DESKTOP;
let FONT;
let SITE;

(async () => {
  const args = parseArgs();
  DESKTOP = args.desktop;
  FONT = args.font;
  SITE = args.site;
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
    // Every case has been judged by now: a browser that will not close
    // cleanly is reported, not taken for a failed case or left hanging.
    for (const [what, close] of [['picture tools', () => pictures.close()], ['browser', () => browser.close()]]) {
      try {
        await close();
      } catch (err) {
        console.log(`note: closing the ${what} failed: ${String(err && err.message || err)}`);
      }
    }
    server.kill();
  }
  console.log(failed ? `${failed} browser case(s) failed; pictures in ${args.out}` : `all browser cases passed; pictures in ${args.out}`);
  process.exit(failed ? 1 : 0);
})();
