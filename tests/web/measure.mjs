// Figures of the web page, printed: time from page load to the first screen, on this machine
// and over a 10 Mbit/s network for the folder and the single file, each served plain and
// gzipped; CPU of the browser's renderer while waiting at a menu and while animating; the
// sizes of the files.
// node measure.mjs BUILD_WEB_DIR
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const folder = path.resolve(process.argv[2] || 'build-web');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
// Under /gzip/ every file is sent gzipped, as a server configured to compress would.
const server = http.createServer((request, response) => {
  let name = new URL(request.url, 'http://127.0.0.1').pathname;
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

const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
const session = await page.context().newCDPSession(page);
await session.send('Performance.enable');
await page.goto(base);
async function CpuShare(ms) {
  const Task = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await Task();
  await page.waitForTimeout(ms);
  return (await Task() - before) / (ms / 1000);
}
await page.waitForTimeout(1000);
const menuCpu = await CpuShare(3000);
await page.keyboard.press('G');
await page.keyboard.press('Enter');
await page.waitForTimeout(500);
const runCpu = await CpuShare(3000);
await browser.close();
server.close();
const size = (f) => fs.statSync(path.join(folder, f)).size;
const gzipped = (f) => zlib.gzipSync(fs.readFileSync(path.join(folder, f)), { level: 9 }).length;
console.log(`first screen after page load began: ${local.toFixed(0)} ms`);
for (const [what, ms] of loads) console.log(`first screen at 10 Mbit/s, ${what}: ${ms.toFixed(0)} ms`);
console.log(`renderer main thread busy at the main menu: ${(100 * menuCpu).toFixed(1)} %`);
console.log(`renderer main thread busy while animating: ${(100 * runCpu).toFixed(1)} %`);
for (const f of ['index.html', 'talvorin.js', 'talvorin.wasm', 'talvorin-single.html'].filter((f) => fs.existsSync(path.join(folder, f))))
  console.log(`${f}: ${size(f)} bytes, ${gzipped(f)} gzipped`);
