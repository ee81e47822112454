// The browser build played in headless Chromium: a short game typed key by key,
// the canvas compared pixel for pixel with the native raster's picture of the
// grid that the page reports at the same moment, the prompt's blinking cursor
// seen on the screen in both its phases, no request outside the page's own
// files, and no timer or animation frame pending while the game waits for a
// key. CTest runs it as browser_page_desktop, browser_page_touch and
// browser_page_keeping, one group each: make test installs its driver with
// npm ci in tests/web (playwright-core, pinned by its lockfile), and the test
// serves the site on a free loopback port (at the top and from a folder). It
// never skips: without the page, the driver or Chromium it fails and says
// which is missing. It asks for Finnish (a fi-FI browser).
//
// - A short game at the desk: the title, the introduction, the map (ä and ö
//   typed, Home, insert, Esc), two hidden hires, the club and out, the next
//   day's news ended with Shift alone, then quit. At every step the canvas
//   equals the native raster's picture of the grid the page reports, and the
//   blink's cell is the native cell with the cursor hidden, lying on the
//   cursor's cell. Each of the title's frames paints only the cells that
//   changed (not a box around the turning stars). At the map and in insert state the blink is stopped at
//   chosen moments (its timing 125 ms and 125 ms); then, running,
//   screenshots show the native picture scaled by the page's factor, pixel
//   for pixel and where the page put it, with the cursor shown and hidden; a
//   cursor that moves starts its blink again. The map's blink once more at
//   1.25 device pixels to a CSS pixel. Tab and Shift+Tab at the prompt, and
//   the still cursor with reduced motion.
// - The same game on an emulated phone (844x390, 3 device pixels a CSS
//   pixel, touch) by touch alone, never a keydown with a real key: taps, the
//   key row (each key, the focus kept) and what Android keyboards send
//   (keyCode 229 with the text as input, compositions, a line break for
//   Enter, a deletion). The accessibility tree at the map holds the map's
//   reading (its choices together, its fields as label and value, no
//   picture), the named field, a polite live region and no canvas; the live
//   region carried each screen once, a menu come back as it was by its name
//   and what changed, and no typing; the text view shows the text. At the
//   desk, a real key whose text the browser sends as well arrives once.
// - With a screen reader on a phone at 100% and 200%: no block or star in
//   the tree, the title's frames no change to it, the intro's sentence once
//   in it while the live region tells it, the end told, and the text view
//   reflowed to 390 CSS px with no side scrolling.
// - A phone (390x844) and a tablet (820x1180), each in both orientations, at
//   100% and 200% zoom: nothing outside the viewport, nothing over the
//   picture, the fill of at least 85%, the canvas equal to the native picture
//   at whole scales and to it enlarged pixel by pixel elsewhere.
// - A reload at the map of day 2, and at the club, comes back there with the
//   same money, henchmen and day, with only sessionStorage used; after the
//   farewell a reload starts at the title. A reload during the news keeps
//   the day's draw, and one during the dog fight, after the bulldog's blow,
//   keeps the blow struck.
// - Offline: one visit from a folder, then the server gone and the browser
//   offline: a reload plays from the worker's cache; Chromium reports no
//   installability error and no manifest error; back online, a next build's
//   page is taken on the next visit and its cache replaces the old one.
// - The page requests only its own files, within its budget (every file of a
//   first visit as the test's server sends it, gzip -9: site.js), asks
//   for no animation frame ever and has no timer pending while it waits for
//   a key; in a quiet while at the map, with the cursor blinking (and on the
//   phone, with the text field focused), it schedules nothing, runs no
//   script and works out no style or layout.
//
// node page_test.js --site DIR --render TOOL --chromium PATH [--group desktop|touch|keeping]
'use strict';

const assert = require('node:assert/strict');
const {after, before, describe, test} = require('node:test');
const {execFileSync} = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const zlib = require('node:zlib');
const os = require('node:os');
const path = require('node:path');

const {chromium: driver, option, siteFiles, installFiles, pageFiles, budgetBytes, builtSite, languageFiles} =
    require('./site.js');
const chromium = driver();
const usage = 'node page_test.js --site DIR --render TOOL --chromium PATH [--group NAME]';
const site = builtSite(option('--site', usage));
const renderTool = option('--render', usage);
const chromiumPath = option('--chromium', usage);

// A loopback server for the site's files alone, at the top and in a folder
// (as a project page serves it); it notes every request. It can be taken
// down (every connection dropped) and can serve a next build, whose worker
// names another cache and whose page carries a mark.
const folder = '/kansio/ruhalo';
const served = [];
const serverState = {down: false, stalled: false, nextBuild: false, bytes: 0};
// Each file's bytes as the server last sent it (gzip -9), by its name in the site.
const sentBytes = {};
const stalledRequests = [];
const server = http.createServer((request, response) => {
    if (serverState.down) {
        request.socket.destroy();
        return;
    }
    if (serverState.stalled) {  // a network that never answers
        stalledRequests.push(request);
        return;
    }
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = url.pathname.startsWith(folder + '/') ? url.pathname.slice(folder.length) : url.pathname;
    served.push(name);
    const entry = siteFiles[name];
    if (request.method !== 'GET' || !entry) {
        response.writeHead(404);
        response.end();
        return;
    }
    let body = fs.readFileSync(path.join(site, entry[0]));
    if (serverState.nextBuild && entry[0] === 'sw.js') {
        body = Buffer.from(body.toString().replace(/(['"])ruhalo-[0-9a-f]+ \1/, '"ruhalo-feedfacefeedface "'));
    } else if (serverState.nextBuild && entry[0] === 'index.html') {
        body = Buffer.from(body.toString().replace('<head>', '<head><meta name="build" content="next">'));
    }
    // As static servers do, each file says which version it is, and a
    // browser that has that version is told so, with no body; every use must
    // ask first (no-cache), so a browser offline has only the worker's cache.
    const tag = '"' + crypto.createHash('sha256').update(body).digest('hex').slice(0, 16) + '"';
    if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, {'ETag': tag, 'Cache-Control': 'no-cache'});
        response.end();
        return;
    }
    // Compressed as a static host sends it to a browser that takes gzip.
    const headers = {'Content-Type': entry[1], 'Cache-Control': 'no-cache', 'ETag': tag, 'Vary': 'Accept-Encoding'};
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        body = zlib.gzipSync(body, {level: 9});
        headers['Content-Encoding'] = 'gzip';
        sentBytes[entry[0]] = body.length;
    }
    response.writeHead(200, headers);
    serverState.bytes += body.length;
    response.end(body);
});

// Runs in the page before its scripts: counts every timer and animation frame
// asked for, and keeps those still pending.
function instrumentTimers() {
    const counts = {timeouts: 0, intervals: 0, frames: 0};
    const pending = new Set();
    const wrap = (name, kind, clearName) => {
        const original = window[name];
        const clear = window[clearName];
        window[name] = function (callback, ...rest) {
            counts[kind] += 1;
            let id = 0;
            const fire = function (...args) {
                if (name !== 'setInterval') pending.delete(kind + id);
                return typeof callback === 'function' ? callback.apply(this, args) : undefined;
            };
            id = original.call(window, fire, ...rest);
            pending.add(kind + id);
            return id;
        };
        window[clearName] = function (id) {
            pending.delete(kind + id);
            return clear.call(window, id);
        };
    };
    wrap('setTimeout', 'timeouts', 'clearTimeout');
    wrap('setInterval', 'intervals', 'clearInterval');
    wrap('requestAnimationFrame', 'frames', 'cancelAnimationFrame');
    window.__timers = () => ({...counts, pending: pending.size});
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let page;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ruhalo-page-'));

const check = (condition, message) => assert.ok(condition, message);

// The context's page, with the timers instrumented (and any other scripts run
// first in every document) and its errors noted.
async function openPage(context, errors, scripts = []) {
    for (const script of [instrumentTimers, ...scripts]) await context.addInitScript(script);
    const opened = context.pages()[0] || await context.newPage();
    opened.on('pageerror', (error) => errors.push(error.message));
    return opened;
}

// The page's state as the test reads it, without scheduling anything in it.
function state() {
    return page.evaluate(() => (typeof ruhaloPage === 'undefined' ? {  // the loader not yet run
        waiting: '', over: false, text: new Array(2400).fill(32), mark: null, timers: window.__timers(),
    } : {
        waiting: ruhaloPage.waiting,
        over: ruhaloPage.over,
        text: Array.from(ruhaloPage.shown.cells.filter((_, i) => i % 2 === 0)),
        mark: ruhaloPage.shown.mark,
        timers: window.__timers(),
    }));
}

// The grid's row n (from 1) as code page 437 codes.
const row = (s, n) => s.text.slice((n - 1) * 80, n * 80);
const ascii = (codes) => codes.map((c) => (c >= 32 && c < 127 ? String.fromCharCode(c) : '.')).join('');
const screenText = (s) => ascii(s.text);

// Polls from outside the page until the game waits as asked (and, if given,
// until its screen shows the text). Gives up after a generous bound.
async function settle(waiting, shows) {
    for (let i = 0; i < 1500; ++i) {
        const s = await state();
        const ready = waiting === 'over' ? s.over : s.waiting === waiting;
        if (ready && (!shows || screenText(s).includes(shows))) return s;
        await sleep(10);
    }
    const s = await state();
    assert.fail(`the page never waited for ${waiting}${shows ? ` showing "${shows}"` : ''}:\n` +
                `waiting "${s.waiting}", over ${s.over}, screen:\n` +
                screenText(s).match(/.{80}/g).join('\n'));
}

const cellOf = (picture, mark) => {
    const cell = Buffer.alloc(8 * 16 * 4);
    for (let y = 0; y < 16; ++y) {
        const start = (((mark.row - 1) * 16 + y) * 640 + (mark.col - 1) * 8) * 4;
        picture.copy(cell, y * 8 * 4, start, start + 8 * 4);
    }
    return cell;
};

// The canvas and the grid it was drawn from, read in one turn of the page, then
// the grid rendered by the native raster: every pixel must match. Between
// whole steps of device pixels the canvas holds the picture enlarged k times,
// pixel by pixel, which the page then reduces smoothly: then each of its
// pixels must be the native pixel it enlarges. Over the cursor's cell lies the
// blink's other phase, a canvas of one cell in the picture's own pixels with
// the cell as it is with the cursor hidden: that must match too. Returns the
// lit pixels and both native pictures.
async function comparePicture(name) {
    const shot = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const cursor = document.getElementById('cursor');
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const shown = ruhaloPage.shown;
        const mark = shown.mark;
        const frame = new Uint8Array(4804);
        frame.set(shown.cells);
        if (mark) frame.set([mark.row, mark.col, mark.inserting ? 1 : 0, mark.color], 4800);
        const base64 = (bytes) => {
            let text = '';
            for (let i = 0; i < bytes.length; i += 0x8000) {
                text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            }
            return btoa(text);
        };
        return {
            width: canvas.width,
            height: canvas.height,
            pixels: base64(new Uint8Array(pixels.buffer)),
            frame: base64(frame),
            mark: mark,
            overlay: {
                shown: !cursor.hidden,
                // Its place and size in the picture's pixels, which it shares with the canvas.
                at: [cursor.offsetParent === canvas.offsetParent, cursor.offsetLeft, cursor.offsetTop,
                     cursor.offsetWidth, cursor.offsetHeight].join(),
                pixels: base64(new Uint8Array(
                    cursor.getContext('2d').getImageData(0, 0, cursor.width, cursor.height).data.buffer)),
            },
        };
    });
    const k = shot.width / 640;
    check(Number.isInteger(k) && k >= 1 && shot.height === 480 * k,
          `${name}: the canvas is 640x480 or a whole multiple, not ${shot.width}x${shot.height}`);
    const framePath = path.join(scratch, `${name}.frame`);
    const picturePath = path.join(scratch, `${name}.rgba`);
    const hiddenPath = path.join(scratch, `${name}-hidden.rgba`);
    fs.writeFileSync(framePath, Buffer.from(shot.frame, 'base64'));
    execFileSync(renderTool, [framePath, picturePath, hiddenPath]);
    const expected = fs.readFileSync(picturePath);
    const hidden = fs.readFileSync(hiddenPath);
    const actual = Buffer.from(shot.pixels, 'base64');
    assert.equal(actual.length, 640 * 480 * 4 * k * k, `${name}: canvas bytes`);
    assert.equal(expected.length, 640 * 480 * 4, `${name}: rendered bytes`);
    let differing = 0;
    let lit = 0;
    for (let y = 0; y < 480 * k; ++y) {
        for (let x = 0; x < 640 * k; ++x) {
            const p = (Math.floor(y / k) * 640 + Math.floor(x / k)) * 4;
            if (actual.readUInt32LE((y * 640 * k + x) * 4) !== expected.readUInt32LE(p)) differing += 1;
        }
    }
    for (let p = 0; p < 640 * 480 * 4; p += 4) {
        if (expected[p] || expected[p + 1] || expected[p + 2]) lit += 1;
    }
    check(differing === 0, `${name}: ${differing} pixels differ from the native picture` +
                               (k > 1 ? ` enlarged ${k} times` : ''));

    const mark = shot.mark;
    const overlay = shot.overlay;
    check(overlay.shown === (mark !== null), `${name}: the blink's cell shows only with a cursor`);
    if (mark) {
        const at = [true, (mark.col - 1) * 8 * k, (mark.row - 1) * 16 * k, 8 * k, 16 * k].join();
        check(overlay.at === at, `${name}: the blink's cell lies at ${overlay.at}, not ${at}`);
        const cell = cellOf(hidden, mark);
        const big = Buffer.alloc(8 * 16 * 4 * k * k);
        for (let y = 0; y < 16 * k; ++y) {
            for (let x = 0; x < 8 * k; ++x) {
                cell.copy(big, (y * 8 * k + x) * 4, (Math.floor(y / k) * 8 + Math.floor(x / k)) * 4,
                          (Math.floor(y / k) * 8 + Math.floor(x / k)) * 4 + 4);
            }
        }
        check(Buffer.from(overlay.pixels, 'base64').equals(big),
              `${name}: the blink's cell is not the native cell with the cursor hidden`);
        check(!cell.equals(cellOf(expected, mark)), `${name}: the blink changes the cursor's cell`);
    }
    console.log(`${name}: ${lit} lit pixels, 0 differing${k > 1 ? ` (enlarged ${k} times)` : ''}`);
    return {lit, expected, hidden, k};
}

