// The pads as the game reads them in the page, put before the program's own
// script: the browser's pads, with the triggers of a pad of the standard
// mapping counted as pressed from half their travel, as the desktop counts
// them (browsers count a trigger pressed from a light touch).
(function () {
  if (typeof navigator === 'undefined' || typeof navigator.getGamepads !== 'function') return;
  var browsers = navigator.getGamepads;
  // The desktop's trigger fires from 16384 of its 32767.
  var half = 16384 / 32767;
  var triggers = [6, 7];
  function asread(pad) {
    if (!pad || pad.mapping !== 'standard') return pad;
    var buttons = Array.prototype.map.call(pad.buttons, function (b) {
      return {pressed: b.pressed, touched: b.touched, value: b.value};
    });
    triggers.forEach(function (i) {
      if (buttons[i]) buttons[i].pressed = buttons[i].value >= half;
    });
    return {id: pad.id, index: pad.index, mapping: pad.mapping, connected: pad.connected,
            timestamp: pad.timestamp, axes: pad.axes, buttons: buttons};
  }
  navigator.getGamepads = function () {
    return Array.prototype.map.call(browsers.call(navigator), asread);
  };
})();
