// Makes the page's scripts smaller after the build: shrinks the file in place
// (the module's loader, our page script and emscripten's glue, or the
// worker), its names shortened and dead code dropped (Debian's terser). Its
// top-level names too, which nothing outside the file uses, but for the two
// the tests and the module's glue reach by name (the page's loader, declared
// in index.html, is not declared here, so it keeps its name).
'use strict';
const fs = require('fs');
const {minify} = require('terser');

const file = process.argv[2];
const shared = ['Module', 'ruhaloPage'];
minify(fs.readFileSync(file, 'utf8'),
       {toplevel: true, ecma: 2020, compress: {passes: 3, top_retain: shared, unsafe_arrows: true}, mangle: {reserved: shared},
        format: {wrap_func_args: false}})
    .then((result) => fs.writeFileSync(file, result.code))
    .catch((error) => {
        console.error(`minify.js: ${file}: ${error.message}`);
        process.exit(1);
    });
