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
    const kept = snapshot;
    snapshot = null;
    store(function (storage) { storage.setItem(STORE, kept); });
}
page.snapshot = function (kept) { snapshot = kept; };
page.forget = function () {
    snapshot = null;
    store(function (storage) { storage.removeItem(STORE); });
};
page.saved = function () {
    const kept = store(function (storage) { return storage.getItem(STORE); });
    return typeof kept === 'string' && /^[\x20-\x7e\n]*$/.test(kept) ? kept : '';
};
