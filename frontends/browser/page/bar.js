// The rest of the page: the beep, the fullscreen switch, the end, the bar's
// words and the languages, the module's start and the service worker.

// Sound: a context made or woken for a beep (the beeps come from a key or a
// tap, so the browser lets it sound), suspended as soon as the beep has
// played, so no sound runs at rest. The mute switch is kept for the next
// visits; a beep also lights the picture's border for a moment (still,
// without a fade, for a player who asks for less motion).
let audio = null;
const MUTE = 'ruhalo-hiljaa';
const mute = document.getElementById('mute');
function kept(action) {
    try {
        return action(window.localStorage);
    } catch (error) {
        return null;  // no storage: the switch lasts as long as the page
    }
}
function setMuted(on) {
    mute.setAttribute('aria-pressed', String(on));
    kept(function (storage) { storage.setItem(MUTE, on ? '1' : '0'); });
}
mute.setAttribute('aria-pressed', String(kept(function (storage) { return storage.getItem(MUTE); }) === '1'));
mute.addEventListener('mousedown', keepFocus);
mute.addEventListener('click', function () { setMuted(mute.getAttribute('aria-pressed') !== 'true'); });
const bell = document.getElementById('bell');
page.beep = function () {
    if (bell.animate) {
        bell.animate([{opacity: 1}, {opacity: 0}],
                     {duration: 200, easing: still.matches ? 'steps(1, end)' : 'linear'});
    }
    if (mute.getAttribute('aria-pressed') === 'true') return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!audio && Context) audio = new Context();
    if (!audio) return;
    const tone = audio.createOscillator();
    const level = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    level.gain.value = 0.08;
    tone.connect(level).connect(audio.destination);
    tone.onended = function () { audio.suspend(); };
    audio.resume();
    tone.start();
    tone.stop(audio.currentTime + 0.2);
};

function toggleFullscreen() {
    if (document.fullscreenElement) {
        document.exitFullscreen();
        return;
    }
    // On a touch screen the key row and the text field stay with the picture.
    // The screen is held on its side only where the page asks the player to
    // turn it; otherwise it turns as the player holds it.
    const turnAsked = document.getElementById('turn').getClientRects().length > 0;
    const whole = touch ? root : stage;
    if (!whole.requestFullscreen) return;
    whole.requestFullscreen().then(function () {
        const turn = screen.orientation;
        if (turnAsked && turn && turn.lock) turn.lock('landscape').catch(function () {});
    }, function () {});
}
const full = document.getElementById('full');
full.hidden = !document.fullscreenEnabled;  // no Fullscreen API (an iPhone): no button
full.addEventListener('mousedown', keepFocus);
full.addEventListener('click', toggleFullscreen);

// The end: the text field leaves the page (the keyboard closes, and the bar
// with the restart returns), the restart takes the focus, first in the bar,
// and Enter, the space bar or a tap on the picture restart as it does.
const again = document.getElementById('again');
page.ended = function () {
    page.over = true;
    typing.blur();
    typing.hidden = true;
    root.classList.add('over');
    document.getElementById('help').hidden = true;
    again.hidden = false;
    again.focus({preventScroll: true});
    whole = [];
    held = 0;
    showText();
    news.textContent = again.textContent;  // the end, told
};
function restart() { location.reload(); }
again.addEventListener('click', restart);

// Where the bar folds (a narrow or short view), its menu button shows the
// rest of it over the page, and hides it again.
const menu = document.getElementById('menu');
const bar = document.getElementById('bar');
menu.addEventListener('mousedown', keepFocus);
menu.addEventListener('click', function () {
    const open = bar.classList.toggle('open');
    root.classList.toggle('menu-open', open);
    menu.setAttribute('aria-expanded', String(open));
});

// The languages: the module says which the game plays in and offers every
// one the build holds, each named in its own language; a switch comes back
// to the same game at the point the core last kept, in the other language.
// (page.language is told twice: the language asked for, whose file the page
// fetches, then the one the game plays in.)
const languages = document.getElementById('languages');
page.language = function (code) {
    page.language.code = code;
    root.lang = code;
};
page.offer = function (code, name) {
    if (code === page.language.code) return;
    const button = document.createElement('button');
    button.type = 'button';
    button.lang = code;
    button.textContent = name;
    button.addEventListener('mousedown', keepFocus);
    button.addEventListener('click', function () {
        // A language whose file cannot be had (offline, and never used here)
        // leaves the page as it is, in its language.
        (code === 'fi' ? Promise.resolve(true) : catalogue(code).then(function (bytes) { return !!bytes; }))
            .then(function (found) {
                if (!found || page.over) return;
                page.over = true;
                if (timer) clearTimeout(timer);
                timer = 0;
                const url = new URL(location.href);
                url.searchParams.set('lang', code);
                location.replace(url.href);
            });
    });
    languages.appendChild(button);
};
page.text = function (key, value) {
    const [id, attribute] = key.split('@');
    if (!id) {
        words[attribute] = value;
        return;
    }
    const element = document.getElementById(id);
    if (!element) return;
    if (attribute) {
        element.setAttribute(attribute, value);
    } else {
        element.textContent = value;
    }
};

// A language's catalogue, its file's bytes (null when it cannot be had): the
// module holds the Finnish game and each language's name, the rest of a
// language comes from its file (lang/<code>.txt), which the worker keeps once used.
const catalogueFile = function (code) { return 'lang/' + code + '.txt'; };
function catalogue(code) {
    return fetch(catalogueFile(code))
        .then(function (response) { return response.ok ? response.arrayBuffer() : null; })
        .catch(function () { return null; });
}
// The worker keeps a language's file from its first use on (a first visit
// fetches it before the worker runs).
function keepCatalogue(code) {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.ready.then(function (registration) {
        if (registration.active) registration.active.postMessage({keep: catalogueFile(code)});
    }).catch(function () {});
}

// The module asks for the page's language (page.language), the page fetches
// its file and the game starts, in Finnish when the file is not there whole.
const loading = document.getElementById('loading');
page.ready = function () {
    Module._ruhalo_language();
    const asked = page.language.code;
    (asked === 'fi' ? Promise.resolve(null) : catalogue(asked)).then(function (bytes) {
        let length = 0;
        const at = bytes ? Module._ruhalo_catalogue_buffer(bytes.byteLength) : 0;
        if (at) {
            HEAPU8.set(new Uint8Array(bytes), at);
            length = bytes.byteLength;
        }
        // The loading line goes (and its 15 s with it).
        ruhaloLoad.started = true;
        loading.hidden = true;
        loading.getAnimations().forEach(function (wait) { wait.cancel(); });
        Module._ruhalo_start(length);
        runtimeReady = true;
        if (page.language.code !== 'fi') keepCatalogue(page.language.code);
        // On a desktop the field has the focus from the start (on a touch screen
        // that would open the keyboard at the title).
        if (!touch) typing.focus({preventScroll: true});
    });
};
// The site for offline play, kept by the service worker beside the page.
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('sw.js').catch(function () {});
}