// The pixels of a PNG as Chromium writes its screenshots (8 bits a channel, RGB
// or RGBA, not interlaced), as red, green, blue and 255 bytes.
function decodePng(png) {
    assert.ok(png.subarray(0, 8).equals(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10])), 'a PNG');
    let width = 0, height = 0, channels = 0;
    const data = [];
    for (let at = 8; at < png.length;) {
        const length = png.readUInt32BE(at);
        const type = png.toString('latin1', at + 4, at + 8);
        const body = png.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            channels = {2: 3, 6: 4}[body[9]];
            assert.ok(body[8] === 8 && channels && body[12] === 0, 'an 8-bit RGB(A) PNG, not interlaced');
        } else if (type === 'IDAT') {
            data.push(body);
        }
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const rows = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; ++i) {
            const a = i >= channels ? rows[y * stride + i - channels] : 0;
            const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
            const c = i >= channels && y > 0 ? rows[(y - 1) * stride + i - channels] : 0;
            const p = a + b - c;
            const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c)
                ? a : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
            const predictor = [0, a, b, (a + b) >> 1, paeth][filter];
            rows[y * stride + i] = (line[i] + predictor) & 255;
        }
    }
    const rgba = Buffer.alloc(width * height * 4, 255);
    for (let p = 0; p < width * height; ++p) rows.copy(rgba, p * 4, p * channels, p * channels + 3);
    return {width, height, rgba};
}

// The top left corner of what is lit in a picture of width w: the least x and
// the least y of a pixel that is not black.
function litCorner(rgba, w) {
    let x0 = Infinity, y0 = Infinity;
    for (let p = 0; p < rgba.length; p += 4) {
        if (rgba[p] || rgba[p + 1] || rgba[p + 2]) {
            x0 = Math.min(x0, (p / 4) % w);
            y0 = Math.min(y0, Math.floor(p / 4 / w));
        }
    }
    return [x0, y0];
}

// The page as the screen shows it, against native pictures: a screenshot of the
// picture and a margin of a picture pixel around it, in device pixels, k of
// them a picture pixel. Each picture is laid where its lit corner says it is
// on the screen; for each, the differing pixels there and how far (in device
// pixels) that is from where the page put the picture.
async function screenDiffers(pictures) {
    const box = await page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return {x: r.left, y: r.top, width: r.width, ratio: devicePixelRatio};
    });
    const k = Math.round(box.width * box.ratio / 640);
    // The margin stops at the view's edge, where the picture may lie.
    const left = Math.max(0, Math.round(box.x * box.ratio) - k);
    const top = Math.max(0, Math.round(box.y * box.ratio) - k);
    const margin = [Math.round(box.x * box.ratio) - left, Math.round(box.y * box.ratio) - top];
    const clip = {x: left / box.ratio, y: top / box.ratio,
                  width: (640 * k + margin[0] + k) / box.ratio, height: (480 * k + margin[1] + k) / box.ratio};
    const {width, rgba: screen} = decodePng(await page.screenshot({clip}));
    const [sx, sy] = litCorner(screen, width);
    return pictures.map((picture) => {
        const [px, py] = litCorner(picture, 640);
        const x0 = sx - px * k, y0 = sy - py * k;
        let differing = 0;
        for (let y = 0; y < 480 * k; ++y) {
            for (let x = 0; x < 640 * k; ++x) {
                const p = (Math.floor(y / k) * 640 + Math.floor(x / k)) * 4;
                const at = ((y0 + y) * width + x0 + x) * 4;
                if (at < 0 || at + 4 > screen.length || screen.readUInt32LE(at) !== picture.readUInt32LE(p)) {
                    differing += 1;
                }
            }
        }
        return {differing, shift: [x0 - margin[0], y0 - margin[1]]};
    });
}

// The cursor's blink: stopped at chosen moments, 125 ms shown and 125 ms
// hidden; then, running, the screen shows the picture with the cursor and the
// picture without it, each to the pixel. (A screenshot may show a frame from
// a moment before; only the two pictures count, and both must come.) Both
// lie exactly where the page put the picture.
async function checkBlink(name, pictures) {
    const timing = await page.evaluate(() => {
        const cursor = document.getElementById('cursor');
        const blinks = cursor.getAnimations();
        const blink = blinks[0];
        blink.pause();
        const opacity = [1, 124, 126, 249, 251, 374, 376].map((t) => {
            blink.currentTime = t;
            return getComputedStyle(cursor).opacity;
        });
        blink.currentTime = 0;
        blink.play();
        return {count: blinks.length, iterations: blink.effect.getComputedTiming().iterations, opacity};
    });
    check(timing.count === 1 && timing.iterations === Infinity, `${name}: one endless blink`);
    check(timing.opacity.join() === '0,0,1,1,0,0,1',
          `${name}: the hidden cell's opacity through the blink: ${timing.opacity}`);
    const seen = {shown: 0, hidden: 0, neither: 0};
    const shifts = new Set();
    let closest = [Infinity, Infinity];
    for (let i = 0; i < 40 && !(seen.shown && seen.hidden); ++i) {
        const [shown, hidden] = await screenDiffers([pictures.expected, pictures.hidden]);
        if (shown.differing === 0) {
            seen.shown += 1;
            shifts.add(shown.shift.join());
        } else if (hidden.differing === 0) {
            seen.hidden += 1;
            shifts.add(hidden.shift.join());
        } else {
            seen.neither += 1;
        }
        closest = [Math.min(closest[0], shown.differing), Math.min(closest[1], hidden.differing)];
    }
    check(seen.shown > 0 && seen.hidden > 0,
          `${name}: the screen never showed the cursor ${seen.shown ? 'hidden' : 'shown'} ` +
              `(${JSON.stringify(seen)}; at best ${closest} pixels differed)`);
    const shift = [...shifts];
    check(shift.length === 1 && shift[0] === '0,0',
          `${name}: the picture lies ${shift.join(' and ')} device pixels from its place`);
    console.log(`${name}: on the screen ${seen.shown} times with the cursor, ${seen.hidden} ` +
                `without, ${seen.neither} earlier frames; ${shift[0]} device pixels from its place`);
}

// At a key wait nothing is scheduled: no timer, no interval, no animation frame.
// Through a quiet while, no script runs in the page and its style is not
// worked out again: the cursor blinks without waking it.
async function checkIdle(name, quietMs) {
    const before = await state();
    check(before.waiting === 'key', `${name}: waits for a key`);
    check(before.timers.pending === 0, `${name}: ${before.timers.pending} timers pending at a key wait`);
    if (!quietMs) return;
    const metrics = async () => {
        const {metrics: list} = await devtools.send('Performance.getMetrics');
        const m = Object.fromEntries(list.map((entry) => [entry.name, entry.value]));
        return {script: m.ScriptDuration, styles: m.RecalcStyleCount, layouts: m.LayoutCount};
    };
    const work = await metrics();
    await sleep(quietMs);
    const workAfter = await metrics();
    const after = await state();
    check(JSON.stringify(after.timers) === JSON.stringify(before.timers),
          `${name}: the page scheduled something while it waited: ` +
              `${JSON.stringify(before.timers)} then ${JSON.stringify(after.timers)}`);
    check(JSON.stringify(workAfter) === JSON.stringify(work),
          `${name}: the page worked while it waited: ${JSON.stringify(work)} then ` +
              `${JSON.stringify(workAfter)}`);
}

// From the title, by keys, through the introduction to the map.
async function toMap() {
    await settle('timer', 'Roruvod');
    await page.keyboard.press('x');
    await settle('key', 'uuden Roruvod-pelin');
    await page.keyboard.press('Enter');
    return settle('key', 'Poliisilaitos');
}

async function type(text) {
    for (const ch of text) await page.keyboard.press(ch === '\n' ? 'Enter' : ch);
}

// A key of a Finnish layout, as the browser reports it: the character comes in
// event.key, whatever the key's place.
let devtools;
async function pressLayoutKey(key, code, keyCode) {
    const event = {key, code, text: key, unmodifiedText: key, windowsVirtualKeyCode: keyCode};
    await devtools.send('Input.dispatchKeyEvent', {type: 'keyDown', ...event});
    await devtools.send('Input.dispatchKeyEvent', {type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode});
}

