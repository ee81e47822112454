// The page's loader, which the build writes into index.html: until the game
// starts, a line in the picture's place; on an old browser, a file that does
// not come, or no start within 15 s, what went wrong and a retry. In the
// language the game will speak: the first of the browser's (or ?lang=) the
// build has a catalogue for. Written for any browser, the oldest too, so that
// it can say the browser is too old.
/* exported ruhaloLoad */
var ruhaloLoad = (function () {
  // The Finnish words as they are; the build puts each catalogue's in place
  // of LOAD_WORDS, taken from its .po file (these texts are not in the
  // languages' files the module reads).
  function N_(text) { return text; }
  var finnish = [
    // TRANSLATORS: in the picture's place while the page loads the game, then
    // what went wrong when it could not (the file did not come, or the
    // browser lacks WebAssembly), with a button to try again. The page shows
    // these before the game has come, in the language the game will play in.
    N_('Ladataan…'),
    N_('Peli ei latautunut: verkko ei vastannut tai tiedosto puuttuu.'),
    N_('Tämä selain on liian vanha peliin: kokeile uudempaa.'),
    N_('Yritä uudelleen')
  ];
  var words = {/*LOAD_WORDS*/}, said = null, line = document.getElementById('loading');
  var asked = /[?&]lang=([^&]*)/.exec(location.search);
  var tags = asked ? [asked[1]] : navigator.languages || [navigator.language || ''];
  for (var i = 0; i < tags.length && !said; ++i) said = words[String(tags[i]).split(/[-_]/)[0].toLowerCase()];
  said = said || finnish;
  line.textContent = said[0];
  var load = {started: false};
  load.failed = function (old) {
    if (load.started) return;
    load.started = true;
    line.textContent = said[old ? 2 : 1];
    var retry = document.createElement('button');
    retry.type = 'button';
    retry.textContent = said[3];
    retry.onclick = function () { location.reload(); };
    line.appendChild(retry);
  };
  // The 15 s are the end of an animation of the line (the page keeps no timer of its own).
  if (line.animate) line.animate([{opacity: 1}, {opacity: 1}], 15000).onfinish = function () { load.failed(false); };
  load.done = function () {
    load.started = true;
    line.hidden = true;
    if (line.getAnimations) line.getAnimations().forEach(function (wait) { wait.cancel(); });
  };
  if (typeof WebAssembly !== 'object' || !window.Promise || !Array.from) {
    load.failed(true);
  } else {
    var script = document.createElement('script');
    script.src = 'ruhalo.js';
    script.onerror = function () { load.failed(false); };
    document.body.appendChild(script);
  }
  return load;
})();
