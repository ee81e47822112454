// Makes the page's scripts smaller after the build: shrinks the file in place
// (the module's loader, our page script and emscripten's glue, or the
// worker), its local names shortened and dead code dropped (Debian's terser);
// names the module and the page share stay as they are.
'use strict';
const fs = require('fs');
const {minify} = require('terser');

const file = process.argv[2];
minify(fs.readFileSync(file, 'utf8'), {compress: {passes: 2}, mangle: true})
    .then((result) => fs.writeFileSync(file, result.code))
    .catch((error) => {
        console.error(`minify.js: ${file}: ${error.message}`);
        process.exit(1);
    });