// A short game on a desktop, typed key by key, in steps that follow each other
// in the one page.
const desktopGame = {
    async 'the title and the introduction'() {
        // Title: it turns on timers until a key.
        await settle('timer', 'Roruvod');
        // Each of its frames paints only the runs of cells that changed: the
        // stars turn along every edge, and the rest is not painted again.
        const painted = await page.evaluate(() => new Promise((resolve) => {
            const prototype = CanvasRenderingContext2D.prototype;
            const put = prototype.putImageData;
            const show = ruhaloPage.show;
            const frames = [];
            prototype.putImageData = function (image, dx, dy, x, y, w, h) {
                if (image.width === 640 && frames.length) frames[frames.length - 1] += w === undefined ? 640 * 480 : w * h;
                return put.apply(this, arguments);
            };
            ruhaloPage.show = function (...args) {
                frames.push(0);
                show.apply(this, args);
                if (frames.length < 6) return;
                ruhaloPage.show = show;
                prototype.putImageData = put;
                resolve(frames);
            };
        }));
        check(painted.every((area) => area > 0 && area < 640 * 480 / 8),
              `title: a frame paints more than the cells that changed (pixels a frame: ${painted})`);
        check((await comparePicture('title')).lit > 0, 'title: the picture shows something');

        await page.keyboard.press('x');
        await settle('key', 'uuden Roruvod-pelin');
        await comparePicture('intro');
        await checkIdle('intro');

    },
    async 'the map, its prompt and its blink'() {
        await page.keyboard.press('Enter');
        let s = await settle('key', 'Poliisilaitos');
        check(s.mark !== null && s.mark.inserting === false, 'map: the prompt shows its cursor');
        const mapPictures = await comparePicture('map');
        await checkIdle('map', 500);
        await checkBlink('map', mapPictures);

    },
    async 'typing through the layout and editing the line'() {
        let s;
        // Characters go through the player's layout and code page 437. The cursor
        // that moves shows at once: its blink starts again.
        await page.evaluate(() => {
            const blink = document.getElementById('cursor').getAnimations()[0];
            blink.pause();
            blink.currentTime = 190;
        });
        await pressLayoutKey('ä', 'Quote', 222);
        s = await settle('key');
        const restarted = await page.evaluate(() => {
            const blink = document.getElementById('cursor').getAnimations()[0];
            const at = blink.currentTime;
            blink.play();
            return at;
        });
        check(s.mark.col === 4 && restarted === 0, `map: the moved cursor's blink restarts, at ${restarted}`);
        await pressLayoutKey('ö', 'Semicolon', 186);
        s = await settle('key');
        const promptRow = row(s, s.mark.row);
        check(promptRow[0] === 63 && promptRow[2] === 132 && promptRow[3] === 148,
              `map: "? äö" typed at the prompt, got ${promptRow.slice(0, 6)}`);
        // Home, then Ctrl+R: insert state, the lower half cursor.
        await page.keyboard.press('Home');
        await page.keyboard.press('Control+r');
        s = await settle('key');
        check(s.mark.inserting === true && s.mark.col === 3, 'map: Home and Ctrl+R give insert at the start');
        await checkBlink('map-insert', await comparePicture('map-insert'));
        // Esc empties the line and goes back to overwrite.
        await page.keyboard.press('Escape');
        s = await settle('key');
        check(s.mark.inserting === false && ascii(row(s, s.mark.row)).trim() === '?', 'map: Esc empties the line');

    },
    async 'the field\'s value while typing'() {
        // The text field holds the line the game's editor holds, the caret at
        // the cursor's place: typed, moved with Left and Home, deleted, words
        // composed (each letter taken once), Backspace and Esc; the screen
        // reader finds it as the field's value.
        const field = () => page.evaluate(() => {
            const t = document.getElementById('typing');
            return `${t.value}|${t.selectionStart}|${t.selectionEnd}`;
        });
        const reads = async (value, at, what) => {
            const wanted = `${value}|${at}|${at}`;
            let got;
            for (let i = 0; i < 300 && (got = await field()) !== wanted; ++i) await sleep(10);
            const s = await settlePrompt(`? ${value}`.trimEnd());
            check(got === wanted && s.mark.col === 3 + at, `field: ${what}: "${got}", the cursor at ${s.mark.col}`);
        };
        await page.focus('#typing');
        await type('12');
        await reads('12', 2, 'typed');
        await page.keyboard.press('ArrowLeft');
        await reads('12', 1, 'Left');
        await page.keyboard.press('Home');
        await reads('12', 0, 'Home');
        // Moved while the field has no focus, the caret follows as it takes it.
        await page.evaluate(() => document.getElementById('typing').blur());
        await page.keyboard.press('End');
        await settle('key');
        await page.focus('#typing');
        await reads('12', 2, 'End, then the focus');
        await page.keyboard.press('Home');
        await reads('12', 0, 'Home again');
        await page.keyboard.press('Delete');
        await reads('2', 0, 'Delete');
        await compose('ab');
        await reads('ab', 2, 'a composition over "2"');
        // A keyboard that goes back to the word before the caret composes it on.
        await devtools.send('Input.imeSetComposition', {text: 'abc', selectionStart: 3, selectionEnd: 3,
                                                        replacementStart: 0, replacementEnd: 2});
        await devtools.send('Input.insertText', {text: 'abc'});
        await reads('abc', 3, 'the word composed on');
        const {nodes} = await devtools.send('Accessibility.getFullAXTree');
        const box = nodes.find((node) => !node.ignored && node.role && node.role.value === 'textbox');
        check(box && box.value && box.value.value === 'abc',
              `accessibility tree: the field's value is ${box && JSON.stringify(box.value)}`);
        await page.keyboard.press('Backspace');
        await reads('ab', 2, 'Backspace');
        await page.keyboard.press('Escape');
        await reads('', 0, 'Esc');
    },
    async 'the club and the next day\'s news'() {
        let s;
        // Two hidden hires, so that the Don cannot end the game.
        await type('tuli miehet\n');
        await settle('key', 'Poliisilaitos');
        await type('tuli miehet\n');
        await settle('key', 'Poliisilaitos');

        // The club and out.
        await type('6\n');
        s = await settle('key', 'suosikkimestaan Mafioso Klubille');
        check(!screenText(s).includes('Poliisilaitos'), 'club: the club, not the map');
        await comparePicture('club');
        await type('2\n');
        s = await settle('key', 'Poliisilaitos');

        // The next day's news ends with a pause: Shift alone ends it.
        await type('8\n');
        s = await settle('key');
        check(!screenText(s).includes('Poliisilaitos'), 'news: a news screen shows');
        check((await comparePicture('news')).lit > 0, 'news: the picture shows something');
        await checkIdle('news');
        await page.keyboard.press('Shift');
        s = await settle('key', 'Poliisilaitos');
        await comparePicture('map-day-2');

    },
    async 'the farewell and the end'() {
        let s;
        // Quit: the farewell, a key, then the cleared screen and the way to start again.
        await type('q\n');
        s = await settle('key', 'Kiitos tuestasi');
        check((await comparePicture('farewell')).lit > 0, 'farewell: the picture shows something');
        await page.keyboard.press('Enter');
        s = await settle('over');
        check(s.text.every((c) => c === 32) && s.mark === null, 'end: the grid is cleared');
        check((await comparePicture('end')).lit === 0, 'end: the picture is black');
        check(await page.isVisible('#again'), 'end: the line to start again shows');
        check(s.timers.pending === 0 && s.timers.frames === 0,
              `end: nothing is scheduled: ${JSON.stringify(s.timers)}`);
    },
};

// Runs in the page before its scripts: keeps every text the live region is
// given, as a screen reader would hear it (a mutation observer: no timer).
function recordNews() {
    window.__news = [];
    document.addEventListener('DOMContentLoaded', () => {
        const news = document.getElementById('news');
        new MutationObserver(() => window.__news.push(news.textContent))
            .observe(news, {childList: true, characterData: true, subtree: true});
    });
}

// Runs in the page before its scripts: counts the animations asked of the
// stage's edge (#bell, over the picture: a tap's flash, or a beep's).
function recordFlashes() {
    window.__flashes = 0;
    const animate = Element.prototype.animate;
    Element.prototype.animate = function (...args) {
        if (this.id === 'bell') window.__flashes += 1;
        return animate.apply(this, args);
    };
}

// A tap's flash (a quarter second of the bell's opacity, on the compositor)
// is the page answering the tap, and its end still costs the main thread a
// few style passes: the quiet that follows a tap is measured once it is over.
async function flashOver() {
    for (let i = 0; i < 100; ++i) {
        if (await page.evaluate(() => document.getElementById('bell').getAnimations().length === 0)) break;
        await sleep(20);
    }
    await sleep(100);
}

// The prompt's row, trimmed, as the module reports it.
const promptRow = (s) => ascii(row(s, s.mark.row)).trimEnd();

// Waits until the game waits at the prompt and its row reads `text`.
async function settlePrompt(text) {
    for (let i = 0; i < 1500; ++i) {
        const s = await state();
        if (s.waiting === 'key' && s.mark && promptRow(s) === text) return s;
        await sleep(10);
    }
    const s = await state();
    assert.fail(`the prompt never read "${text}": "${s.mark ? promptRow(s) : '(no prompt)'}"`);
}

// What an Android keyboard sends for a character: a keydown that names no
// key (keyCode 229), then the text as input ("\r" for Enter: a line break).
async function androidType(text) {
    for (const ch of text) {
        await devtools.send('Input.dispatchKeyEvent', {type: 'keyDown', key: 'Unidentified', code: '',
                                                       windowsVirtualKeyCode: 229, text: ch,
                                                       unmodifiedText: ch});
        await devtools.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'Unidentified', code: '',
                                                       windowsVirtualKeyCode: 229});
    }
}

// Predictive text: a word composed letter by letter, then committed whole.
async function compose(word) {
    for (let n = 1; n <= word.length; ++n) {
        await devtools.send('Input.imeSetComposition', {text: word.slice(0, n), selectionStart: n,
                                                        selectionEnd: n});
    }
    await devtools.send('Input.insertText', {text: word});
}

const keyRow = (name) => page.tap(`#keys button[data-key="${name}"]`);
// A button of the bar, through its menu where the bar is folded (a narrow or short view).
async function barTap(selector) {
    const folded = await page.isVisible('#menu');
    if (folded) await page.tap('#menu');
    await page.tap(selector);
    if (folded) await page.tap('#menu');
}
const focusedId = () => page.evaluate(() => document.activeElement && document.activeElement.id);

