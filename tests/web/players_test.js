// The page as its players find it, in headless Chromium: the news heard
// whole however it ends, the text view's prompt and typed line, every
// control usable on phones zoomed, fullscreen holding no portrait, a line
// while the module loads and a line with a retry when it answers 404 or
// stalls, the end's focus and restart, a game that cannot be kept said once,
// the damaged-game notice gone with the next key, the hint that fits the
// wait, the mute switch kept and the bell seen, and the title still with
// reduced motion. It serves the site on a free loopback port; a file can be
// made to answer 404 or never answer. It asks for Finnish (a fi-FI browser).
//
// node players_test.js --site DIR --chromium PATH
'use strict';

const assert = require('node:assert/strict');
const {after, before, test} = require('node:test');

const {chromium: driver, option, siteServer, builtSite} = require('./site.js');
const chromium = driver();
const usage = 'node players_test.js --site DIR --chromium PATH';
const site = builtSite(option('--site', usage));
const chromiumPath = option('--chromium', usage);
const check = (condition, message) => assert.ok(condition, message);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The site, each file as it is; `failing` names a file that answers 404 and
// `stalling` one that is never answered.
const serving = {failing: null, stalling: null};
const stalled = [];
const server = siteServer(site, (name, response) => {
    if (name === serving.stalling) {
        stalled.push(response);
        return true;
    }
    if (name !== serving.failing) return false;
    response.writeHead(404);
    response.end();
    return true;
});

let browser;
let origin;
const errors = [];

before(async () => {
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    origin = `http://127.0.0.1:${server.address().port}`;
    browser = await chromium.launch({executablePath: chromiumPath,
                                     chromiumSandbox: typeof process.getuid === 'function' && process.getuid() !== 0});
});
after(async () => {
    for (const response of stalled) response.destroy();
    if (browser) await browser.close();
    server.close();
});

// A page in a fresh context (a phone when `phone` gives its size), with
// scripts run before the page's own.
async function open({phone = null, scripts = [], media = null} = {}) {
    const options = {locale: 'fi-FI', serviceWorkers: 'block', viewport: {width: 1200, height: 900}};
    if (phone) Object.assign(options, {viewport: {width: phone.width, height: phone.height},
                                       deviceScaleFactor: phone.ratio, isMobile: true, hasTouch: true});
    const context = await browser.newContext(options);
    for (const script of scripts) await context.addInitScript(script);
    const page = await context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    if (media) await page.emulateMedia(media);
    return {context, page};
}

// The screen's text as the module reports it (code page 437, ASCII shown).
const screen = (page) => page.evaluate(() => {
    if (typeof ruhaloPage === 'undefined') return {waiting: '', text: ''};
    let text = '';
    const cells = ruhaloPage.shown.cells;
    for (let i = 0; i < cells.length; i += 2) text += cells[i] >= 32 && cells[i] < 127 ? String.fromCharCode(cells[i]) : '.';
    return {waiting: ruhaloPage.waiting, over: ruhaloPage.over, text};
});
async function settle(page, waiting, shows = '') {
    for (let i = 0; i < 1000; ++i) {
        const s = await screen(page);
        if ((waiting === 'over' ? s.over : s.waiting === waiting) && s.text.includes(shows)) return s;
        await sleep(10);
    }
    assert.fail(`the page never waited for ${waiting} showing "${shows}"`);
}
async function toMap(page, tap = false) {
    const go = () => (tap ? page.tap('#stage') : page.keyboard.press('x'));
    await settle(page, 'timer', 'Roruvod');
    await go();
    await settle(page, 'key', 'uuden Roruvod-pelin');
    await go();
    return settle(page, 'key', 'Poliisilaitos');
}

// A new game quit at once: the farewell, then the end.
async function toEnd(page) {
    await page.goto(origin + '/');
    await toMap(page);
    await page.keyboard.type('q');
    await page.keyboard.press('Enter');
    await settle(page, 'key', 'Kiitos tuestasi');
    await page.keyboard.press('x');
    await settle(page, 'over');
}

// Every text the live region is given, as each is set (not as the task leaves it).
function recordLive() {
    window.__live = [];
    document.addEventListener('DOMContentLoaded', () => {
        new MutationObserver((records) => {
            for (const record of records) {
                for (const node of record.addedNodes) window.__live.push(node.textContent);
            }
        }).observe(document.getElementById('news'), {childList: true});
    });
}

