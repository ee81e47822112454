// The keys: a physical keyboard, the text field that carries an on-screen
// keyboard's typing, taps, and the touch screen's key row. Each press becomes
// the keystroke the core reads (console/keys.hpp: a character's code page 437
// code, or 0 and a scan code).

const modifiers = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'CapsLock', 'NumLock',
                           'ScrollLock', 'Meta', 'OS']);
// The Ctrl+letters of the line editor (CTRL_LETTERS); the browser keeps the others.
// SCAN names the function keys too.

// The keystroke of a key by its name, with no modifier held (the key row's keys).
function namedKey(name) {
    return PLAIN[name] !== undefined ? [PLAIN[name]] : SCAN[name] ? [0, SCAN[name]] : null;
}

// The keystroke of a keydown: an array of bytes, [] for a press that yields
// none, or null for a key the game leaves to the browser.
function keystroke(event) {
    const key = event.key;
    const ctrl = event.ctrlKey && !event.altKey;
    const alt = event.altKey && !event.ctrlKey;
    if (modifiers.has(key)) return [];
    if (event.metaKey) return null;
    if ((key === 'Pause' || key === 'Cancel') && event.ctrlKey) return [0, 0];
    if (ctrl && CTRL_SCAN[key]) return [0, CTRL_SCAN[key]];
    if (SCAN[key]) return [0, SCAN[key]];
    if (PLAIN[key] !== undefined) return event.ctrlKey || alt ? null : [PLAIN[key]];
    const point = key.codePointAt(0);
    if (point === undefined || String.fromCodePoint(point) !== key) return null;
    const lower = key.toLowerCase();
    if (ctrl) {
        if (event.shiftKey || !CTRL_LETTERS.includes(lower)) return null;
        return [lower.charCodeAt(0) - 96];
    }
    if (alt) {
        const s = Module._ruhalo_alt_scan(lower.charCodeAt(0));
        return s ? [0, s] : null;
    }
    const code = Module._ruhalo_cp437(point);
    if (code < 0) {
        page.beep();
        return null;
    }
    return [code];
}

function send(bytes) {
    if (page.over || !runtimeReady) return;
    press(bytes);
}

// Typed text that came as text (an on-screen keyboard, a paste, a
// composition's end): each character a keystroke through code page 437, all
// of them in one step, as many as a step takes (beyond them the rest is
// dropped, with one beep).
function sendText(typed) {
    if (!typed || page.over || !runtimeReady) return;
    const bytes = [];
    for (const ch of typed.replace(/\r\n/g, '\n')) {  // CRLF is one Enter
        if (bytes.length === PRESSES_A_STEP) {
            page.beep();
            break;
        }
        const code = ch === '\n' || ch === '\r' ? PLAIN.Enter : Module._ruhalo_cp437(ch.codePointAt(0));
        if (code > 0) {
            bytes.push(code);
        } else {
            page.beep();
        }
    }
    if (bytes.length) press(bytes);
}

let echo = null;  // what the key now down has sent already, as takeInput names it

window.addEventListener('keydown', function (event) {
    // As in the window: F11 or Alt+Enter switch fullscreen and do not reach the game.
    if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
        event.preventDefault();
        toggleFullscreen();
        return;
    }
    // A keyboard that composes or does not say its key (Android's send
    // keyCode 229 and "Unidentified") brings its text as input: taken there.
    if (event.isComposing || event.keyCode === 229 || event.key === 'Unidentified' ||
        event.key === 'Process' || event.key === 'Dead') {
        return;
    }
    // Shift+Tab leaves the game for the page's own buttons, and so does Tab
    // until a prompt takes it; in the bar, Tab, Enter and the space bar stay theirs.
    if (event.key === 'Tab' && (event.shiftKey || lastWait !== WAIT.LINE)) return;
    const inBar = event.target && event.target.closest && event.target.closest('#bar');
    if (inBar && (event.key === 'Tab' || event.key === 'Enter' || event.key === ' ')) return;
    if (page.over && (event.key === 'Enter' || event.key === ' ')) {
        event.preventDefault();
        restart();
        return;
    }
    if (page.over || !runtimeReady) return;
    const bytes = keystroke(event);
    // A character key's text never goes on to the text field: the game had it.
    const character = Array.from(event.key).length === 1 && !event.ctrlKey && !event.metaKey;
    if (bytes === null) {
        if (character) event.preventDefault();
        return;
    }
    // Function keys other than those stay the browser's, though the game sees them.
    if (!/^F\d+$/.test(event.key) && !modifiers.has(event.key)) event.preventDefault();
    // Some on-screen keyboards send the text as well, whatever the page says:
    // until the key comes up, that same text is the key's, not new typing.
    echo = character ? 'text ' + event.key : event.key === 'Enter' ? 'break'
                                           : event.key === 'Backspace' ? 'back' : null;
    if (character) keyed += event.key;
    press(bytes);
});
window.addEventListener('keyup', function () {
    echo = null;
    if (!composing) keyed = '';
});