// A whole short game on an emulated phone, by touch alone: taps on the
// picture, the key row and what an on-screen keyboard sends (plain text,
// compositions, line breaks), never a keydown with a real key.
async function touchGame(browser, origin, errors) {
    const context = await browser.newContext({
        locale: 'fi-FI', viewport: {width: 844, height: 390}, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
        serviceWorkers: 'block'});
    page = await openPage(context, errors, [recordNews, recordFlashes]);
    devtools = await context.newCDPSession(page);
    await devtools.send('Performance.enable');
    await page.goto(origin + folder + '/');

    let s = await settle('timer', 'Roruvod');
    await comparePicture('touch-title');
    check(await page.isVisible('#keys') && await page.isVisible('#help .touch-help >> visible=true') &&
              !(await page.isVisible('#help .key-help >> visible=true')),
          'touch: the key row and the help for taps show');
    await page.tap('#stage');
    s = await settle('key', 'uuden Roruvod-pelin');
    check(s.mark === null && await focusedId() !== 'typing', 'intro: a tap at a key wait opens no keyboard');
    check(await page.evaluate(() => window.__flashes) === 1, 'title: the tap flashes the stage once');
    await page.tap('#stage');
    s = await settle('key', 'Poliisilaitos');
    await page.tap('#stage');
    s = await settlePrompt('?');
    check(await focusedId() === 'typing', 'map: a tap at the prompt focuses the text field');
    check(s.mark.col === 3, `map: the tap typed nothing (the cursor at ${s.mark.col})`);
    const field = await page.evaluate(() => {
        const t = document.getElementById('typing');
        return [t.tagName, t.getAttribute('autocorrect'), t.getAttribute('autocapitalize'),
                t.spellcheck, t.getAttribute('enterkeyhint'), parseFloat(getComputedStyle(t).fontSize)];
    });
    check(field.join() === 'TEXTAREA,off,off,false,enter,16', `the text field: ${field}`);
    await comparePicture('touch-map');
    await flashOver();
    await checkIdle('touch-map', 500);

    // The text's accessibility: the map's reading (its choices together, its
    // fields as label and value, no pictures), the field named by the prompt,
    // the live region, and no canvas.
    const {nodes} = await devtools.send('Accessibility.getFullAXTree');
    const shown = nodes.filter((node) => !node.ignored);
    const texts = shown.filter((node) => node.role && node.role.value === 'StaticText')
        .map((node) => node.name.value).join('\n');
    for (const wanted of ['Päivä : 1\n1 = Poliisilaitokselle\n2 = Nuudelbaariin\n3 = Markuksen baariin',
                          '8 = Seuraava päivä\nQ = Lopeta\nRahat : 1500\nRoruvod : 0']) {
        check(texts.includes(wanted), `accessibility tree: "${wanted}" missing from:\n${texts}`);
    }
    check(!/[\u2580-\u259f*`]|Varastorakennus/.test(texts), `accessibility tree: a picture in:\n${texts}`);
    const box = shown.find((node) => node.role && node.role.value === 'textbox');
    check(box && box.name.value === 'Valinta: kirjoita ja paina Enter',
          `accessibility tree: the text field is named ${box && JSON.stringify(box.name)}`);
    check(!shown.some((node) => node.role && /canvas|image/i.test(node.role.value)),
          'accessibility tree: the canvas is left out');
    check(shown.some((node) => (node.properties || []).some((p) => p.name === 'live' && p.value.value === 'polite')),
          'accessibility tree: a polite live region');

    // Android's plain text, a character at a time; Enter from the key row,
    // which keeps the keyboard (the focus) where it is.
    await androidType('tuli miehet');
    await settlePrompt('? tuli miehet');
    await keyRow('Enter');
    s = await settle('key', 'Roruvod :   1');
    check(promptRow(s) === '?' && await focusedId() === 'typing', 'map: the key row keeps the focus');
    // Predictive text, and Enter as a line break.
    await compose('tuli');
    await androidType(' ');
    await compose('miehet');
    await settlePrompt('? tuli miehet');
    await androidType('\r');
    s = await settle('key', 'Roruvod :   2');
    check(promptRow(s) === '?', 'map: the second hire went through once');

    // A word being composed shows at the prompt's cursor as it grows; the key
    // row finishes it first ("ab" then the row's Backspace leaves "a").
    await devtools.send('Input.imeSetComposition', {text: 'a', selectionStart: 1, selectionEnd: 1});
    await devtools.send('Input.imeSetComposition', {text: 'ab', selectionStart: 2, selectionEnd: 2});
    const shownWord = await page.evaluate(() => {
        const word = document.getElementById('composition');
        const cursor = document.getElementById('cursor');
        return {text: word.hidden ? '' : word.textContent, at: word.offsetLeft === cursor.offsetLeft &&
                word.offsetTop === cursor.offsetTop, width: word.offsetWidth / cursor.offsetWidth};
    });
    check(shownWord.text === 'ab' && shownWord.at && Math.abs(shownWord.width - 2) < 0.1,
          `composition: shown at the prompt a cell a letter: ${JSON.stringify(shownWord)}`);
    s = await settlePrompt('?');
    await keyRow('Backspace');
    await settlePrompt('? a');
    await devtools.send('Input.insertText', {text: 'ab'});  // the keyboard ends its composition
    s = await settlePrompt('? a');
    check(await page.evaluate(() => document.getElementById('composition').hidden), 'composition: gone once finished');
    // A physical keyboard on Android: a real key, then a composition of what it typed.
    await devtools.send('Input.dispatchKeyEvent', {type: 'keyDown', key: 'c', code: 'KeyC', windowsVirtualKeyCode: 67,
                                                   text: 'c', unmodifiedText: 'c'});
    await devtools.send('Input.imeSetComposition', {text: 'c', selectionStart: 1, selectionEnd: 1});
    await devtools.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'c', code: 'KeyC', windowsVirtualKeyCode: 67});
    await devtools.send('Input.insertText', {text: 'c'});
    await settlePrompt('? ac');
    // CRLF in one commit is one Enter.
    await devtools.send('Input.insertText', {text: '\r\n'});
    s = await settlePrompt('?');
    check(promptRow(s) === '?' && screenText(s).includes('Poliisilaitos'), 'CRLF: one Enter');
    // Held, the row's Backspace repeats; released, it stops.
    await androidType('abcdef');
    await settlePrompt('? abcdef');
    const back = await page.locator('#keys button[data-key="Backspace"]').boundingBox();
    await page.mouse.move(back.x + back.width / 2, back.y + back.height / 2);
    await page.mouse.down();
    await sleep(900);
    await page.mouse.up();
    s = await state();
    check(promptRow(s).length < '? abcdef'.length - 1, `the row's Backspace repeats while held: "${promptRow(s)}"`);
    const released = promptRow(s);
    await sleep(300);
    s = await state();
    check(promptRow(s) === released && s.timers.pending === 0,
          `the repeat stops on release: "${released}" then "${promptRow(s)}", ${s.timers.pending} timers`);
    await keyRow('Escape');
    await settlePrompt('?');

    // The club and back.
    await androidType('6');
    await keyRow('Enter');
    s = await settle('key', 'suosikkimestaan Mafioso Klubille');
    await comparePicture('touch-club');
    await androidType('2\r');
    s = await settle('key', 'Poliisilaitos');

    // The key row edits as the physical keys do; so does a deletion as input.
    await androidType('ab');
    await settlePrompt('? ab');
    await keyRow('ArrowLeft');
    s = await settle('key');
    check(s.mark.col === 4, `key row: ← moves to column 4, not ${s.mark.col}`);
    await keyRow('Home');
    await keyRow('Delete');
    await settlePrompt('? b');
    await keyRow('End');
    await keyRow('ArrowRight');
    s = await settle('key');
    check(s.mark.col === 5, `key row: End and → move to column 5, not ${s.mark.col}`);
    await keyRow('Backspace');
    await keyRow('Backspace');
    await settlePrompt('?');
    await keyRow('Insert');
    s = await settle('key');
    check(s.mark.inserting, 'key row: Ins gives insert');
    await keyRow('Insert');
    await androidType('9');
    await settlePrompt('? 9');
    await page.evaluate(() => document.getElementById('typing').dispatchEvent(
        new InputEvent('beforeinput', {inputType: 'deleteContentBackward', cancelable: true, bubbles: true})));
    await androidType('x');
    await settlePrompt('? x');
    await keyRow('Escape');
    s = await settlePrompt('?');
    check(!s.mark.inserting && await focusedId() === 'typing', 'key row: Esc empties the line');

    // The next day's news ends with a pause: a tap ends it.
    await androidType('8\r');
    s = await settle('key');
    check(!screenText(s).includes('Poliisilaitos'), 'news: a news screen shows');
    await comparePicture('touch-news');
    await checkIdle('touch-news');
    await page.tap('#stage');
    s = await settle('key', 'P.iv. :   2');

    // The text view: the screen's text large on the page, the picture away.
    await barTap('#reading');
    const reading = await page.evaluate(() => {
        const text = document.getElementById('text');
        const r = text.getBoundingClientRect();
        return {stage: document.getElementById('stage').getClientRects().length,
                width: r.width, size: parseFloat(getComputedStyle(text).fontSize),
                rows: text.innerText, focus: document.activeElement.id};
    });
    check(reading.stage === 0 && reading.width > 300 && reading.size >= 18 &&
              reading.rows.includes('1 = Poliisilaitokselle') && reading.focus === 'typing',
          `text view: ${JSON.stringify(reading).slice(0, 200)}`);
    await barTap('#reading');
    await comparePicture('touch-map-day-2');

    // Quit: the farewell, a tap, the end.
    await androidType('q');
    await keyRow('Enter');
    s = await settle('key', 'Kiitos tuestasi');
    await page.tap('#stage');
    s = await settle('over');
    check(s.text.every((c) => c === 32), 'touch end: the grid is cleared');

    // What the live region carried: each screen once, the title once, no typing.
    const news = await page.evaluate(() => window.__news);
    const told = (text) => news.filter((n) => n.includes(text)).length;
    check(told('mafiapomon manageripeli') === 1, `live region: the title ${told('mafiapomon manageripeli')} times`);
    check(told('uuden Roruvod-pelin') === 1, 'live region: the introduction once');
    // The map is told whole once (its first status fields with it); when it
    // comes back (after a hire, after the club, on day 2), by its name, what
    // changed, then its choices.
    check(told('Mafioso Rating : 0') === 1, `live region: the whole map ${told('Mafioso Rating : 0')} times`);
    const returns = news.filter((n) => n.startsWith('Kaupungin kartta\n'));
    check(returns.length > 0 && returns.every((n) => n.includes('\n1 = Poliisilaitokselle')),
          `live region: the map's returns with their choices: ${JSON.stringify(returns)}`);
    check(news.filter((n) => n.startsWith('Kaupungin kartta\nRoruvod : 1\n') ||
                             n.startsWith('Kaupungin kartta\nRoruvod : 2\n')).length === 2,
          `live region: each hire once: ${JSON.stringify(news)}`);
    check(told('Kaupungin kartta\nPäivä : 2') === 1, `live region: day 2's map: ${JSON.stringify(news)}`);
    check(told('suosikkimestaan Mafioso Klubille') === 1, 'live region: the club once');
    check(told('Kiitos tuestasi') === 1, 'live region: the farewell once');
    check(!news.some((n) => /tuli|miehet|\? /.test(n)), `live region: typing read back: ${news.join(' | ')}`);
    console.log(`touch game: the live region spoke ${news.length} times`);
    await context.close();
}

// Runs in the page before its scripts: counts the changes to the screen's
// text (the region a screen reader reads), as a mutation observer.
function recordTextChanges() {
    window.__textChanges = 0;
    document.addEventListener('DOMContentLoaded', () => {
        new MutationObserver((list) => { window.__textChanges += list.length; })
            .observe(document.getElementById('text'),
                     {childList: true, characterData: true, subtree: true, attributes: true});
    });
}

// The accessibility tree's text, as a screen reader reads the page through.
async function treeText() {
    const {nodes} = await devtools.send('Accessibility.getFullAXTree');
    return nodes.filter((node) => !node.ignored && node.role && node.role.value === 'StaticText')
        .map((node) => node.name.value).join('\n');
}
const times = (text, part) => text.split(part).length - 1;

// The page as a screen reader has it, on a phone: the reading in the tree
// with no picture, the title's turning border no change at all, each
// screen's text once in the tree though the live region tells it, the end
// told, and the text view reflowed to the phone's width.
async function screenReader(browser, origin, errors, zoom) {
    const context = await browser.newContext({
        locale: 'fi-FI', viewport: {width: 390 / zoom, height: 844 / zoom}, deviceScaleFactor: 3 * zoom,
        isMobile: true, hasTouch: true, serviceWorkers: 'block'});
    page = await openPage(context, errors, [recordNews, recordTextChanges]);
    devtools = await context.newCDPSession(page);
    await page.goto(origin + '/');
    await settle('timer', 'Roruvod');
    const title = await treeText();
    check(title.includes('Roruvod - mafiapomon manageripeli') && !/[\u2580-\u259f*]/.test(title),
          `title: the tree holds its texts and no picture:\n${title}`);
    const changes = await page.evaluate(() => window.__textChanges);
    await sleep(1000);  // the border turns some 90 frames
    check(await page.evaluate(() => window.__textChanges) === changes, 'title: its frames change the text');
    check(await treeText() === title, 'title: its frames change the accessibility tree');

    await page.tap('#stage');
    await settle('key', 'uuden Roruvod-pelin');
    const intro = await treeText();
    check(times(intro, 'Olet juuri aloittanut uuden Roruvod-pelin!') === 1,
          `intro: its sentence once in the tree, with the live region's:\n${intro}`);
    const told = await page.evaluate(() => window.__news);
    check(told.filter((n) => n.includes('uuden Roruvod-pelin')).length === 1, 'intro: told once');

    await page.tap('#stage');
    await settle('key', 'Poliisilaitos');
    await barTap('#reading');
    const view = await page.evaluate(() => {
        const t = document.getElementById('text');
        return {wide: t.scrollWidth, width: t.clientWidth, page: document.documentElement.scrollWidth,
                viewport: innerWidth, lines: t.innerText};
    });
    check(view.wide <= view.width && view.page <= view.viewport &&
              view.lines.includes('3 = Markuksen baariin') && view.lines.includes('Q = Lopeta'),
          `text view at ${390 / zoom} CSS px: scrolls sideways: ${JSON.stringify(view).slice(0, 300)}`);
    await barTap('#reading');

    await page.tap('#stage');  // the keyboard, for the prompt
    await settlePrompt('?');
    await androidType('q');
    await keyRow('Enter');
    await settle('key', 'Kiitos tuestasi');
    await page.tap('#stage');
    await settle('over');
    const end = await page.evaluate(() => document.getElementById('news').textContent);
    check(end === 'Peli päättyi. Aloita alusta', `end: told as "${end}"`);
    await context.close();
}

// Every size: a phone and a tablet, each upright and on its side, at 100% and
// at 200% zoom (half the CSS pixels, twice the device pixels a CSS pixel).
const sizes = [];
for (const [device, narrow, tall, ratio] of [['phone', 390, 844, 3], ['tablet', 820, 1180, 2]]) {
    for (const upright of [true, false]) {
        for (const zoom of [1, 2]) {
            sizes.push({name: `${device}-${upright ? 'upright' : 'side'}-${zoom * 100}%`, upright, zoom, ratio,
                        width: Math.round((upright ? narrow : tall) / zoom),
                        height: Math.round((upright ? tall : narrow) / zoom)});
        }
    }
}

// Nothing of the page lies outside the viewport, the picture is not covered,
// it fills at least 85% of its stage along the limiting side, and its canvas
// is the native picture (enlarged pixel by pixel between whole steps).
async function atSize(browser, origin, errors, {name, upright, zoom, ratio, width, height}) {
    const context = await browser.newContext({
        locale: 'fi-FI', viewport: {width, height}, deviceScaleFactor: ratio * zoom, isMobile: true,
        hasTouch: true, serviceWorkers: 'block'});
    page = await openPage(context, errors);
    await page.goto(origin + '/');
    await settle('timer', 'Roruvod');
    await page.tap('#stage');
    await settle('key', 'uuden Roruvod-pelin');
    await page.tap('#stage');
    await settle('key', 'Poliisilaitos');
    const m = await page.evaluate(() => {
        const rect = (e) => e.getBoundingClientRect().toJSON();
        const parts = [...document.querySelectorAll('#bar > *, #keys > *, #turn')]
            .filter((e) => e.getClientRects().length > 0)
            .map((e) => {
                // An item of a row that scrolls is reached by scrolling: the row's box counts.
                const up = e.parentElement;
                const row = up.scrollWidth > up.clientWidth || up.scrollHeight > up.clientHeight ? up : e;
                return {id: e.id || e.textContent.trim(), ...rect(row)};
            });
        // Every control, and whether it wipes or leaves (Esc, a language, the restart).
        const targets = [...document.querySelectorAll('#bar button, #bar a, #keys button')]
            .filter((e) => e.getClientRects().length > 0)
            .map((e) => ({id: e.id || e.textContent.trim(), wipes: e.matches('.wipes, #languages button, #again'),
                          ...rect(e)}));
        return {
            targets,
            view: [innerWidth, innerHeight],
            scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
            stage: rect(document.getElementById('stage')),
            canvas: rect(document.getElementById('screen')),
            backing: document.getElementById('screen').width,
            ratio: devicePixelRatio,
            turn: document.getElementById('turn').getClientRects().length > 0,
            parts,
        };
    });
    const [vw, vh] = m.view;
    const inside = (r) => r.left >= -0.5 && r.top >= -0.5 && r.right <= vw + 0.5 && r.bottom <= vh + 0.5;
    check(m.scroll[0] <= vw && m.scroll[1] <= vh, `${name}: the page is ${m.scroll} in a ${m.view} view`);
    // Every target at least 44x44 CSS pixels, and 12 from a destructive one.
    const small = m.targets.filter((t) => t.width < 44 - 0.01 || t.height < 44 - 0.01);
    check(small.length === 0, `${name}: targets under 44x44: ${small.map((t) => `${t.id} ${t.width}x${t.height}`)}`);
    const apart = (a, b) => Math.max(b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom);
    const close = [];
    for (const a of m.targets.filter((t) => t.wipes)) {
        for (const b of m.targets) {
            if (b !== a && apart(a, b) < 12 - 0.01) close.push(`${a.id}-${b.id} ${apart(a, b).toFixed(1)}`);
        }
    }
    check(close.length === 0, `${name}: too close to a destructive target: ${close}`);
    const outside = m.parts.filter((r) => !inside(r)).map((r) => r.id);
    check(outside.length === 0, `${name}: cut off: ${outside.join(', ')}`);
    check(inside(m.stage) && m.canvas.left >= m.stage.left - 0.5 && m.canvas.right <= m.stage.right + 0.5 &&
              m.canvas.top >= m.stage.top - 0.5 && m.canvas.bottom <= m.stage.bottom + 0.5,
          `${name}: the picture lies outside its stage`);
    const covering = m.parts.filter((r) => r.top < m.canvas.bottom - 0.5 && r.bottom > m.canvas.top + 0.5 &&
                                           r.left < m.canvas.right - 0.5 && r.right > m.canvas.left + 0.5);
    check(covering.length === 0, `${name}: ${covering.map((r) => r.id)} cover the picture`);
    const fill = Math.max(m.canvas.width / m.stage.width, m.canvas.height / m.stage.height);
    check(fill >= 0.85, `${name}: the picture fills ${(fill * 100).toFixed(1)}% of its stage`);
    const scale = m.canvas.width * m.ratio / 640;
    const {k} = await comparePicture(name);
    if (k === 1) {
        check(Math.abs(scale - Math.round(scale)) < 1e-6, `${name}: a whole scale, not ${scale}`);
    } else {
        check(k === Math.ceil(scale) && Math.round(scale) !== scale,
              `${name}: enlarged ${k} times for the scale ${scale}`);
    }
    // A narrow upright screen (a phone, a tablet at 200%) is asked to turn.
    check(m.turn === (upright && width <= 700),
          `${name}: the hint to turn the screen ${m.turn ? 'shows' : 'does not show'}`);
    const shot = path.join(scratch, `${name}.png`);
    await page.screenshot({path: shot});
    if (process.env.RUHALO_SHOTS) fs.copyFileSync(shot, path.join(process.env.RUHALO_SHOTS, `${name}.png`));
    console.log(`${name}: ${m.view.join('x')} CSS pixels, the picture ` +
                `${(m.canvas.width * m.ratio).toFixed(0)}x${(m.canvas.height * m.ratio).toFixed(0)} ` +
                `device pixels (scale ${scale.toFixed(3)}), ${(fill * 100).toFixed(1)}% of its stage`);
        // The end: the keyboard's focus let go, the restart shown inside the view.
    await page.keyboard.type('q');
    await keyRow('Enter');
    await settle('key', 'Kiitos tuestasi');
    await page.tap('#stage');
    await settle('over');
    const end = await page.evaluate(() => {
        const again = document.getElementById('again');
        const r = again.getBoundingClientRect();
        return {focus: document.activeElement.id, shown: again.getClientRects().length > 0,
                inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5,
                size: [r.width, r.height]};
    });
    check(end.focus !== 'typing' && end.shown && end.inside && end.size[0] >= 44 && end.size[1] >= 44,
          `${name}: the restart at the end: ${JSON.stringify(end)}`);
    await context.close();
}

// The map's keys on a desktop: Tab is the editor's, Shift+Tab leaves the
// game for the page's own buttons; with reduced motion the cursor stays lit.
async function desktopKeys(browser, origin, errors) {
    const context = await browser.newContext({locale: 'fi-FI', viewport: {width: 1400, height: 1040},
                                              serviceWorkers: 'block'});
    page = await openPage(context, errors);
    await page.goto(origin + '/');
    await settle('timer', 'Roruvod');
    await page.click('#stage');
    await settle('key', 'uuden Roruvod-pelin');
    await page.keyboard.press('Enter');
    await settle('key', 'Poliisilaitos');
    await page.click('#stage');
    check(await focusedId() === 'typing', 'desktop: a click at the prompt focuses the field');
    // A keyboard that sends a real key and its text as well: until the key
    // comes up, that text is the key's; after, it is new typing.
    devtools = await context.newCDPSession(page);
    const insert = (data) => page.evaluate((text) => document.getElementById('typing').dispatchEvent(
        new InputEvent('beforeinput', {inputType: 'insertText', data: text, cancelable: true, bubbles: true})), data);
    await devtools.send('Input.dispatchKeyEvent', {type: 'keyDown', key: 'k', code: 'KeyK',
                                                   windowsVirtualKeyCode: 75, text: 'k', unmodifiedText: 'k'});
    await insert('k');
    await devtools.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'k', code: 'KeyK', windowsVirtualKeyCode: 75});
    await insert('j');
    await settlePrompt('? kj');
    await page.keyboard.press('Escape');
    await settlePrompt('?');
    // A megabyte pasted into the field: the page queues no more presses than
    // the game's own queue takes, so its memory stays near where it was.
    const heap = async () => (await devtools.send('Runtime.getHeapUsage')).usedSize;
    const heapBefore = await heap();
    await page.evaluate((n) => document.getElementById('typing').dispatchEvent(new InputEvent('beforeinput',
        {inputType: 'insertText', data: 'x'.repeat(n), cancelable: true, bubbles: true})), 1 << 20);
    const heapAfter = await heap();
    console.log(`a 1 MB paste into the field: heap ${(heapBefore / 1024).toFixed(0)} kB before, ` +
                `${(heapAfter / 1024).toFixed(0)} kB right after it`);
    check(heapAfter - heapBefore < 4 << 20, `a 1 MB paste grew the heap by ${heapAfter - heapBefore} bytes`);
    // The line's 255 characters end in column 18, three rows down.
    let pasted = await state();
    for (let i = 0; i < 1500 && !(pasted.mark && pasted.mark.col === 18); ++i) {
        await sleep(10);
        pasted = await state();
    }
    check(pasted.mark && pasted.mark.col === 18, 'a 1 MB paste: the line holds its 255 characters');
    await page.keyboard.press('Escape');
    await settlePrompt('?');
    await page.keyboard.press('Tab');
    let s = await settle('key');
    check(s.mark.col === 11, `desktop: Tab is the editor's (the cursor at ${s.mark.col})`);
    await page.keyboard.press('Shift+Tab');
    const left = await page.evaluate(() => [document.activeElement.tagName, !!document.activeElement.closest('#bar')]);
    check(left[1], `desktop: Shift+Tab leaves for the page's buttons, not ${left[0]}`);
    s = await state();
    check(s.mark.col === 11, 'desktop: Shift+Tab reaches the game as nothing');
    await page.emulateMedia({reducedMotion: 'reduce'});
    const still = await page.evaluate(() => {
        const cursor = document.getElementById('cursor');
        return [cursor.getAnimations().length, getComputedStyle(cursor).opacity];
    });
    check(still.join() === '0,0', `reduced motion: the cursor stays lit (${still})`);
    await context.close();
}