for (const [name, end] of [['Enter', 'Enter'], ['Space', ' '], ['Esc', 'Escape'], ['a tap', null]]) {
    test(`the news ended with ${name}: the next wait's changes are heard`, async () => {
        const {context, page} = await open({scripts: [recordLive]});
        await page.goto(origin + '/');
        await toMap(page);
        await page.keyboard.type('8');
        await page.keyboard.press('Enter');
        // The news waits for a key, or for a second first (then for a key).
        let news = await screen(page);
        for (let i = 0; i < 1000 && (news.text.includes('Poliisilaitos') || news.waiting !== 'key'); ++i) {
            await sleep(10);
            news = await screen(page);
        }
        check(!news.text.includes('Poliisilaitos') && news.waiting === 'key', 'the news shows');
        await page.evaluate(() => { window.__live.length = 0; });
        if (end) await page.keyboard.press(end === ' ' ? 'Space' : end); else await page.click('#stage');
        // The map at its prompt, or the Don's shot and the game's end.
        let s = await screen(page);
        for (let i = 0; i < 1000 && !(s.waiting === 'key' && s.text.includes('Poliisilaitos')) &&
                        !(s.over || s.text.includes('GaMe OvER')); ++i) {
            await sleep(10);
            s = await screen(page);
        }
        if (s.over || s.text.includes('GaMe OvER')) return;  // the Don's shot: no map to tell
        check(s.text.includes('Poliisilaitos'), `${name}: the map after the news`);
        const live = await page.evaluate(() => window.__live);
        const last = live[live.length - 1] || '';
        check(last.includes('Kaupungin kartta') && /P\u00e4iv\u00e4 : 2/.test(last),
              `${name}: the live region holds the day's change at the end: ${JSON.stringify(live)}`);
        const shorter = live.findIndex((text, i) => i > 0 && /P\u00e4iv\u00e4 : 2/.test(live[i - 1]) &&
                                                    !/P\u00e4iv\u00e4 : 2/.test(text));
        check(shorter < 0, `${name}: a shorter text overwrote the changes: ${JSON.stringify(live)}`);
        await context.close();
    });
}

test('the text view shows the prompt and the typed line with its caret, half the view at 200%', async () => {
    const {context, page} = await open({phone: {width: 188, height: 334, ratio: 4}});
    await page.goto(origin + '/');
    await toMap(page, true);
    await page.tap('#menu');
    await page.tap('#reading');
    await page.tap('#menu');
    const read = () => page.evaluate(() => {
        const typed = document.getElementById('typed');
        return {shown: typed.getClientRects().length > 0, text: typed.textContent,
                caret: (document.getElementById('caret') || {}).textContent,
                height: document.getElementById('text').getBoundingClientRect().height, view: innerHeight};
    });
    let r = await read();
    check(r.shown && r.text === '? ' + ' ' && r.caret === ' ', `an empty line: ${JSON.stringify(r)}`);
    await page.keyboard.type('tuli');
    await sleep(100);
    r = await read();
    check(r.text === '? tuli ' && r.caret === ' ', `typed: ${JSON.stringify(r)}`);
    await page.keyboard.press('Home');
    await sleep(100);
    r = await read();
    check(r.text === '? tuli' && r.caret === 't', `Home: the caret on the first letter: ${JSON.stringify(r)}`);
    check(r.height >= r.view / 2, `the text view gets ${r.height} of ${r.view} CSS px`);
    await context.close();
});

