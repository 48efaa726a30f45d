#!/usr/bin/env node
// The browser version's figures for docs/benchmarks.md, measured in the test
// browser (Debian's headless Chromium, SwiftShader's WebGL) on this machine:
// download sizes (raw and gzipped), time to the first frame, frame times on
// the main screen and with the ball in flight at 720x1280, the game's own
// work per frame, and the page's memory. Beside them, in the same browser and
// run, the bare peer: a WebGL page of the same size that does nothing but
// draw full-screen blended layers, which is what the software GL can give any
// page. Prints Markdown tables. Not a test: nothing here passes or fails.
//
//   node tests/web/figures.js --site build/web/site [--desktop build/dev/app/marble-machine]
//        [--runs 3] [--out DIR]
//
// --desktop plays the same round in the desktop build's window on this
// machine (SDL's offscreen driver and Mesa's GL without a display), by the
// game's own script, alternating with the page: its first frame, its frame
// times from the window's closing log line (over the whole round) and its
// peak resident memory. --out writes a screenshot of each run's ball in
// flight (to see it is).
'use strict';
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { chromium } = require('playwright-core');

const REPO = path.resolve(__dirname, '..', '..');
const argv = process.argv.slice(2);
const arg = (name, fallback) => {
  const i = argv.indexOf('--' + name);
  return i >= 0 ? argv[i + 1] : fallback;
};
const site = path.resolve(arg('site', path.join(REPO, 'build', 'web', 'site')));
const runs = Number(arg('runs', 3));
const out = arg('out', null);
const desktop = arg('desktop', null);
const SIZE = { width: 720, height: 1280 };
const MEASURE_MS = 3000;

function median(values) {
  if (!values.length) return NaN;
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
}
function percentile(values, p) {
  if (!values.length) return NaN;
  const v = [...values].sort((a, b) => a - b);
  return v[Math.min(v.length - 1, Math.ceil((p / 100) * v.length) - 1)];
}
const ms = (v) => (Number.isFinite(v) ? v.toFixed(1) : '–');
const mb = (b) => (Number.isFinite(b) ? (b / 1e6).toFixed(1) + ' MB' : '–');

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(REPO, 'tools', 'web-serve.py'), site, '--port', '0', '--quiet'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    server.stdout.on('data', (c) => {
      text += c;
      const m = text.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({ server, url: m[0] });
    });
    server.on('exit', (code) => reject(new Error(`server exit ${code}`)));
  });
}

// The resident memory of the browser's renderer and GPU processes, from
// /proc: what the page costs the phone, heap, code, textures and all.
function chromiumProcesses(rootPid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch (e) { /* gone meanwhile */ }
  }
  const found = { renderer: 0, gpu: 0 };
  const walk = (pid) => {
    for (const child of children.get(pid) || []) {
      try {
        const cmd = fs.readFileSync(`/proc/${child}/cmdline`, 'utf8');
        const rss = Number((fs.readFileSync(`/proc/${child}/status`, 'utf8').match(/VmRSS:\s+(\d+)/) || [0, 0])[1]) * 1024;
        if (cmd.includes('--type=renderer')) found.renderer += rss;
        else if (cmd.includes('--type=gpu-process')) found.gpu += rss;
      } catch (e) { /* gone meanwhile */ }
      walk(child);
    }
  };
  walk(rootPid);
  return found;
}

// Animation frame intervals over `duration` ms, and the game's own work per
// frame (the hooks emscripten calls around each frame) over the same time.
function measureFrames(page, duration) {
  return page.evaluate((duration) => new Promise((resolve) => {
    const intervals = [];
    let last = 0;
    if (window.marbleWork) window.marbleWork.length = 0;
    window.marbleMeasure = true;
    const end = performance.now() + duration;
    const step = (t) => {
      if (last) intervals.push(t - last);
      last = t;
      if (t < end) requestAnimationFrame(step);
      else {
        window.marbleMeasure = false;
        resolve({ intervals, work: window.marbleWork ? [...window.marbleWork] : [] });
      }
    };
    requestAnimationFrame(step);
  }), duration);
}

// The peer: `layers` full-screen textured quads, blended, every frame.
const PEER = (layers) => `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="${SIZE.width}" height="${SIZE.height}" style="display:block"></canvas><script>
const gl = document.getElementById('c').getContext('webgl', { antialias: false, alpha: false });
const vs = gl.createShader(gl.VERTEX_SHADER);
gl.shaderSource(vs, 'attribute vec2 p; varying vec2 uv; void main(){ uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }');
gl.compileShader(vs);
const fs = gl.createShader(gl.FRAGMENT_SHADER);
gl.shaderSource(fs, 'precision mediump float; varying vec2 uv; uniform sampler2D t; void main(){ gl_FragColor = texture2D(t, uv); }');
gl.compileShader(fs);
const prog = gl.createProgram(); gl.attachShader(prog, vs); gl.attachShader(prog, fs); gl.linkProgram(prog); gl.useProgram(prog);
const buf = gl.createBuffer(); gl.bindBuffer(gl.ARRAY_BUFFER, buf);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1,-1, 1,-1, -1,1, 1,1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0); gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
const pixels = new Uint8Array(${SIZE.width} * ${SIZE.height} * 4);
for (let i = 0; i < pixels.length; ++i) pixels[i] = (i * 2654435761) >>> 24;
const tex = gl.createTexture(); gl.bindTexture(gl.TEXTURE_2D, tex);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, ${SIZE.width}, ${SIZE.height}, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
gl.enable(gl.BLEND); gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
function frame() {
  gl.clear(gl.COLOR_BUFFER_BIT);
  for (let i = 0; i < ${layers}; ++i) gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>`;

