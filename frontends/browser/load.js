// The page's loader, which the build writes into index.html: until the game
// starts, a line in the picture's place; on an old browser, a module that
// does not come (ruhalo.js, after this, calls failed when it cannot load), or
// no start within 15 s, what went wrong and a retry. In the language the game
// will speak: the first of the browser's (or ?lang=) the build has. Written for
// any browser, the oldest too, so that it can say the browser is too old; the
// page's script ends the line (started) when the game starts.
/* exported ruhaloLoad */
var ruhaloLoad = (function () {
  function N_(text) { return text; }
  // The Finnish words as they are; the build puts each catalogue's in place
  // of LOAD_WORDS, taken from its .po file (these texts are not in the
  // languages' files the module reads).
  var words = {/*LOAD_WORDS*/}, said;
  words.fi = [
    // TRANSLATORS: in the picture's place while the page loads the game, then
    // what went wrong when it could not (the file did not come, or the
    // browser lacks WebAssembly), with a button to try again. The page shows
    // these before the game has come, in the language the game will play in.
    N_('Ladataan…'),
    N_('Peli ei latautunut: verkko ei vastannut tai tiedosto puuttuu.'),
    N_('Selain on liian vanha: kokeile uudempaa.'),
    N_('Yritä uudelleen')
  ];
  var asked = /[?&]lang=([^&]*)/.exec(location.search);
  var tags = asked ? [asked[1]] : navigator.languages || [navigator.language || ''];
  for (var i = 0; i < tags.length && !said; ++i) said = words[String(tags[i]).split(/[-_]/)[0].toLowerCase()];
  said = said || words.fi;
  var line = document.getElementById('loading'), load = {};
  line.textContent = said[0];
  load.failed = function (old) {
    if (load.started) return;
    load.started = true;
    line.textContent = said[old ? 2 : 1];
    var retry = document.createElement('button');
    retry.textContent = said[3];
    retry.onclick = function () { location.reload(); };
    line.appendChild(retry);
  };
  // The 15 s are the end of an animation of the line (the page keeps no timer of its own).
  if (line.animate) line.animate([{opacity: 1}, {opacity: 1}], 15000).onfinish = function () { load.failed(); };
  // (A browser without WebAssembly is too old; every one with it has Promise and Array.from.)
  if (typeof WebAssembly !== 'object') load.failed(true);
  return load;
})();
