// The picture: the module's pixels on the canvas, the cursor's blink, and the
// picture fitted to the stage.

const canvas = document.getElementById('screen');
const frame = document.getElementById('picture');
// Its frames go to the screen on their own, not through the page's frame
// (desynchronized): the page's thread does half the work for each.
const context = canvas.getContext('2d', {alpha: false, desynchronized: true});
let picture = context.createImageData(WIDTH, HEIGHT);
// The cursor's blink: a cell-sized canvas over the cursor's cell holds that
// cell with the cursor hidden, and the page's style shows it 125 ms out of
// every 250 (a CSS animation: no timer, no animation frame, no script). It
// lies in the picture's own pixels, so it is moved and scaled with the
// picture, to the device pixel.
const cursor = document.getElementById('cursor');
const cursorContext = cursor.getContext('2d', {alpha: false});
const hiddenCell = cursorContext.createImageData(CELL_WIDTH, CELL_HEIGHT);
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
const sourceContext = scratchContext(WIDTH, HEIGHT);
const cellSourceContext = scratchContext(CELL_WIDTH, CELL_HEIGHT);

// Boxes of an image into a canvas at the whole enlargement, pixel by pixel,
// through a scratch canvas of the image's own size: all of them into it
// first (a canvas drawn from is copied before it is written again).
function paintEnlarged(target, image, scratch, boxes = [[0, 0, image.width, image.height]]) {
    boxes.forEach(function (box) { (enlarge === 1 ? target : scratch).putImageData(image, 0, 0, ...box); });
    if (enlarge === 1) return;
    target.imageSmoothingEnabled = false;
    boxes.forEach(function ([x, y, w, h]) {
        target.drawImage(scratch.canvas, x, y, w, h, x * enlarge, y * enlarge, w * enlarge, h * enlarge);
    });
}
function paintPicture(boxes) { paintEnlarged(context, picture, sourceContext, boxes); }
function paintCell() { paintEnlarged(cursorContext, hiddenCell, cellSourceContext); }
function placeCell(mark) {
    cursor.style.left = (mark.col - 1) * CELL_WIDTH * enlarge + 'px';
    cursor.style.top = (mark.row - 1) * CELL_HEIGHT * enlarge + 'px';
}

// A word being composed, over the picture from the prompt's cursor, a cell a
// character (the game gets it when it is finished).
const composing_ = document.getElementById('composition');
function showComposition(word) {
    const mark = page.shown.mark;
    composing_.hidden = !word || !mark;
    if (composing_.hidden) return;
    composing_.textContent = word;
    composing_.style.left = (mark.col - 1) * CELL_WIDTH * enlarge + 'px';
    composing_.style.top = (mark.row - 1) * CELL_HEIGHT * enlarge + 'px';
    composing_.style.fontSize = CELL_HEIGHT * enlarge + 'px';
    composing_.style.letterSpacing = 'calc(' + CELL_WIDTH * enlarge + 'px - 1ch)';
}

// The module's picture, read where the module holds it (anew when its memory
// has grown), and the runs of cells that changed since the last, three bytes a
// run (its row, its first column and the column past it, from 0): only those
// are painted.
page.show = function (row, col, inserting, color, hidden, pixels, runs) {
    if (picture.data.buffer !== HEAPU8.buffer) {
        picture = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, WIDTH * HEIGHT * 4), WIDTH);
    }
    const boxes = [];
    for (let i = 0; i < runs.length; i += 3) {
        boxes.push([runs[i + 1] * CELL_WIDTH, runs[i] * CELL_HEIGHT, (runs[i + 2] - runs[i + 1]) * CELL_WIDTH,
                    CELL_HEIGHT]);
    }
    paintPicture(boxes);
    const before = page.shown.mark;
    const mark = row ? {row: row, col: col, inserting: !!inserting, color: color} : null;
    page.shown.mark = mark;
    if (!mark) {
        if (!cursor.hidden) cursor.hidden = true;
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
    const exact = Math.min(width / WIDTH, height / HEIGHT);
    const whole = Math.floor(exact);
    const crisp = whole >= 1 && whole >= 0.85 * exact;
    const scale = crisp ? whole : exact;
    const k = crisp ? 1 : Math.max(1, Math.ceil(exact));
    if (k !== enlarge) {
        enlarge = k;
        canvas.width = WIDTH * k;
        canvas.height = HEIGHT * k;
        cursor.width = CELL_WIDTH * k;
        cursor.height = CELL_HEIGHT * k;
        [frame, canvas].forEach(function (element) {
            element.style.width = WIDTH * k + 'px';
            element.style.height = HEIGHT * k + 'px';
        });
        cursor.style.width = CELL_WIDTH * k + 'px';
        cursor.style.height = CELL_HEIGHT * k + 'px';
        paintPicture();
        paintCell();
        if (page.shown.mark) placeCell(page.shown.mark);
    }
    frame.classList.toggle('smooth', !crisp);
    const left = Math.floor((width - WIDTH * scale) / 2);
    const top = Math.floor((height - HEIGHT * scale) / 2);
    frame.style.transform = 'translate(' + left / ratio + 'px, ' + top / ratio + 'px) scale(' +
                            scale / (k * ratio) + ')';
}
// Over an on-screen keyboard: where the browser does not shrink the page
// for it, the visual viewport says how much is left (unless pinch-zoomed).
const visual = window.visualViewport;
// An on-screen keyboard is taken to be open while the field has the focus and
// the view is well short of the tallest it has been at this width.
const tallest = {};
function refit() {
    const height = visual ? visual.height : innerHeight;
    tallest[innerWidth] = Math.max(tallest[innerWidth] || 0, innerHeight, height);
    root.classList.toggle('keyboard', document.activeElement === typing &&
                                      height < 0.8 * tallest[innerWidth]);
    if (visual) {
        const zoomed = Math.abs(visual.scale - 1) > 0.01;
        document.body.style.height = zoomed || visual.height >= window.innerHeight ? ''
                                                                                    : visual.height + 'px';
    }
    fit();
}
typing.addEventListener('focus', refit);
typing.addEventListener('blur', refit);
window.addEventListener('resize', refit);
if (visual) visual.addEventListener('resize', refit);
// The stage changes size with the page around it too (the bar's words, a
// line said in it): the picture follows.
if (window.ResizeObserver) new ResizeObserver(fit).observe(stage);
document.addEventListener('fullscreenchange', function () {
    // In fullscreen the Keyboard Lock API lets Ctrl+N and Esc reach the game.
    if (document.fullscreenElement && navigator.keyboard && navigator.keyboard.lock) {
        navigator.keyboard.lock().catch(function () {});
    }
    refit();
});
refit();