// The text field: what a keyboard typed into it reaches the game once, in
// order, and the field goes back to the line the game's editor holds. A
// change the browser offers first (beforeinput) is taken and cancelled, so
// no input follows it; one it cannot cancel is taken from the input that
// follows. A composition (predictive text) is left to grow and taken whole
// at its end.
const composed = new Set(['insertCompositionText', 'insertFromComposition', 'deleteCompositionText']);
let composing = false;
// A composition's text so far, and what of it the game has already: the keys
// that sent it (a physical keyboard on Android composes what it types), or a
// key of the row that finished it first.
let composition = '';
let keyed = '';
function takeInput(event) {
    const kind = event.inputType || '';
    const data = event.data !== null && event.data !== undefined ? event.data
                 : event.dataTransfer ? event.dataTransfer.getData('text/plain') : '';
    const said = kind === 'insertLineBreak' || kind === 'insertParagraph' ? 'break'
                 : kind === 'deleteContentBackward' ? 'back' : 'text ' + data;
    if (echo !== null && said === echo) {
        echo = null;
        return;
    }
    if (kind === 'insertLineBreak' || kind === 'insertParagraph') {
        send([PLAIN.Enter]);
    } else if (kind === 'deleteContentBackward' || kind === 'deleteWordBackward' ||
               kind === 'deleteSoftLineBackward') {
        send([PLAIN.Backspace]);
    } else if (kind === 'deleteContentForward' || kind === 'deleteWordForward') {
        send([0, SCAN.Delete]);
    } else if (kind.indexOf('insert') === 0 && kind !== 'insertReplacementText') {
        // (A replacement, such as a correction, would change text the game
        // already has: the field holds none of it to replace.)
        sendText(data);
    }
}
typing.addEventListener('beforeinput', function (event) {
    if (composing || event.isComposing || composed.has(event.inputType) || !event.cancelable) return;
    event.preventDefault();
    takeInput(event);
});
typing.addEventListener('input', function (event) {
    if (composing || event.isComposing) return;
    if (!composed.has(event.inputType)) takeInput(event);
    mirror();
});
// A composition may take in text the field holds already (a keyboard that
// goes back to the word before the caret): the game has that text.
typing.addEventListener('compositionstart', function (event) {
    composing = true;
    composition = '';
    if (event.data) keyed = event.data;
});
// The word being composed shows at the prompt's cursor as it grows.
typing.addEventListener('compositionupdate', function (event) {
    composition = event.data || '';
    showComposition(composition.startsWith(keyed) ? composition.slice(keyed.length) : composition);
});
// What the game does not have yet of the composition, sent now.
function finishComposition(text) {
    const rest = text.startsWith(keyed) ? text.slice(keyed.length) : text;
    keyed = text;
    showComposition('');
    sendText(rest);
}
typing.addEventListener('compositionend', function (event) {
    composing = false;
    finishComposition(event.data || '');
    keyed = '';
    mirror();
});

// The field's value is the line being typed, with the caret at the editing
// position, so that a screen reader's own keys review it; as the core's
// editor changes them, except while a composition is the keyboard's. The
// caret is placed only in the focused field (older Safari focuses a field
// whose selection is set), and again as it takes the focus.
let line = '';
let at = 0;
function mirror() {
    if (composing) return;
    if (typing.value !== line) typing.value = line;
    if (document.activeElement === typing) typing.setSelectionRange(at, at);
}
page.editing = function (now, where) {
    line = now;
    at = where;
    mirror();
};
typing.addEventListener('focus', mirror);

// A tap or a click on the picture (or the text view): the core decides
// what it does (it ends the title, a key wait and a pause); at a menu's
// prompt it opens the on-screen keyboard, focused within the tap itself.
// Taking no focus from the field keeps an open keyboard open.
function keepFocus(event) { event.preventDefault(); }
function tapped() {
    if (page.over) {
        restart();
        return;
    }
    if (!runtimeReady) return;
    if (lastWait === WAIT.LINE) {
        // A keyboard the player closed reopens only on a new focus; an open
        // one is left as it is.
        if (document.activeElement === typing && touch && !root.classList.contains('keyboard')) {
            typing.blur();
        }
        typing.focus({preventScroll: true});
    }
    // The tap is taken: the stage's edge lights up at once (the title answers
    // at its next frame), unless the player asks for less motion. It is the
    // bell's edge, half lit: an opacity, which the compositor animates alone.
    if (bell.animate && !still.matches) bell.animate([{opacity: 0.5}, {opacity: 0}], 250);
    send(TAP);
}
stage.addEventListener('mousedown', keepFocus);
stage.addEventListener('click', tapped);
text.addEventListener('click', function () {
    if (!window.getSelection || String(window.getSelection()) === '') tapped();
});
// The touch screen's key row: each button sends its key's keystroke, as the
// physical key would, after the word being composed. The editing keys repeat
// while held, as a keyboard's do: after 500 ms, then every 60 ms, each step
// the end of an animation of the held button (it shows pressed), which the
// release cancels. (A click that no press began, as a screen reader's,
// sends the key once.)
const repeats = new Set(['Backspace', 'Delete', 'ArrowLeft', 'ArrowRight']);
Array.prototype.forEach.call(document.querySelectorAll('#keys button'), function (button) {
    const name = button.dataset.key;
    const bytes = namedKey(name);
    function key() {
        if (composing) finishComposition(composition);
        send(bytes);
    }
    let pressed = false;
    let held = null;
    button.addEventListener('mousedown', keepFocus);
    button.addEventListener('click', function () {
        if (!pressed) key();
        pressed = false;
    });
    if (!repeats.has(name) || !button.animate) return;
    function again(delay) {
        held = button.animate([{background: '#333'}, {background: '#333'}], delay);
        held.onfinish = function () {
            key();
            again(60);
        };
    }
    button.addEventListener('pointerdown', function () {
        pressed = true;
        key();
        again(500);
    });
    ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (type) {
        button.addEventListener(type, function () {
            if (held) held.cancel();
            held = null;
        });
    });
});
