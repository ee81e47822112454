// The page around the game's module: the canvas, the keys, the beep, the
// fullscreen switch and the end. It runs first in the module's loader (the
// build joins them into one script, which the linker minifies). The module calls
// into ruhaloPage (see main.cpp); nothing here runs between key presses unless
// the game asked for a timer (the cursor's blink is the page's style).

var ruhaloPage = (function () {
    const canvas = document.getElementById('screen');
    const stage = document.getElementById('stage');
    const frame = document.getElementById('picture');
    const context = canvas.getContext('2d', {alpha: false});
    const picture = context.createImageData(640, 480);
    // The cursor's blink: a cell-sized canvas over the cursor's cell holds that
    // cell with the cursor hidden, and the page's style shows it 125 ms out of
    // every 250 (a CSS animation: no timer, no animation frame, no script). It
    // lies in the picture's own 640x480 pixels, so it is moved and scaled with
    // the picture, to the device pixel.
    const cursor = document.getElementById('cursor');
    const cursorContext = cursor.getContext('2d', {alpha: false});
    const hiddenCell = cursorContext.createImageData(8, 16);

    // Key presses not yet taken by the module, oldest first: each the bytes of
    // its keystroke, empty for a press that yields none (Shift alone).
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

    page.show = function (pixels, cells, row, col, inserting, color, hidden) {
        picture.data.set(pixels);
        context.putImageData(picture, 0, 0);
        const before = page.shown.mark;
        const mark = row ? {row: row, col: col, inserting: !!inserting, color: color} : null;
        page.shown = {cells: cells.slice(), mark: mark};
        if (!mark) {
            cursor.hidden = true;
            return;
        }
        hiddenCell.data.set(hidden);
        cursorContext.putImageData(hiddenCell, 0, 0);
        cursor.style.left = (mark.col - 1) * 8 + 'px';
        cursor.style.top = (mark.row - 1) * 16 + 'px';
        cursor.hidden = false;
        // As in the window, a cursor that moves or changes shows at once, then blinks.
        const moved = !before || before.row !== mark.row || before.col !== mark.col ||
                      before.inserting !== mark.inserting || before.color !== mark.color;
        if (moved && cursor.getAnimations) {
            cursor.getAnimations().forEach(function (blink) { blink.currentTime = 0; });
        }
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

    function press(bytes) {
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
        } else if (stage.requestFullscreen) {
            stage.requestFullscreen().catch(function () {});
        }
    }

    window.addEventListener('keydown', function (event) {
        wakeAudio();
        // As in the window: F11 or Alt+Enter switch fullscreen and do not reach the game.
        if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
            event.preventDefault();
            toggleFullscreen();
            return;
        }
        if (page.over || !runtimeReady) return;
        const bytes = keystroke(event);
        if (bytes === null) return;
        // Function keys other than those stay the browser's, though the game sees them.
        if (!/^F\d+$/.test(event.key) && !modifiers.has(event.key)) event.preventDefault();
        press(bytes);
    });

    // Integer scaling in device pixels, centred on whole device pixels, black
    // around (as the window places its picture). The picture keeps its
    // 640x480 CSS pixels and a transform moves and scales it: lengths in the
    // page's layout would be rounded to 64ths of a CSS pixel, a hair off the
    // device pixel, where the picture and the cursor's canvas (drawn apart, as
    // it blinks) could land a pixel apart.
    function fit() {
        const ratio = window.devicePixelRatio || 1;
        const box = stage.getBoundingClientRect();
        const width = Math.round(box.width * ratio);
        const height = Math.round(box.height * ratio);
        const scale = Math.max(1, Math.floor(Math.min(width / 640, height / 480)));
        const left = Math.floor((width - 640 * scale) / 2);
        const top = Math.floor((height - 480 * scale) / 2);
        frame.style.transform = 'translate(' + left / ratio + 'px, ' + top / ratio + 'px) scale(' +
                                scale / ratio + ')';
    }
    window.addEventListener('resize', fit);
    document.addEventListener('fullscreenchange', function () {
        // In fullscreen the Keyboard Lock API lets Ctrl+N and Esc reach the game.
        if (document.fullscreenElement && navigator.keyboard && navigator.keyboard.lock) {
            navigator.keyboard.lock().catch(function () {});
        }
        fit();
    });
    fit();

    window.addEventListener('pointerdown', wakeAudio);
    const full = document.getElementById('full');
    full.addEventListener('mousedown', function (event) { event.preventDefault(); });
    full.addEventListener('click', toggleFullscreen);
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
    page.text = function (id, text) {
        const element = document.getElementById(id);
        if (element) element.textContent = text;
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
        setTimeout(function () {
            const url = new URL(location.href);
            url.searchParams.set('lang', other);
            location.assign(url.href);
        }, 1200);
    });

    page.ready = function () { runtimeReady = true; };
    return page;
})();

Module.onRuntimeInitialized = function () { ruhaloPage.ready(); };
