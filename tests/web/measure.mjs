// Figures of the web page, printed: time from page load to the first screen, on this machine
// and over a 10 Mbit/s network for the folder and the single file, each served plain and
// gzipped; CPU of the browser's renderer at a menu, at an input screen and while animating,
// beside a blank page and a page that draws 60 frames a second; the program's naps a second
// at a menu; the sizes of the files.
// node measure.mjs BUILD_WEB_DIR
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const folder = path.resolve(process.argv[2] || 'build-web');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
// The pages to measure the program beside.
const others = {
  '/blank.html': '<!doctype html><title>blank</title>',
  '/animated.html': `<!doctype html><title>60 fps</title><canvas width="640" height="350"></canvas><script>
    const c = document.querySelector('canvas').getContext('2d');
    (function Frame(t) { c.fillStyle = '#000'; c.fillRect(0, 0, 640, 350); c.fillStyle = '#fff';
      c.fillRect(320 + 200 * Math.sin(t / 500), 170, 10, 10); requestAnimationFrame(Frame); })(0);</script>`,
};
// Under /gzip/ every file is sent gzipped, as a server configured to compress would.
const server = http.createServer((request, response) => {
  let name = new URL(request.url, 'http://127.0.0.1').pathname;
  if (others[name]) {
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end(others[name]);
    return;
  }
  const gzip = name.startsWith('/gzip/');
  if (gzip) name = name.slice(5);
  const file = path.join(folder, name === '/' ? 'index.html' : path.normalize(name));
  if (!file.startsWith(folder) || !fs.existsSync(file)) { response.writeHead(404); response.end(); return; }
  const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' };
  if (!gzip) {
    response.writeHead(200, headers);
    fs.createReadStream(file).pipe(response);
    return;
  }
  const body = zlib.gzipSync(fs.readFileSync(file), { level: 9 });
  response.writeHead(200, { ...headers, 'Content-Encoding': 'gzip', 'Content-Length': body.length });
  response.end(body);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});

// Milliseconds from the start of navigation until the program's picture is no longer all
// black, in a fresh context (no cache); over a throttled network when `throttle` is set.
async function FirstScreen(url, throttle) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  if (throttle) {
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', {
      offline: false, latency: 20, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8,
    });
  }
  await page.goto(url);
  const ms = await page.evaluate(() => new Promise((resolve) => {
    function Look() {
      const canvas = document.getElementById('screen-canvas');
      const d = canvas && canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      if (d && d.some((v, i) => i % 4 !== 3 && v !== 0)) resolve(performance.now());
      else requestAnimationFrame(Look);
    }
    Look();
  }));
  await context.close();
  return ms;
}

const local = await FirstScreen(base, false);
const loads = [];
const pages = [['folder', base]];
if (fs.existsSync(path.join(folder, 'talvorin-single.html'))) pages.push(['single file', `${base}talvorin-single.html`]);
for (const [what, url] of pages)
  for (const gzip of [false, true])
    loads.push([`${what}, ${gzip ? 'gzip' : 'plain'}`, await FirstScreen(gzip ? url.replace(base, `${base}gzip/`) : url, true)]);

// The renderer's main thread busy, as a share of one core over `seconds`, once `setup` has
// brought the page where it is to be measured; and the program's naps a second meanwhile. A
// waiting page's few frames a second make short windows noisy.
const seconds = 10;
async function CpuShare(url, setup) {
  const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
  await page.addInitScript(() => {
    window.talvorinNaps = 0;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      set(module) {
        module.onTalvorinIdle = () => { ++window.talvorinNaps; };
        Object.defineProperty(window, 'Module', { value: module, writable: true, configurable: true });
      },
    });
  });
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  await page.goto(url);
  await page.waitForTimeout(1000);
  if (setup) await setup(page);
  const Task = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const naps = await page.evaluate(() => window.talvorinNaps);
  const before = await Task();
  await page.waitForTimeout(1000 * seconds);
  const share = (await Task() - before) / seconds;
  const napsPerSecond = (await page.evaluate(() => window.talvorinNaps) - naps) / seconds;
  await page.close();
  return { share, napsPerSecond };
}
const blank = await CpuShare(`${base}blank.html`);
const animated = await CpuShare(`${base}animated.html`);
const menu = await CpuShare(base);
const input = await CpuShare(base, async (page) => {
  await page.keyboard.press('S');
  await page.keyboard.press('Enter');  // the options screen comes once first
  await page.waitForTimeout(500);
});
const run = await CpuShare(base, async (page) => {
  await page.keyboard.press('G');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(500);
});
await browser.close();
server.close();
const size = (f) => fs.statSync(path.join(folder, f)).size;
const gzipped = (f) => zlib.gzipSync(fs.readFileSync(path.join(folder, f)), { level: 9 }).length;
console.log(`first screen after page load began: ${local.toFixed(0)} ms`);
for (const [what, ms] of loads) console.log(`first screen at 10 Mbit/s, ${what}: ${ms.toFixed(0)} ms`);
const percent = (x) => `${(100 * x.share).toFixed(2)} %`;
console.log(`renderer main thread busy: blank page ${percent(blank)}, a 60 fps page ${percent(animated)}`);
console.log(`  at the main menu ${percent(menu)}, at the data screen ${percent(input)}, animating ${percent(run)}`);
const above = (x) => `${(100 * (x.share - blank.share)).toFixed(2)} points`;
console.log(`  above the blank page: at the main menu ${above(menu)}, at the data screen ${above(input)}`);
console.log(`the program's naps a second: at the main menu ${menu.napsPerSecond.toFixed(0)}, at the data screen ${input.napsPerSecond.toFixed(0)}`);
for (const f of ['index.html', 'talvorin.js', 'talvorin.wasm', 'talvorin-single.html'].filter((f) => fs.existsSync(path.join(folder, f))))
  console.log(`${f}: ${size(f)} bytes, ${gzipped(f)} gzipped`);