// Four phones, each at 100%, 150% and 200% (fewer CSS pixels, more device pixels to one).
const sizes = [];
for (const [width, height] of [[375, 667], [667, 375], [412, 915], [915, 412]]) {
    for (const zoom of [1, 1.5, 2]) {
        sizes.push({name: `${width}x${height} at ${zoom * 100}%`, width: Math.round(width / zoom),
                    height: Math.round(height / zoom), ratio: 2.625 * zoom});
    }
}
// The controls shown, the key row's box and keys, and whether anything scrolls sideways.
const layout = (page) => page.evaluate(() => {
    const box = (e) => e.getBoundingClientRect().toJSON();
    const controls = [...document.querySelectorAll('button, a')].filter((e) => e.getClientRects().length > 0)
        .map((e) => ({id: e.id || e.dataset.key || e.textContent.trim(), inKeys: !!e.closest('#keys'),
                      inList: !!e.closest('#bar.open'), ...box(e)}));
    const keys = document.getElementById('keys');
    const bar = document.getElementById('bar');
    return {controls, view: [innerWidth, innerHeight], keys: box(keys), list: box(bar),
            listScrolls: bar.classList.contains('open') && bar.scrollHeight > bar.clientHeight,
            page: document.documentElement.scrollWidth, bar: [bar.scrollWidth, bar.clientWidth],
            stage: box(document.getElementById('stage')), canvas: box(document.getElementById('screen'))};
});
function checkLayout(name, m) {
    const [vw, vh] = m.view;
    const inside = (r, o) => r.left >= o.left - 0.5 && r.top >= o.top - 0.5 && r.right <= o.right + 0.5 &&
                             r.bottom <= o.bottom + 0.5;
    const viewBox = {left: 0, top: 0, right: vw, bottom: vh};
    check(m.page <= vw, `${name}: the page scrolls sideways (${m.page} in ${vw})`);
    check(m.bar[0] <= m.bar[1], `${name}: the bar scrolls sideways (${m.bar})`);
    const small = m.controls.filter((c) => c.width < 44 - 0.01 || c.height < 44 - 0.01);
    check(!small.length, `${name}: under 44x44: ${small.map((c) => `${c.id} ${c.width}x${c.height}`)}`);
    // A key of the row that scrolls is reached by scrolling, and so is an entry of the open
    // menu where its list scrolls up and down: the row, the list lies in the view.
    const cut = m.controls.filter((c) => !inside(c.inKeys ? m.keys : c.inList && m.listScrolls ? m.list : c,
                                                 viewBox));
    check(!cut.length, `${name}: cut: ${cut.map((c) => c.id)}`);
    check(inside(m.keys, viewBox), `${name}: the key row is cut`);
    const over = [];
    for (let i = 0; i < m.controls.length; ++i) {
        for (let j = i + 1; j < m.controls.length; ++j) {
            const a = m.controls[i], b = m.controls[j];
            if (a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5) {
                over.push(`${a.id}/${b.id}`);
            }
        }
    }
    check(!over.length, `${name}: overlapping: ${over}`);
    const keys = m.controls.filter((c) => c.inKeys);
    check(keys.every((k) => Math.abs(k.width - keys[0].width) < 0.5 && Math.abs(k.height - keys[0].height) < 0.5),
          `${name}: the keys differ in size: ${keys.map((k) => `${k.id} ${k.width}x${k.height}`)}`);
}
test('every control usable on four phones at 100%, 150% and 200%', async () => {
    for (const size of sizes) {
        const {context, page} = await open({phone: size});
        await page.goto(origin + '/');
        await toMap(page, true);
        const m = await layout(page);
        checkLayout(size.name, m);
        // The picture as large as the rest allows: it fills its stage along the limiting side.
        const fill = Math.max(m.canvas.width / m.stage.width, m.canvas.height / m.stage.height);
        check(fill >= 0.85, `${size.name}: the picture fills ${(fill * 100).toFixed(1)}% of its stage`);
        const menu = m.controls.find((c) => c.id === 'menu');
        if (menu) {
            await page.tap('#menu');
            checkLayout(`${size.name}, the menu open`, await layout(page));
        }
        console.log(`${size.name}: ${m.view.join('x')} CSS px, the picture ${m.canvas.width.toFixed(0)}x` +
                    `${m.canvas.height.toFixed(0)}, ${m.controls.length} controls${menu ? ', a menu' : ''}`);
        await context.close();
    }
});

// Every lock of the screen's orientation asked for, kept where the test reads it.
function recordLocks() {
    window.__locks = [];
    if (screen.orientation) screen.orientation.lock = (kind) => { window.__locks.push(kind); return Promise.resolve(); };
}
test('fullscreen on a phone locks no portrait', async () => {
    for (const [width, height, turn] of [[412, 915, true], [915, 412, false]]) {
        const {context, page} = await open({phone: {width, height, ratio: 2.625}, scripts: [recordLocks]});
        await page.goto(origin + '/');
        await toMap(page, true);
        if (await page.isVisible('#menu')) await page.tap('#menu');
        await page.tap('#full');
        await page.waitForFunction(() => document.fullscreenElement !== null);
        await sleep(200);
        const locks = await page.evaluate(() => window.__locks);
        check(!locks.some((kind) => /portrait/.test(kind)), `${width}x${height}: locked ${locks}`);
        check(locks.join() === (turn ? 'landscape' : ''), `${width}x${height}: the locks ${locks}`);
        await context.close();
    }
});