// A reload at a menu's prompt comes back at that menu as it was, from this
// tab's session storage alone; after the farewell a reload starts at the title.
async function reloadKeeps(browser, origin, errors) {
    const context = await browser.newContext({locale: 'fi-FI', viewport: {width: 1400, height: 1040},
                                              serviceWorkers: 'block'});
    page = await openPage(context, errors);
    await page.goto(origin + '/');
    await toMap();
    // Two hidden hires, so that the Don cannot end the game.
    await type('tuli miehet\n');
    await settle('key', 'Roruvod :   1');
    await type('tuli miehet\n');
    await settle('key', 'Roruvod :   2');
    await type('8\n');
    let s = await settle('key');
    await page.keyboard.press('Shift');
    s = await settle('key', 'P.iv. :   2');
    const before = screenText(s);
    // The day's news is drawn from the clock: the Don may have taken a henchman.
    const money = before.match(/Rahat {3}: +\d+/)[0];
    const henchmen = before.match(/Roruvod : +\d+/)[0];
    await page.reload();
    s = await settle('key', 'P.iv. :   2');
    check(screenText(s) === before, `reload: the map comes back as it was:\n${screenText(s).match(/.{80}/g).join('\n')}`);
    check(screenText(s).includes(money) && screenText(s).includes(henchmen),
          'reload: the same money, henchmen and day');
    check(s.timers.timeouts === 0, 'reload: straight to the map, no title');
    await comparePicture('reload-map');
    const stored = await page.evaluate(() => [localStorage.length, document.cookie, sessionStorage.length]);
    check(stored.join() === '0,,1', `reload: only this tab's session storage holds the game: ${stored}`);
    // The game goes on from there, and a typed line is kept only at the next prompt.
    await type('6\n');
    await settle('key', 'suosikkimestaan Mafioso Klubille');
    await page.reload();
    await settle('key', 'suosikkimestaan Mafioso Klubille');
    await type('2\nq\n');
    await settle('key', 'Kiitos tuestasi');
    await page.reload();
    s = await settle('timer', 'Roruvod');
    check(await page.evaluate(() => sessionStorage.length) === 0, 'after the farewell nothing is kept');
    await context.close();
}