async function touch(cdp, type, x, y) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
}

async function newContext(browser) {
  // 720x1280 CSS pixels at a scale of 1: the design size drawn one to one.
  return browser.newContext({ viewport: SIZE, deviceScaleFactor: 1, hasTouch: true, isMobile: true, locale: 'en-US' });
}

async function measureGame(browser, url, run, figures) {
  const context = await newContext(browser);
  const page = await context.newPage();
  // The game's own work per frame: emscripten calls these around each frame.
  await page.addInitScript(() => {
    window.marbleWork = [];
    let t0 = 0;
    const hook = () => {
      window.Module.preMainLoop = () => { t0 = performance.now(); };
      window.Module.postMainLoop = () => { if (window.marbleMeasure) window.marbleWork.push(performance.now() - t0); };
    };
    const timer = setInterval(() => { if (window.Module && window.Module.canvas) { hook(); clearInterval(timer); } }, 1);
  });
  await page.goto(url);
  await page.waitForFunction(() => window.marbleFirstFrame !== undefined, null, { timeout: 120000 });
  figures.firstFrame.push(await page.evaluate(() => window.marbleFirstFrame));
  await page.waitForTimeout(1500);
  const main = await measureFrames(page, MEASURE_MS);
  figures.mainIntervals.push(...main.intervals);
  figures.mainWork.push(...main.work);

  const cdp = await context.newCDPSession(page);
  const tap = async (x, y, after) => {
    await touch(cdp, 'touchStart', x, y);
    await page.waitForTimeout(60);
    await touch(cdp, 'touchEnd');
    await page.waitForTimeout(after);
  };
  // The round as the browser test plays it: Insert Coin, the tutorial's
  // five cards, two bets, Stop, the plunger pulled all the way and let go.
  await tap(420, 940, 1200);
  for (let i = 0; i < 5; ++i) await tap(360, 940, 700);
  await page.waitForTimeout(500);
  await tap(250, 970, 500);
  await tap(250, 970, 500);
  await tap(420, 970, 2500);
  await touch(cdp, 'touchStart', 60, 880);
  for (let i = 1; i <= 20; ++i) {
    await page.waitForTimeout(25);
    await touch(cdp, 'touchMove', 60, 880 + 9 * i);
  }
  await page.waitForTimeout(100);
  await touch(cdp, 'touchEnd');
  await page.waitForTimeout(200);
  if (out) fs.writeFileSync(path.join(out, `ball-in-flight-${run}.png`), await page.screenshot());
  // The ball's flight through the pins (it lands after about 5 s).
  const flight = await measureFrames(page, MEASURE_MS);
  figures.flightIntervals.push(...flight.intervals);
  figures.flightWork.push(...flight.work);
  if (out) fs.writeFileSync(path.join(out, `after-flight-${run}.png`), await page.screenshot());

  const mem = await page.evaluate(() => {
    // emscripten keeps its memory in `wasmMemory` (HEAP8 is a view of it).
    const memory = typeof wasmMemory !== 'undefined' ? wasmMemory : null;
    return { wasm: memory ? memory.buffer.byteLength : NaN };
  });
  const metrics = await cdp.send('Performance.enable').then(() => cdp.send('Performance.getMetrics'));
  mem.jsHeap = (metrics.metrics.find((m) => m.name === 'JSHeapUsedSize') || {}).value;
  Object.assign(mem, chromiumProcesses(browser.process ? browser.process().pid : process.pid));
  figures.memory.push(mem);
  await context.close();
}

// The same round as the page's, as the game's own script (design pixels,
// which the window at 720x1280 shows one to one).
const ROUND = ['wait 1.5s', 'tap 420,940', 'wait 1.2s',
               ...Array(5).fill(['tap 360,940', 'wait 0.7s']).flat(), 'wait 0.5s',
               'tap 250,970', 'wait 0.5s', 'tap 250,970', 'wait 0.5s', 'tap 420,970', 'wait 2.5s',
               'drag 0 60,880 60,1060 30', 'wait 4s'].join('\n') + '\n';

