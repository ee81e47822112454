// The page around the game's module: the canvas and the screen's text, the
// keys (a physical keyboard, the text field that carries an on-screen
// keyboard's typing, taps and the touch screen's key row), the announcements
// for screen readers, the beep, the fullscreen switch, the game kept for a
// reload and the end. It runs first in the module's loader (the build joins
// them into one script, which the linker minifies). The module calls into
// ruhaloPage (see main.cpp); nothing here runs between key presses unless the
// game asked for a timer (the cursor's blink is the page's style).

var ruhaloPage = (function () {
    const root = document.documentElement;
    const canvas = document.getElementById('screen');
    const stage = document.getElementById('stage');
    const frame = document.getElementById('picture');
    const context = canvas.getContext('2d', {alpha: false});
    const picture = context.createImageData(640, 480);
    // The cursor's blink: a cell-sized canvas over the cursor's cell holds that
    // cell with the cursor hidden, and the page's style shows it 125 ms out of
    // every 250 (a CSS animation: no timer, no animation frame, no script). It
    // lies in the picture's own pixels, so it is moved and scaled with the
    // picture, to the device pixel.
    const cursor = document.getElementById('cursor');
    const cursorContext = cursor.getContext('2d', {alpha: false});
    const hiddenCell = cursorContext.createImageData(8, 16);
    // Between whole steps of device pixels the canvases hold the picture
    // enlarged `enlarge` times, pixel by pixel, and the style reduces it
    // smoothly; these hold it at its own size for that.
    let enlarge = 1;
    function scratchContext(width, height) {
        const scratch = document.createElement('canvas');
        scratch.width = width;
        scratch.height = height;
        return scratch.getContext('2d', {alpha: false});
    }
    const sourceContext = scratchContext(640, 480);
    const cellSourceContext = scratchContext(8, 16);

    const text = document.getElementById('text');
    const news = document.getElementById('news');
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

    const page = {
        // What the screen shows now: the module's cells (glyph and colour per
        // cell) and the prompt's cursor, for anyone who wants to check the picture.
        shown: {cells: new Uint8Array(4800), mark: null},
        waiting: '',  // 'key' while the game waits for a key alone, 'timer' with a time limit
        over: false,
    };

    // An image into a canvas at the whole enlargement, pixel by pixel, through
    // a scratch canvas of the image's own size.
    function paintEnlarged(target, image, scratch) {
        if (enlarge === 1) {
            target.putImageData(image, 0, 0);
            return;
        }
        scratch.putImageData(image, 0, 0);
        target.imageSmoothingEnabled = false;
        target.drawImage(scratch.canvas, 0, 0, image.width * enlarge, image.height * enlarge);
    }
    function paintPicture() { paintEnlarged(context, picture, sourceContext); }
    function paintCell() { paintEnlarged(cursorContext, hiddenCell, cellSourceContext); }
    function placeCell(mark) {
        cursor.style.left = (mark.col - 1) * 8 * enlarge + 'px';
        cursor.style.top = (mark.row - 1) * 16 * enlarge + 'px';
    }

    // The screen's text, row by row, as Unicode: the module's code page 437
    // glyphs through its own table.
    const rows = [];
    const rowText = [];
    for (let r = 0; r < 30; ++r) {
        rows.push(text.appendChild(document.createElement('div')));
        rowText.push('');
    }
    let unicode = null;
    function showText(cells) {
        if (!unicode) return;
        for (let r = 0; r < 30; ++r) {
            let line = '';
            for (let c = 0; c < 80; ++c) line += unicode[cells[(r * 80 + c) * 2]];
            line = line.replace(/ +$/, '');
            if (line !== rowText[r]) {
                rowText[r] = line;
                rows[r].textContent = line;
            }
        }
    }

    page.show = function (pixels, cells, row, col, inserting, color, hidden) {
        picture.data.set(pixels);
        paintPicture();
        const before = page.shown.mark;
        const mark = row ? {row: row, col: col, inserting: !!inserting, color: color} : null;
        page.shown = {cells: cells.slice(), mark: mark};
        showText(cells);
        if (!mark) {
            cursor.hidden = true;
            return;
        }
        hiddenCell.data.set(hidden);
        paintCell();
        placeCell(mark);
        cursor.hidden = false;
        // As in the window, a cursor that moves or changes shows at once, then blinks.
        const moved = !before || before.row !== mark.row || before.col !== mark.col ||
                      before.inserting !== mark.inserting || before.color !== mark.color;
        if (moved && cursor.getAnimations) {
            cursor.getAnimations().forEach(function (blink) { blink.currentTime = 0; });
        }
    };

    // What the game waits for, as the module numbers it (Wait in console/ports.hpp).
    const LINE = 0, KEY = 1, PAUSE = 2, FRAME = 4;
    // The text field's names; the module gives them in the game's language.
    const words = {line: 'Valinta: kirjoita ja paina Enter', key: 'Jatka: paina näppäintä tai napauta'};
    let lastWait = -1;
    let announcedRows = [];
    // What is new on the screen since the last announcement, once, as the
    // game begins to wait: rows that changed and hold a letter or a digit,
    // their drawing characters and runs of blanks left out. The title is told
    // at its first frame only; the one-second pause waits for time, not the
    // player, and a typed line is not read back (the prompt is one wait).
    function announce() {
        const lines = [];
        for (let r = 0; r < 30; ++r) {
            if (rowText[r] === announcedRows[r] || !/[0-9A-Za-z\u00c0-\u024f]/.test(rowText[r])) continue;
            lines.push(rowText[r].replace(/[\u2500-\u259f]/g, ' ').replace(/\s+/g, ' ').trim());
        }
        announcedRows = rowText.slice();
        if (lines.length) news.textContent = lines.join('\n');
    }
    page.waitingFor = function (what) {
        const before = lastWait;
        lastWait = what;
        const label = what === LINE ? words.line : words.key;
        if (typing.getAttribute('aria-label') !== label) typing.setAttribute('aria-label', label);
        if (what === LINE) keep();
        if (what === LINE || what === KEY || what === PAUSE || (what === FRAME && before !== FRAME)) {
            announce();
        }
    };

    // The game kept for a reload, in this tab only: the module hands over a
    // snapshot as each screen begins, and the page keeps it when that screen
    // waits at its menu's prompt.
    const STORE = 'ruhalo-peli';
    let snapshot = null;
    function store(action) {
        try {
            return action(window.sessionStorage);
        } catch (error) {
            return null;  // storage refused: the game simply is not kept
        }
    }
    function keep() {
        if (snapshot === null) return;
        const text = snapshot;
        snapshot = null;
        store(function (storage) { storage.setItem(STORE, text); });
    }
    page.snapshot = function (text) { snapshot = text; };
    page.forget = function () {
        snapshot = null;
        store(function (storage) { storage.removeItem(STORE); });
    };
    page.saved = function () {
        const text = store(function (storage) { return storage.getItem(STORE); });
        return typeof text === 'string' && /^[\x20-\x7e\n]*$/.test(text) ? text : '';
    };

    page.takePress = function () {
        return presses.length ? presses.shift() : null;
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

    // At most as many presses as the game's own queue takes: beyond them a
    // paste into the field is dropped as it arrives, with one beep.
    const MOST_PRESSES = 4096;
    let overflowed = false;
    function full() {
        if (presses.length < MOST_PRESSES) return (overflowed = false);
        if (!overflowed) page.beep();
        return (overflowed = true);
    }
    function press(bytes) {
        if (full()) return;
        presses.push(bytes);
        if (wake) wake();
    }

    // Sound: browsers start audio only after a gesture, so the first key or
    // click wakes it.
    let audio = null;
    function wakeAudio() {
        if (!audio) {
            const Context = window.AudioContext || window.webkitAudioContext;
            if (Context) audio = new Context();
        } else if (audio.state === 'suspended') {
            audio.resume();
        }
    }
    page.beep = function () {
        if (!audio) return;
        const tone = audio.createOscillator();
        const level = audio.createGain();
        tone.type = 'square';
        tone.frequency.value = 800;
        level.gain.value = 0.08;
        tone.connect(level).connect(audio.destination);
        tone.start();
        tone.stop(audio.currentTime + 0.2);
    };

    page.ended = function () {
        page.over = true;
        presses.length = 0;
        page.forget();
        document.getElementById('help').hidden = true;
        document.getElementById('again').hidden = false;
    };

    // Keys. Scan codes of the extended keys, as console/keys.hpp numbers them.
    const scan = {
        Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79,
        ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
    };
    const ctrlScan = {ArrowLeft: 115, ArrowRight: 116, End: 117};
    const plain = {Enter: 13, Backspace: 8, Tab: 9, Escape: 27};
    const modifiers = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'CapsLock', 'NumLock',
                               'ScrollLock', 'Meta', 'OS']);
    // The Ctrl+letters of the line editor; the browser keeps the others.
    const ctrlLetters = 'bcefknru';

    function functionKey(key) {
        const m = /^F([1-9]|1[0-2])$/.exec(key);
        if (!m) return 0;
        const n = Number(m[1]);
        return n <= 10 ? 58 + n : 122 + n;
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
        if (ctrl && ctrlScan[key]) return [0, ctrlScan[key]];
        if (scan[key]) return [0, scan[key]];
        if (plain[key] !== undefined) return event.ctrlKey || alt ? null : [plain[key]];
        const f = functionKey(key);
        if (f) return [0, f];
        const point = key.codePointAt(0);
        if (point === undefined || String.fromCodePoint(point) !== key) return null;
        const lower = key.toLowerCase();
        if (ctrl) {
            if (event.shiftKey || !ctrlLetters.includes(lower)) return null;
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

    function toggleFullscreen() {
        if (document.fullscreenElement) {
            document.exitFullscreen();
            return;
        }
        // On a touch screen the key row and the text field stay with the picture.
        const whole = touch ? root : stage;
        if (whole.requestFullscreen) whole.requestFullscreen().catch(function () {});
    }

    function send(bytes) {
        if (page.over || !runtimeReady) return;
        press(bytes);
    }

    // Typed text that came as text (an on-screen keyboard, a paste, a
    // composition's end): each character a keystroke through code page 437.
    function sendText(typed) {
        if (!typed) return;
        for (const ch of typed) {
            if (full()) return;
            if (ch === '\n' || ch === '\r') {
                send([13]);
                continue;
            }
            const code = runtimeReady ? Module._ruhalo_cp437(ch.codePointAt(0)) : -1;
            if (code > 0) {
                send([code]);
            } else {
                page.beep();
            }
        }
    }

    let echo = null;  // what the key now down has sent already, as takeInput names it

    window.addEventListener('keydown', function (event) {
        wakeAudio();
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
        // Shift+Tab leaves the game for the page's own buttons; in the bar,
        // Tab, Enter and the space bar stay theirs.
        if (event.key === 'Tab' && event.shiftKey) return;
        const inBar = event.target && event.target.closest && event.target.closest('#bar');
        if (inBar && (event.key === 'Tab' || event.key === 'Enter' || event.key === ' ')) return;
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
        press(bytes);
    });
    window.addEventListener('keyup', function () { echo = null; });

    // The text field: what a keyboard typed into it reaches the game once, in
    // order, and the field is emptied. A change the browser offers first
    // (beforeinput) is taken and cancelled, so no input follows it; one it
    // cannot cancel is taken from the input that follows. A composition
    // (predictive text) is left to grow and taken whole at its end.
    const composed = new Set(['insertCompositionText', 'insertFromComposition', 'deleteCompositionText']);
    let composing = false;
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
            send([13]);
        } else if (kind === 'deleteContentBackward' || kind === 'deleteWordBackward' ||
                   kind === 'deleteSoftLineBackward') {
            send([8]);
        } else if (kind === 'deleteContentForward' || kind === 'deleteWordForward') {
            send([0, 83]);
        } else if (kind.indexOf('insert') === 0 && kind !== 'insertReplacementText') {
            // (A replacement, such as a correction, would change text the game
            // already has: the field holds none of it to replace.)
            sendText(data);
        }
    }
    typing.addEventListener('beforeinput', function (event) {
        wakeAudio();
        if (composing || event.isComposing || composed.has(event.inputType) || !event.cancelable) return;
        event.preventDefault();
        takeInput(event);
    });
    typing.addEventListener('input', function (event) {
        if (composing || event.isComposing) return;
        if (!composed.has(event.inputType)) takeInput(event);
        typing.value = '';
    });
    typing.addEventListener('compositionstart', function () { composing = true; });
    typing.addEventListener('compositionend', function (event) {
        composing = false;
        sendText(event.data);
        typing.value = '';
    });

    // A tap or a click on the picture (or the text view): the core decides
    // what it does (it ends the title, a key wait and a pause); at a menu's
    // prompt it opens the on-screen keyboard, focused within the tap itself.
    // Taking no focus from the field keeps an open keyboard open.
    function keepFocus(event) { event.preventDefault(); }
    function tapped() {
        wakeAudio();
        if (page.over || !runtimeReady) return;
        if (lastWait === LINE) {
            // Focus again: a keyboard the player closed reopens only on a new focus.
            if (document.activeElement === typing) typing.blur();
            typing.focus({preventScroll: true});
        }
        send(TAP);
    }
    stage.addEventListener('mousedown', keepFocus);
    stage.addEventListener('click', tapped);
    text.addEventListener('click', function () {
        if (!window.getSelection || String(window.getSelection()) === '') tapped();
    });
    // The touch screen's key row: each button sends the physical key's keystroke.
    Array.prototype.forEach.call(document.querySelectorAll('#keys button'), function (button) {
        const bytes = button.dataset.key.split(',').map(Number);
        button.addEventListener('mousedown', keepFocus);
        button.addEventListener('click', function () {
            wakeAudio();
            send(bytes);
        });
    });

    // The picture fills the stage: by the largest whole factor of device
    // pixels where that fills at least 85% of the stage along its limiting
    // side, otherwise at the exact fitting scale, drawn crisply (the canvases
    // enlarged by a whole factor, pixel by pixel, then reduced smoothly). It
    // lies on whole device pixels, centred, black around (as the window
    // places its picture). The picture keeps its CSS pixels and a transform
    // moves and scales it: lengths in the page's layout would be rounded to
    // 64ths of a CSS pixel, a hair off the device pixel, where the picture and
    // the cursor's canvas (drawn apart, as it blinks) could land a pixel apart.
    function fit() {
        const ratio = window.devicePixelRatio || 1;
        const box = stage.getBoundingClientRect();
        const width = Math.round(box.width * ratio);
        const height = Math.round(box.height * ratio);
        if (!width || !height) return;  // the text view shows instead
        const exact = Math.min(width / 640, height / 480);
        const whole = Math.floor(exact);
        const crisp = whole >= 1 && whole >= 0.85 * exact;
        const scale = crisp ? whole : exact;
        const k = crisp ? 1 : Math.max(1, Math.ceil(exact));
        if (k !== enlarge) {
            enlarge = k;
            canvas.width = 640 * k;
            canvas.height = 480 * k;
            cursor.width = 8 * k;
            cursor.height = 16 * k;
            [frame, canvas].forEach(function (element) {
                element.style.width = 640 * k + 'px';
                element.style.height = 480 * k + 'px';
            });
            cursor.style.width = 8 * k + 'px';
            cursor.style.height = 16 * k + 'px';
            paintPicture();
            paintCell();
            if (page.shown.mark) placeCell(page.shown.mark);
        }
        frame.classList.toggle('smooth', !crisp);
        const left = Math.floor((width - 640 * scale) / 2);
        const top = Math.floor((height - 480 * scale) / 2);
        frame.style.transform = 'translate(' + left / ratio + 'px, ' + top / ratio + 'px) scale(' +
                                scale / (k * ratio) + ')';
    }
    // Over an on-screen keyboard: where the browser does not shrink the page
    // for it, the visual viewport says how much is left (unless pinch-zoomed).
    const visual = window.visualViewport;
    function refit() {
        if (visual) {
            const zoomed = Math.abs(visual.scale - 1) > 0.01;
            document.body.style.height = zoomed || visual.height >= window.innerHeight ? ''
                                                                                        : visual.height + 'px';
        }
        fit();
    }
    window.addEventListener('resize', refit);
    if (visual) visual.addEventListener('resize', refit);
    document.addEventListener('fullscreenchange', function () {
        // In fullscreen the Keyboard Lock API lets Ctrl+N and Esc reach the game.
        if (document.fullscreenElement && navigator.keyboard && navigator.keyboard.lock) {
            navigator.keyboard.lock().catch(function () {});
        }
        refit();
    });
    refit();

    window.addEventListener('pointerdown', wakeAudio);
    const full = document.getElementById('full');
    full.addEventListener('mousedown', keepFocus);
    full.addEventListener('click', toggleFullscreen);
    // The text view: the screen's text on the page, large, in place of the picture.
    const reading = document.getElementById('reading');
    reading.addEventListener('mousedown', keepFocus);
    reading.addEventListener('click', function () {
        const on = document.body.classList.toggle('reading');
        reading.setAttribute('aria-pressed', String(on));
        refit();
    });
    document.getElementById('again').addEventListener('click', function (event) {
        event.preventDefault();
        location.reload();
    });

    // The language: the module says which it plays in, and the switch starts a
    // new game in the other one, after saying so in the bar.
    const switcher = document.getElementById('language');
    let switching = '';
    page.language = function (code, message) {
        page.language.code = code;
        document.documentElement.lang = code;
        switching = message;
    };
    page.text = function (key, text) {
        const [id, attribute] = key.split('@');
        if (!id) {
            words[attribute] = text;
            return;
        }
        const element = document.getElementById(id);
        if (!element) return;
        if (attribute) {
            element.setAttribute(attribute, text);
        } else {
            element.textContent = text;
        }
    };
    switcher.addEventListener('mousedown', function (event) { event.preventDefault(); });
    switcher.addEventListener('click', function () {
        const other = page.language.code === 'en' ? 'fi' : 'en';
        page.over = true;
        presses.length = 0;
        const help = document.getElementById('help');
        help.textContent = switching;
        help.hidden = false;
        document.getElementById('again').hidden = true;
        switcher.disabled = true;
        page.forget();  // the other language starts a new game, not this one again
        setTimeout(function () {
            const url = new URL(location.href);
            url.searchParams.set('lang', other);
            location.assign(url.href);
        }, 1200);
    });

    page.ready = function () {
        unicode = [];
        for (let code = 0; code < 256; ++code) unicode.push(String.fromCodePoint(Module._ruhalo_unicode(code)));
        showText(page.shown.cells);
        runtimeReady = true;
    };
    // The site for offline play, kept by the service worker beside the page.
    if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
        navigator.serviceWorker.register('sw.js').catch(function () {});
    }
    return page;
})();

Module.onRuntimeInitialized = function () { ruhaloPage.ready(); };
