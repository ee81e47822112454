// The screen's text: its rows on the page (for screen readers always, on the
// screen in the text view), the announcements of what is new, and the text
// field's name.

const text = document.getElementById('text');
const news = document.getElementById('news');

// The screen's text, row by row, as Unicode: the module's code page 437
// glyphs through its own table (filled once the module is ready).
const rows = [];
const rowText = [];
for (let r = 0; r < ROWS; ++r) {
    rows.push(text.appendChild(document.createElement('div')));
    rowText.push('');
}
let unicode = null;
function showText(cells) {
    if (!unicode) return;
    for (let r = 0; r < ROWS; ++r) {
        let line = '';
        for (let c = 0; c < COLS; ++c) line += unicode[cells[(r * COLS + c) * 2]];
        line = line.replace(/ +$/, '');
        if (line !== rowText[r]) {
            rowText[r] = line;
            rows[r].textContent = line;
        }
    }
}

// The text field's names; the module gives them in the game's language.
const words = {line: 'Valinta: kirjoita ja paina Enter', key: 'Jatka: paina näppäintä tai napauta'};
function nameField(what) {
    const label = what === WAIT.LINE ? words.line : words.key;
    if (typing.getAttribute('aria-label') !== label) typing.setAttribute('aria-label', label);
}

let announcedRows = [];
// What is new on the screen since the last announcement, once, as the
// game begins to wait: rows that changed and hold a letter or a digit,
// their drawing characters and runs of blanks left out. The title is told
// at its first frame only; the one-second pause waits for time, not the
// player, and a typed line is not read back (the prompt is one wait).
function announce() {
    const lines = [];
    for (let r = 0; r < ROWS; ++r) {
        if (rowText[r] === announcedRows[r] || !/[0-9A-Za-z\u00c0-\u024f]/.test(rowText[r])) continue;
        lines.push(rowText[r].replace(/[\u2500-\u259f]/g, ' ').replace(/\s+/g, ' ').trim());
    }
    announcedRows = rowText.slice();
    if (lines.length) news.textContent = lines.join('\n');
}

// The text view: the screen's text on the page, large, in place of the picture.
const reading = document.getElementById('reading');
reading.addEventListener('mousedown', keepFocus);
reading.addEventListener('click', function () {
    const on = document.body.classList.toggle('reading');
    reading.setAttribute('aria-pressed', String(on));
    refit();
});
