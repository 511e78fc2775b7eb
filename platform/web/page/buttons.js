// The page's fullscreen and sound buttons. Each says the state it toggles
// and agrees with the keys: F11 (or Alt+Enter) does what the fullscreen
// button does, and the sound button toggles the game's own sound by the
// road M takes, showing it off however it was turned off.
'use strict';
(function () {
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('canvas');
  var errorbox = document.getElementById('errorbox');
  var fullbutton = document.getElementById('fullscreen');
  var soundbutton = document.getElementById('sound');

  // The page's own fullscreen: the picture's room fills the screen, the
  // game letterboxed in it (fit() in the page).
  function togglefullscreen() {
    if (document.fullscreenElement) {
      if (document.exitFullscreen) document.exitFullscreen().catch(function () {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(function () {});
    }
  }
  function showfullscreen() {
    var on = document.fullscreenElement === stage;
    fullbutton.textContent = on ? 'Leave fullscreen' : 'Fullscreen';
    fullbutton.setAttribute('aria-pressed', on ? 'true' : 'false');
  }
  fullbutton.addEventListener('click', function () {
    togglefullscreen();
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', showfullscreen);

  // F11 and Alt+Enter are the page's, not the game's: taken before the game
  // hears them, and each fresh press toggles as the button does. While the
  // error box is open they are the box's, as every key is.
  function fullscreenkey(event) {
    return event.key === 'F11' || (event.key === 'Enter' && event.altKey);
  }
  ['keydown', 'keyup'].forEach(function (type) {
    document.addEventListener(type, function (event) {
      if (!errorbox.hidden || !fullscreenkey(event)) return;
      event.preventDefault();
      event.stopPropagation();
      if (type === 'keydown' && !event.repeat) togglefullscreen();
    }, true);
  });

  // M as a keyboard sends it: down, then up, at the canvas the game hears.
  function sendkey(type) {
    canvas.dispatchEvent(new KeyboardEvent(type, {key: 'm', code: 'KeyM', bubbles: true, cancelable: true}));
  }
  soundbutton.addEventListener('click', function () {
    sendkey('keydown');
    sendkey('keyup');
    canvas.focus();
  });

  // The game's sound as it stands, read each frame: M on the keyboard, the
  // button, or the page's address may have changed it.
  var shownmuted = null;
  function showsound() {
    var muted = shownmuted === true;
    try {
      if (typeof Module !== 'undefined' && Module.calledRun === true) muted = Module._orbivane_soundmuted() === 1;
    } catch (e) { /* the game has ended: its last word stands */ }
    if (muted !== shownmuted) {
      shownmuted = muted;
      soundbutton.textContent = muted ? 'Sound: off' : 'Sound: on';
      soundbutton.setAttribute('aria-pressed', muted ? 'true' : 'false');
    }
    requestAnimationFrame(showsound);
  }
  showfullscreen();
  showsound();
})();
