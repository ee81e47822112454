// The page's costs in headless Chromium, each beside an empty page measured
// in the same run: the main thread's share of a core at the title, the work
// done while the game waits (at a key and at the prompt), the time from a key
// at the prompt to its frame on the canvas, the sound's work once silent
// after a beep, and the bytes of a first visit (as a static host sends them,
// gzip -9) against the page's own; before them, the module's bytes raw,
// gzip -9 and brotli.
//
// node bench/page_bench.js --site DIR --chromium PATH
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');

const web = path.join(__dirname, '..', 'tests', 'web');
const {chromium: driver, option, siteFiles, pageFiles, builtSite} = require(path.join(web, 'site.js'));
const chromium = driver();
const usage = 'node bench/page_bench.js --site DIR --chromium PATH';
const site = builtSite(option('--site', usage));
const chromiumPath = option('--chromium', usage);
const SECONDS = 5;

let bytes = 0;
const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname;
    if (name === '/empty.html') {
        response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
        response.end('<!doctype html><title>empty</title>');
        return;
    }
    const entry = siteFiles[name];
    if (!entry) {
        response.writeHead(404);
        response.end();
        return;
    }
    let body = fs.readFileSync(path.join(site, entry[0]));
    const tag = '"' + body.length + '-' + fs.statSync(path.join(site, entry[0])).mtimeMs + '"';
    if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, {'ETag': tag});
        response.end();
        return;
    }
    const headers = {'Content-Type': entry[1], 'Cache-Control': 'no-cache', 'ETag': tag};
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        body = gzip(body);
        headers['Content-Encoding'] = 'gzip';
    }
    response.writeHead(200, headers);
    bytes += body.length;
    response.end(body);
});

const gzip = (bytes) => zlib.gzipSync(bytes, {level: 9});
const brotli = (bytes) => zlib.brotliCompressSync(bytes, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11}});

// From a key at the prompt (a keydown the page takes) to the frame it gives
// on the canvas (the page's show), in ms: the median and the slowest of
// `count`, typing and deleting a character in turn.
async function keyToFrame(page, count) {
    return page.evaluate(async (n) => {
        const show = ruhaloPage.show;
        let shown = null;
        ruhaloPage.show = function (...args) {
            show.apply(this, args);
            if (shown) shown(performance.now());
        };
        const times = [];
        for (let i = 0; i < n; ++i) {
            const key = i % 2 ? 'Backspace' : 'a';
            const frame = new Promise((resolve) => { shown = resolve; });
            const start = performance.now();
            window.dispatchEvent(new KeyboardEvent('keydown', {key, bubbles: true, cancelable: true}));
            times.push((await frame) - start);
            window.dispatchEvent(new KeyboardEvent('keyup', {key, bubbles: true}));
        }
        ruhaloPage.show = show;
        times.sort((a, b) => a - b);
        return {median: times[Math.floor(n / 2)], slowest: times[n - 1]};
    }, count);
}

