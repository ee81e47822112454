// Shrinks the loader in place after the link: our page script and
// emscripten's glue, their local names shortened and dead code dropped
// (Debian's terser). Names the module and the page share stay as they are.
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
