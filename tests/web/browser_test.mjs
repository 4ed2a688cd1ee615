// TALVORIN's web page in Debian's Chromium, headless: whole sessions driven with real keyboard,
// mouse and touch events, on its own page, in a frame of another site's page and on a phone,
// the canvas compared pixel for pixel and the screen-reader text line for line with the
// replay's snapshots of the same session at the same point; the keys the page leaves to the
// browser; the single file opened from disk; the page's words where the program cannot start;
// and the animation's pace against the display's, and its simulated time against the wall clock.
//
// node browser_test.mjs --web BUILD_WEB_DIR --replay TALVORIN_REPLAY --out OUTPUT_DIR
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const name of ['web', 'replay', 'out']) {
  if (!options[name]) {
    console.error('usage: node browser_test.mjs --web DIR --replay EXE --out DIR');
    process.exit(2);
  }
}
for (const file of ['index.html', 'talvorin.js', 'talvorin.wasm', 'talvorin-single.html']) {
  if (!fs.existsSync(path.join(options.web, file))) {
    console.error(`${path.join(options.web, file)} is missing: build the page with tools/build_web.sh`);
    process.exit(1);
  }
}
fs.mkdirSync(options.out, { recursive: true });

const settleTimeoutMs = 20000;
const screenWidth = 640;
const screenHeight = 350;
const palette = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
  [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
  [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
];

// ---- Indexed PNG files: the replay's snapshots in, the canvas out ----------------------------

function ReadIndexedPng(file) {
  const data = fs.readFileSync(file);
  let offset = 8;
  let width = 0, height = 0, depth = 0, type = 0;
  const idat = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const kind = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
    } else if (kind === 'IDAT') {
      idat.push(body);
    }
    offset += 12 + length;
  }
  if (type !== 3 || depth !== 8) throw new Error(`${file}: not an 8-bit indexed PNG`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const pixels = new Uint8Array(width * height);
  const stride = width;
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = new Uint8Array(stride);
    for (let x = 0; x < stride; ++x) {
      const a = x > 0 ? row[x - 1] : 0, b = previous[x], c = x > 0 ? previous[x - 1] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[x] = (line[x] + predictor) & 0xFF;
    }
    pixels.set(row, y * width);
    previous = row;
  }
  return { width, height, pixels };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function Crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

function Chunk(kind, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(kind, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(Crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

function WriteIndexedPng(file, image) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(image.width, 0);
  header.writeUInt32BE(image.height, 4);
  header[8] = 8;
  header[9] = 3;
  const raw = Buffer.alloc((image.width + 1) * image.height);
  for (let y = 0; y < image.height; ++y)
    raw.set(image.pixels.subarray(y * image.width, (y + 1) * image.width), y * (image.width + 1) + 1);
  fs.writeFileSync(file, Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
    Chunk('IHDR', header),
    Chunk('PLTE', Buffer.from(palette.flat())),
    Chunk('IDAT', zlib.deflateSync(raw)),
    Chunk('IEND', Buffer.alloc(0)),
  ]));
}

// ---- The page, served on 127.0.0.1 ---------------------------------------------------------

const contentTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// A file not in the page's folder is looked for in the extra one: the scripts a test writes
// for the page to play, as if they lay beside it. Under /without-NAME/ the folder is served
// without the file NAME. Requests for files that are not there are kept in server.misses.
function Serve(folder, extra) {
  folder = path.resolve(folder);
  extra = path.resolve(extra);
  const misses = [];
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const without = name.match(/^\/without-([^/]+)(\/.*)$/);
    if (without) name = without[2];
    let file = path.join(folder, name === '/' ? 'index.html' : path.normalize(name));
    if (!fs.existsSync(file)) file = path.join(extra, path.normalize(name));
    if (!(file.startsWith(folder) || file.startsWith(extra)) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile() || (without && path.basename(file) === without[1])) {
      if (!without) misses.push(name);
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  server.misses = misses;
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// A lesson page of another site (another origin) with the program in a frame between two of
// its own controls.
function ServeHost(frameUrl) {
  const page = `<!doctype html><title>Lesson</title>
<p><label>Notes <input id="notes"></label></p>
<iframe id="program" src="${frameUrl}" width="800" height="620" allow="fullscreen"></iframe>
<p><button id="after">After</button></p>`;
  const server = http.createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end(page);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function ChromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const candidate of ['/usr/bin/chromium', '/usr/bin/chromium-browser'])
    if (fs.existsSync(candidate)) return candidate;
  throw new Error('no chromium found (install Debian\'s chromium, or set CHROMIUM)');
}

// Page-side helpers, put in before the page's own scripts: the canvas as colour numbers,
// captured at the program's first idle sleep after the input the test gave it, once it has
// polled a while or its screen has stood still since its last sleep (a nap of a second).
function PageHelpers(paletteRgb) {
  const settleAfterIdlePolls = 40;
  const stillNapMs = 1000;
  const state = { idle: 0, inputs: 0, naps: 0, want: null, recent: [] };
  function NewWant(after) {
    const want = { after, done: false };
    want.promise = new Promise((resolve) => { want.resolve = resolve; });
    return want;
  }
  state.want = NewWant(-1);
  // The program's own pixels, before the page scales them to the screen area.
  function Capture() {
    const canvas = window.Module.talvorinPage.source;
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const colours = new Map(paletteRgb.map((c, i) => [(c[0] << 16) | (c[1] << 8) | c[2], i]));
    const pixels = new Array(canvas.width * canvas.height);
    for (let i = 0; i < pixels.length; ++i) {
      const colour = colours.get((rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2]);
      pixels[i] = colour === undefined ? 255 : colour;
    }
    return { width: canvas.width, height: canvas.height, pixels };
  }
  window.talvorinTest = {
    // The next capture waits for this many more input events (the first one for none).
    Arm(events) { state.want = NewWant(state.inputs + events - 1); },
    Settled() { return state.want.promise; },
    Frames() { return window.Module.talvorinFrames || 0; },
    Inputs() { return state.inputs; },
    Naps() { return state.naps; },
    // The last naps, each as [idle polls before it, input events by then, its milliseconds].
    RecentNaps() { return state.recent; },
    // The screen-reader text, a line an element.
    Words() {
      const lines = Array.from(document.getElementById('screen-words').children, (e) => e.textContent);
      return lines.map((line) => line + '\n').join('');
    },
  };
  Object.defineProperty(window, 'Module', {
    configurable: true,
    set(module) {
      module.onTalvorinIdle = (idlePolls, inputEvents, napMs) => {
        ++state.naps;
        state.recent = [...state.recent.slice(-19), [idlePolls, inputEvents, napMs]];
        state.idle = idlePolls;
        state.inputs = inputEvents;
        const want = state.want;
        if (!want.done && inputEvents > want.after &&
            (idlePolls >= settleAfterIdlePolls || napMs >= stillNapMs)) {
          want.done = true;
          want.resolve(Capture());
        }
      };
      Object.defineProperty(window, 'Module', { value: module, writable: true, configurable: true });
    },
  });
}

// ---- Sessions ------------------------------------------------------------------------------
// Each step is one line of a replay script and the same input in the browser. `run MS` lets an
// animation go: in the replay it is a number of idle polls, one frame each, in the browser
// that much time. On a touch screen, `tap X Y` is a click in the replay, `button NAME` a key
// from the row of keys on the screen, and `typed TEXT` text from the system keyboard.
// `words NAME [LINES]` compares the screen-reader text (its first LINES lines) with the
// replay's, once an input field's cursor has blinked.

const screenKeys = {
  Esc: 'Escape', Enter: 'Enter', Tab: 'Tab', Backspace: 'Backspace', Up: 'ArrowUp',
  Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', F1: 'F1',
};

const playwrightKeys = {
  Esc: 'Escape', ShiftTab: 'Shift+Tab', Space: ' ', Up: 'ArrowUp', Down: 'ArrowDown',
  Left: 'ArrowLeft', Right: 'ArrowRight', PgUp: 'PageUp', PgDn: 'PageDown', Ins: 'Insert',
  Del: 'Delete',
};

// The run display for the data screen's first values: the insides of its panels, where the
// animation draws (how many frames ran depends on when Esc arrived), and the titles inside
// them, which must be there in the browser too unless the animation drew over them.
const cartoonInside = [64, 209, 607, 314];
const timeGraphInsides = [[65, 36, 287, 173], [352, 36, 574, 173]];
const timeGraphTitles = [
  { box: [148, 52, 202, 58], colour: 7, covers: [15] },  // "Mass #2"
  { box: [431, 52, 493, 58], colour: 7, covers: [15] },  // "Mass #10"
];
const energyInside = [65, 36, 606, 174];  // the bars stand on the axis
const energyTitles = [
  { box: [191, 52, 317, 59], colour: 9, covers: [14] },  // "Potential energy"
  { box: [367, 52, 477, 59], colour: 14, covers: [9] },  // "Kinetic energy"
];
const timeGraphsRun = { masks: [...timeGraphInsides, cartoonInside], titles: timeGraphTitles };

const sessions = [
  {
    name: 'screens',
    steps: [
      'snap start', 'words start', 'key F1', 'snap banner', 'key Space', 'key H',
      'snap options_first', 'text 2', 'key Tab', 'text 1', 'snap options_typed', 'key Enter',
      'snap menu_help', 'words menu_help', 'key Space', 'key S', 'text 30', 'key Tab',
      'text 0.02', 'key ShiftTab', 'snap data_typed', 'words data_typed',
    ],
  },
  {
    name: 'time_graphs',
    // The read-out of Values is the message line, the first line.
    steps: ['key G', 'key Enter', 'run 1000', 'key Esc', 'snap run', 'key V', 'click 176 100',
            'snap values', 'words values 1'],
    compare: { run: timeGraphsRun, values: timeGraphsRun },
  },
  {
    // The lesson page: a click on the picture in the frame, then Enter, reaches the
    // program and not the page's notes.
    name: 'embedded',
    open: OpenEmbedded,
    steps: ['click 40 11', 'snap options', 'key Enter', 'snap data'],
    after: CheckEmbeddedFocus,
  },
  {
    name: 'touch',
    open: OpenPhone,
    steps: ['tap 130 11', 'button Enter', 'run 1000', 'button Esc', 'snap run', 'tap 310 11',
            'typed 257', 'snap typed', 'button Backspace', 'button Tab', 'snap field_left',
            'button Enter', 'run 500', 'button Esc', 'snap accepted'],
    compare: { run: timeGraphsRun, accepted: timeGraphsRun },
  },
  {
    name: 'energy_bars',
    steps: ['key O', 'key Tab', 'text 1', 'key Enter', 'key Enter', 'key G', 'run 1000',
            'key Esc', 'snap run'],
    compare: { run: { masks: [energyInside, cartoonInside], titles: energyTitles } },
  },
];

// Polls after which an input field's cursor has blinked.
const cursorBlinkPolls = 3000;

function ReplayScript(session) {
  const lines = [];
  for (const step of session.steps) {
    const [word, ...rest] = step.split(' ');
    if (word === 'snap') lines.push(`snap ${rest[0]}.png`);
    else if (word === 'words') lines.push(`idle ${cursorBlinkPolls}`, `snap ${rest[0]}.txt`);
    else if (word === 'run') lines.push(`idle ${Math.round(Number(rest[0]) / 50)}`);
    else if (word === 'click' || word === 'tap') lines.push(`move ${rest[0]} ${rest[1]}`, `click ${rest[0]} ${rest[1]}`);
    else if (word === 'button') lines.push(`key ${rest[0]}`);
    else if (word === 'typed') lines.push(`text ${step.slice(6)}`);
    else lines.push(step);
  }
  return lines.join('\n') + '\n';
}

// A screen pixel's centre in the page's viewport, through the frame if there is one.
async function ScreenToPage(program, x, y) {
  const r = await program.locator('#screen-canvas').boundingBox();
  return [r.x + (x + 0.5) * r.width / screenWidth, r.y + (y + 0.5) * r.height / screenHeight];
}

async function PerformInBrowser(handle, step) {
  const { page, program } = handle;
  const [word, ...rest] = step.split(' ');
  if (word === 'key') {
    const name = rest[0];
    for (let i = 0; i < Number(rest[1] || 1); ++i) await page.keyboard.press(playwrightKeys[name] || name);
  } else if (word === 'text') {
    await page.keyboard.type(step.slice(5));
  } else if (word === 'tap') {
    const [x, y] = await ScreenToPage(program, Number(rest[0]), Number(rest[1]));
    await page.touchscreen.tap(x, y);
  } else if (word === 'button') {
    await program.locator(`#screen-keys button[data-key="${screenKeys[rest[0]]}"]`).tap();
  } else if (word === 'typed') {
    // As a system keyboard types: text put into the field, no key events.
    await program.locator('#system-keyboard').tap();
    for (const c of step.slice(6)) await page.keyboard.insertText(c);
  } else if (word === 'click') {
    const [x, y] = await ScreenToPage(program, Number(rest[0]), Number(rest[1]));
    // From elsewhere, so that the move to the point is an event of its own.
    await page.mouse.move(x > 10 ? x - 10 : x + 10, y);
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.up();
  } else if (word === 'run') {
    await page.waitForTimeout(Number(rest[0]));
  } else {
    throw new Error(`unknown step ${step}`);
  }
}

// The events the backend counts for a step: one per key press or typed character, and a
// click's press and release (moves count for none).
function InputEvents(step) {
  const [word, ...rest] = step.split(' ');
  if (word === 'key') return Number(rest[1] || 1);
  if (word === 'text') return step.length - 5;
  if (word === 'typed') return step.length - 6;
  if (word === 'button') return 1;
  if (word === 'click' || word === 'tap') return 2;
  return 0;
}

function Masked(masks, x, y) {
  return masks.some(([x1, y1, x2, y2]) => x >= x1 && x <= x2 && y >= y1 && y <= y2);
}

// Pixels that differ outside the masked rectangles, and title pixels missing inside them.
function Differences(actual, expected, compare) {
  if (actual.width !== expected.width || actual.height !== expected.height) return -1;
  const masks = compare.masks || [];
  let count = 0;
  for (let y = 0; y < expected.height; ++y)
    for (let x = 0; x < expected.width; ++x) {
      const i = y * expected.width + x;
      if (actual.pixels[i] !== expected.pixels[i] && !Masked(masks, x, y)) ++count;
    }
  for (const title of compare.titles || []) {
    const [x1, y1, x2, y2] = title.box;
    let drawn = 0;
    for (let y = y1; y <= y2; ++y)
      for (let x = x1; x <= x2; ++x) {
        const i = y * expected.width + x;
        if (expected.pixels[i] !== title.colour) continue;
        ++drawn;
        if (actual.pixels[i] !== title.colour && !title.covers.includes(actual.pixels[i])) ++count;
      }
    if (drawn === 0) ++count;  // the expected image must show the title it is checked for
  }
  return count;
}

// A fresh page, once the program waits at its first screen: keys pressed before the program
// has started would go nowhere. The program runs in `program`, the page itself or a frame of it.
async function OpenProgram(browser, baseUrl, errors, contextOptions = { viewport: { width: 1000, height: 800 } }) {
  const context = await browser.newContext(contextOptions);
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.addInitScript(PageHelpers, palette);
  await page.goto(baseUrl);
  await page.evaluate(() => window.talvorinTest.Settled());
  return { page, program: page, close: () => context.close() };
}

// A phone upright, held in the hand: touch and no keyboard.
function OpenPhone(browser, baseUrl, errors) {
  return OpenProgram(browser, baseUrl, errors,
                     { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
}

async function OpenEmbedded(browser, baseUrl, errors) {
  const host = await ServeHost(baseUrl);
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.addInitScript(PageHelpers, palette);
  await page.goto(`http://127.0.0.1:${host.address().port}/`);
  const program = page.frame({ url: baseUrl });
  await program.evaluate(() => window.talvorinTest.Settled());
  // The lesson page has the keyboard, as when a student has been typing notes.
  await page.locator('#notes').click();
  return { page, program, close: async () => { await context.close(); host.close(); } };
}

// After the click and Enter: the notes stayed empty; a letter typed now still reaches the
// program; the key the page names takes the focus out to the lesson page, after which a
// letter no longer reaches the program.
async function CheckEmbeddedFocus(handle, results) {
  const { page, program } = handle;
  const notes = await page.locator('#notes').inputValue();
  results.push({ label: 'embedded/notes stay empty', ok: notes === '', why: `the notes hold "${notes}"` });
  const before = await program.evaluate(() => window.talvorinTest.Inputs());
  await page.keyboard.press('Control+Enter');
  const focus = await page.evaluate(() => ({ host: document.hasFocus(), on: document.activeElement.id }));
  const inFrame = await program.evaluate(() => document.hasFocus());
  await page.keyboard.press('a');
  await page.waitForTimeout(200);
  const after = await program.evaluate(() => window.talvorinTest.Inputs());
  const ok = focus.host && focus.on !== 'program' && !inFrame && after === before;
  results.push({ label: 'embedded/Ctrl+Enter leaves for the host page', ok,
                 why: `host focused ${focus.host} on "${focus.on}", frame focused ${inFrame}, program inputs ${before} then ${after}` });
}

async function RunSession(browser, baseUrl, session, results) {
  const folder = path.join(options.out, session.name);
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  const script = path.join(folder, 'session.replay');
  fs.writeFileSync(script, ReplayScript(session));
  execFileSync(options.replay, [script, path.join(folder, 'expected')], { stdio: 'pipe' });

  const errors = [];
  if (process.env.TALVORIN_TEST_VERBOSE) console.log('session', session.name);
  const handle = await (session.open || OpenProgram)(browser, baseUrl, errors);
  const { page, program } = handle;
  // The program has shown its first screen; the first snap, if it comes first, is of that.
  await program.evaluate(() => window.talvorinTest.Arm(0));
  let group = [];  // the inputs since the last snap
  for (const step of session.steps) {
    const [word, name, lineCount] = step.split(' ');
    if (word === 'words') {
      results.push(await CompareWords(program, folder, `${session.name}/${name} words`, name, Number(lineCount || 0)));
      continue;
    }
    if (word !== 'snap') {
      group.push(step);
      continue;
    }
    if (group.length > 0) {
      await program.evaluate((n) => window.talvorinTest.Arm(n), group.reduce((n, s) => n + InputEvents(s), 0));
      for (const input of group) await PerformInBrowser(handle, input);
      group = [];
    }
    if (process.env.TALVORIN_TEST_VERBOSE) console.log('waiting for', step);
    const actual = await program.evaluate((ms) => Promise.race([window.talvorinTest.Settled(),
      new Promise((resolve) => setTimeout(() => resolve(null), ms))]), settleTimeoutMs);
    if (actual === null) {
      await page.screenshot({ path: path.join(folder, `${name}.timeout.png`) });
      results.push({ label: `${session.name}/${name}`, ok: false,
                     why: `the program did not settle within ${settleTimeoutMs} ms; see ${folder}/${name}.timeout.png` });
      break;
    }
    const compare = (session.compare && session.compare[name]) || {};
    const expected = ReadIndexedPng(path.join(folder, 'expected', `${name}.png`));
    actual.pixels = Uint8Array.from(actual.pixels);
    const differing = Differences(actual, expected, compare);
    const label = `${session.name}/${name}`;
    if (differing === 0) {
      results.push({ label, ok: true });
    } else {
      WriteIndexedPng(path.join(folder, `${name}.actual.png`), actual);
      fs.copyFileSync(path.join(folder, 'expected', `${name}.png`), path.join(folder, `${name}.expected.png`));
      results.push({ label, ok: false, why: `${differing} pixels differ; see ${folder}/${name}.actual.png and .expected.png` });
    }
  }
  if (session.after) await session.after(handle, results);
  if (errors.length) results.push({ label: `${session.name}/page errors`, ok: false, why: errors.join('; ') });
  await handle.close();
}

// The screen-reader text against the replay's: it may take a cursor's blink and the page's
// wait for a still picture to come.
async function CompareWords(program, folder, label, name, lineCount) {
  const cut = (text) => (lineCount ? text.split('\n').slice(0, lineCount).join('\n') + '\n' : text);
  const expected = cut(fs.readFileSync(path.join(folder, 'expected', `${name}.txt`), 'utf8'));
  let actual = '';
  for (const end = Date.now() + 5000; Date.now() < end;) {
    actual = cut(await program.evaluate(() => window.talvorinTest.Words()));
    if (actual === expected) break;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  if (actual === expected && expected.trim() !== '') return { label, ok: true };
  fs.writeFileSync(path.join(folder, `${name}.actual.txt`), actual);
  return { label, ok: false, why: `the text differs; see ${folder}/${name}.actual.txt and expected/${name}.txt` };
}

// Over 2 s of a run, the frames drawn and the frames the browser's requestAnimationFrame gave.
async function CheckPacing(browser, baseUrl, results) {
  const errors = [];
  const handle = await OpenProgram(browser, baseUrl, errors);
  const page = handle.page;
  await page.keyboard.press('G');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(300);
  const counts = await page.evaluate(() => new Promise((resolve) => {
    const drawnBefore = window.talvorinTest.Frames();
    const start = performance.now();
    let given = 0;
    function Count() {
      ++given;
      if (performance.now() - start < 2000) requestAnimationFrame(Count);
      else resolve({ drawn: window.talvorinTest.Frames() - drawnBefore, given });
    }
    requestAnimationFrame(Count);
  }));
  const ok = counts.given > 0 && Math.abs(counts.drawn - counts.given) <= 0.1 * counts.given && errors.length === 0;
  results.push({ label: 'pacing', ok, why: `${counts.drawn} frames drawn, ${counts.given} given by requestAnimationFrame ${errors.join('; ')}` });
  console.log(`pacing: ${counts.drawn} frames drawn, ${counts.given} animation frames in 2 s`);
  await handle.close();
}

// Simulated time per wall second in a light run, against 60 frames a second of "Display every"
// steps of dt, whatever the browser's animation frames: read from the page's state at two
// moments 3 s apart, with the animation frames counted over the same span.
async function CheckSimulatedPace(browser, baseUrl, label, results) {
  const errors = [];
  const handle = await OpenProgram(browser, baseUrl, errors);
  const page = handle.page;
  await page.keyboard.press('G');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(500);
  const Read = () => page.evaluate(() => {
    window.Module._TalvorinPublishState();
    return { wall: performance.now(), state: JSON.parse(window.Module.talvorinState) };
  });
  const first = await Read();
  const given = await page.evaluate(() => new Promise((resolve) => {
    const start = performance.now();
    let count = 0;
    function Count() {
      ++count;
      if (performance.now() - start < 3000) requestAnimationFrame(Count);
      else resolve(count / ((performance.now() - start) / 1000));
    }
    requestAnimationFrame(Count);
  }));
  const last = await Read();
  await page.keyboard.press('Escape');
  const { dt, displayEvery } = last.state;
  const expected = 60 * displayEvery * dt;
  const measured = (last.state.time - first.state.time) / ((last.wall - first.wall) / 1000);
  const ratio = measured / expected;
  const ok = Math.abs(ratio - 1) <= 0.1 && errors.length === 0;
  results.push({ label: `pace ${label}`, ok,
                 why: `${measured.toFixed(4)} simulated s per s, not ${expected.toFixed(4)}; ${errors.join('; ')}` });
  console.log(`pace ${label}: ${given.toFixed(0)} animation frames/s, ${measured.toFixed(4)} simulated s per s ` +
              `against ${expected.toFixed(4)} (60 x ${displayEvery} x ${dt}), ratio ${ratio.toFixed(3)}`);
  await handle.close();
  return given;
}

// A wait naps until the user's input or the program's own next change: at the main menu,
// where nothing changes, about once a second; at the data screen once for each change of the
// input cursor (about six a second); never hundreds a second, as with naps of a few
// milliseconds. A key that ends a long nap is answered before the next one, which is short.
async function CheckIdleWakes(browser, baseUrl, results) {
  const errors = [];
  const handle = await OpenProgram(browser, baseUrl, errors);
  const page = handle.page;
  const NapsIn2s = async () => {
    const before = await page.evaluate(() => window.talvorinTest.Naps());
    await page.waitForTimeout(2000);
    return (await page.evaluate(() => window.talvorinTest.Naps())) - before;
  };
  const menu = await NapsIn2s();
  console.log(`idle: ${menu} naps in 2 s at the main menu`);
  results.push({ label: 'idle wakes at the main menu', ok: menu > 0 && menu <= 6 && errors.length === 0,
                 why: `${menu} naps in 2 s ${errors.join('; ')}` });
  const inputs = await page.evaluate(() => window.talvorinTest.Inputs());
  await page.keyboard.press('S');
  await page.waitForTimeout(500);
  const after = (await page.evaluate(() => window.talvorinTest.RecentNaps())).filter((n) => n[1] > inputs);
  results.push({ label: 'idle: a key ends a long nap', ok: after.length > 0 && after[0][2] <= 100,
                 why: `the naps after the key: ${JSON.stringify(after)}` });
  await page.keyboard.press('Enter');  // the options screen comes once first
  await page.waitForTimeout(500);
  const data = await NapsIn2s();
  console.log(`idle: ${data} naps in 2 s at the data screen`);
  results.push({ label: 'idle wakes at the data screen', ok: data > 0 && data <= 20 && errors.length === 0,
                 why: `${data} naps in 2 s ${errors.join('; ')}` });
  await handle.close();
}

// Quit ends the program and says so over the canvas; "Start again" starts it afresh.
async function CheckQuit(browser, baseUrl, results) {
  const errors = [];
  const handle = await OpenProgram(browser, baseUrl, errors);
  const page = handle.page;
  await page.keyboard.press('Q');
  await page.keyboard.press('Enter');  // the options screen comes once first
  let ended = true;
  try {
    await page.locator('#ended').waitFor({ state: 'visible', timeout: settleTimeoutMs });
  } catch {
    ended = false;
  }
  const text = ended ? await page.locator('#ended').innerText() : '';
  const focused = await page.evaluate(() => document.activeElement.id);
  const ok = ended && text.includes('TALVORIN has ended') && focused === 'start-again' && errors.length === 0;
  results.push({ label: 'quit', ok, why: `ended shown: ${ended}, text "${text}", focus on "${focused}" ${errors.join('; ')}` });
  if (ended) {
    await page.keyboard.press('Enter');  // on "Start again"
    const again = await Promise.race([
      page.waitForEvent('load').then(() => page.evaluate(() => window.talvorinTest.Settled())).then(() => true),
      new Promise((resolve) => setTimeout(() => resolve(false), settleTimeoutMs))]);
    const endedAfter = again && await page.locator('#ended').isVisible();
    results.push({ label: 'quit/start again', ok: again && !endedAfter && errors.length === 0,
                   why: `started again: ${again}, ended still shown: ${endedAfter} ${errors.join('; ')}` });
  }
  await handle.close();
}

// The browser's own keys reach the browser: the page does not prevent their default, and the
// program does not see them. Each key press is looked at by a listener of the test's that runs
// after the page's, which then prevents it itself, so that the browser does not reload.
async function CheckBrowserKeys(browser, baseUrl, results) {
  const errors = [];
  const handle = await OpenProgram(browser, baseUrl, errors);
  const page = handle.page;
  await page.evaluate(() => {
    window.talvorinSeen = [];
    window.addEventListener('keydown', (e) => {
      window.talvorinSeen.push(e.defaultPrevented);
      e.preventDefault();
    });
  });
  const cases = [
    { key: 'F5', browsers: true }, { key: 'Control+L', browsers: true },
    { key: 'Control+R', browsers: true }, { key: 'Control+F', browsers: true },
    { key: 'Alt+D', browsers: true }, { key: 'Alt+ArrowLeft', browsers: true },
    { key: 'Control+H', browsers: true }, { key: 'F11', browsers: true },
    { key: 'F2', browsers: false }, { key: 'Backspace', browsers: false }, { key: 'Tab', browsers: false },
    { key: 'ArrowRight', browsers: false }, { key: 'x', browsers: false },
  ];
  for (const c of cases) {
    const inputs = await page.evaluate(() => window.talvorinTest.Inputs());
    const seen = await page.evaluate(() => window.talvorinSeen.length);
    await page.keyboard.press(c.key);
    await page.waitForTimeout(100);  // an idle sleep reports the program's count of inputs
    const prevented = await page.evaluate((n) => window.talvorinSeen.slice(n), seen);
    const taken = (await page.evaluate(() => window.talvorinTest.Inputs())) !== inputs;
    // A key with Alt or Ctrl shows the modifier's own key press first.
    const ok = prevented.length > 0 && prevented[prevented.length - 1] === !c.browsers && taken === !c.browsers;
    results.push({ label: `keys/${c.key} ${c.browsers ? 'stays the browser\'s' : 'is the program\'s'}`, ok,
                   why: `prevented ${JSON.stringify(prevented)}, the program took it: ${taken}` });
  }
  // On its own page the key the page names leaves the picture for the page's buttons; a
  // letter then is not the program's, and a click on the picture gives it the keys again.
  await page.keyboard.press('Control+Enter');
  const focused = await page.evaluate(() => document.activeElement.closest('#page-controls') ? document.activeElement.id : `not a control: ${document.activeElement.id}`);
  const inputs = await page.evaluate(() => window.talvorinTest.Inputs());
  await page.keyboard.press('y');
  await page.waitForTimeout(100);
  const taken = (await page.evaluate(() => window.talvorinTest.Inputs())) !== inputs;
  const [x, y] = await ScreenToPage(page, 320, 300);
  await page.mouse.click(x, y);
  const back = await page.evaluate(() => document.activeElement.id);
  results.push({ label: 'keys/Ctrl+Enter leaves for the page\'s buttons, a click comes back',
                 ok: !focused.startsWith('not') && !taken && back === 'screen-area',
                 why: `focus on ${focused}, the program took a letter: ${taken}, after the click on "${back}"` });
  if (errors.length) results.push({ label: 'keys/page errors', ok: false, why: errors.join('; ') });
  await handle.close();
}

// The single page opened as a file, no server: the start-up screen as the replay shows it.
async function CheckSingleFile(browser, results) {
  const folder = path.join(options.out, 'single_file');
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, 'session.replay'), 'snap start.png\n');
  execFileSync(options.replay, [path.join(folder, 'session.replay'), path.join(folder, 'expected')], { stdio: 'pipe' });
  const errors = [];
  const url = 'file://' + path.resolve(options.web, 'talvorin-single.html');
  const handle = await Promise.race([OpenProgram(browser, url, errors),
    new Promise((resolve) => setTimeout(() => resolve(null), settleTimeoutMs))]);
  if (!handle) {
    results.push({ label: 'single file/start', ok: false, why: `${url} did not start within ${settleTimeoutMs} ms` });
    return;
  }
  const actual = await handle.page.evaluate(() => window.talvorinTest.Settled());
  actual.pixels = Uint8Array.from(actual.pixels);
  const expected = ReadIndexedPng(path.join(folder, 'expected', 'start.png'));
  const differing = Differences(actual, expected, {});
  if (differing !== 0) WriteIndexedPng(path.join(folder, 'start.actual.png'), actual);
  results.push({ label: 'single file/start', ok: differing === 0 && errors.length === 0,
                 why: `${differing} pixels differ (see ${folder}) ${errors.join('; ')}` });
  await handle.close();
}

// Where the program cannot start, the picture's place says why and what to do, in large words.
async function CheckCannotStart(browser, baseUrl, results) {
  const cases = [
    { what: 'the folder opened as a file', url: 'file://' + path.resolve(options.web, 'index.html'),
      says: 'cannot start from a file', todo: 'talvorin-single.html' },
    { what: 'talvorin.wasm missing on the server', url: `${baseUrl}without-talvorin.wasm/`,
      says: 'talvorin.wasm could not be loaded', todo: 'side by side' },
    { what: 'talvorin.js missing on the server', url: `${baseUrl}without-talvorin.js/`,
      says: 'talvorin.js could not be loaded', todo: 'side by side' },
    { what: 'a browser without WebAssembly', url: baseUrl, noWebAssembly: true,
      says: 'it has no WebAssembly', todo: 'current browser' },
    { what: 'the single file in a browser without WebAssembly', noWebAssembly: true,
      url: 'file://' + path.resolve(options.web, 'talvorin-single.html'),
      says: 'it has no WebAssembly', todo: 'current browser' },
  ];
  for (const c of cases) {
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const page = await context.newPage();
    if (c.noWebAssembly) await page.addInitScript(() => { delete window.WebAssembly; });
    await page.goto(c.url);
    let text = '', size = 0;
    try {
      await page.locator('#failure').waitFor({ state: 'visible', timeout: settleTimeoutMs });
      text = await page.locator('#failure').innerText();
      size = await page.locator('#failure-what').evaluate((e) => parseFloat(getComputedStyle(e).fontSize));
    } catch {
      text = '(nothing shown)';
    }
    const ok = text.includes(c.says) && text.includes(c.todo) && size >= 24;
    results.push({ label: `cannot start/${c.what}`, ok, why: `"${text}" at ${size}px` });
    await context.close();
  }
}

// Esc, M and Q within one frame of a run: the run stops, the main menu comes and Quit ends
// the program from inside the wake-up after a frame, which must end the page quietly.
async function CheckQuickQuit(browser, baseUrl, results) {
  const tries = 20;
  let quiet = 0;
  const errors = [];
  for (let i = 0; i < tries; ++i) {
    const pageErrors = [];
    const handle = await OpenProgram(browser, baseUrl, pageErrors);
    const page = handle.page;
    await page.keyboard.press('G');
    await page.keyboard.press('Enter');  // the options screen comes once first
    await page.waitForFunction(() => window.talvorinTest.Frames() > 5);
    await page.evaluate(() => {
      const target = document.activeElement || window;
      for (const [key, code] of [['Escape', 'Escape'], ['m', 'KeyM'], ['q', 'KeyQ']])
        target.dispatchEvent(new KeyboardEvent('keydown', { key, code, bubbles: true }));
    });
    let ended = true;
    try {
      await page.locator('#ended').waitFor({ state: 'visible', timeout: settleTimeoutMs });
    } catch {
      ended = false;
    }
    if (ended && pageErrors.length === 0) ++quiet;
    else errors.push(`try ${i + 1}: ended shown: ${ended}${pageErrors.length ? ', ' + pageErrors.join('; ') : ''}`);
    await handle.close();
  }
  results.push({ label: 'quick quit', ok: quiet === tries, why: `${quiet} of ${tries} quiet; ${errors.slice(0, 3).join(' | ')}` });
  console.log(`quick quit: ${quiet} of ${tries} ended without a page error`);
}

// ---- The starting state: the page's numbers are the replay's, bit for bit -------------------
// At N 20 on the program's first screen, and at N 50 set on the data screen, its run stopped at
// once and the shape set again by leaving the options screen: the shape, its energy and the
// energy of each of its modes. The 17-digit reals of both dumps read back as the exact doubles
// written, so that comparing the parsed numbers is exact.

const startingStates = [
  { name: 'n20', steps: [] },
  { name: 'n50', steps: ['key Enter', 'key Enter', 'text 50', 'key Enter', 'run 200', 'key Esc', 'key m',
                         'key o', 'key Esc'] },
];

function DoubleHex(value) {
  if (typeof value !== 'number') return String(value);
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, value);
  return `0x${view.getBigUint64(0).toString(16).padStart(16, '0')}`;
}

function StateDifferences(page, replay, fields = ['N', 'l', 'time', 'sampleCount', 'harmonic', 'amplitude',
                                                   'totalEnergy', 'startEnergy']) {
  const differing = [];
  for (const field of fields)
    if (!Object.is(page[field], replay[field])) differing.push(`${field} ${page[field]} not ${replay[field]}`);
  for (const field of ['x', 'y', 'vx', 'vy', 'modeEnergy']) {
    if (!Array.isArray(page[field]) || page[field].length !== replay[field].length) {
      differing.push(`${field} has ${page[field] && page[field].length} values, not ${replay[field].length}`);
      continue;
    }
    replay[field].forEach((expected, i) => {
      if (!Object.is(page[field][i], expected))
        differing.push(`${field}[${i}] ${DoubleHex(page[field][i])} not ${DoubleHex(expected)}`);
    });
  }
  return differing;
}

async function CheckStartingStates(browser, baseUrl, results) {
  for (const state of startingStates) {
    const folder = path.join(options.out, `starting_${state.name}`);
    fs.rmSync(folder, { recursive: true, force: true });
    fs.mkdirSync(folder, { recursive: true });
    const script = path.join(folder, 'session.replay');
    fs.writeFileSync(script, ReplayScript({ steps: state.steps }) + 'dump state.json\n');
    execFileSync(options.replay, [script, folder], { stdio: 'pipe' });
    const replay = JSON.parse(fs.readFileSync(path.join(folder, 'state.json'), 'utf8'));

    const errors = [];
    const handle = await OpenProgram(browser, baseUrl, errors);
    const page = handle.page;
    if (state.steps.length > 0) {
      await page.evaluate((n) => window.talvorinTest.Arm(n), state.steps.reduce((n, s) => n + InputEvents(s), 0));
      for (const step of state.steps) await PerformInBrowser(handle, step);
      await page.evaluate(() => window.talvorinTest.Settled());
    }
    const text = await page.evaluate(() => {
      window.Module._TalvorinPublishState();
      return window.Module.talvorinState;
    });
    fs.writeFileSync(path.join(folder, 'page_state.json'), text);
    const differing = StateDifferences(JSON.parse(text), replay);
    results.push({ label: `starting state ${state.name}`, ok: differing.length === 0 && errors.length === 0,
                   why: `${differing.join('; ')} ${errors.join('; ')}` });
    await handle.close();
  }
}

// ---- 20,000 steps and more of each method: the page's numbers are the replay's, bit for bit --
// N 50, a rest length of 0 (no square roots) and 0.5, "Display every" 5000: a run stopped at
// once, then "One step" three times. The run's frames in the page are as many as ran before Esc
// arrived; the replay then runs as many, which its dumped clock confirms.

const stepsPerFrame = 5000;

function StepsSession(method, L0) {
  const tab = 'key Tab';
  return {
    setUp: ['key Enter', `text ${method}`, tab, tab, tab, tab, tab, `text ${stepsPerFrame}`, 'key Enter',
            'text 50', tab, tab, tab, tab, `text ${L0}`],
    ones: ['key O', 'key O', 'key O'],
  };
}

// FNV-1a over the bits of x, y, vx and vy.
function StateHash(state) {
  let hash = 0xcbf29ce484222325n;
  const view = new DataView(new ArrayBuffer(8));
  for (const field of ['x', 'y', 'vx', 'vy'])
    for (const value of state[field] || []) {
      view.setFloat64(0, value);
      hash = ((hash ^ view.getBigUint64(0)) * 0x100000001b3n) & 0xffffffffffffffffn;
    }
  return hash.toString(16).padStart(16, '0');
}

async function CheckSteps(browser, baseUrl, results) {
  for (const method of [1, 2, 3, 4]) {
    for (const L0 of ['0', '0.5']) {
      const name = `steps_method${method}_L0_${L0}`;
      const session = StepsSession(method, L0);
      const folder = path.join(options.out, name);
      fs.rmSync(folder, { recursive: true, force: true });
      fs.mkdirSync(folder, { recursive: true });

      const errors = [];
      const handle = await OpenProgram(browser, baseUrl, errors);
      const page = handle.page;
      const inBrowser = [...session.setUp, 'key Enter', 'key Esc', ...session.ones];
      await page.evaluate((n) => window.talvorinTest.Arm(n), inBrowser.reduce((n, s) => n + InputEvents(s), 0));
      for (const step of inBrowser) await PerformInBrowser(handle, step);
      await page.evaluate(() => window.talvorinTest.Settled());
      const text = await page.evaluate(() => {
        window.Module._TalvorinPublishState();
        return window.Module.talvorinState;
      });
      await handle.close();
      fs.writeFileSync(path.join(folder, 'page_state.json'), text);
      const state = JSON.parse(text);
      const steps = Math.round(state.time / state.dt);
      const frames = Math.max(1, Math.round(steps / stepsPerFrame) - session.ones.length);

      const script = path.join(folder, 'session.replay');
      fs.writeFileSync(script, ReplayScript({ steps: [...session.setUp, 'key Enter'] }) +
                       (frames > 1 ? `idle ${frames - 1}\n` : '') + ReplayScript({ steps: ['key Esc', ...session.ones] }) +
                       'dump state.json\n');
      execFileSync(options.replay, [script, folder], { stdio: 'pipe' });
      const replay = JSON.parse(fs.readFileSync(path.join(folder, 'state.json'), 'utf8'));
      const differing = StateDifferences(state, replay);
      if (steps < 20000 || state.method !== method || state.N !== 50 || String(state.L0) !== L0 || state.overflowed)
        differing.push(`the page ran ${steps} steps of method ${state.method} at N ${state.N}, L0 ${state.L0}` +
                       `${state.overflowed ? ', overflowed' : ''}`);
      const hashes = `${steps} steps: page ${StateHash(state)}, replay ${StateHash(replay)}`;
      if (process.env.TALVORIN_TEST_VERBOSE) console.log(name, hashes);
      results.push({ label: `steps of method ${method}, L0 ${L0}`, ok: differing.length === 0 && errors.length === 0,
                     why: `${hashes}; ${differing.slice(0, 5).join('; ')} ${errors.join('; ')}` });
    }
  }
}

// ---- Esc within a frame that computes long: the run stops there ------------------------------
// Runge-Kutta at N 50 and "Display every" 32767 (typed as 9e99), with the CPU slowed four
// times: a frame computes for longer than the page's turns are apart. An Esc put into a turn
// taken inside a frame stops the run there, the frame neither drawn nor sampled: its steps are
// whole frames and then a multiple of the steps between looks, and its state is the replay's
// after as many steps, one a frame.

const stepsBetweenLooks = 1024;

async function CheckEscapeWithinFrame(browser, baseUrl, results) {
  const label = 'Esc within a long frame';
  const errors = [];
  const handle = await OpenProgram(browser, baseUrl, errors);
  const page = handle.page;
  const tab = 'key Tab';
  const setUp = (every) => ['key Enter', 'text 4', tab, tab, tab, tab, tab, `text ${every}`, 'key Enter', 'text 50'];
  for (const step of [...setUp('9e99'), 'key Enter']) await PerformInBrowser(handle, step);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.waitForTimeout(300);
  await page.evaluate(() => window.talvorinTest.Arm(1));
  // An evaluation runs only while the program gives the page a turn: between frames or inside one.
  let tries = 0;
  let pressed = false;
  for (; tries < 400 && !pressed; ++tries) {
    pressed = await page.evaluate(() => {
      if (!window.Module.talvorinWorkTurn) return false;
      window.Module.talvorinPage.press('Escape', 'Escape');
      return true;
    });
  }
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  if (!pressed) {
    results.push({ label, ok: false, why: `no turn inside a frame in ${tries} tries ${errors.join('; ')}` });
    await handle.close();
    return;
  }
  const settled = await page.evaluate((ms) => Promise.race([window.talvorinTest.Settled(),
    new Promise((resolve) => setTimeout(() => resolve(null), ms))]), settleTimeoutMs);
  const state = await page.evaluate(() => {
    window.Module._TalvorinPublishState();
    return JSON.parse(window.Module.talvorinState);
  });
  await handle.close();
  if (settled === null) {
    results.push({ label, ok: false, why: `the run went on after the Esc: "${state.message}" ${errors.join('; ')}` });
    return;
  }
  const steps = Math.round(state.time / state.dt);
  const frames = Math.floor(steps / state.displayEvery);
  const cut = steps % state.displayEvery;
  const differing = [];
  if (state.displayEvery !== 32767 || state.method !== 4 || state.N !== 50)
    differing.push(`the page ran method ${state.method} at N ${state.N}, every ${state.displayEvery}`);
  if (cut === 0 || cut % stepsBetweenLooks !== 0)
    differing.push(`${steps} steps: ${frames} frames and ${cut} more, not a multiple of ${stepsBetweenLooks}`);
  if (state.sampleCount !== frames + 1) differing.push(`${state.sampleCount} samples after ${frames} frames`);
  if (state.message !== '') differing.push(`the message line says "${state.message}"`);

  const folder = path.join(options.out, 'escape_within_frame');
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  const script = path.join(folder, 'session.replay');
  // An idle line takes at most 100,000 polls.
  let idles = '';
  for (let left = steps - 1; left > 0; left -= 100000) idles += `idle ${Math.min(left, 100000)}\n`;
  fs.writeFileSync(script, ReplayScript({ steps: [...setUp('1   '), 'key Enter'] }) + idles +
                   ReplayScript({ steps: ['key Esc'] }) + 'dump state.json\n');
  execFileSync(options.replay, [script, folder], { stdio: 'pipe' });
  const replay = JSON.parse(fs.readFileSync(path.join(folder, 'state.json'), 'utf8'));
  differing.push(...StateDifferences(state, replay, ['N', 'time']));
  results.push({ label, ok: differing.length === 0 && errors.length === 0,
                 why: `${steps} steps; ${differing.slice(0, 5).join('; ')} ${errors.join('; ')}` });
}

// ---- Set-ups in the address: the state that the same values typed into the screens give ------
// The replay types each value over its field and accepts both screens, runs, and leaves the
// options screen with Esc, which puts the string into its starting shape again; the page takes
// them from its address and shows its first screen. A refused value is said on the message
// line as the replay's own set line says it, and the defaults stand. A script beside the page
// plays as the replay plays it, its set lines first, the address's after them.

const scriptFolder = path.join(options.out, 'page_scripts');
const modelFields = ['N', 'dt', 'm', 'k', 'L0', 'amplitude', 'harmonic', 'l', 'barSpan', 'time',
                     'sampleCount', 'method', 'graphType', 'atom1', 'type1', 'atom2', 'type2',
                     'displayEvery', 'yScaleTop', 'yScaleBottom', 'overflowed', 'totalEnergy',
                     'startEnergy'];

// Each value padded to its field's width, so that typing it fills the field and moves on.
const optionsTyped = [['method', '2', 1], ['graph', '1', 1], ['atom1', '5', 2], ['type1', '3', 1],
                      ['atom2', '7', 3], ['type2', '4', 1], ['every', '5', 4]];
const dataTyped = [['N', '12', 3], ['dt', '0,05', 5], ['m', '0.3', 4], ['k', '2.5', 4],
                   ['L0', '0.5', 5], ['amplitude', '1', 5], ['harmonic', '2', 2]];

function Typed(fields) { return fields.map(([, value, width]) => `text ${value.padEnd(width)}`); }
function Address(fields) {
  return '?' + fields.map(([name, value]) => `${name}=${encodeURIComponent(value)}`).join('&');
}

const setUpLinks = [
  {
    name: 'every_name',
    address: Address([...dataTyped, ...optionsTyped]),
    replay: ['key S', ...Typed(optionsTyped), 'key Enter', ...Typed(dataTyped), 'key Enter',
             'idle 3', 'key Esc', 'key m', 'key o', 'key Esc', 'dump state.json'],
    message: '',
    beeps: 0,
  },
  {
    // Refused, said, the defaults standing; the good value is taken, and an unknown name is
    // refused too, after the first refusal, which stays in view.
    name: 'refused',
    address: '?N=0&m=0.3&colour=red',
    replay: ['set N 0', 'set m 0.3', 'snap start.png', 'dump state.json'],
    message: 'N must be at least 1',
    beeps: 2,
  },
  {
    // Embedded in a lesson's page as the README shows it, the address in the frame's.
    name: 'embedded',
    host: '<!doctype html><title>A lesson</title><p>Masses and springs</p>' +
          '<iframe src="index.html?N=5&amp;harmonic=2&amp;graph=1" title="TALVORIN: masses joined by springs" ' +
          'width="960" height="760" style="border: 0; max-width: 100%" allow="fullscreen; autoplay"></iframe>',
    replay: ['set N 5', 'set harmonic 2', 'set graph 1', 'dump state.json'],
    message: '',
    beeps: 0,
  },
  {
    name: 'script',
    address: '?script=demo.replay&k=2',
    file: ['set N 7', 'set k 3', 'key S', 'key Enter', 'key Tab', 'text 0,1 ', 'key Tab'],
    replay: ['set N 7', 'set k 3', 'set k 2', 'key S', 'key Enter', 'key Tab', 'text 0,1 ',
             'key Tab', 'snap start.png', 'dump state.json'],
    message: 'Press <ENTER> to accept data',
    beeps: 0,
  },
];

async function CheckSetUpLinks(browser, baseUrl, results) {
  fs.mkdirSync(scriptFolder, { recursive: true });
  for (const link of setUpLinks) {
    const label = `set-up link ${link.name}`;
    const folder = path.join(options.out, `set_up_${link.name}`);
    fs.rmSync(folder, { recursive: true, force: true });
    fs.mkdirSync(folder, { recursive: true });
    if (link.file) fs.writeFileSync(path.join(scriptFolder, 'demo.replay'), link.file.join('\n') + '\n');
    if (link.host) fs.writeFileSync(path.join(scriptFolder, 'lesson.html'), link.host);
    const script = path.join(folder, 'session.replay');
    fs.writeFileSync(script, link.replay.join('\n') + '\n');
    execFileSync(options.replay, [script, folder], { stdio: 'pipe' });
    const replay = JSON.parse(fs.readFileSync(path.join(folder, 'state.json'), 'utf8'));

    // The page settles once it waits at the screen it reaches: its first, or the script's last.
    const errors = [];
    const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.addInitScript(PageHelpers, palette);
    await page.goto(baseUrl + (link.host ? 'lesson.html' : link.address));
    const program = link.host ? await (await page.waitForSelector('iframe')).contentFrame() : page;
    await program.waitForFunction(() => window.talvorinTest !== undefined);
    const actual = await program.evaluate((ms) => Promise.race([window.talvorinTest.Settled(),
      new Promise((resolve) => setTimeout(() => resolve(null), ms))]), settleTimeoutMs);
    if (actual === null) {
      results.push({ label, ok: false, why: `the page did not settle within ${settleTimeoutMs} ms` });
      await page.close();
      continue;
    }
    const text = await program.evaluate(() => {
      window.Module._TalvorinPublishState();
      return window.Module.talvorinState;
    });
    fs.writeFileSync(path.join(folder, 'page_state.json'), text);
    const state = JSON.parse(text);
    const differing = StateDifferences(state, replay, modelFields);
    if (state.message !== link.message) differing.push(`message "${state.message}"`);
    if (state.beeps !== link.beeps) differing.push(`${state.beeps} beeps`);
    if (fs.existsSync(path.join(folder, 'start.png'))) {
      actual.pixels = Uint8Array.from(actual.pixels);
      const pixels = Differences(actual, ReadIndexedPng(path.join(folder, 'start.png')), {});
      if (pixels !== 0) {
        WriteIndexedPng(path.join(folder, 'start.actual.png'), actual);
        differing.push(`${pixels} pixels differ from the replay's; see ${folder}/start.actual.png`);
      }
    }
    results.push({ label, ok: differing.length === 0 && errors.length === 0,
                   why: `${differing.slice(0, 8).join('; ')} ${errors.join('; ')}` });
    await page.close();
  }
}

// While a script plays, the user's first key takes over and is not the program's: a q would
// choose Quit; the g after it chooses Graphs, whose options screen follows.
async function CheckScriptTakeOver(browser, baseUrl, results) {
  fs.writeFileSync(path.join(scriptFolder, 'waiting.replay'), 'idle 100000\n'.repeat(9));
  const errors = [];
  const handle = await OpenProgram(browser, baseUrl + '?script=waiting.replay', errors);
  const page = handle.page;
  await page.keyboard.press('q');
  await page.evaluate(() => window.talvorinTest.Arm(1));
  await page.keyboard.press('g');
  await page.evaluate(() => window.talvorinTest.Settled());
  const state = JSON.parse(await page.evaluate(() => {
    window.Module._TalvorinPublishState();
    return window.Module.talvorinState;
  }));
  const ok = state.mainChoice === 2 && state.message === 'Press <ENTER> to accept data' &&
             errors.length === 0;
  results.push({ label: 'a played script taken over', ok,
                 why: `main choice ${state.mainChoice}, message "${state.message}" ${errors.join('; ')}` });
  await handle.close();
}

async function Main() {
  fs.mkdirSync(scriptFolder, { recursive: true });
  const server = await Serve(options.web, scriptFolder);
  const baseUrl = `http://127.0.0.1:${server.address().port}/`;
  // Playwright starts it with a new empty profile of its own, and without the sandbox.
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
  const browser = await chromium.launch({ executablePath: ChromiumPath(), headless: true, args });
  // A display far faster than 60 Hz: animation frames as fast as the browser can give them.
  const unlimited = await chromium.launch({
    executablePath: ChromiumPath(), headless: true,
    args: [...args, '--disable-gpu-vsync', '--disable-frame-rate-limit'],
  });
  const results = [];
  try {
    for (const session of sessions) await RunSession(browser, baseUrl, session, results);
    await CheckPacing(browser, baseUrl, results);
    await CheckSimulatedPace(browser, baseUrl, 'at vsync', results);
    await CheckSimulatedPace(unlimited, baseUrl, 'with the frame limit lifted', results).then((given) =>
      // Only animation frames well above 60 a second try the case: at 72 a frame for each would
      // be twice the tolerance off.
      results.push({ label: 'frame limit lifted', ok: given >= 72, why: `${given.toFixed(0)} animation frames a second` }));
    await CheckIdleWakes(browser, baseUrl, results);
    await CheckQuit(browser, baseUrl, results);
    await CheckQuickQuit(browser, baseUrl, results);
    await CheckBrowserKeys(browser, baseUrl, results);
    await CheckSingleFile(browser, results);
    // Every file the page asked for is there, the favicon too.
    results.push({ label: 'no missing files', ok: server.misses.length === 0, why: server.misses.join(', ') });
    await CheckCannotStart(browser, baseUrl, results);
    await CheckStartingStates(browser, baseUrl, results);
    await CheckSteps(browser, baseUrl, results);
    await CheckEscapeWithinFrame(browser, baseUrl, results);
    await CheckSetUpLinks(browser, baseUrl, results);
    await CheckScriptTakeOver(browser, baseUrl, results);
  } finally {
    await unlimited.close();
    await browser.close();
    server.close();
  }
  for (const r of results) console.log(`${r.ok ? 'ok  ' : 'FAIL'} ${r.label}${r.ok ? '' : ': ' + r.why}`);
  const failed = results.filter((r) => !r.ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

await Main();
