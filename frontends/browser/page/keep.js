// The game kept for a reload, in this tab only: the page stores what the
// core hands over as the game reaches a point it can come back to, and hands
// it back on the next start. Which points those are is the core's choice.

const STORE = 'ruhalo-peli';
function store(action) {
    try {
        return action(window.sessionStorage);
    } catch (error) {
        return null;  // storage refused: the game simply is not kept
    }
}
// Set while the start hands over a kept game the core has not yet taken up.
let offered = false;
page.keep = function (kept) {
    if (offered && !kept) refused();
    offered = false;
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
    if (kept.length <= SNAPSHOT_LIMIT && /^[\x20-\x7e\n]*$/.test(kept)) {
        offered = true;
        return kept;
    }
    page.keep('');
    refused();
    return '';
};
function refused() {
    document.getElementById('notice').hidden = false;
}
