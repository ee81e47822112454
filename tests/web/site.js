// What the browser tests share: the driver, their command line and the
// site's files as the page's own server serves them.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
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

// The site's files as the build lists them (site-files.txt beside the site,
// frontends/browser/CMakeLists.txt), filled in by builtSite: every file by
// the path a browser asks for, its name and type; the files only an install
// prompt or a link's preview fetches (the manifest's larger and maskable
// icons, its screenshots: not the page's, so neither its budget nor its
// worker has them); and every file of a first visit, those the page loads and
// those its worker keeps beside them, but for its language's file (lang/,
// none for Finnish).
// The font's licence and the languages' files are kept once used.
const siteFiles = {};
const installFiles = [];
const pageFiles = [];

// The budget of a first visit: its files as a static host sends them, gzip -9.
const budgetBytes = 52000;

// The build's list of a site's files: each its kind (first, later, install),
// name and type; exit 1 when the site has none.
function siteList(site) {
    const listed = path.join(site, '..', 'site-files.txt');
    if (!fs.existsSync(listed)) {
        console.error(`${listed} is missing: build the page first (make web-build)`);
        process.exit(1);
    }
    return fs.readFileSync(listed, 'utf8').split('\n').filter((line) => line).map((line) => {
        const [, kind, name, type] = /^(\S+) (\S+) (.+)$/.exec(line) || [];
        return {kind, name, type};
    });
}

// The languages' files of a built site (lang/<code>.txt), as served paths.
function languageFiles(site) {
    return siteList(site).filter((file) => file.name.startsWith('lang/')).map((file) => `/${file.name}`);
}

// The built site's folder, all its files there, or exit 1 saying which is missing.
function builtSite(folder) {
    const site = path.resolve(folder);
    for (const {kind, name, type} of siteList(site)) {
        siteFiles[`/${name}`] = [name, type];
        if (name === 'index.html') siteFiles['/'] = [name, type];
        if (kind === 'install') installFiles.push(`/${name}`);
        if (kind === 'first') pageFiles.push(name);
    }
    for (const [file] of Object.values(siteFiles)) {
        if (!fs.existsSync(path.join(site, file))) {
            console.error(`${path.join(site, file)} is missing: build the page first (make web-build)`);
            process.exit(1);
        }
    }
    return site;
}

// A loopback server for a built site's files alone, uncached. A test that
// answers some requests itself (a file that fails or stalls) gives
// `answered(path, response)`, true where it has taken the request.
function siteServer(site, answered = () => false) {
    return http.createServer((request, response) => {
        const name = new URL(request.url, 'http://127.0.0.1').pathname;
        if (answered(name, response)) return;
        const entry = siteFiles[name];
        if (request.method !== 'GET' || !entry) {
            response.writeHead(404);
            response.end();
            return;
        }
        response.writeHead(200, {'Content-Type': entry[1], 'Cache-Control': 'no-store'});
        response.end(fs.readFileSync(path.join(site, entry[0])));
    });
}

module.exports = {chromium, option, siteFiles, installFiles, pageFiles, budgetBytes, builtSite, languageFiles,
                  siteServer};
