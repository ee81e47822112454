// The rest of the page: the beep, the fullscreen switch, the end, the bar's
// words and the language switch, the module's start and the service worker.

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
full.addEventListener('mousedown', keepFocus);
full.addEventListener('click', toggleFullscreen);

page.ended = function () {
    page.over = true;
    presses.length = 0;
    page.forget();
    document.getElementById('help').hidden = true;
    const again = document.getElementById('again');
    again.hidden = false;
    whole = held = '';
    showText();
    news.textContent = again.textContent;  // the end, told
};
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
    runtimeReady = true;
};
// The site for offline play, kept by the service worker beside the page.
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('sw.js').catch(function () {});
}
