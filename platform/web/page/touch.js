// Touch controls for the page. On a touch screen (a coarse pointer, or the
// first touch) the picture takes the whole view, and buttons stand in its
// bars, or over its lower corners where it has none: steer left and right
// and fire, held while a finger is down, pause, back to the menu, and the
// page's lines (credits, fullscreen and sound). Each sends the game the
// key a keyboard would. A key or a pad hides them; the next touch brings
// them back. A page never touched, with a fine pointer, is left as it was.
'use strict';
(function () {
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('canvas');
  var touchmode = false;  // the page is laid out for fingers
  var layer = null;       // the buttons' layer over the stage, made on the first touch
  var shown = false;      // the buttons are on show
  var state = -1;         // the game's state as the buttons last followed it

  // What each button sends, as the keyboard's own events carry it; held
  // ones send their key down while a finger is on them, taps down and up.
  var buttons = [
    {name: 'left', label: '\u25c0', title: 'Steer left', held: true,
     key: {key: 'ArrowLeft', code: 'ArrowLeft', location: 0}},
    {name: 'right', label: '\u25b6', title: 'Steer right', held: true,
     key: {key: 'ArrowRight', code: 'ArrowRight', location: 0}},
    {name: 'fire', label: 'FIRE', title: 'Fire', held: true,
     key: {key: 'Control', code: 'ControlRight', location: 2}},
    {name: 'pause', label: 'II', title: 'Pause', held: false, key: {key: 'p', code: 'KeyP', location: 0}},
    {name: 'menu', label: '\u2715', title: 'Back to the menu', held: false,
     key: {key: 'Escape', code: 'Escape', location: 0}},
    {name: 'about', label: 'i', title: 'About the game, fullscreen and sound', held: false, key: null},
  ];

  var style = [
    'html.touch, html.touch body { overflow: hidden; overscroll-behavior: none; touch-action: none;',
    '  -webkit-user-select: none; user-select: none; -webkit-touch-callout: none;',
    '  -webkit-tap-highlight-color: transparent; }',
    '#touchkeys { position: absolute; inset: 0; pointer-events: none; z-index: 2; }',
    '#touchkeys[hidden], #touchkeys div[hidden] { display: none; }',
    '#touchkeys div { position: absolute; box-sizing: border-box; pointer-events: auto; touch-action: none;',
    '  display: flex; align-items: center; justify-content: center; border-radius: 50%;',
    '  background: rgba(255, 255, 255, 0.16); border: 2px solid rgba(255, 255, 255, 0.42);',
    '  color: rgba(255, 255, 255, 0.75); font: bold 18px sans-serif; }',
    '#touchkeys div.down { background: rgba(255, 255, 255, 0.42); }',
    // The page's lines, folded away on a touch screen behind the "i".
    'html.touch #below { display: none; }',
    'html.touch.about #below { display: block; position: absolute; box-sizing: border-box; overflow-y: auto;',
    '  touch-action: pan-y; background: rgba(0, 0, 0, 0.92); border: 1px solid #555; z-index: 1; }',
  ].join('\n');

  // The key event a keyboard sends, made for the game: SDL takes the key's
  // place from its code, and the key from its code and key.
  function sendkey(type, key) {
    canvas.dispatchEvent(new KeyboardEvent(type, {key: key.key, code: key.code, location: key.location,
                                                  bubbles: true, cancelable: true}));
  }

  // The fingers on each button, by their identifiers, and the button each
  // finger is on: a button is let go when the last of its fingers leaves it.
  // A finger slid from one steering button onto the other steers that way.
  var fingerat = new Map();
  function fingerdown(button, finger) {
    fingerat.set(finger, button);
    var first = button.fingers.size === 0;
    button.fingers.add(finger);
    if (!first) return;
    button.element.classList.add('down');
    if (button.key) sendkey('keydown', button.key);
    if (button.key && !button.held) sendkey('keyup', button.key);
    if (button.name === 'about') document.documentElement.classList.toggle('about');
  }
  function fingerup(button, finger) {
    fingerat.delete(finger);
    button.fingers.delete(finger);
    if (button.fingers.size !== 0 || !button.element.classList.contains('down')) return;
    button.element.classList.remove('down');
    if (button.key && button.held) sendkey('keyup', button.key);
  }
  var steering = function (button) { return button && (button.name === 'left' || button.name === 'right'); };
  function touched(button, event) {
    event.preventDefault();
    event.stopPropagation();
    for (var i = 0; i < event.changedTouches.length; ++i) {
      var t = event.changedTouches[i];
      var at = fingerat.get(t.identifier) || button;
      if (event.type === 'touchstart') {
        fingerdown(button, t.identifier);
      } else if (event.type === 'touchmove') {
        if (!steering(at)) continue;
        var under = document.elementFromPoint(t.clientX, t.clientY);
        var onto = buttons.find(function (b) { return b.element === under; });
        if (steering(onto) && onto !== at) {
          fingerup(at, t.identifier);
          fingerdown(onto, t.identifier);
        }
      } else {
        fingerup(at, t.identifier);
      }
    }
  }
  // Every finger of a button let go at once, as the button goes out of sight.
  function letgo(button) {
    Array.from(button.fingers).forEach(function (finger) { fingerup(button, finger); });
  }

  function makelayer() {
    var sheet = document.createElement('style');
    sheet.textContent = style;
    document.head.appendChild(sheet);
    layer = document.createElement('div');
    layer.id = 'touchkeys';
    buttons.forEach(function (button) {
      var element = document.createElement('div');
      element.id = 'touch' + button.name;
      element.textContent = button.label;
      element.title = button.title;
      element.setAttribute('role', 'button');
      button.element = element;
      button.fingers = new Set();
      ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
        element.addEventListener(type, function (event) { touched(button, event); }, {passive: false});
      });
      layer.appendChild(element);
    });
    stage.appendChild(layer);
  }

  function show(on) {
    if (on === shown) return;
    shown = on;
    layer.hidden = !on;
    if (!on) buttons.forEach(function (button) { letgo(button); });
    if (on) place();
  }

  // Steering, fire, pause and the way back stand only in play and while
  // paused; the "i" always. Read each frame, with the pads.
  function follow() {
    var now = -1;
    try {
      if (typeof Module !== 'undefined' && Module.calledRun === true) now = Module.gamestate();
    } catch (e) { /* the game has ended */ }
    if (now !== state) {
      state = now;
      var playing = state === 1 || state === 2;
      buttons.forEach(function (button) {
        if (button.name === 'about') return;
        button.element.hidden = !playing;
        if (!playing) letgo(button);
      });
    }
    if (shown && padused()) show(false);
    requestAnimationFrame(follow);
  }

  // A pad in use: a button down, or a stick or trigger pushed past a third.
  function padused() {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; ++i) {
      var pad = pads[i];
      if (!pad) continue;
      for (var b = 0; b < pad.buttons.length; ++b) if (pad.buttons[b].pressed) return true;
      for (var a = 0; a < pad.axes.length; ++a) if (Math.abs(pad.axes[a]) > 0.33) return true;
    }
    return false;
  }

  function put(button, x, y, size) {
    var s = button.element.style;
    s.left = Math.round(x) + 'px';
    s.top = Math.round(y) + 'px';
    s.width = s.height = Math.round(size) + 'px';
    s.fontSize = Math.round(size * (button.label.length > 2 ? 0.26 : 0.4)) + 'px';
  }

  // The buttons where the picture leaves room: in the bars at its sides
  // (steering on the left, fire on the right), or in the bar beneath it,
  // or else over its lower corners. The small ones (pause, the way back,
  // the "i") stand in the top corners of the same room.
  function place() {
    if (!layer || !shown) return;
    var room = stage.getBoundingClientRect(), picture = canvas.getBoundingClientRect();
    var width = room.width, height = room.height;
    var left = picture.left - room.left, top = picture.top - room.top;
    var right = width - left - picture.width, bottom = height - top - picture.height;
    var gap = 8, least = 44;
    var big = Math.min(110, Math.max(least, Math.min(width, height) * 0.2));
    var b = {};
    buttons.forEach(function (button) { b[button.name] = button; });
    // The page's lines, when the "i" shows them, over the picture.
    var lines = document.getElementById('below').style;
    lines.left = left + 'px';
    lines.top = top + 'px';
    lines.width = picture.width + 'px';
    lines.maxHeight = picture.height + 'px';
    var size, small, x0, x1, y;
    if (Math.min(left, right) >= least + 2 * gap) {
      // Side bars: two steering buttons side by side in the left one, or
      // one above the other where it is narrow.
      size = Math.min(big, (left - 3 * gap) / 2);
      small = Math.min(big * 0.7, right - 2 * gap);
      if (size >= least) {
        put(b.left, gap, height - gap - size, size);
        put(b.right, 2 * gap + size, height - gap - size, size);
      } else {
        size = Math.min(big, left - 2 * gap);
        put(b.left, gap, height - 2 * gap - 2 * size, size);
        put(b.right, gap, height - gap - size, size);
      }
      var fire = Math.min(big * 1.3, right - 2 * gap);
      put(b.fire, width - gap - fire, height - gap - fire, fire);
      put(b.pause, width - gap - small, gap, small);
      put(b.menu, width - gap - small, 2 * gap + small, small);
      put(b.about, gap, gap, Math.min(small, left - 2 * gap));
      return;
    }
    if (bottom >= least + 2 * gap) {
      // A bar beneath: steering in its left corner, fire in its right.
      size = Math.min(big, bottom - 2 * gap, (width - 5 * gap) / 3.3);
      y = height - gap - size;
      x0 = gap;
      x1 = width - gap - size * 1.3;
    } else {
      // No room: over the picture's lower corners, see-through.
      size = Math.max(least, Math.min(big, picture.height * 0.22));
      y = top + picture.height - gap - size;
      x0 = left + gap;
      x1 = left + picture.width - gap - size * 1.3;
    }
    put(b.left, x0, y, size);
    put(b.right, x0 + gap + size, y, size);
    put(b.fire, x1, y - size * 0.3, size * 1.3);
    small = Math.max(least, size * 0.7);
    // The small ones above the picture where there is a bar, else over its top corners.
    var smalltop = top >= small + 2 * gap ? gap : top + gap;
    var smallleft = top >= small + 2 * gap ? gap : left + gap;
    var smallright = top >= small + 2 * gap ? width - gap - small : left + picture.width - gap - small;
    put(b.pause, smallright, smalltop, small);
    put(b.menu, smallright - gap - small, smalltop, small);
    put(b.about, smallleft, smalltop, small);
  }

  function entertouch() {
    if (!touchmode) {
      touchmode = true;
      document.documentElement.classList.add('touch');
      // The page's lines go into the stage, so that the "i" shows them in fullscreen too.
      stage.appendChild(document.getElementById('below'));
      makelayer();
      follow();
      if (typeof fit === 'function') fit();
    }
    show(true);
  }

  // The picture's size on a touch screen: the whole view is its room; a
  // whole step of at least 1 where one fits, as on a desktop, else the
  // largest size that fits, its width whole device pixels (null when the
  // page is not laid out for touch: the desktop's rule holds).
  window.touchfit = function () {
    if (!touchmode) return null;
    var roomwidth = document.documentElement.clientWidth, roomheight = window.innerHeight;
    var scale = Math.min(roomwidth / 792, roomheight / 571);
    if (scale >= 1) scale = Math.floor(scale);
    else scale = Math.floor(792 * scale * devicePixelRatio) / (792 * devicePixelRatio);
    return {roomheight: roomheight, scale: scale};
  };

  // A page touched, or one on a coarse pointer, is a touch screen's.
  // Laid out anew only once the touch is handed on: the game takes a tap on
  // the picture where it stood as the finger came.
  window.addEventListener('touchstart', function () {
    if (!touchmode) setTimeout(entertouch, 0);
    else if (!shown) show(true);
  }, {capture: true, passive: true});
  // A key from the keyboard itself hides them (not those the buttons send).
  window.addEventListener('keydown', function (event) { if (event.isTrusted && touchmode) show(false); }, true);
  // No callout or menu under a long press, no pinch zoom (Safari's own events).
  ['contextmenu', 'gesturestart'].forEach(function (type) {
    window.addEventListener(type, function (event) { if (touchmode) event.preventDefault(); }, {passive: false});
  });
  window.addEventListener('resize', place);
  new MutationObserver(place).observe(canvas, {attributes: true, attributeFilter: ['style']});
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) entertouch();
})();
