// The game kept for a reload, in this tab only: the page stores the snapshot
// the core hands over after each step (the whole game at the wait it is in),
// and hands it back on the next start.

const STORE = 'ruhalo-peli';
function store(action) {
    try {
        return action(window.sessionStorage);
    } catch (error) {
        return null;  // storage refused: the game simply is not kept
    }
}
page.keep = function (kept) {
    store(function (storage) {
        if (kept) {
            storage.setItem(STORE, kept);
        } else {
            storage.removeItem(STORE);
        }
    });
};
// What this tab kept, if it can be a game: the size first, before anything
// reads it (a damaged value can be any size), then its characters; the core
// checks the rest. Anything else is dropped, and a new game says so.
page.saved = function () {
    const kept = store(function (storage) { return storage.getItem(STORE); });
    if (typeof kept !== 'string' || !kept) return '';
    if (kept.length <= SNAPSHOT_LIMIT && SNAPSHOT_TEXT.test(kept)) return kept;
    page.keep('');
    page.refused();
    return '';
};
page.refused = function () {
    document.getElementById('notice').hidden = false;
};
