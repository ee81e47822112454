// Makes the page smaller after the build. With the loader's path: shrinks it
// in place, our page script and emscripten's glue, their local names
// shortened and dead code dropped (Debian's terser); names the module and the
// page share stay as they are. With --html IN OUT: copies the page with its
// style sheet's comments and runs of blanks taken out, its inline script shrunk.
'use strict';
const fs = require('fs');

function fail(file, error) {
    console.error(`minify.js: ${file}: ${error.message}`);
    process.exit(1);
}

const {minify} = require('terser');
const options = {compress: {passes: 2}, mangle: true};

if (process.argv[2] === '--json' || process.argv[2] === '--svg') {
    const [from, to] = process.argv.slice(3);
    try {
        const text = fs.readFileSync(from, 'utf8');
        fs.writeFileSync(to, process.argv[2] === '--json' ? JSON.stringify(JSON.parse(text)) :
            text.replace(/<\?xml[^]*?\?>|<!--[^]*?-->/g, '').replace(/>\s+</g, '><').trim());
    } catch (error) {
        fail(from, error);
    }
} else if (process.argv[2] === '--html') {
    const [from, to] = process.argv.slice(3);
    const page = fs.readFileSync(from, 'utf8').replace(/<style>([^]*?)<\/style>/, (whole, css) =>
        '<style>' + css.replace(/\/\*[^]*?\*\//g, '').replace(/\s+/g, ' ')
            .replace(/\s*([{};,>])\s*/g, '$1').trim() + '</style>');
    // The inline script, shrunk as the loader is.
    const inline = /<script>([^]*?)<\/script>/;
    const script = inline.exec(page);
    (script ? minify(script[1], options) : Promise.resolve(null))
        .then((result) => fs.writeFileSync(to, result ? page.replace(inline, () => '<script>' + result.code + '</script>') : page))
        .catch((error) => fail(from, error));
} else {
    const file = process.argv[2];
    minify(fs.readFileSync(file, 'utf8'), options)
        .then((result) => fs.writeFileSync(file, result.code))
        .catch((error) => fail(file, error));
}