// Every AudioContext the page makes, kept where the benchmark can see it.
function keepAudio() {
    const Original = window.AudioContext;
    window.__audio = [];
    window.AudioContext = function (...args) {
        const context = new Original(...args);
        window.__audio.push(context);
        return context;
    };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The main thread's work over a while: its share of a core, style and layout
// passes a second, and script time.
async function work(devtools, ms) {
    const read = async () => Object.fromEntries((await devtools.send('Performance.getMetrics')).metrics
        .map((m) => [m.name, m.value]));
    const a = await read();
    await sleep(ms);
    const b = await read();
    const s = ms / 1000;
    return {
        share: (b.TaskDuration - a.TaskDuration) / s * 100,
        script: (b.ScriptDuration - a.ScriptDuration) * 1000,
        styles: (b.RecalcStyleCount - a.RecalcStyleCount) / s,
        layouts: (b.LayoutCount - a.LayoutCount) / s,
    };
}

const waiting = (page, what, shows) => page.waitForFunction(([w, text]) => {
    if (typeof ruhaloPage === 'undefined' || ruhaloPage.waiting !== w) return false;
    const cells = ruhaloPage.shown.cells;
    let t = '';
    for (let i = 0; i < cells.length; i += 2) t += String.fromCharCode(cells[i]);
    return t.includes(text);
}, [what, shows], {polling: 50, timeout: 20000});

// The renderer and GPU processes' share of one core over `ms`, as Chromium's
// process list says (SystemInfo.getProcessInfo, the browser's whole CPU time
// of each process): one page open at a time, so the renderer is that page's.
// The share of a core of the GPU process and the page's own renderers (those
// that came with its context: `renderers`), over `ms`. Another renderer the
// browser keeps (a spare one, which wakes now and then) is not the page's.
async function rendererIds(browserSession) {
    const {processInfo} = await browserSession.send('SystemInfo.getProcessInfo');
    return processInfo.filter((p) => p.type === 'renderer').map((p) => p.id);
}
async function processShare(browserSession, ms, renderers) {
    const read = async () => {
        const {processInfo} = await browserSession.send('SystemInfo.getProcessInfo');
        return processInfo.filter((p) => p.type === 'GPU' || (p.type === 'renderer' && renderers.includes(p.id)))
            .reduce((sum, p) => sum + p.cpuTime, 0);
    };
    const a = await read();
    await sleep(ms);
    const b = await read();
    return (b - a) / (ms / 1000) * 100;
}

function row(name, empty, page, unit = '') {
    console.log(`${name.padEnd(44)} ${String(empty).padStart(12)} ${String(page).padStart(12)} ${unit}`);
}

async function main() {
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const origin = `http://127.0.0.1:${server.address().port}`;
    // No spare renderer kept ready: each context's page gets a process of its own, which
    // the shares count alone.
    const launch = {executablePath: chromiumPath,
                    chromiumSandbox: typeof process.getuid === 'function' && process.getuid() !== 0,
                    args: ['--disable-features=SpareRendererForSitePerProcess']};
    const browser = await chromium.launch(launch);
    const system = await browser.newBrowserCDPSession();
    const fresh = async (url) => {
        const before = await rendererIds(system);
        const context = await browser.newContext({locale: 'fi-FI', viewport: {width: 1400, height: 1040},
                                                  serviceWorkers: 'block'});
        await context.addInitScript(keepAudio);
        const page = await context.newPage();
        const devtools = await context.newCDPSession(page);
        await devtools.send('Performance.enable');
        await page.goto(origin + url);
        const renderers = (await rendererIds(system)).filter((id) => !before.includes(id));
        if (!renderers.length) throw new Error(`no renderer of its own for ${url}`);
        return {context, page, devtools, renderers};
    };
    const fmt = (w) => `${w.share.toFixed(2)}%`;
    const module = fs.readFileSync(path.join(site, 'ruhalo.wasm'));
    console.log(`The module: ${module.length} bytes, gzip -9 ${gzip(module).length}, ` +
                `brotli ${brotli(module).length}`);
    console.log(`The page in headless Chromium, ${SECONDS} s a figure, beside an empty page:`);
    row('', 'empty page', 'the page');
    try {
        const empty = await fresh('/empty.html');
        await sleep(500);
        const quiet = await work(empty.devtools, SECONDS * 1000);
        const share = (x) => `${x.toFixed(2)}%`;
        const idle = await processShare(system, 10000, empty.renderers);
        await empty.context.close();

        // The renderer and GPU processes over 10 s: the title, a key wait,
        // the prompt, a pause, and the title with reduced motion. A wait is
        // measured once the frame that began it has been drawn and put on
        // the screen (1.5 s after), which is the step's work, not the rest's.
        const settled = () => sleep(1500);
        const whole = {};
        {
            const g = await fresh('/');
            await waiting(g.page, 'timer', 'Roruvod');
            await sleep(500);
            const main = await work(g.devtools, 10000);
            whole.title = [await processShare(system, 10000, g.renderers), main.share];
            await g.page.keyboard.press('x');
            await waiting(g.page, 'key', 'uuden Roruvod-pelin');
            await settled();
            whole.key = await processShare(system, 10000, g.renderers);
            await g.page.keyboard.press('Enter');
            await waiting(g.page, 'key', 'Poliisilaitos');
            await settled();
            whole.prompt = await processShare(system, 10000, g.renderers);
            // The next day's news ends in a pause without a limit.
            await g.page.keyboard.type('8');
            await g.page.keyboard.press('Enter');
            await settled();
            whole.pause = await processShare(system, 10000, g.renderers);
            await g.context.close();
            const still = await fresh('/');
            await still.page.emulateMedia({reducedMotion: 'reduce'});
            await still.page.reload();
            await waiting(still.page, 'key', 'Roruvod');
            await settled();
            whole.still = await processShare(system, 10000, still.renderers);
            await still.context.close();
        }
        row('renderer + GPU, 10 s: the title (main thread)', share(idle),
            `${share(whole.title[0])} (${share(whole.title[1])})`);
        row('renderer + GPU, 10 s: a key wait', share(idle), share(whole.key));
        row('renderer + GPU, 10 s: the prompt, the cursor blinking', share(idle), share(whole.prompt));
        row('renderer + GPU, 10 s: the news (a pause)', share(idle), share(whole.pause));
        row('renderer + GPU, 10 s: the title with reduced motion', share(idle), share(whole.still));

        const game = await fresh('/');
        await waiting(game.page, 'timer', 'Roruvod');
        await sleep(500);
        const title = await work(game.devtools, SECONDS * 1000);
        row('the title: main thread, share of a core', fmt(quiet), fmt(title));
        row('the title: style and layout passes a second', `${quiet.styles.toFixed(1)}/${quiet.layouts.toFixed(1)}`,
            `${title.styles.toFixed(1)}/${title.layouts.toFixed(1)}`);
        await game.page.keyboard.press('x');
        await waiting(game.page, 'key', 'uuden Roruvod-pelin');
        await sleep(300);
        const key = await work(game.devtools, SECONDS * 1000);
        row('a key wait: script ms, share of a core', `${quiet.script.toFixed(1)} ms`,
            `${key.script.toFixed(1)} ms, ${fmt(key)}`);
        await game.page.keyboard.press('Enter');
        await waiting(game.page, 'key', 'Poliisilaitos');
        await sleep(300);
        const prompt = await work(game.devtools, SECONDS * 1000);
        row('the prompt (the cursor blinks): script ms, share', `${quiet.script.toFixed(1)} ms`,
            `${prompt.script.toFixed(1)} ms, ${fmt(prompt)}`);
        const typed = await keyToFrame(game.page, 400);
        row('a key at the prompt to its frame: median, slowest', '',
            `${typed.median.toFixed(2)} ms, ${typed.slowest.toFixed(2)} ms`);
        // A character the game has no glyph for beeps; then silence.
        await game.page.keyboard.insertText('€');
        await sleep(600);
        const silent = await work(game.devtools, SECONDS * 1000);
        const sound = await game.page.evaluate(() => window.__audio.map((a) => a.state).join(',') || 'none');
        row('after a beep: the sound, share of a core', 'none', `${sound}, ${fmt(silent)}`);
        await game.context.close();

        // A first visit with the worker: every byte until the worker keeps the site.
        const profile = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'ruhalo-bench-'));
        const visit = await chromium.launchPersistentContext(profile, {...launch, locale: 'fi-FI'});
        const page = visit.pages()[0] || await visit.newPage();
        bytes = 0;
        await page.goto(origin + '/');
        await page.evaluate(async () => {
            await navigator.serviceWorker.ready;
            for (let i = 0; i < 400; ++i) {
                const names = await caches.keys();
                if (names.length && await (await caches.open(names[0])).match(new URL('ruhalo.wasm', location.href).href)) return;
                await new Promise((resolve) => setTimeout(resolve, 25));
            }
        });
        await sleep(500);
        const own = pageFiles.reduce((sum, f) => sum + gzip(fs.readFileSync(path.join(site, f))).length, 0);
        row('a first visit: bytes sent, gzip -9 (the page\'s own)', `${own}`, `${bytes} (${(bytes / own).toFixed(3)}x)`);
        await visit.close();
        fs.rmSync(profile, {recursive: true, force: true});
    } finally {
        await browser.close();
        server.close();
    }
}

main().catch((error) => {
    console.error(error && error.stack ? error.stack : error);
    process.exit(1);
});
