#!/usr/bin/env node
// The browser version's figures for docs/benchmarks.md, measured in the test
// browser (Debian's headless Chromium, SwiftShader's WebGL) on this machine:
// download sizes (raw and gzipped), time to the first frame, frame times with
// the ball in flight at 720x1280, and the page's memory. Prints a Markdown
// table. Not a test: nothing here passes or fails.
//
//   node tests/web/figures.js --site build/web/site [--runs 5]
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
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
const runs = Number(arg('runs', 5));

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
}
function percentile(values, p) {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.min(v.length - 1, Math.ceil((p / 100) * v.length) - 1)];
}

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

async function touch(cdp, type, x, y) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
}

(async () => {
  const sizes = {};
  for (const f of ['marble.wasm', 'marble.js', 'marble.worker.js', 'marble.data', 'index.html', 'sw.js']) {
    const bytes = fs.readFileSync(path.join(site, f));
    sizes[f] = { raw: bytes.length, gz: zlib.gzipSync(bytes, { level: 9 }).length };
  }
  const { server, url } = await startServer();
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: process.env.MARBLE_CHROMIUM || '/usr/bin/chromium', args });
  const firstFrames = [];
  const intervals = [];
  const work = [];
  const memory = [];
  try {
    for (let run = 0; run < runs; ++run) {
      // 720x1280 CSS pixels at a scale of 1: the design size drawn one to one.
      const context = await browser.newContext({ viewport: { width: 720, height: 1280 }, deviceScaleFactor: 1,
                                                 hasTouch: true, isMobile: true, locale: 'en-US' });
      const page = await context.newPage();
      // The game's own work per frame: emscripten calls these around each frame.
      await page.addInitScript(() => {
        window.marbleWork = [];
        let t0 = 0;
        window.Module = window.Module || {};
        const hook = () => {
          if (!window.Module || window.Module.__hooked) return;
          window.Module.__hooked = true;
          window.Module.preMainLoop = () => { t0 = performance.now(); };
          window.Module.postMainLoop = () => { if (window.marbleMeasure) window.marbleWork.push(performance.now() - t0); };
        };
        const timer = setInterval(() => { if (window.Module && window.Module.canvas) { hook(); clearInterval(timer); } }, 1);
      });
      await page.goto(url);
      await page.waitForFunction(() => window.marbleFirstFrame !== undefined, null, { timeout: 60000 });
      firstFrames.push(await page.evaluate(() => window.marbleFirstFrame));
      await page.waitForTimeout(1500);
      const cdp = await context.newCDPSession(page);
      const tap = async (x, y, after) => {
        await touch(cdp, 'touchStart', x, y);
        await page.waitForTimeout(60);
        await touch(cdp, 'touchEnd');
        await page.waitForTimeout(after);
      };
      await tap(420, 940, 1200);
      for (let i = 0; i < 5; ++i) await tap(360, 940, 700);
      await tap(250, 970, 500);
      await tap(420, 970, 2500);
      await touch(cdp, 'touchStart', 60, 880);
      for (let i = 1; i <= 20; ++i) {
        await page.waitForTimeout(25);
        await touch(cdp, 'touchMove', 60, 880 + 9 * i);
      }
      await touch(cdp, 'touchEnd');
      // The ball's flight: frame intervals from requestAnimationFrame and the
      // game's own work per frame, over four seconds.
      const measured = await page.evaluate(() => new Promise((resolve) => {
        const out = [];
        let last = 0;
        window.marbleMeasure = true;
        const end = performance.now() + 4000;
        const step = (t) => {
          if (last) out.push(t - last);
          last = t;
          if (t < end) requestAnimationFrame(step);
          else { window.marbleMeasure = false; resolve({ intervals: out, work: window.marbleWork }); }
        };
        requestAnimationFrame(step);
      }));
      intervals.push(...measured.intervals);
      work.push(...measured.work);
      const mem = await page.evaluate(async () => {
        const wasm = HEAP8.buffer.byteLength;
        let total = null;
        if (performance.measureUserAgentSpecificMemory) total = (await performance.measureUserAgentSpecificMemory()).bytes;
        return { wasm, total };
      });
      memory.push(mem);
      await context.close();
    }
  } finally {
    await browser.close();
    server.kill();
  }
  const mb = (b) => (b / 1e6).toFixed(2) + ' MB';
  console.log('| file | bytes | gzipped |');
  console.log('|---|---|---|');
  for (const [f, s] of Object.entries(sizes)) console.log(`| ${f} | ${mb(s.raw)} | ${mb(s.gz)} |`);
  console.log('');
  console.log('| figure (median of ' + runs + ' page loads) | value |');
  console.log('|---|---|');
  console.log(`| time to first frame (from navigation) | ${median(firstFrames).toFixed(0)} ms |`);
  console.log(`| frame interval with the ball in flight, median / p95 | ${median(intervals).toFixed(1)} / ${percentile(intervals, 95).toFixed(1)} ms (${intervals.length} frames) |`);
  console.log(`| the game's work per frame (Session::Frame), median / p95 | ${median(work).toFixed(1)} / ${percentile(work, 95).toFixed(1)} ms (${work.length} frames) |`);
  console.log(`| wasm memory | ${mb(median(memory.map((m) => m.wasm)))} |`);
  const totals = memory.map((m) => m.total).filter((t) => t !== null);
  if (totals.length) console.log(`| page memory (measureUserAgentSpecificMemory) | ${mb(median(totals))} |`);
})();
