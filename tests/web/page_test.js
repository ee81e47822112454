// The browser build played in headless Chromium: a short game typed key by key,
// the canvas compared pixel for pixel with the native raster's picture of the
// grid that the page reports at the same moment, no request outside the page's
// own files, and no timer or animation frame pending while the game waits for a
// key.
//
// node page_test.js --site DIR --render TOOL --chromium PATH
'use strict';

const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

let chromium;
try {
    ({chromium} = require('playwright-core'));
} catch (error) {
    console.error('playwright-core is missing: run `npm ci` in tests/web (make test does)');
    process.exit(1);
}

function option(name) {
    const i = process.argv.indexOf(name);
    if (i < 0 || i + 1 >= process.argv.length) {
        console.error(`usage: node page_test.js --site DIR --render TOOL --chromium PATH`);
        process.exit(2);
    }
    return process.argv[i + 1];
}
const site = path.resolve(option('--site'));
const renderTool = option('--render');
const chromiumPath = option('--chromium');

const siteFiles = {
    '/': ['index.html', 'text/html; charset=utf-8'],
    '/index.html': ['index.html', 'text/html; charset=utf-8'],
    '/ruhalo.js': ['ruhalo.js', 'text/javascript'],
    '/ruhalo.wasm': ['ruhalo.wasm', 'application/wasm'],
    '/font-license.txt': ['font-license.txt', 'text/plain; charset=utf-8'],
};
for (const [file] of Object.values(siteFiles)) {
    if (!fs.existsSync(path.join(site, file))) {
        console.error(`${path.join(site, file)} is missing: build the page first (make web-build)`);
        process.exit(1);
    }
}

// A loopback server for the site's files alone; it notes every request.
const served = [];
const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    served.push(url.pathname);
    const entry = siteFiles[url.pathname];
    if (request.method !== 'GET' || !entry) {
        response.writeHead(404);
        response.end();
        return;
    }
    response.writeHead(200, {'Content-Type': entry[1], 'Cache-Control': 'no-store'});
    response.end(fs.readFileSync(path.join(site, entry[0])));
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
let checks = 0;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ruhalo-page-'));

function check(condition, message) {
    assert.ok(condition, message);
    checks += 1;
}

