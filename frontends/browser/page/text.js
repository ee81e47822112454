// The screen's text: its lines on the page (for screen readers always, on
// the screen in the text view), the announcements of what is new, and the
// text field's name.

const text = document.getElementById('text');
const screenLines = document.getElementById('lines');
const news = document.getElementById('news');

// The screen's text as the game reads it out at each wait: one line a text,
// the choices together, no decoration (the core's reading, the plain text's
// rule), each status field's line after a \x1f. The end of it that the live
// region holds for now (after the lines, in the same region) is left out of
// the lines, so the page read through has each text once. A line is touched
// only when it changes, so the title's turning border changes nothing here.
const shownLines = [];
let whole = '';
let held = '';
function showText() {
    const shown = held && whole.endsWith(held) ? whole.slice(0, whole.length - held.length) : whole;
    const wanted = shown.replace(/\x1f/g, '').split('\n');
    if (wanted[wanted.length - 1] === '') wanted.pop();
    for (let i = 0; i < wanted.length; ++i) {
        if (i === shownLines.length) shownLines.push(screenLines.appendChild(document.createElement('div')));
        if (shownLines[i].textContent !== wanted[i]) shownLines[i].textContent = wanted[i];
    }
    while (shownLines.length > wanted.length) screenLines.removeChild(shownLines.pop());
}

// The text field's names; the module gives them in the game's language.
const words = {line: 'Valinta: kirjoita ja paina Enter', key: 'Jatka: paina näppäintä tai napauta'};
function nameField(what) {
    const label = what === WAIT.LINE ? words.line : words.key;
    if (typing.getAttribute('aria-label') !== label) typing.setAttribute('aria-label', label);
}

// What is new at a wait, told once, as plain text writes it (the prompt and
// the cues are the field's name): a new screen whole, a menu come back as it
// was told last by its name and the status fields that changed, else what
// the screen added. As the player answers it goes back among the lines.
const menus = new Map();
function announce(what, now, fresh, name) {
    let told = fresh;
    if (what === WAIT.LINE && fresh === now) {
        // A menu by its texts, its fields' values left out.
        const menu = now.replace(/\x1f(.*) \S+$/gm, '$1');
        const before = menus.get(menu);
        const lines = now.split('\n');
        menus.set(menu, lines);
        if (before && name) told = [name].concat(lines.filter((line, i) => line !== before[i])).join('\n');
    }
    whole = now;
    if (told.trim()) {
        held = told === fresh ? fresh : '';
        news.textContent = told.replace(/\x1f/g, '').trim();
    }
    showText();
}
function announced() {
    if (!news.textContent) return;
    news.textContent = '';
    held = '';
    showText();
}

// The text view: the screen's text on the page, large, in place of the picture.
const reading = document.getElementById('reading');
reading.addEventListener('mousedown', keepFocus);
reading.addEventListener('click', function () {
    const on = document.body.classList.toggle('reading');
    reading.setAttribute('aria-pressed', String(on));
    refit();
});
