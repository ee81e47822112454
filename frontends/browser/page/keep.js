// The game kept for a reload, in this tab only: the page stores the snapshot
// the core hands over after each step (the whole game at the wait it is in),
// and hands it back on the next start.

const STORE = 'ruhalo-peli';
const REFUSED = {};
function store(action) {
    try {
        return action(window.sessionStorage);
    } catch (error) {
        return REFUSED;  // storage refused or full: the game plays on, not kept
    }
}
// A line over the bar that goes with the next key or tap, or after five
// seconds (the end of an animation of its own, no timer).
const notes = [document.getElementById('notice'), document.getElementById('unkept')];
function note(element) {
    element.hidden = false;
    if (element.animate) element.animate([{opacity: 1}, {opacity: 1}], 5000).onfinish = function () {
        element.hidden = true;
    };
}
page.unnote = function () {
    notes.forEach(function (element) {
        if (element.hidden) return;
        element.hidden = true;
        element.getAnimations().forEach(function (shown) { shown.cancel(); });
    });
};
let unkeptSaid = false;
page.keep = function (kept) {
    const done = store(function (storage) {
        if (kept) {
            storage.setItem(STORE, kept);
        } else {
            storage.removeItem(STORE);
        }
    });
    if (done === REFUSED && kept && !unkeptSaid) {
        unkeptSaid = true;
        note(notes[1]);
    }
};
// What this tab kept, if it can be a game: the size first, before anything
// reads it (a damaged value can be any size), then its characters; the core
// checks the rest. Anything else is dropped, and a new game says so.
page.saved = function () {
    const kept = store(function (storage) { return storage.getItem(STORE); });
    if (kept === REFUSED || typeof kept !== 'string' || !kept) return '';
    if (kept.length <= SNAPSHOT_LIMIT && SNAPSHOT_TEXT.test(kept)) return kept;
    page.keep('');
    page.refused();
    return '';
};
page.refused = function () { note(notes[0]); };
