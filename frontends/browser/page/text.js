// The screen's text: its lines on the page (for screen readers always, on
// the screen in the text view), the announcements of what is new, and the
// text field's name. What to tell at each wait is the core's (its
// announcement); the page only shows it.

const text = document.getElementById('text');
const screenLines = document.getElementById('lines');
const news = document.getElementById('news');

// The waits of the step being handed over, oldest first: each what it waits
// for and what it tells; and the screen's lines (one line a text, the choices
// together, no decoration), each a role and a text, from the last.
let step = [];
let whole = [];
// How many of the lines' last ones the live region holds for now (after the
// lines, in the same region): left out of the lines, so the page read
// through has each text once. A line is touched only when it changes, so
// the title's turning border changes nothing here.
let held = 0;
const shownLines = [];
function showText() {
    const count = whole.length - held;
    for (let i = 0; i < count; ++i) {
        if (i === shownLines.length) shownLines.push(screenLines.appendChild(document.createElement('div')));
        if (shownLines[i].textContent !== whole[i].text) shownLines[i].textContent = whole[i].text;
    }
    while (shownLines.length > count) screenLines.removeChild(shownLines.pop());
    showTyped();
}

// The text view's last line at a prompt, as a terminal shows it: the prompt
// as the grid has it (the cursor's row before the line), then the line being
// typed, its caret a lit cell at the editing position.
const typedLine = document.getElementById('typed');
function showTyped() {
    const mark = page.shown.mark;
    const on = lastWait === WAIT.LINE && !!mark && !page.over;
    if (typedLine.hidden === on) typedLine.hidden = !on;
    if (!on) return;
    const cells = page.shown.cells;
    let prompt = '';
    for (let c = 0; c < Math.max(0, mark.col - 1 - at); ++c) {
        const code = cells[((mark.row - 1) * COLS + c) * 2];
        prompt += code >= 32 && code < 127 ? String.fromCharCode(code) : ' ';
    }
    const chars = Array.from(line);
    const caret = document.createElement('span');
    caret.id = 'caret';
    caret.textContent = chars[at] || ' ';
    typedLine.replaceChildren(prompt + chars.slice(0, at).join(''), caret, chars.slice(at + 1).join(''));
}

// The text field's names (WORDS: the build's, in Finnish); the module gives
// them in the game's language.
const words = WORDS;
function nameField(what) {
    const label = what === WAIT.LINE ? words.line : words.key;
    if (typing.getAttribute('aria-label') !== label) typing.setAttribute('aria-label', label);
}

page.waitingFor = function (what) {
    step.push({what: what, said: []});
    whole = [];
};
// A line of the step: of the last wait's reading (said 0), or of what a
// wait tells (said 1).
page.line = function (said, role, text) {
    const line = {role: role, text: text};
    if (said) {
        step[step.length - 1].said.push(line);
    } else {
        whole.push(line);
    }
};

// The lines a ends with b's, role and text alike.
function endsWith(a, b) {
    if (b.length > a.length) return false;
    for (let i = 1; i <= b.length; ++i) {
        const x = a[a.length - i];
        const y = b[b.length - i];
        if (x.role !== y.role || x.text !== y.text) return false;
    }
    return true;
}

// At the step's end: what all its waits told, joined in the live region (the
// prompt and the cues are the field's name), and the screen's lines without
// the end of them it holds.
function told() {
    if (!step.length) return;
    nameField(step[step.length - 1].what);
    let said = [];
    let tail = 0;
    for (let i = step.length - 1; i >= 0; --i) {
        said = step[i].said.concat(said);
        if (endsWith(whole, said)) tail = said.length;
    }
    step = [];
    if (said.length) {
        held = tail;
        news.textContent = said.map(function (line) { return line.text; }).join('\n');
    }
    showText();
}
// As the player answers, what was told goes back among the lines.
function announced() {
    if (!news.textContent) return;
    news.textContent = '';
    held = 0;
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
