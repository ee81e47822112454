// The page's languages in headless Chromium: a browser that asks for English
// gets the English game and bar; the bar offers every language the build
// holds (po/LINGUAS and Finnish), each named in its own language, and a switch
// to each comes back to the same game at the same point (the same money,
// henchmen and day) in that language, with the page's lang set from it.
//
// node language_test.js --site DIR --chromium PATH [--linguas FILE]
'use strict';

const assert = require('node:assert/strict');
const {after, before, test} = require('node:test');
const fs = require('node:fs');
const path = require('node:path');

const {chromium: driver, option, siteServer, builtSite} = require('./site.js');
const chromium = driver();
const usage = 'node language_test.js --site DIR --chromium PATH [--linguas FILE]';
const site = builtSite(option('--site', usage));
const chromiumPath = option('--chromium', usage);
// Finnish (the texts themselves) and every catalogue the build holds (its
// po/LINGUAS, this tree's unless another is named).
const linguas = process.argv.includes('--linguas') ? option('--linguas', usage)
    : path.join(__dirname, '../../po/LINGUAS');
const languages = ['fi', ...fs.readFileSync(linguas, 'utf8')
    .split('\n').map((line) => line.trim()).filter((line) => line && !line.startsWith('#'))];

const server = siteServer(site);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const check = (condition, message) => assert.ok(condition, message);
let page;
let browser;
let origin;
const errors = [];

// The screen's rows as text (code page 437 codes, the ASCII ones), and the bar.
function state() {
    return page.evaluate(() => {
        const codes = Array.from(ruhaloPage.shown.cells.filter((_, i) => i % 2 === 0));
        const text = codes.map((c) => (c >= 32 && c < 127 ? String.fromCharCode(c) : '.')).join('');
        return {
            waiting: ruhaloPage.waiting,
            rows: text.match(/.{80}/g),
            lang: document.documentElement.lang,
            keyHelp: (document.getElementById('key-help') || {}).textContent,
            touchHelp: (document.getElementById('touch-help') || {}).textContent,
            reading: document.getElementById('reading').textContent,
            field: document.getElementById('typing').getAttribute('aria-label'),
            full: document.getElementById('full').textContent,
            again: document.getElementById('again').textContent,
            font: document.getElementById('font').textContent,
            offered: [...document.querySelectorAll('#languages button')].map((b) => [b.lang, b.textContent]),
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

async function type(text) {
    for (const ch of text) await page.keyboard.press(ch === '\n' ? 'Enter' : ch);
}

// The numbers on the map, in order: the status panel's and the menu's, the
// same in every language.
const numbers = (s) => s.rows.join('\n').match(/\d+/g).join(' ');

before(async () => {
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    origin = `http://127.0.0.1:${server.address().port}`;
    browser = await chromium.launch({
        executablePath: chromiumPath,
        chromiumSandbox: typeof process.getuid === 'function' && process.getuid() !== 0,
    });
});

after(async () => {
    if (browser) await browser.close();
    server.close();
});

test('a browser that asks for English gets the English game and bar', async () => {
    const context = await browser.newContext({locale: 'en-US', viewport: {width: 1400, height: 1040}});
    page = await context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(origin + '/');
    const s = await toMap("Roruvod - the mafia boss's management game", 'You have just started a new game',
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
    // Every other language, each named in itself.
    const offered = s.offered.map(([code]) => code).sort();
    check(offered.join() === languages.filter((code) => code !== 'en').sort().join(),
          `the languages offered: ${JSON.stringify(s.offered)}`);
    check(s.offered.every(([code, name]) => name && name !== 'suomeksi' === (code !== 'fi')),
          `each named in its own language: ${JSON.stringify(s.offered)}`);
});

test('a switch to every language keeps the game at the same point', async () => {
    // A game a day in, with two hidden hires (the Don cannot end it).
    await type('tuli miehet\n');
    await settle('key', 'Henchmen:   1');
    await type('tuli miehet\n');
    await settle('key', 'Henchmen:   2');
    await type('8\n');
    await settle('key', 'Day');
    await page.keyboard.press('Shift');
    let s = await settle('key', 'Police Station');
    check(/Day :\s+2\b/.test(s.rows.join('\n')), `day 2:\n${s.rows.join('\n')}`);
    const game = numbers(s);
    const names = {};
    for (const code of [...languages.filter((c) => c !== 'en'), 'en']) {
        const button = page.locator(`#languages button[lang="${code}"]`);
        names[code] = await button.textContent();
        await button.click();
        await page.waitForURL(new RegExp(`[?&]lang=${code}`));
        s = await settle('key', '2');
        for (let i = 0; i < 300 && s.lang !== code; ++i) s = await state();
        check(s.lang === code, `${code}: the page's language is ${s.lang}`);
        check(numbers(s) === game, `${code}: the same game (${game}), not ${numbers(s)}`);
        check(!s.offered.some(([offered]) => offered === code) && s.offered.length === languages.length - 1,
              `${code}: the others offered: ${JSON.stringify(s.offered)}`);
    }
    check(names.en === 'in English' && names.fi === 'suomeksi', `the names: ${JSON.stringify(names)}`);
    // Back in English, the game goes on from there.
    check(s.rows.join('\n').includes('Police Station'), 'back in English at the map');
});

test('a browser that asks for Finnish first gets the Finnish game', async () => {
    const finnish = await browser.newContext({locale: 'fi-FI'});
    page = await finnish.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(origin + '/');
    const s = await toMap('mafiapomon manageripeli', 'Olet juuri', 'Poliisilaitos');
    check(s.lang === 'fi', `a Finnish browser: ${s.lang}`);
    check(s.keyHelp === 'Kirjoita ja paina Enter. End = Ctrl+N, F11 = koko n\u00e4ytt\u00f6.', `the Finnish bar: ${s.keyHelp}`);
    check(s.field === 'Valinta: kirjoita ja paina Enter', `the Finnish text field's name: ${s.field}`);
});

test('no error in the page', () => {
    check(errors.length === 0, `errors in the page: ${errors.join('; ')}`);
});