// A tab at the map with a game kept, on a clock the test sets: Playwright's
// fixed time, which stays through reloads. Returns the context and the map's
// snapshot with that many hidden hires.
async function keptGame(browser, errors, hires) {
    const context = await browser.newContext({locale: 'fi-FI', viewport: {width: 1400, height: 1040},
                                              serviceWorkers: 'block', timezoneId: 'UTC'});
    page = await openPage(context, errors);
    await page.clock.setFixedTime(new Date('2026-06-01T12:00:00Z'));
    await page.goto(origin + '/');
    await toMap();
    for (let n = 1; n <= hires; ++n) {
        await type('tuli miehet\n');
        await settle('key', `Roruvod :   ${n}`);
    }
    return {context, map: await page.evaluate(() => sessionStorage.getItem('ruhalo-peli'))};
}

// The day's news drawn at a time of day (seconds past noon): from the map's
// snapshot, the next day, its news as the screen shows it.
async function newsAt(map, seconds) {
    await page.clock.setFixedTime(new Date(Date.UTC(2026, 5, 1, 12, 0, 0) + seconds * 1000));
    await page.evaluate((text) => sessionStorage.setItem('ruhalo-peli', text), map);
    await page.reload();
    await settle('key', 'Poliisilaitos');
    await type('8\n');
    for (let i = 0; i < 1500; ++i) {
        const s = await state();
        if (s.waiting === 'key' && !screenText(s).includes('Poliisilaitos')) return screenText(s);
        await sleep(10);
    }
    assert.fail('no news came');
}

// A reload during the news comes back to that day's news, drawn as it was,
// however the clock has moved: a robbery stays, and so does the Don's shot.
async function reloadInTheNews(browser, errors, hires, news, after) {
    const {context, map} = await keptGame(browser, errors, hires);
    let drawn = -1, other = -1;
    for (let seconds = 0; seconds < 200 && (drawn < 0 || other < 0); ++seconds) {
        const shown = await newsAt(map, seconds);
        if (shown.includes(news)) {
            if (drawn < 0) drawn = seconds;
        } else if (other < 0) {
            other = seconds;
        }
    }
    check(drawn >= 0 && other >= 0, `"${news}" drawn at ${drawn} s, another at ${other} s`);
    const before = await newsAt(map, drawn);
    check(before.includes(news), 'the news as drawn');
    const day = before.match(/P.iv. : +\d+/)[0];
    await page.clock.setFixedTime(new Date(Date.UTC(2026, 5, 1, 12, 0, 0) + other * 1000));
    await page.reload();
    const s = await settle('key', news);
    check(screenText(s) === before, `reload in the news: the same news on ${day}:\n` +
                                    screenText(s).match(/.{80}/g).join('\n'));
    await page.keyboard.press('Shift');
    await settle('key', after);
    await context.close();
}

// Until the game waits as asked showing one of the texts: the index of the
// one it shows, and the state.
async function settleOn(waiting, texts) {
    for (let i = 0; i < 1500; ++i) {
        const s = await state();
        const found = texts.findIndex((t) => screenText(s).includes(t));
        if (s.waiting === waiting && found >= 0) return [found, s];
        await sleep(10);
    }
    const s = await state();
    assert.fail(`the page never waited for ${waiting} showing any of ${texts}:\n` +
                screenText(s).match(/.{80}/g).join('\n'));
}
const dogHp = (s) => Number(screenText(s).match(/Oma koirasi +HP : +(\d+)/)[1]);

// A reload during the dog fight, just after the bulldog's blow, comes back
// to that blow as it was struck: the same screen, and the next round starts
// with the hit points it took. The draws come from the clock, so the fight is
// fought at one time of day after another until the bulldog lands a blow.
async function reloadInTheFight(browser, errors) {
    const {context, map} = await keptGame(browser, errors, 0);
    const rich = map.replace('money=1500\n', 'money=100000\n').replace('ownsDog=0\n', 'ownsDog=100\n');
    check(rich.includes('money=100000\n') && rich.includes('ownsDog=100\n'), 'a game with money and a dog');
    const blow = 'Koirasi : HP  - 20';
    for (let seconds = 0; seconds < 60; ++seconds) {
        await page.clock.setFixedTime(new Date(Date.UTC(2026, 5, 1, 12, 0, 0) + seconds * 1000));
        await page.evaluate((text) => sessionStorage.setItem('ruhalo-peli', text), rich);
        await page.reload();
        await settle('key', 'Poliisilaitos');
        await type('7\n');
        await settle('key', 'Osallistu koiratappeluun');
        await type('1\n');
        await settle('key', '5000 dollaria');
        await type('1\n');
        let hp = 0;
        for (let round = 0; round < 40; ++round) {
            const [shown, s] = await settleOn('key', ['Usuta koirasi', blow, 'HP  - 20', 'torjuu', 'Koirasi voittaa',
                                                      'Koirasi kuolee']);
            if (shown === 0) {
                hp = dogHp(s);
                await type('1\n');
            } else if (shown === 1) {
                const before = screenText(s);
                await page.reload();
                const [, back] = await settleOn('key', [blow]);
                check(screenText(back) === before, `reload after the blow: the same screen:\n` +
                                                    screenText(back).match(/.{80}/g).join('\n'));
                await page.keyboard.press('Enter');
                const [next, after] = await settleOn('key', ['Usuta koirasi', 'Koirasi kuolee']);
                check(next === 1 ? hp === 20 : dogHp(after) === hp - 20,
                      `reload after the blow: the dog had ${hp}, now ${next === 1 ? 'dead' : dogHp(after)}`);
                console.log(`the fight at ${seconds} s past noon: the blow kept through a reload, the dog ` +
                            `${hp} then ${next === 1 ? 0 : dogHp(after)}`);
                await context.close();
                return;
            } else if (shown <= 3) {
                await page.keyboard.press('Enter');
            } else {
                break;
            }
        }
    }
    assert.fail('no fight in a minute of times of day had the bulldog land a blow');
}

// A kept value no game can be is dropped unread, or read and refused: a new
// game starts, and one line says so. Nothing of it stays in the tab.
async function damagedSaves(browser, errors) {
    const {context, map} = await keptGame(browser, errors, 0);
    const damaged = [
        ['a field of 150 KB', map.replace('choice=', 'choice=' + 'x'.repeat(150 * 1024))],
        ['600 KB', map + 'x'.repeat(600 * 1024)],
        ['henchmen -5', map.replace('henchmen=0', 'henchmen=-5')],
        ['day 0', map.replace('day=1\n', 'day=0\n')],
        ['money 3.4e38', map.replace('money=1500', 'money=#7f7fffff')],
    ];
    for (const [name, text] of damaged) {
        check(text !== map, `${name}: a damaged value`);
        await page.evaluate((value) => sessionStorage.setItem('ruhalo-peli', value), text);
        await page.reload();
        const s = await settle('timer', 'Roruvod');
        const shown = await page.evaluate(() => {
            const notice = document.getElementById('notice');
            return {notice: notice.hidden ? '' : notice.textContent, kept: sessionStorage.getItem('ruhalo-peli')};
        });
        check(shown.notice === 'Tallennettu peli oli vioittunut, joten uusi peli alkaa.',
              `${name}: the line says so: "${shown.notice}"`);
        check(shown.kept === null, `${name}: the value is dropped`);
        check(screenText(s).includes('Roruvod'), `${name}: a new game at the title`);
    }
    // A whole game kept says nothing.
    await page.evaluate((value) => sessionStorage.setItem('ruhalo-peli', value), map);
    await page.reload();
    await settle('key', 'Poliisilaitos');
    check(await page.evaluate(() => document.getElementById('notice').hidden), 'a kept game: no line');
    await context.close();
}

