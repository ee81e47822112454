// Makes the page (index.html) smaller after its words are in: its style sheet
// through Debian's clean-css, its loader through terser, the rest as it is. So
// the comments of both stay in the sources and cost the players nothing. Given
// the manifest, writes it again as compact JSON.
'use strict';
const fs = require('fs');
const CleanCSS = require('clean-css');
const {minify} = require('terser');

const file = process.argv[2];
const page = fs.readFileSync(file, 'utf8');
// The manifest: the same JSON, without its blanks.
if (file.endsWith('.webmanifest')) {
    fs.writeFileSync(file, JSON.stringify(JSON.parse(page)));
    process.exit(0);
}

// The one part between an opening and a closing tag, and what surrounds it.
function part(text, open, close) {
    const from = text.indexOf(open) + open.length, to = text.indexOf(close, from);
    if (from < open.length || to < 0) throw new Error(`no ${open}…${close}`);
    return [text.slice(0, from), text.slice(from, to), text.slice(to)];
}

const [beforeStyle, style, afterStyle] = part(page, '<style>', '</style>');
const css = new CleanCSS({level: 1}).minify(style);
if (css.errors.length || css.warnings.length) {
    console.error(`minify_page.js: ${file}: ${css.errors.concat(css.warnings).join('; ')}`);
    process.exit(1);
}
const styled = beforeStyle + css.styles + afterStyle;
const [beforeScript, script, afterScript] = part(styled, '<script>', '</script>');
minify(script, {compress: {passes: 2}, mangle: true})
    .then((result) => fs.writeFileSync(file, beforeScript + result.code + afterScript))
    .catch((error) => {
        console.error(`minify_page.js: ${file}: ${error.message}`);
        process.exit(1);
    });
