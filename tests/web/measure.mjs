// Figures of the web page, printed: time from page load to the first screen, CPU of the
// browser's renderer while waiting at a menu and while animating, and the sizes of the files.
// node measure.mjs BUILD_WEB_DIR
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const folder = path.resolve(process.argv[2] || 'build-web');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((request, response) => {
  const name = new URL(request.url, 'http://127.0.0.1').pathname;
  const file = path.join(folder, name === '/' ? 'index.html' : path.normalize(name));
  if (!file.startsWith(folder) || !fs.existsSync(file)) { response.writeHead(404); response.end(); return; }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
const session = await page.context().newCDPSession(page);
await session.send('Performance.enable');
// The first screen is up when the canvas is no longer all black.
await page.goto(`http://127.0.0.1:${server.address().port}/`);
const firstScreenMs = await page.evaluate(() => new Promise((resolve) => {
  function Look() {
    const canvas = document.getElementById('screen-canvas');
    const d = canvas.getContext('2d').getImageData(0, 0, 640, 350).data;
    if (d.some((v, i) => i % 4 !== 3 && v !== 0)) resolve(performance.now());
    else requestAnimationFrame(Look);
  }
  Look();
}));
async function CpuShare(ms) {
  const Task = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await Task();
  await page.waitForTimeout(ms);
  return (await Task() - before) / (ms / 1000);
}
await page.waitForTimeout(500);
const menuCpu = await CpuShare(3000);
await page.keyboard.press('G');
await page.keyboard.press('Enter');
await page.waitForTimeout(500);
const runCpu = await CpuShare(3000);
await browser.close();
server.close();
const size = (f) => fs.statSync(path.join(folder, f)).size;
console.log(`first screen after page load began: ${firstScreenMs.toFixed(0)} ms`);
console.log(`renderer main thread busy at the main menu: ${(100 * menuCpu).toFixed(1)} %`);
console.log(`renderer main thread busy while animating: ${(100 * runCpu).toFixed(1)} %`);
console.log(`talvorin.wasm ${size('talvorin.wasm')} bytes, talvorin.js ${size('talvorin.js')} bytes, index.html ${size('index.html')} bytes`);
