// The page around the game's module, its first part: what every part shares.
// The build joins the parts in order (constants, core, picture, text, keep,
// input, bar) into one function that makes ruhaloPage, the object the module
// calls (see main.cpp), and puts it first in the module's loader; the linker
// minifies the whole. The constants (ROWS, COLS, WIDTH, HEIGHT, WAIT, SCAN...)
// come from the core's headers. Nothing here runs between key presses unless
// the game asked for a timer (the cursor's blink is the page's style).

const root = document.documentElement;
const stage = document.getElementById('stage');
const typing = document.getElementById('typing');
const touch = (window.matchMedia && matchMedia('(any-pointer: coarse)').matches) ||
              navigator.maxTouchPoints > 0;
if (touch) root.classList.add('touch');

// Key presses not yet taken by the module, oldest first: each the bytes of
// its keystroke, empty for a press that yields none (Shift alone), or TAP.
const TAP = 'tap';
const presses = [];
let wake = null;
let timer = 0;
let runtimeReady = false;  // the module's exports answer from then on
let lastWait = -1;         // what the game waits for now (WAIT)

const page = {
    // What the screen shows now: the module's cells (glyph and colour per
    // cell) and the prompt's cursor, for anyone who wants to check the picture.
    shown: {cells: new Uint8Array(ROWS * COLS * 2), mark: null},
    waiting: '',  // 'key' while the game waits for a key alone, 'timer' with a time limit
    over: false,
};

page.takePress = function () {
    if (!presses.length) return null;
    announced();
    return presses.shift();
};

page.wait = function (timeoutMs) {
    return new Promise(function (resolve) {
        page.waiting = timeoutMs < 0 ? 'key' : 'timer';
        wake = function () {
            wake = null;
            page.waiting = '';
            if (timer) clearTimeout(timer);
            timer = 0;
            resolve();
        };
        if (timeoutMs >= 0) timer = setTimeout(wake, timeoutMs);
    });
};

// At most as many presses as the core's queue takes: beyond them a paste
// into the field is dropped as it arrives, with one beep.
let overflowed = false;
function queueFull() {
    if (presses.length < QUEUE_CAPACITY) return (overflowed = false);
    if (!overflowed) page.beep();
    return (overflowed = true);
}
function press(bytes) {
    if (queueFull()) return;
    presses.push(bytes);
    if (wake) wake();
}

page.waitingFor = function (what, whole, fresh, name) {
    lastWait = what;
    nameField(what);
    announce(what, whole, fresh, name);
};
