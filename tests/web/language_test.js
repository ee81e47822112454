// The page's two languages in headless Chromium: a browser that asks for
// English gets the English game and bar; the bar's FI/EN switch says what it
// does, then starts a new game in the other language, and back again.
//
// node language_test.js --site DIR --chromium PATH
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const {chromium: driver, option, siteFiles, builtSite} = require('./site.js');
const chromium = driver();
const usage = 'node language_test.js --site DIR --chromium PATH';
const site = builtSite(option('--site', usage));
const chromiumPath = option('--chromium', usage);

// A loopback server for the site's files alone.
const server = http.createServer((request, response) => {
    const entry = siteFiles[new URL(request.url, 'http://127.0.0.1').pathname];
    if (request.method !== 'GET' || !entry) {
        response.writeHead(404);
        response.end();
        return;
    }
    response.writeHead(200, {'Content-Type': entry[1], 'Cache-Control': 'no-store'});
    response.end(fs.readFileSync(path.join(site, entry[0])));
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let page;
let checks = 0;
function check(condition, message) {
    assert.ok(condition, message);
    checks += 1;
}

// The screen's rows as text (code page 437 codes, the ASCII ones), and the bar.
function state() {
    return page.evaluate(() => {
        const codes = Array.from(ruhaloPage.shown.cells.filter((_, i) => i % 2 === 0));
        const text = codes.map((c) => (c >= 32 && c < 127 ? String.fromCharCode(c) : '.')).join('');
        return {
            waiting: ruhaloPage.waiting,
            rows: text.match(/.{80}/g),
            lang: document.documentElement.lang,
            help: document.getElementById('help').textContent,
            keyHelp: (document.getElementById('key-help') || {}).textContent,
            touchHelp: (document.getElementById('touch-help') || {}).textContent,
            reading: document.getElementById('reading').textContent,
            field: document.getElementById('typing').getAttribute('aria-label'),
            full: document.getElementById('full').textContent,
            again: document.getElementById('again').textContent,
            font: document.getElementById('font').textContent,
            switcher: document.getElementById('language').textContent,
        };
    });
}

// Waits until the game waits as asked with the text on its screen.
async function settle(waiting, shows) {
    for (let i = 0; i < 1500; ++i) {
        const s = await state().catch(() => null);  // null while a new page loads
        if (s && s.waiting === waiting && s.rows.join('\n').includes(shows)) return s;
        await sleep(10);
    }
    const s = await state();
    assert.fail(`the page never waited for ${waiting} showing "${shows}":\n${s.rows.join('\n')}`);
}

// From the title through the introduction to the map; returns the map.
async function toMap(title, intro, map) {
    await settle('timer', title);
    await page.keyboard.press('x');
    await settle('key', intro);
    await page.keyboard.press('Enter');
    return settle('key', map);
}

async function main() {
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const origin = `http://127.0.0.1:${server.address().port}`;
    const browser = await chromium.launch({
        executablePath: chromiumPath,
        chromiumSandbox: typeof process.getuid === 'function' && process.getuid() !== 0,
    });
    const errors = [];
    try {
        const context = await browser.newContext({locale: 'en-US', viewport: {width: 1400, height: 1040}});
        page = await context.newPage();
        page.on('pageerror', (error) => errors.push(error.message));

        // A browser that asks for English.
        await page.goto(origin + '/');
        let s = await toMap("Roruvod - the mafia boss's management game", 'You have just started a new game',
                            'Police Station');
        check(s.rows[3].startsWith('  ' + '.'.repeat(18) + '      ' + '.'.repeat(14) +
                                   '       1 = To the police station'),
              `the English map's row 4: ${s.rows[3]}`);
        check(s.rows[20].trimEnd() === ' '.repeat(47) + 'Q = Quit', `the map's quit entry: ${s.rows[20]}`);
        check(s.lang === 'en', `the page's language is en, not ${s.lang}`);
        check(s.keyHelp === 'Type and press Enter. Use End for Ctrl+N, F11 for full screen.', `the bar: ${s.keyHelp}`);
        check(s.touchHelp === 'Tap the picture to go on, or at a menu to open the keyboard.' &&
              s.reading === 'Text view', `the bar on touch screens: ${s.touchHelp} | ${s.reading}`);
        check(s.field === 'Choice: type it and press Enter', `the text field's name at the map: ${s.field}`);
        check(s.full === 'Full screen' && s.again === 'The game is over. Start again' &&
              s.font === 'Font: Terminus (OFL-1.1)', `the bar's other words: ${s.full} | ${s.again} | ${s.font}`);
        check(s.switcher === 'Suomeksi', `the switch offers Finnish: ${s.switcher}`);

        // The switch says what it does, then a new game starts in Finnish.
        await page.click('#language');
        s = await state();
        check(s.help === 'A new game starts in Finnish...', `the switch says so first: ${s.help}`);
        await page.waitForURL(/[?&]lang=fi/);
        s = await toMap('Roruvod - mafiapomon manageripeli', 'Olet juuri aloittanut', 'Poliisilaitos');
        check(s.lang === 'fi' && s.switcher === 'In English', `Finnish, with the switch to English: ${s.lang} ${s.switcher}`);
        check(s.keyHelp === 'Kirjoita ja paina Enter. End = Ctrl+N, F11 = koko n\u00e4ytt\u00f6.', `the Finnish bar: ${s.keyHelp}`);
        check(s.field === 'Valinta: kirjoita ja paina Enter', `the Finnish text field's name: ${s.field}`);

        // And back to English.
        await page.click('#language');
        s = await state();
        check(s.help === 'Uusi peli alkaa englanniksi...', `the switch says so in Finnish: ${s.help}`);
        await page.waitForURL(/[?&]lang=en/);
        s = await toMap('Roruvod - the mafia boss', 'You have just started', 'Hotel Luxus');
        check(s.rows[15].includes('7 = To the Hotel Luxus'), `the English map again: ${s.rows[15]}`);

        // A browser that asks for Finnish first gets the Finnish game.
        const finnish = await browser.newContext({locale: 'fi-FI'});
        page = await finnish.newPage();
        page.on('pageerror', (error) => errors.push(error.message));
        await page.goto(origin + '/');
        s = await toMap('mafiapomon manageripeli', 'Olet juuri', 'Poliisilaitos');
        check(s.lang === 'fi', `a Finnish browser: ${s.lang}`);
    } finally {
        await browser.close();
        server.close();
    }
    check(errors.length === 0, `errors in the page: ${errors.join('; ')}`);
    console.log(`language test: ${checks} checks passed`);
}

main().catch((error) => {
    console.error(error && error.stack ? error.stack : error);
    process.exit(1);
});
