// What the browser tests share: the driver, their command line and the
// site's files as the page's own server serves them.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

// playwright-core's Chromium, or a clear word on how to get it.
function chromium() {
    try {
        return require('playwright-core').chromium;
    } catch (error) {
        console.error('playwright-core is missing: run `npm ci` in tests/web (make test does)');
        process.exit(1);
    }
}

// The value of --name on the command line; usage and exit 2 without it.
function option(name, usage) {
    const i = process.argv.indexOf(name);
    if (i < 0 || i + 1 >= process.argv.length) {
        console.error(`usage: ${usage}`);
        process.exit(2);
    }
    return process.argv[i + 1];
}

// Every file of the site by the path a browser asks for: its name and type.
const siteFiles = {
    '/': ['index.html', 'text/html; charset=utf-8'],
    '/index.html': ['index.html', 'text/html; charset=utf-8'],
    '/ruhalo.js': ['ruhalo.js', 'text/javascript'],
    '/ruhalo.wasm': ['ruhalo.wasm', 'application/wasm'],
    '/font-license.txt': ['font-license.txt', 'text/plain; charset=utf-8'],
    '/sw.js': ['sw.js', 'text/javascript'],
    '/manifest.webmanifest': ['manifest.webmanifest', 'application/manifest+json'],
    '/icon.svg': ['icon.svg', 'image/svg+xml'],
    '/icon-192.png': ['icon-192.png', 'image/png'],
    '/icon-512.png': ['icon-512.png', 'image/png'],
    '/icon-maskable.png': ['icon-maskable.png', 'image/png'],
    '/title.png': ['title.png', 'image/png'],
    '/map.png': ['map.png', 'image/png'],
};

// The files only an install prompt or a link's preview fetches (the manifest's
// larger and maskable icons, its screenshots): not the page's, so neither its
// budget nor its worker has them.
const installFiles = ['/icon-512.png', '/icon-maskable.png', '/title.png', '/map.png'];

// Every file of a first visit: those the page loads and those its worker
// keeps beside them, but for its language's file (lang/, none for Finnish).
// The font's licence is kept once opened.
const pageFiles = ['index.html', 'ruhalo.js', 'ruhalo.wasm', 'sw.js', 'manifest.webmanifest', 'icon.svg',
                   'icon-192.png'];

// The budget of a first visit: its files as a static host sends them, gzip -9.
const budgetBytes = 52000;

// The languages' files of a built site (lang/<code>.txt), as served paths.
function languageFiles(site) {
    const folder = path.join(site, 'lang');
    return fs.existsSync(folder) ? fs.readdirSync(folder).filter((name) => /^[A-Za-z_]+\.txt$/.test(name))
        .map((name) => `/lang/${name}`) : [];
}

// The built site's folder, all its files there (each language's file among
// them from then on), or exit 1 saying which is missing.
function builtSite(folder) {
    const site = path.resolve(folder);
    for (const file of languageFiles(site)) siteFiles[file] = [file.slice(1), 'text/plain; charset=utf-8'];
    for (const [file] of Object.values(siteFiles)) {
        if (!fs.existsSync(path.join(site, file))) {
            console.error(`${path.join(site, file)} is missing: build the page first (make web-build)`);
            process.exit(1);
        }
    }
    return site;
}

module.exports = {chromium, option, siteFiles, installFiles, pageFiles, budgetBytes, builtSite, languageFiles};
