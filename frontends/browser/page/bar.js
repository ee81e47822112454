// The rest of the page: the beep, the fullscreen switch, the end, the bar's
// words and the languages, the module's start and the service worker.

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
    // The sound runs only for the beep: suspended when it ends, woken for the next.
    tone.onended = function () { audio.suspend(); };
    audio.resume();
    tone.start();
    tone.stop(audio.currentTime + 0.2);
};
window.addEventListener('pointerdown', wakeAudio);

function toggleFullscreen() {
    if (document.fullscreenElement) {
        document.exitFullscreen();
        return;
    }
    // On a touch screen the key row and the text field stay with the picture.
    const whole = touch ? root : stage;
    if (whole.requestFullscreen) whole.requestFullscreen().catch(function () {});
}
const full = document.getElementById('full');
full.hidden = !document.fullscreenEnabled;  // no Fullscreen API (an iPhone): no button
full.addEventListener('mousedown', keepFocus);
full.addEventListener('click', toggleFullscreen);

page.ended = function () {
    page.over = true;
    typing.blur();  // the keyboard closes, and the bar with the restart returns
    root.classList.add('over');
    document.getElementById('help').hidden = true;
    const again = document.getElementById('again');
    again.hidden = false;
    whole = [];
    held = 0;
    showText();
    news.textContent = again.textContent;  // the end, told
};
document.getElementById('again').addEventListener('click', function (event) {
    event.preventDefault();
    location.reload();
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
