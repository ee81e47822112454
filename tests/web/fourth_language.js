// The page with one catalogue more than the build has: a copy of the
// sources with a made-up language, "xx" (the English catalogue with its
// letters turned by ROT13, so that it costs the page what a language of its
// own would, not a copy's few bytes), added to po/LINGUAS. The copy's page
// is built with emscripten and the page's tests are run on it: the groups
// that lay out the bar on every screen size and that keep, reload and count
// the first visit's bytes against the budget, and the language test, whose
// bar then offers one language more. It fails when the build, or any of
// those tests, fails.
//
// node fourth_language.js --source DIR --render TOOL --chromium PATH [--jobs N]
'use strict';

const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const {option} = require('./site.js');
const usage = 'node fourth_language.js --source DIR --render TOOL --chromium PATH [--jobs N]';
const source = path.resolve(option('--source', usage));
const render = option('--render', usage);
const chromiumPath = option('--chromium', usage);
const jobs = process.argv.includes('--jobs') ? option('--jobs', usage) : String(os.cpus().length);

// The letters of a text turned by 13 places; the rest (digits, keys' marks,
// blocks, escapes) as it is.
const rot13 = (text) => text.replace(/[A-Za-z]/g, (c) => {
    const a = c <= 'Z' ? 65 : 97;
    return String.fromCharCode((c.charCodeAt(0) - a + 13) % 26 + a);
});

// The English catalogue with every translation turned (the header and the
// ids as they are), named in itself as no other language is.
function madeUp(english) {
    let inText = false;
    let header = true;
    return english.split('\n').map((line) => {
        if (line.startsWith('msgid ')) {
            header = line === 'msgid ""';
            inText = false;
            return line;
        }
        if (line.startsWith('msgstr ')) inText = true;
        if (!inText || header || !/"/.test(line)) return line;
        // Only the quoted part turns, escapes (\n, \") kept.
        return line.replace(/"(.*)"/, (whole, body) => '"' + body.replace(/\\.|[^\\]+/g,
            (part) => (part.startsWith('\\') ? part : rot13(part))) + '"');
    }).join('\n').replace('"Language: en\\n"', '"Language: xx\\n"');
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ruhalo-xx-'));
const copy = path.join(work, 'ruhalo');
try {
    // The sources alone: no build, no version control, no driver.
    const skipped = new Set(['.git', 'node_modules']);
    fs.cpSync(source, copy, {
        recursive: true,
        filter: (from) => {
            const name = path.basename(from);
            return !skipped.has(name) && !(path.dirname(from) === source && name.startsWith('build'));
        },
    });
    const po = path.join(copy, 'po');
    fs.writeFileSync(path.join(po, 'xx.po'), madeUp(fs.readFileSync(path.join(po, 'en.po'), 'utf8')));
    fs.appendFileSync(path.join(po, 'LINGUAS'), 'xx\n');
    const linguas = fs.readFileSync(path.join(po, 'LINGUAS'), 'utf8').split('\n').filter((l) => l && !l.startsWith('#'));
    console.log(`the copy's languages: fi ${linguas.join(' ')}`);

    const env = {...process.env, NODE_PATH: '/usr/share/nodejs'};
    const build = path.join(copy, 'build-web');
    const run = (command, args) => execFileSync(command, args, {env, stdio: 'inherit'});
    run('emcmake', ['cmake', '--preset', 'web', '-S', copy, '-B', build]);
    run('cmake', ['--build', build, '--parallel', jobs]);
    const site = path.join(build, 'site');

    // Each test runs, whatever the one before did; any failure fails the whole.
    const here = __dirname;
    const failed = [];
    const test = (name, args) => {
        try {
            run(process.execPath, ['--test-reporter=spec', ...args]);
        } catch (error) {
            failed.push(name);
        }
    };
    for (const group of ['touch', 'keeping']) {
        test(`the page's ${group} group`, [path.join(here, 'page_test.js'), '--site', site, '--render', render,
                                          '--chromium', chromiumPath, '--group', group]);
    }
    test('the language test', [path.join(here, 'language_test.js'), '--site', site, '--chromium', chromiumPath,
                               '--linguas', path.join(po, 'LINGUAS')]);
    if (failed.length) throw new Error(`with a fourth catalogue, failed: ${failed.join(', ')}`);
    console.log('the page with a fourth catalogue passes its tests');
} catch (error) {
    console.error(`fourth_language.js: ${error.message}`);
    process.exitCode = 1;
} finally {
    fs.rmSync(work, {recursive: true, force: true});
}