test('a line while the module loads, then one with a retry when it answers 404', async () => {
    serving.failing = '/ruhalo.wasm';
    const {context, page} = await open();
    await page.goto(origin + '/');
    await page.waitForFunction(() => document.querySelector('#loading button') !== null, null, {timeout: 10000});
    const line = await page.evaluate(() => document.getElementById('loading').textContent);
    check(line.startsWith('Peli ei latautunut'), `the failure said: ${line}`);
    // The module's own word of it, as expected.
    check(errors.length === 1 && /fetching of the wasm failed/.test(errors[0]), `the errors: ${errors}`);
    errors.length = 0;
    serving.failing = null;
    await page.click('#loading button');
    await settle(page, 'timer', 'Roruvod');
    check(await page.evaluate(() => document.getElementById('loading').hidden), 'the line goes as the game starts');
    await context.close();
});

test('a module that stalls: "Ladataan…", then after 15 s a line with a retry', async () => {
    serving.stalling = '/ruhalo.wasm';
    const {context, page} = await open();
    await page.goto(origin + '/', {waitUntil: 'domcontentloaded'});
    const first = await page.evaluate(() => document.getElementById('loading').textContent);
    check(first === 'Ladataan\u2026', `while loading: ${first}`);
    await sleep(12000);
    check(!(await page.evaluate(() => document.querySelector('#loading button'))), 'no failure before 15 s');
    await page.waitForFunction(() => document.querySelector('#loading button') !== null, null, {timeout: 6000});
    serving.stalling = null;
    await page.click('#loading button');
    await settle(page, 'timer', 'Roruvod');
    await context.close();
});

test('the end: the restart has the focus, the field leaves, Enter, Space and a tap restart', async () => {
    for (const how of ['Enter', 'Space', 'Space elsewhere', 'tap']) {
        const {context, page} = await open();
        await toEnd(page);
        const end = await page.evaluate(() => ({focus: document.activeElement.id,
                                                field: document.getElementById('typing').getClientRects().length}));
        check(end.focus === 'again' && end.field === 0, `${how}: at the end ${JSON.stringify(end)}`);
        await page.evaluate(() => { window.__before = true; });
        if (how === 'tap') await page.click('#stage');
        else if (how === 'Space elsewhere') {
            await page.evaluate(() => document.activeElement.blur());
            await page.keyboard.press('Space');
        } else await page.keyboard.press(how);
        await page.waitForFunction(() => !window.__before, null, {timeout: 5000});
        await settle(page, 'timer', 'Roruvod');
        await context.close();
    }
    // Tab from the restart goes on to the next control shown.
    const {context, page} = await open();
    await toEnd(page);
    const order = [];
    for (let i = 0; i < 4; ++i) {
        order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.textContent));
        await page.keyboard.press('Tab');
    }
    const shown = await page.evaluate(() => [...document.querySelectorAll('#bar button, #bar a')]
        .filter((e) => e.getClientRects().length > 0).slice(0, 4).map((e) => e.id || e.textContent));
    check(order.join() === shown.join(), `Tab at the end: ${order} against ${shown}`);
    await context.close();
});

function refuseStorage() {
    Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };
}
test('a game that cannot be kept: one line says so once, and the game plays on', async () => {
    const {context, page} = await open({scripts: [refuseStorage]});
    await page.goto(origin + '/');
    await settle(page, 'timer', 'Roruvod');
    await page.keyboard.press('x');
    await settle(page, 'key', 'uuden Roruvod-pelin');
    const said = await page.evaluate(() => {
        const line = document.getElementById('unkept');
        return {shown: !line.hidden, text: line.textContent, fixed: getComputedStyle(line).position};
    });
    check(said.shown && said.text.startsWith('Selain ei tallenna') && said.fixed === 'fixed',
          `the line: ${JSON.stringify(said)}`);
    await page.keyboard.press('Enter');
    await settle(page, 'key', 'Poliisilaitos');
    check(await page.evaluate(() => document.getElementById('unkept').hidden), 'the line goes with the next key');
    await page.keyboard.type('6');
    await page.keyboard.press('Enter');
    await settle(page, 'key', 'Mafioso');
    await page.keyboard.type('2');
    await page.keyboard.press('Enter');
    await settle(page, 'key', 'Poliisilaitos');
    check(await page.evaluate(() => document.getElementById('unkept').hidden), 'said once');
    await context.close();
});

