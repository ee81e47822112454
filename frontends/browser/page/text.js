// The screen's text: its rows on the page (for screen readers always, on the
// screen in the text view), the announcements of what is new, and the text
// field's name.

const text = document.getElementById('text');
const news = document.getElementById('news');

// The screen's text as the game reads it out at each wait: one line a text,
// the choices together, no decoration (the core's reading, the plain text's
// rule). A line is touched only when it changes, so the title's turning
// border changes nothing here.
const lines = [];
function showText(whole) {
    const wanted = whole.replace(/\x1f/g, '').split('\n');
    if (wanted.length && wanted[wanted.length - 1] === '') wanted.pop();
    for (let i = 0; i < wanted.length; ++i) {
        if (i === lines.length) lines.push(text.appendChild(document.createElement('div')));
        if (lines[i].textContent !== wanted[i]) lines[i].textContent = wanted[i];
    }
    while (lines.length > wanted.length) text.removeChild(lines.pop());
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
// the screen added. It is taken away again as the player answers, so that
// reading the page through later does not hear it twice after the screen's
// own text.
const menus = new Map();
function announce(what, whole, fresh, name) {
    let lines = fresh.split('\n');
    if (what === WAIT.LINE && fresh === whole) {
        // A menu by its texts, its fields' values left out.
        const menu = whole.replace(/\x1f(.*) \S+$/gm, '$1');
        const before = menus.get(menu);
        menus.set(menu, lines);
        if (before && name) lines = [name].concat(lines.filter((line, i) => line !== before[i]));
    }
    const told = lines.join('\n').replace(/\x1f/g, '').trim();
    if (told) news.textContent = told;
}
function announced() {
    if (news.textContent) news.textContent = '';
}

// The text view: the screen's text on the page, large, in place of the picture.
const reading = document.getElementById('reading');
reading.addEventListener('mousedown', keepFocus);
reading.addEventListener('click', function () {
    const on = document.body.classList.toggle('reading');
    reading.setAttribute('aria-pressed', String(on));
    refit();
});
