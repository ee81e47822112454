// The page around the game's module, its first part: what every part shares.
// The build joins the parts in order (constants, core, picture, text, keep,
// input, bar) into one function that makes ruhaloPage, the object the module
// calls (see main.cpp), and puts it first in the module's loader; the linker
// minifies the whole. The constants (ROWS, COLS, WIDTH, HEIGHT, WAIT, SCAN...)
// come from the core's headers. The game is a machine the page's handlers
// step: a key, a tap or the frame's deadline, each one call that returns
// with the frame shown. Nothing here runs between key presses but the one
// timer for a frame's deadline (the cursor's blink is the page's style).

const root = document.documentElement;
const stage = document.getElementById('stage');
const typing = document.getElementById('typing');
const touch = (window.matchMedia && matchMedia('(any-pointer: coarse)').matches) ||
              navigator.maxTouchPoints > 0;
if (touch) root.classList.add('touch');

const TAP = 'tap';
const still = window.matchMedia ? matchMedia('(prefers-reduced-motion: reduce)') : {matches: false};
let timer = 0;             // the frame's deadline, while one stands
let runtimeReady = false;  // the game has started: the module's steps answer from then on
let lastWait = -1;         // what the game waits for now (WAIT)

const page = {
    // What the screen shows now: the prompt's cursor, and for anyone who asks
    // (the tests) the module's cells, glyph and colour per cell, read only then.
    shown: {
        mark: null,
        get cells() {
            const at = lastWait >= 0 || page.over ? Module._ruhalo_cells() : 0;
            return at ? HEAPU8.slice(at, at + ROWS * COLS * 2) : new Uint8Array(ROWS * COLS * 2);
        },
    },
    // For anyone who asks: 'key' while the game waits for a key alone,
    // 'timer' with a time limit, '' before the game and after its end.
    get waiting() { return page.over || lastWait < 0 ? '' : timer ? 'timer' : 'key'; },
    over: false,
};

// One step of the game with a press: the bytes of its keystroke (or of
// several, typed text), [] for a press that yields none (Shift alone), or
// TAP. What was told goes back among the screen's lines as the player answers.
function press(bytes) {
    announced();
    page.unnote();
    if (bytes === TAP) {
        Module._ruhalo_tap();
    } else if (!bytes.length) {
        Module._ruhalo_press();
    } else {
        HEAPU8.set(bytes, Module._ruhalo_key_buffer());
        Module._ruhalo_keys(bytes.length);
    }
}
// The step is over: what the game waits for, and its deadline in ms (the one
// timer, cleared with every new frame; negative: none).
page.frame = function (what, deadlineMs, beeped, over) {
    if (timer) clearTimeout(timer);
    timer = 0;
    told();
    if (beeped) page.beep();
    if (over) {
        page.ended();
        return;
    }
    lastWait = what;
    showTyped();
    root.classList.toggle('any-wait', what !== WAIT.LINE);
    // A player who asks for less motion sees the title still: its frames do
    // not turn (any key or tap still ends it).
    if (what === WAIT.FRAME && still.matches) deadlineMs = -1;
    if (deadlineMs >= 0) {
        timer = setTimeout(function () {
            timer = 0;
            Module._ruhalo_deadline();
        }, deadlineMs);
    }
};