test('the damaged-game notice lies over the bar and goes with the next key, or by itself', async () => {
    for (const leave of ['key', 'time']) {
        const {context, page} = await open({phone: {width: 667, height: 375, ratio: 2}});
        await page.goto(origin + '/');
        await settle(page, 'timer', 'Roruvod');
        await page.evaluate(() => sessionStorage.setItem('ruhalo-peli', 'x'.repeat(70)));
        await page.reload();
        await settle(page, 'timer', 'Roruvod');
        const notice = await page.evaluate(() => {
            const n = document.getElementById('notice');
            return {shown: !n.hidden, fixed: getComputedStyle(n).position};
        });
        check(notice.shown && notice.fixed === 'fixed', `${leave}: the notice ${JSON.stringify(notice)}`);
        if (leave === 'key') await page.tap('#stage'); else await sleep(5600);
        check(await page.evaluate(() => document.getElementById('notice').hidden), `${leave}: the notice went`);
        await context.close();
    }
});

test('the hint fits the wait: any key at the title, type and Enter at the map', async () => {
    const {context, page} = await open();
    await page.goto(origin + '/');
    await settle(page, 'timer', 'Roruvod');
    const seen = () => page.evaluate(() => ['key-any', 'key-help'].filter((id) =>
        document.getElementById(id).getClientRects().length > 0).join());
    check(await seen() === 'key-any', `the title's hint: ${await seen()}`);
    await toMap(page);
    check(await seen() === 'key-help', `the map's hint: ${await seen()}`);
    await context.close();
});

// Every tone and context made for a beep, and their states.
function recordSound() {
    window.__tones = 0;
    window.__contexts = [];
    const Original = window.AudioContext;
    window.AudioContext = function (...args) {
        const context = new Original(...args);
        window.__contexts.push(context);
        const make = context.createOscillator.bind(context);
        context.createOscillator = () => { window.__tones += 1; return make(); };
        return context;
    };
    window.__bells = 0;
    const animate = Element.prototype.animate;
    Element.prototype.animate = function (...args) {
        if (this.id === 'bell') window.__bells += 1;
        return animate.apply(this, args);
    };
}
test('the sound only for a beep, the mute switch kept, the bell seen', async () => {
    const {context, page} = await open({scripts: [recordSound]});
    await page.goto(origin + '/');
    await toMap(page);
    const sound = () => page.evaluate(() => ({tones: window.__tones, bells: window.__bells,
                                              states: window.__contexts.map((c) => c.state).join()}));
    check((await sound()).states === '', `no sound context before a beep: ${JSON.stringify(await sound())}`);
    await page.keyboard.insertText('\u20ac');  // no glyph for it: a beep
    await sleep(600);
    let s = await sound();
    check(s.tones === 1 && s.bells === 1 && s.states === 'suspended', `after a beep: ${JSON.stringify(s)}`);
    await page.click('#mute');
    await page.keyboard.insertText('\u20ac');
    await sleep(300);
    s = await sound();
    check(s.tones === 1 && s.bells === 2, `muted: ${JSON.stringify(s)}`);
    await page.reload();
    await settle(page, 'key', 'Poliisilaitos');
    check(await page.evaluate(() => document.getElementById('mute').getAttribute('aria-pressed')) === 'true',
          'the mute switch is kept');
    await context.close();
});

test('reduced motion: the title is still and nothing is scheduled', async () => {
    const {context, page} = await open({media: {reducedMotion: 'reduce'}});
    await page.goto(origin + '/');
    const first = await settle(page, 'key', 'Roruvod');
    await sleep(1000);
    const later = await screen(page);
    check(later.text === first.text && later.waiting === 'key', 'the title does not turn');
    await page.keyboard.press('x');
    await settle(page, 'key', 'uuden Roruvod-pelin');
    await context.close();
});

test('no error in the page', () => {
    check(errors.length === 0, `errors: ${errors.join('; ')}`);
});
