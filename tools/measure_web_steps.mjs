// The page's speed on its heaviest setting, printed for one or more builds side by side in one
// run: the steps in wasm (bench/web/web_steps_bench.cpp, where the build has it), then for
// each method at N 50 and "Display every" 9999, the most its field takes, the frames a second
// and how long Esc takes to stop the run, normally and with Chromium's CPU slowed four times.
//
//   node tools/measure_web_steps.mjs BUILD_WEB_DIR [BUILD_WEB_DIR ...]
// EVERY sets what is typed for "Display every" (default 9999, the most the field's four
// places take as a plain number; 9e99 is accepted as 32767).
// Run from tests/web (for playwright-core) or with NODE_PATH naming its node_modules.
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const require = createRequire(path.join(process.cwd(), 'noop.js'));
const { chromium } = require('playwright-core');

const folders = process.argv.slice(2).map((f) => path.resolve(f));
if (folders.length === 0) {
  console.error('usage: node tools/measure_web_steps.mjs BUILD_WEB_DIR [BUILD_WEB_DIR ...]');
  process.exit(2);
}

for (const folder of folders) {
  const bench = path.join(folder, 'web_steps_bench.js');
  console.log(`== steps in wasm, ${folder}`);
  if (fs.existsSync(bench)) console.log(execFileSync(process.execPath, [bench], { encoding: 'utf8' }).trimEnd());
  else console.log('(no web_steps_bench.js in this build)');
}

const every = process.env.EVERY || '9999';
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
function Serve(folder) {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname;
    const file = path.join(folder, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(folder) || !fs.existsSync(file)) { response.writeHead(404); response.end(); return; }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});

async function Press(page, keys) {
  for (const key of keys) {
    if (key.startsWith('text ')) await page.keyboard.type(key.slice(5));
    else await page.keyboard.press(key);
    await page.waitForTimeout(30);
  }
}

// Frames drawn over 3 s of the run, then the time from Esc until the run has stopped.
async function Measure(baseUrl, method, throttle) {
  const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
  const session = await page.context().newCDPSession(page);
  await page.goto(baseUrl);
  await page.waitForFunction(() => window.Module && (window.Module._TalvorinPublishState ||
                                                     window.Module.calledRun));
  // Builds from before the page published its state: the run has stopped when its pictures
  // have, the last one being the run menu's.
  const publishes = await page.evaluate(() => !!window.Module._TalvorinPublishState);
  await page.waitForTimeout(700);
  await Press(page, ['Enter', `text ${method}`, 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', `text ${every}`, 'Enter',
                     'text 50', 'Enter']);
  await session.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await page.waitForTimeout(700);
  const frames = await page.evaluate(() => new Promise((resolve) => {
    const before = window.Module.talvorinFrames || 0;
    setTimeout(() => resolve(((window.Module.talvorinFrames || 0) - before) / 3), 3000);
  }));
  // The run has stopped when its message has gone: polled between the program's own polls.
  // The key goes down only: the program takes it then, and its release would wait for a turn
  // of its own before the polls below could start.
  const sent = Date.now();
  await page.keyboard.down('Escape');
  let stoppedMs = -1;
  if (publishes) {
    for (let i = 0; i < 400; ++i) {
      const message = await page.evaluate(() => {
        window.Module._TalvorinPublishState();
        return JSON.parse(window.Module.talvorinState).message;
      });
      if (!message.includes('ESC')) { stoppedMs = Date.now() - sent; break; }
      await page.waitForTimeout(2);
    }
  } else {
    let last = await page.evaluate(() => window.Module.talvorinFrames);
    let changed = Date.now();
    while (Date.now() - changed < 500) {
      const now = await page.evaluate(() => window.Module.talvorinFrames);
      if (now !== last) { last = now; changed = Date.now(); }
      await page.waitForTimeout(2);
    }
    stoppedMs = changed - sent;
  }
  await page.keyboard.up('Escape');
  await session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await page.close();
  return { frames, stoppedMs };
}

const names = { 1: 'Euler', 2: 'Half Step', 3: 'Verlet', 4: 'Runge-Kutta' };
const rows = [];
for (const throttle of [1, 4]) {
  for (const method of [1, 2, 3, 4]) {
    const row = { throttle, method, by: [] };
    for (const folder of folders) {
      const server = await Serve(folder);
      row.by.push(await Measure(`http://127.0.0.1:${server.address().port}/`, method, throttle));
      server.close();
    }
    rows.push(row);
    const cells = row.by.map((r, i) => `${path.basename(path.dirname(folders[i]))}/${path.basename(folders[i])} ` +
                                       `${r.frames.toFixed(1)} frames/s, Esc ${r.stoppedMs} ms`);
    const ratio = row.by.length > 1 ? `; last / first ${(row.by.at(-1).frames / row.by[0].frames).toFixed(2)}` : '';
    console.log(`CPU /${throttle}, ${names[method]}, N 50, Display every ${every}: ${cells.join(' | ')}${ratio}`);
  }
}
await browser.close();
