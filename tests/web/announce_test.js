// What each wait tells is the core's one rule, and both front ends that read
// the game out say the same: the same lines, typed the same way, at plain
// text (build/ruhalo --plain through a pipe) and in the page's live region
// (headless Chromium). A table of answers, each compared as it is given.
//
// node announce_test.js --site DIR --chromium PATH --program PATH
'use strict';

const assert = require('node:assert/strict');
const {after, before, test} = require('node:test');
const {spawn} = require('node:child_process');
const fs = require('node:fs');

const {chromium: driver, option, siteServer, builtSite} = require('./site.js');
const chromium = driver();
const usage = 'node announce_test.js --site DIR --chromium PATH --program PATH';
const site = builtSite(option('--site', usage));
const chromiumPath = option('--chromium', usage);
const program = option('--program', usage);

// Both play at the same frozen time of day, so that the day's news is the
// same draw: plain text through libfaketime (the steady clock left running),
// the page with its Date fixed.
const frozen = '2026-01-01 12:34:56';
const fakeTime = ['/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1',
                  '/usr/lib/faketime/libfaketime.so.1'].find((file) => fs.existsSync(file));

// The answers, one a step: the title, the introduction, a hidden hire, the
// club and its corner, a hire, back to the map, the next day and its news
// (whose Enter stays queued for the map), the farewell.
const answers = ['', '', 'tuli miehet', '6', '1', '1', '2', '2', '8', '', 'q'];

const server = siteServer(site);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let browser;
let origin;

before(async () => {
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    origin = `http://127.0.0.1:${server.address().port}`;
    browser = await chromium.launch({executablePath: chromiumPath, args: ['--no-sandbox']});
});

after(async () => {
    if (browser) await browser.close();
    server.close();
});

// What plain text wrote for one step, as lines: the texts, without the
// prompt and the line typed after it, the cues, the empty lines that part
// the screens, and the line that names plain text's own requests (?, !, ??),
// which the page does not have.
const requestsLine = /^Rivi \? toistaa ruudun/;
function linesOf(chunk) {
    return chunk.split('\n').map((line) => line.replace(/^\? .*$|^\(Enter\) $/, ''))
        .filter((line) => line !== '' && !requestsLine.test(line));
}

// Plain text on a pipe, an answer at a time: each step's lines.
async function plainSteps() {
    const child = spawn(program, ['--plain'], {
        env: {PATH: process.env.PATH, LANGUAGE: 'fi', LANG: 'C.UTF-8', TERM: 'dumb', TZ: 'UTC',
              LD_PRELOAD: fakeTime, FAKETIME: frozen, DONT_FAKE_MONOTONIC: '1',
              // The sanitizers' build: libfaketime is preloaded before their runtime.
              ASAN_OPTIONS: [process.env.ASAN_OPTIONS, 'verify_asan_link_order=0'].filter(Boolean).join(':')},
        stdio: ['pipe', 'pipe', 'inherit'],
    });
    let out = '';
    let ended = false;
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (data) => { out += data; });
    child.on('exit', () => { ended = true; });
    const waited = async () => {
        for (let i = 0; i < 500 && !ended; ++i) {
            if (out.endsWith('? ') || out.endsWith('(Enter) ')) return;
            await sleep(10);
        }
    };
    const steps = [];
    let seen = 0;
    // A step's output, less the rest of the prompt's line it begins with (the
    // line typed, which a transcript writes after "? ").
    const step = () => {
        const rest = out.slice(seen);
        const chunk = out.slice(0, seen).endsWith('? ') ? rest.slice(rest.indexOf('\n') + 1) : rest;
        seen = out.length;
        return linesOf(chunk);
    };
    await waited();
    for (const answer of answers) {
        steps.push(step());
        child.stdin.write(answer + '\n');
        await sleep(50);  // the step's whole output, even one that waits twice
        await waited();
    }
    steps.push(step());
    child.stdin.end();
    return steps;
}

// The page, the same answers: what its live region said at each step's end.
async function pageSteps() {
    const context = await browser.newContext({locale: 'fi-FI', timezoneId: 'UTC'});
    const page = await context.newPage();
    await page.addInitScript((time) => {
        const fixed = new Date(time.replace(' ', 'T') + 'Z').getTime();
        const RealDate = Date;
        window.Date = class extends RealDate {
            constructor(...args) { super(...(args.length ? args : [fixed])); }
            static now() { return fixed; }
        };
    }, frozen);
    await page.addInitScript(() => {
        window.__news = [];
        document.addEventListener('DOMContentLoaded', () => {
            const news = document.getElementById('news');
            new MutationObserver(() => window.__news.push(news.textContent))
                .observe(news, {childList: true, characterData: true, subtree: true});
        });
    });
    await page.goto(origin + '/?lang=fi');
    const told = async (from) => {
        for (let i = 0; i < 500; ++i) {
            const news = await page.evaluate(() => window.__news);
            const said = news.slice(from).filter((text) => text !== '');
            if (said.length) {
                await sleep(50);
                const settled = (await page.evaluate(() => window.__news)).slice(from)
                    .filter((text) => text !== '');
                return {lines: settled[settled.length - 1].split('\n'), next: news.length};
            }
            await sleep(10);
        }
        return {lines: [], next: from};
    };
    const steps = [];
    let at = await told(0);
    for (const answer of answers) {
        steps.push(at.lines);
        const from = (await page.evaluate(() => window.__news)).length;
        for (const ch of answer) await page.keyboard.type(ch);
        await page.keyboard.press('Enter');
        at = await told(from);
    }
    steps.push(at.lines);
    await context.close();
    return steps;
}

test('plain text and the page tell each wait the same', async () => {
    assert.ok(fakeTime, 'libfaketime is missing (Debian\'s libfaketime: make test installs it)');
    const [plain, page] = [await plainSteps(), await pageSteps()];
    assert.equal(page.length, plain.length);
    for (let i = 0; i < plain.length; ++i) {
        const after = i === 0 ? 'the start' : `the answer "${answers[i - 1]}"`;
        assert.ok(plain[i].length > 0, `plain text told nothing after ${after}`);
        assert.deepEqual(page[i], plain[i], `after ${after}`);
    }
});