// The bytes of every file of a first visit, gzip -9 (as the server sends them).
const pageBytes = () => pageFiles.reduce((sum, file) =>
    sum + zlib.gzipSync(fs.readFileSync(path.join(site, file)), {level: 9}).length, 0);

// The caches' names and whether this build's holds a file, seen from the page.
const cacheHas = (file) => page.evaluate(async (name) => {
    const names = await caches.keys();
    const found = await Promise.all(names.map(async (n) => !!(await (await caches.open(n)).match(new URL(name, location.href).href))));
    return {names, found: found.some(Boolean)};
}, file);

// Offline: one visit from a folder, which downloads the page about once, then
// the server gone (and the browser offline): a reload plays from the worker's
// cache although every file came with no-cache. Chromium finds the page
// installable. A network that never answers: the start comes from the cache at
// once. Back online, a next build is found beside a start and taken at the one after.
async function offline(launch, origin, errors) {
    // A profile of its own: Chromium installs nothing from an incognito one.
    const context = await chromium.launchPersistentContext(path.join(scratch, 'profile'),
                                                           {...launch, locale: 'fi-FI', viewport: {width: 1400, height: 1040}});
    page = await openPage(context, errors);
    devtools = await context.newCDPSession(page);
    const home = origin + folder + '/';
    serverState.bytes = 0;
    const firstRequest = served.length;
    await page.goto(home);
    await settle('timer', 'Roruvod');
    const worker = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller) {
            await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
        }
        return {scope: registration.scope, caches: await caches.keys()};
    });
    check(worker.scope === home && worker.caches.length === 1 && worker.caches[0].endsWith(' ' + home),
          `offline: the worker keeps the folder's site: ${JSON.stringify(worker)}`);
    for (const file of ['ruhalo.wasm', 'ruhalo.js', './']) {
        let kept = await cacheHas(file);
        for (let i = 0; i < 200 && !kept.found; ++i) kept = await cacheHas(file);
        check(kept.found, `offline: ${file} kept after the first visit: ${JSON.stringify(kept)}`);
    }
    // The font's licence is kept once opened, not before; a Finnish game fetches no language's file.
    check(!(await cacheHas('font-license.txt')).found, 'the font\'s licence not kept before it is opened');
    check(!served.slice(firstRequest).some((file) => file.startsWith('/lang/')),
          `a Finnish first visit fetches no language's file: ${served.slice(firstRequest)}`);
    // What the first visit fetched and what the worker keeps of the files only
    // an install prompt fetches (Chromium's install check below fetches the
    // wide screenshot, as a prompt shows it).
    firstVisit.served = served.slice(firstRequest);
    firstVisit.kept = [];
    for (const file of installFiles) {
        if ((await cacheHas(file.slice(1))).found) firstVisit.kept.push(file);
    }
    const {installabilityErrors: installErrors} = await devtools.send('Page.getInstallabilityErrors');
    check(installErrors.length === 0, `installable: ${JSON.stringify(installErrors)}`);
    const manifest = await devtools.send('Page.getAppManifest');
    check(manifest.errors.length === 0, `the manifest: ${JSON.stringify(manifest.errors)}`);
    const firstVisitBytes = serverState.bytes;
    check(firstVisitBytes <= 1.1 * pageBytes(),
          `the first visit downloads ${firstVisitBytes} bytes, over 1.1 times the page's ${pageBytes()}`);
    console.log(`first visit: ${firstVisitBytes} bytes for a page of ${pageBytes()} ` +
                `(${(firstVisitBytes / pageBytes()).toFixed(3)} times)`);
    // The licence, opened once online, is kept from then on.
    const opened = await page.evaluate(async () => (await fetch('font-license.txt')).status);
    check(opened === 200, `the font's licence opens, status ${opened}`);
    let licenceKept = await cacheHas('font-license.txt');
    for (let i = 0; i < 200 && !licenceKept.found; ++i) licenceKept = await cacheHas('font-license.txt');
    check(licenceKept.found, 'the font\'s licence kept once opened');

    serverState.down = true;
    await context.setOffline(true);
    const count = served.length;
    await page.reload();
    await toMap();
    await comparePicture('offline-map');
    check(served.length === count, 'offline: nothing reached the server');
    const licence = await page.evaluate(async () => (await fetch('font-license.txt')).status);
    check(licence === 200, `offline: the font's licence reads, status ${licence}`);

    // A network that never answers: the start does not wait on it.
    serverState.down = false;
    serverState.stalled = true;
    await context.setOffline(false);
    const start = Date.now();
    await page.reload({waitUntil: 'commit'});
    await settle('key', 'Poliisilaitos');
    const took = Date.now() - start;
    check(took < 1000, `a stalled network: the kept game after ${took} ms`);
    console.log(`a stalled network: the game back from the cache in ${took} ms`);
    serverState.stalled = false;
    for (const request of stalledRequests.splice(0)) request.socket.destroy();

    // A next build: the start still gets the build it has, while the next one
    // is kept beside it; the start after gets the next.
    serverState.nextBuild = true;
    await page.reload();
    await settle('key', 'Poliisilaitos');  // the game this tab kept
    const next = await page.evaluate(async () => {
        const mark = document.querySelector('meta[name=build]');
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        for (let i = 0; i < 200 && !(registration.active && (await caches.keys()).some((n) => n.includes('feedface'))
                                     && (await caches.keys()).length === 1); ++i) {
            await new Promise((resolve) => setTimeout(resolve, 25));
        }
        return {mark: mark && mark.content, caches: await caches.keys()};
    });
    check(next.mark === null, 'a next build: the start gets the build the cache holds');
    check(next.caches.length === 1 && next.caches[0].startsWith('ruhalo-feedfacefeedface '),
          `a next build: its worker's cache replaces the old: ${next.caches}`);
    await page.reload();
    await settle('key', 'Poliisilaitos');  // the game this tab kept, in the next build
    const mark = await page.evaluate(() => (document.querySelector('meta[name=build]') || {}).content);
    check(mark === 'next', 'a next build: its page is taken at the next start');
    serverState.nextBuild = false;
    await context.close();
}

// The first visit's requests and what of the install prompt's files its
// worker keeps, as the offline test saw them (null before it ran).
const firstVisit = {served: null, kept: null};

// A language's file, gzip -9, as the server sends it.
const gzipped = (file) => zlib.gzipSync(fs.readFileSync(path.join(site, file)), {level: 9}).length;

// A first visit in the browser's own language, English (Chromium's default):
// the page fetches the module and English's file alone, the worker keeps that
// file and no other language's. Offline, a reload plays in English from the
// cache; a language never used here is not switched to (the page stays as it
// is, in English, and goes on), and Finnish needs no file.
const englishVisit = {served: null};
async function englishFirstVisit(launch, origin, errors) {
    const context = await chromium.launchPersistentContext(path.join(scratch, 'profile-en'),
                                                           {...launch, locale: 'en-US', viewport: {width: 1400, height: 1040}});
    try {
        await englishVisitIn(context, origin, errors);
    } finally {
        serverState.down = false;
        await context.setOffline(false);
        await context.close();
    }
}
async function englishVisitIn(context, origin, errors) {
    page = await openPage(context, errors);
    const firstRequest = served.length;
    const bytesBefore = serverState.bytes;
    await page.goto(origin + folder + '/');
    await settle('timer', 'Roruvod');
    await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller) {
            await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
        }
    });
    let kept = await cacheHas('lang/en.txt');
    for (let i = 0; i < 200 && !kept.found; ++i) kept = await cacheHas('lang/en.txt');
    check(kept.found, `English's file kept after the first visit: ${JSON.stringify(kept)}`);
    const others = languageFiles(site).filter((file) => file !== '/lang/en.txt');
    check(others.length > 0, 'the build has other languages\' files');
    for (const file of others) check(!(await cacheHas(file.slice(1))).found, `${file} not kept`);
    englishVisit.served = served.slice(firstRequest);
    const languages = englishVisit.served.filter((file) => file.startsWith('/lang/'));
    check(languages.length >= 1 && languages.every((file) => file === '/lang/en.txt'),
          `an English first visit fetches English's file alone: ${languages}`);
    const visitBytes = serverState.bytes - bytesBefore;
    const own = pageBytes() + gzipped('lang/en.txt');
    check(visitBytes <= 1.1 * own, `the English first visit downloads ${visitBytes} bytes, over 1.1 times ${own}`);

    serverState.down = true;
    await context.setOffline(true);
    const count = served.length;
    await page.reload();
    await settle('timer', 'Roruvod');
    await page.keyboard.press('x');
    await settle('key', 'You have just started');
    await page.keyboard.press('Enter');
    await settle('key', 'Police Station');
    check(served.length === count, 'offline: nothing reached the server');
    // Three henchmen, so that no day's Don can shoot the boss, whatever the draw.
    for (let hired = 1; hired <= 3; ++hired) {
        await type('tuli miehet\n');
        await settle('key', 'Police Station');
    }
    const url = page.url();
    await page.locator(`#languages button[lang="${others[0].slice(6, -4)}"]`).click();
    await sleep(500);
    check(page.url() === url, `offline, a language never used: the page stays, at ${page.url()}`);
    const still = await page.evaluate(() => document.documentElement.lang);
    check(still === 'en', `offline, a language never used: the page stays in English, not ${still}`);
    await type('8\n');
    await settle('key', 'Day');
    await page.keyboard.press('Shift');
    const day2 = await settle('key', 'Police Station');
    await page.locator('#languages button[lang="fi"]').click();
    await page.waitForURL(/[?&]lang=fi/);
    // The same game, kept, now in Finnish (its screen as it was drawn until the next).
    let lang = '';
    for (let i = 0; i < 300 && lang !== 'fi'; ++i) {
        lang = await page.evaluate(() => document.documentElement.lang).catch(() => '');
        if (lang !== 'fi') await sleep(10);
    }
    check(lang === 'fi', `offline, Finnish needs no file: the page's language is ${lang}`);
    const back = await settle('key', 'Police Station');
    check(screenText(back) === screenText(day2), 'offline, in Finnish: the same game at the same point');
    await type('8\n');
    await settle('key', 'P.iv. :');  // the next day's news, in Finnish ("Päivä")
    await page.keyboard.press('Shift');
    await settle('key', 'Poliisilaitos');
}