function measureDesktop(figures) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'marble-figures-'));
  try {
    fs.writeFileSync(path.join(dir, 'round.txt'), ROUND);
    const env = { ...process.env, SDL_AUDIODRIVER: 'dummy', LANG: 'en_US.UTF-8', LC_ALL: '' };
    if (!env.DISPLAY && !env.WAYLAND_DISPLAY) env.SDL_VIDEODRIVER = 'offscreen';
    const run = spawnSync('/usr/bin/time', ['-f', 'maxrss %M', path.resolve(desktop), '--window-size', '720x1280',
                                            '--script', path.join(dir, 'round.txt'), '--data-dir', path.join(dir, 'd')],
                          { env, encoding: 'utf8' });
    const log = fs.readFileSync(path.join(dir, 'd', 'marble.log'), 'utf8');
    const first = log.match(/first frame after (\d+) ms/);
    const frames = log.match(/frame intervals \(the last (\d+)\): median ([\d.]+) ms, 95th percentile ([\d.]+) ms/);
    const rss = (run.stderr || '').match(/maxrss (\d+)/);
    const renderer = log.match(/renderer (\w+)/);
    if (!first || !frames) throw new Error(`the desktop run left no figures (exit ${run.status}): ${run.stderr}`);
    figures.desktop.push({ first: Number(first[1]), median: Number(frames[2]), p95: Number(frames[3]),
                           rss: rss ? Number(rss[1]) * 1024 : NaN, renderer: renderer ? renderer[1] : '?' });
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function measurePeer(browser, layers, figures) {
  const context = await newContext(browser);
  const page = await context.newPage();
  await page.setContent(PEER(layers));
  await page.waitForTimeout(1000);
  const peer = await measureFrames(page, MEASURE_MS);
  (figures.peer[layers] = figures.peer[layers] || []).push(...peer.intervals);
  await context.close();
}

(async () => {
  if (out) fs.mkdirSync(out, { recursive: true });
  const sizes = {};
  for (const f of ['marble.wasm', 'marble.js', 'marble.worker.js', 'marble.data', 'index.html', 'sw.js']) {
    const bytes = fs.readFileSync(path.join(site, f));
    sizes[f] = { raw: bytes.length, gz: zlib.gzipSync(bytes, { level: 9 }).length };
  }
  const { server, url } = await startServer();
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: process.env.MARBLE_CHROMIUM || '/usr/bin/chromium', args });
  const figures = { firstFrame: [], mainIntervals: [], mainWork: [], flightIntervals: [], flightWork: [], memory: [],
                    peer: {}, desktop: [] };
  const load = os.loadavg()[0];
  try {
    // Game and peer alternate, so both see the same machine.
    for (let run = 0; run < runs; ++run) {
      await measureGame(browser, url, run, figures);
      for (const layers of [1, 4]) await measurePeer(browser, layers, figures);
      if (desktop) measureDesktop(figures);
    }
  } finally {
    await browser.close();
    server.kill();
  }
  console.log('| file | bytes | gzipped |');
  console.log('|---|---|---|');
  for (const [f, s] of Object.entries(sizes)) console.log(`| ${f} | ${(s.raw / 1e6).toFixed(2)} MB | ${(s.gz / 1e6).toFixed(2)} MB |`);
  console.log('');
  const row = (what, v) => console.log(`| ${what} | ${ms(median(v))} / ${ms(percentile(v, 95))} ms (${v.length} frames) |`);
  console.log(`| figure (${runs} page loads, ${os.cpus().length} cores, load ${load.toFixed(1)} at the start) | median / p95 |`);
  console.log('|---|---|');
  console.log(`| time to first frame (from navigation) | ${median(figures.firstFrame).toFixed(0)} ms ` +
              `(${figures.firstFrame.map((t) => t.toFixed(0)).join(', ')}) |`);
  row('frame interval, main screen', figures.mainIntervals);
  row('frame interval, ball in flight', figures.flightIntervals);
  row("the game's work per frame, main screen", figures.mainWork);
  row("the game's work per frame, ball in flight", figures.flightWork);
  for (const [layers, v] of Object.entries(figures.peer)) row(`peer: bare WebGL, ${layers} full-screen blended layer(s)`, v);
  const m = (key) => median(figures.memory.map((x) => x[key]));
  console.log(`| wasm memory | ${mb(m('wasm'))} |`);
  console.log(`| JS heap used | ${mb(m('jsHeap'))} |`);
  console.log(`| renderer process resident (the page) | ${mb(m('renderer'))} |`);
  console.log(`| GPU process resident (SwiftShader) | ${mb(m('gpu'))} |`);
  if (figures.desktop.length) {
    const d = (key) => median(figures.desktop.map((x) => x[key]));
    console.log('');
    console.log(`| the desktop build, the same round in its window (${figures.desktop[0].renderer}), ` +
                `${figures.desktop.length} runs | median |`);
    console.log('|---|---|');
    console.log(`| first frame (from the program's start) | ${d('first').toFixed(0)} ms |`);
    console.log(`| frame interval over the round, median / p95 | ${ms(d('median'))} / ${ms(d('p95'))} ms |`);
    console.log(`| peak resident memory | ${mb(d('rss'))} |`);
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