// The page's state as the test reads it, without scheduling anything in it.
function state() {
    return page.evaluate(() => ({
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

// The canvas and the grid it was drawn from, read in one turn of the page, then
// the grid rendered by the native raster: every pixel must match.
async function comparePicture(name) {
    const shot = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const pixels = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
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
        };
    });
    check(shot.width === 640 && shot.height === 480, `${name}: the canvas is 640x480`);
    const framePath = path.join(scratch, `${name}.frame`);
    const picturePath = path.join(scratch, `${name}.rgba`);
    fs.writeFileSync(framePath, Buffer.from(shot.frame, 'base64'));
    execFileSync(renderTool, [framePath, picturePath]);
    const expected = fs.readFileSync(picturePath);
    const actual = Buffer.from(shot.pixels, 'base64');
    assert.equal(actual.length, 640 * 480 * 4, `${name}: canvas bytes`);
    assert.equal(expected.length, 640 * 480 * 4, `${name}: rendered bytes`);
    let differing = 0;
    let lit = 0;
    for (let p = 0; p < 640 * 480 * 4; p += 4) {
        if (actual.readUInt32LE(p) !== expected.readUInt32LE(p)) differing += 1;
        if (expected[p] || expected[p + 1] || expected[p + 2]) lit += 1;
    }
    check(differing === 0, `${name}: ${differing} pixels differ from the native picture`);
    console.log(`${name}: ${lit} lit pixels, 0 differing`);
    return lit;
}

// At a key wait nothing is scheduled: no timer, no interval, no animation frame.
async function checkIdle(name, quietMs) {
    const before = await state();
    check(before.waiting === 'key', `${name}: waits for a key`);
    check(before.timers.pending === 0, `${name}: ${before.timers.pending} timers pending at a key wait`);
    if (!quietMs) return;
    await sleep(quietMs);
    const after = await state();
    check(JSON.stringify(after.timers) === JSON.stringify(before.timers),
          `${name}: the page scheduled something while it waited: ` +
              `${JSON.stringify(before.timers)} then ${JSON.stringify(after.timers)}`);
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

async function play() {
    const origin = page.url().replace(/\/$/, '');

    // Title: it turns on timers until a key.
    let s = await settle('timer', 'Roruvod');
    check((await comparePicture('title')) > 0, 'title: the picture shows something');

    await page.keyboard.press('x');
    s = await settle('key', 'uuden Roruvod-pelin');
    await comparePicture('intro');
    await checkIdle('intro');

    await page.keyboard.press('Enter');
    s = await settle('key', 'Poliisilaitos');
    check(s.mark !== null && s.mark.inserting === false, 'map: the prompt shows its cursor');
    await comparePicture('map');
    await checkIdle('map', 300);

    // Characters go through the player's layout and code page 437.
    await pressLayoutKey('ä', 'Quote', 222);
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
    await comparePicture('map-insert');
    // Esc empties the line and goes back to overwrite.
    await page.keyboard.press('Escape');
    s = await settle('key');
    check(s.mark.inserting === false && ascii(row(s, s.mark.row)).trim() === '?', 'map: Esc empties the line');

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
    check((await comparePicture('news')) > 0, 'news: the picture shows something');
    await checkIdle('news');
    await page.keyboard.press('Shift');
    s = await settle('key', 'Poliisilaitos');
    await comparePicture('map-day-2');

    // Quit: the farewell, a key, then the cleared screen and the way to start again.
    await type('q\n');
    s = await settle('key', 'Kiitos tuestasi');
    check((await comparePicture('farewell')) > 0, 'farewell: the picture shows something');
    await page.keyboard.press('Enter');
    s = await settle('over');
    check(s.text.every((c) => c === 32) && s.mark === null, 'end: the grid is cleared');
    check((await comparePicture('end')) === 0, 'end: the picture is black');
    check(await page.isVisible('#again'), 'end: the line to start again shows');
    check(s.timers.pending === 0 && s.timers.frames === 0,
          `end: nothing is scheduled: ${JSON.stringify(s.timers)}`);

    return origin;
}

async function main() {
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const origin = `http://127.0.0.1:${server.address().port}`;
    // Chromium's sandbox cannot start as root (as CI runs).
    const browser = await chromium.launch({
        executablePath: chromiumPath,
        chromiumSandbox: typeof process.getuid === 'function' && process.getuid() !== 0,
    });
    const errors = [];
    const outside = [];
    try {
        const context = await browser.newContext({viewport: {width: 1400, height: 1040}});
        // Anything outside the page's origin is refused and noted.
        await context.route('**/*', (route) => {
            const url = route.request().url();
            if (url.startsWith(origin + '/')) return route.continue();
            outside.push(url);
            return route.abort();
        });
        await context.addInitScript(instrumentTimers);
        page = await context.newPage();
        devtools = await context.newCDPSession(page);
        page.on('pageerror', (error) => errors.push(error.message));
        page.on('console', (message) => {
            if (message.type() === 'error') errors.push(message.text());
        });
        await page.goto(origin + '/');
        await play();

        // Integer scaling: the 1400x1040 view holds the picture twice over.
        const size = await page.evaluate(() => {
            const box = document.getElementById('screen').getBoundingClientRect();
            return [box.width, box.height];
        });
        check(size[0] === 1280 && size[1] === 960, `the canvas is scaled to 1280x960, not ${size}`);
    } finally {
        await browser.close();
        server.close();
        fs.rmSync(scratch, {recursive: true, force: true});
    }
    check(outside.length === 0, `requests outside the page: ${outside.join(', ')}`);
    const unknown = served.filter((p) => !siteFiles[p]);
    check(unknown.length === 0, `requests for files the page does not have: ${unknown.join(', ')}`);
    check(['/', '/ruhalo.js', '/ruhalo.wasm'].every((p) => served.includes(p)),
          `the page loaded its files: ${served.join(', ')}`);
    check(errors.length === 0, `errors in the page: ${errors.join('; ')}`);
    console.log(`page test: ${checks} checks passed`);
}

main().catch((error) => {
    console.error(error && error.stack ? error.stack : error);
    process.exit(1);
});