// The manifest as an install prompt reads it: a screenshot of each form
// factor (wide lying, narrow standing, each labelled) and a maskable icon,
// each fetched with the size and type it declares, the icon's letter within
// the inner circle of 80% that every mask keeps. Chromium reads the manifest
// with no error and lists the same screenshots.
async function manifestPictures(browser, origin, errors) {
    const context = await browser.newContext({locale: 'fi-FI', serviceWorkers: 'block'});
    page = await openPage(context, errors);
    devtools = await context.newCDPSession(page);
    await page.goto(origin + '/');
    const read = await page.evaluate(async () => {
        const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
        // Each picture as fetched: its status, type, first bytes and size,
        // and the pixels unlike its top left one, the farthest of them from
        // the centre (a fraction of the width).
        const picture = async (entry) => {
            const response = await fetch(new URL(entry.src, document.baseURI));
            const blob = await response.blob();
            const head = [...new Uint8Array(await blob.slice(0, 4).arrayBuffer())];
            const image = await createImageBitmap(blob);
            const [w, h] = [image.width, image.height];
            const canvas = new OffscreenCanvas(w, h);
            const context = canvas.getContext('2d');
            context.drawImage(image, 0, 0);
            const data = context.getImageData(0, 0, w, h).data;
            let unlike = 0;
            let farthest = 0;
            for (let y = 0; y < h; ++y) {
                for (let x = 0; x < w; ++x) {
                    const i = (y * w + x) * 4;
                    if (data[i] === data[0] && data[i + 1] === data[1] && data[i + 2] === data[2]) continue;
                    unlike += 1;
                    // The pixel's farthest corner.
                    const dx = Math.max(Math.abs(x - w / 2), Math.abs(x + 1 - w / 2));
                    const dy = Math.max(Math.abs(y - h / 2), Math.abs(y + 1 - h / 2));
                    farthest = Math.max(farthest, Math.hypot(dx, dy) / w);
                }
            }
            return {...entry, status: response.status, served: response.headers.get('content-type'),
                    png: head.join() === '137,80,78,71', size: `${w}x${h}`, w, h, unlike, farthest};
        };
        const maskable = (manifest.icons || []).filter((icon) => (icon.purpose || '').split(' ').includes('maskable'));
        return {maskable: await Promise.all(maskable.map(picture)),
                screenshots: await Promise.all((manifest.screenshots || []).map(picture))};
    });
    const declared = (entry) => entry.status === 200 && entry.served === entry.type && entry.type === 'image/png' &&
        entry.png && entry.size === entry.sizes;
    check(read.maskable.length === 1, `one maskable icon: ${JSON.stringify(read.maskable)}`);
    for (const icon of read.maskable) {
        check(declared(icon), `the maskable icon as declared: ${JSON.stringify(icon)}`);
        check(icon.w === icon.h && icon.w >= 192, `the maskable icon is square, at least 192: ${icon.size}`);
        check(icon.unlike > 0 && icon.farthest <= 0.4,
              `the maskable icon's letter within the safe circle: ${icon.unlike} pixels, ` +
              `the farthest at ${icon.farthest.toFixed(3)} of the width`);
    }
    console.log(read.maskable.map((icon) => `maskable icon ${icon.src}: its letter within ` +
                                  `${icon.farthest.toFixed(3)} of the width from the centre (the safe circle 0.4)`).join('\n'));
    const factors = read.screenshots.map((shot) => shot.form_factor).sort();
    check(factors.join() === 'narrow,wide', `a wide and a narrow screenshot: ${factors}`);
    for (const shot of read.screenshots) {
        check(declared(shot), `the screenshot as declared: ${JSON.stringify(shot)}`);
        check(typeof shot.label === 'string' && shot.label.trim() !== '', `${shot.src}: a label`);
        check(shot.form_factor === 'wide' ? shot.w > shot.h : shot.h > shot.w,
              `${shot.src}: ${shot.size} is not ${shot.form_factor}`);
        // As install prompts take them: 320 to 3840 pixels a side, the longer at most 2.3 times the shorter.
        check(Math.min(shot.w, shot.h) >= 320 && Math.max(shot.w, shot.h) <= 3840 &&
              Math.max(shot.w, shot.h) <= 2.3 * Math.min(shot.w, shot.h), `${shot.src}: ${shot.size}`);
        check(shot.unlike > 1000, `${shot.src}: the game's picture, not an empty one (${shot.unlike} pixels lit)`);
    }
    const chromiums = await devtools.send('Page.getAppManifest');
    check(chromiums.errors.length === 0, `the manifest in Chromium: ${JSON.stringify(chromiums.errors)}`);
    const shots = (chromiums.manifest.screenshots || []).map((shot) => `${shot.formFactor} ${shot.image.sizes}`).sort();
    check(shots.join() === 'kNarrow 640x1280,kWide 640x480', `the screenshots in Chromium: ${shots}`);
    await context.close();
}

// The page's features as named tests, in three groups that each start the
// server and a browser of their own (CTest runs each group by --group; with
// none, all run). Within a group the tests run in order; each opens its own
// pages, but the steps of one game share it.
const only = process.argv.includes('--group') ? option('--group', usage) : null;
const errors = [];
const outside = [];
let origin;
let browser;
let launch;

function group(name, body) {
    describe(name, {skip: only !== null && only !== name}, body);
}

before(async () => {
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    origin = `http://127.0.0.1:${server.address().port}`;
    // Chromium's sandbox cannot start as root (as CI runs).
    launch = {
        executablePath: chromiumPath,
        chromiumSandbox: typeof process.getuid === 'function' && process.getuid() !== 0,
    };
    browser = await chromium.launch(launch);
});

after(async () => {
    if (browser) await browser.close();
    server.close();
    fs.rmSync(scratch, {recursive: true, force: true});
});

group('desktop', () => {
    describe('a short game typed key by key', () => {
        before(async () => {
            const context = await browser.newContext({locale: 'fi-FI', viewport: {width: 1400, height: 1040},
                                                      serviceWorkers: 'block'});
            // Anything outside the page's origin is refused and noted.
            await context.route('**/*', (route) => {
                const url = route.request().url();
                if (url.startsWith(origin + '/')) return route.continue();
                outside.push(url);
                return route.abort();
            });
            page = await openPage(context, errors);
            devtools = await context.newCDPSession(page);
            await devtools.send('Performance.enable');
            page.on('console', (message) => {
                if (message.type() === 'error') errors.push(message.text());
            });
            await page.goto(origin + '/');
        });
        for (const [name, step] of Object.entries(desktopGame)) test(name, step);
        test('the picture is scaled by a whole factor', async () => {
            // Integer scaling: the 1400x1040 view holds the picture twice over.
            const size = await page.evaluate(() => {
                const box = document.getElementById('screen').getBoundingClientRect();
                return [box.width, box.height];
            });
            check(size[0] === 1280 && size[1] === 960, `the canvas is scaled to 1280x960, not ${size}`);
        });
    });

    test('at 1.25 device pixels a CSS pixel the picture and the blink share the device pixels', async () => {
        // A screen of 1.25 device pixels to a CSS pixel (its stage holds the
        // picture twice over), where the picture's place in CSS pixels is not
        // whole: the picture and the blink's canvas must still land on the
        // same device pixels, the page's.
        const fine = await browser.newContext({locale: 'fi-FI', viewport: {width: 1100, height: 840}, deviceScaleFactor: 1.25,
                                               serviceWorkers: 'block'});
        page = await openPage(fine, errors);
        await page.goto(origin + '/');
        await toMap();
        const scale = await page.evaluate(
            () => document.getElementById('screen').getBoundingClientRect().width * devicePixelRatio / 640);
        check(Math.abs(scale - 2) < 0.01, `at 1.25 device pixels a CSS pixel, the scale is 2, not ${scale}`);
        await checkBlink('map-1.25', await comparePicture('map-1.25'));
        await fine.close();
    });

    test('the keys on a desktop: Tab, Shift+Tab, an echoed key, reduced motion',
         () => desktopKeys(browser, origin, errors));
});

group('touch', () => {
    test('a whole game by touch alone', () => touchGame(browser, origin, errors));
    describe('with a screen reader', () => {
        test('on a phone at 100%', () => screenReader(browser, origin, errors, 1));
        test('on a phone at 200%', () => screenReader(browser, origin, errors, 2));
    });
    describe('every size', () => {
        for (const size of sizes) test(size.name, () => atSize(browser, origin, errors, size));
    });
});

group('keeping', () => {
    test('a reload at a prompt keeps the game', () => reloadKeeps(browser, origin, errors));
    test('a reload during the news keeps a robbery', () =>
        reloadInTheNews(browser, errors, 2, 'Rosmo nyysii', 'Rahat   :   1150'));
    test('a reload during the news keeps the Don\'s shot', () =>
        reloadInTheNews(browser, errors, 0, 'Vihollis Donin auto', 'GaMe OvER'));
    test('a reload during the dog fight keeps the blow', () => reloadInTheFight(browser, errors));
    test('damaged and oversized saves are refused with one line and a new game',
         () => damagedSaves(browser, errors));
    test('offline after one visit, and a next build taken', () => offline(launch, origin, errors));
    test('a first visit in English fetches its file alone, kept for offline play',
         () => englishFirstVisit(launch, origin, errors));
    test('the manifest has both screenshots and a maskable icon, each as declared',
         () => manifestPictures(browser, origin, errors));
    test('a first visit fetches neither the screenshots nor the maskable icon, nor its worker keeps them', () => {
        check(firstVisit.served !== null && firstVisit.served.includes('/ruhalo.wasm'),
              `the offline test saw the first visit: ${firstVisit.served}`);
        const fetched = firstVisit.served.filter((file) => installFiles.includes(file));
        check(fetched.length === 0, `the first visit fetched ${fetched.join(', ')}`);
        check(firstVisit.kept.length === 0, `the worker keeps ${firstVisit.kept.join(', ')}`);
    });
});

// Whatever ran: what the page asked for and what went wrong in it.
describe('what the page loaded', () => {
    test('no request outside the page', () => {
        check(outside.length === 0, `requests outside the page: ${outside.join(', ')}`);
    });
    test('only its own files, and all of them', () => {
        const unknown = served.filter((p) => !siteFiles[p]);
        check(unknown.length === 0, `requests for files the page does not have: ${unknown.join(', ')}`);
        check(['/', '/ruhalo.js', '/ruhalo.wasm'].every((p) => served.includes(p)),
              `the page loaded its files: ${served.join(', ')}`);
    });
    test('no error in the page', () => {
        check(errors.length === 0, `errors in the page: ${errors.join('; ')}`);
    });
    test(`within its budget of ${budgetBytes} bytes as a host sends it`, () => {
        // The budget: every file of a first visit (the page's and its
        // worker's, as the offline test's visit fetched them; else those the
        // page loaded), each as the server sent it, gzip -9. (The install
        // prompt's files, which the manifest test asks for, are not the page's.)
        // The visit is the English one (the browser's own language, which
        // fetches English's file) when it ran; a visit in the language of
        // the largest file the build has must fit too.
        const visit = englishVisit.served || firstVisit.served || served;
        const files = [...new Set(visit.filter((p) => siteFiles[p] && !installFiles.includes(p))
            .map((p) => siteFiles[p][0]))];
        if (englishVisit.served) {
            const missing = [...pageFiles, 'lang/en.txt'].filter((file) => !files.includes(file));
            check(missing.length === 0, `the first visit did not fetch ${missing.join(', ')}`);
        }
        const sent = files.map((file) => [file, sentBytes[file]]);
        check(sent.every(([, size]) => size > 0), `each sent compressed: ${sent.join('; ')}`);
        const bytes = sent.reduce((sum, [, size]) => sum + size, 0);
        check(bytes <= budgetBytes, `the page sends ${bytes} bytes, over ${budgetBytes}: ${sent.join('; ')}`);
        console.log(`the page sends ${files.length} files, ${bytes} bytes gzip -9 (${sent.join('; ')})`);
        const languagesSent = sent.filter(([file]) => file.startsWith('lang/'))
            .reduce((sum, [, size]) => sum + size, 0);
        const largest = languageFiles(site).map((file) => [file.slice(1), gzipped(file.slice(1))])
            .reduce((most, file) => (file[1] > most[1] ? file : most), ['', 0]);
        const worst = bytes - languagesSent + largest[1];
        check(worst <= budgetBytes, `a first visit in the largest language (${largest.join(': ')}) sends ` +
                                    `${worst} bytes, over ${budgetBytes}`);
        console.log(`in the largest language (${largest.join(': ')}): ${worst} bytes`);
    });
});
