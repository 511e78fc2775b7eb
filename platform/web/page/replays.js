// The page's replays and address options: every game is recorded into the
// page's own file system as --record does, and saved by a button once it has
// ended; a recording dropped on the page, picked with its button or named by
// ?replay=URL is handed to the game to watch, and the replay's line shown.
// ?mute and ?scale=N ask what --mute and --scale N do. Loaded before the game.
'use strict';
(function () {
  // Where the game records (given to it as --record) and where a recording
  // to watch is put before it is handed over, in the page's file system.
  var folder = '/recordings';
  var recorded = folder + '/game.replay';
  var watched = folder + '/watched.replay';
  // A file larger than this is no recording the game would read (it takes
  // 2228480 bytes at most, and says so itself up to here): the page refuses
  // it in the game's words without reading it into memory.
  var mostread = 16 * 1024 * 1024, mostrecording = 2228480;

  // The buttons stand at the end of the line of controls, the save button
  // last, and the replay's line below it, shown only once there is
  // something to say: a player who uses none of it gets the page's room
  // for the picture as it was, and nothing moves under the pointer as the
  // save button comes and goes.
  var save = document.createElement('button');
  save.id = 'savereplay';
  save.textContent = 'Save the replay';
  save.hidden = true;
  var watch = document.createElement('button');
  watch.id = 'watchreplay';
  watch.textContent = 'Watch a replay…';
  watch.title = 'Pick a recording to watch, or drop one on the page';
  var picker = document.createElement('input');
  picker.id = 'replayfile';
  picker.type = 'file';
  picker.accept = '.replay';
  picker.hidden = true;
  var anchor = document.getElementById('fullscreen');
  var controls = anchor ? anchor.parentNode : document.getElementById('below').appendChild(document.createElement('p'));
  controls.append(' ', watch, picker, ' ', save);
  // The game's own words, then, for a replay that has ended agreeing, that
  // it agrees (the headless check says it by its status alone). How the
  // line stands is kept on it: agreed, parted, refused or note.
  var line = document.createElement('p');
  line.id = 'replayline';
  line.hidden = true;
  var words = document.createElement('span');
  words.id = 'replaytext';
  var verdict = document.createElement('span');
  line.append(words, verdict);
  controls.after(line);

  function say(text, stands) {
    words.textContent = text;
    verdict.textContent = stands === 'agreed' ? ' (the replay agrees with its recording)' : '';
    line.dataset.stands = stands;
    line.hidden = text === '';
  }

  // --- The address's options ----------------------------------------------

  // Only the names below are read, each only as the option it names, the
  // last of a name counting as on the command line; anything else is said
  // once and left alone.
  var args = ['--record', recorded];
  var notes = [];
  var scale = 0, replayurl = null;
  new URLSearchParams(window.location.search).forEach(function (value, name) {
    if (name === 'mute') {
      if (value === '') args.push('--mute');
      else notes.push('?mute takes no value, not "' + value + '"; ignored');
    } else if (name === 'scale') {
      if (/^[1-8]$/.test(value)) scale = Number(value);
      else notes.push('?scale takes a whole number from 1 to 8, not "' + value + '"; ignored');
    } else if (name === 'replay') {
      replayurl = value;
    } else {
      notes.push('?' + name + ' is not an option of this page; ignored');
    }
  });
  // The muting is the game's own; the scale is the canvas's whole step,
  // which the page sets as the game's --scale sets the window's.
  window.orbivanescale = scale;
  if (scale > 0) fit();
  Module.arguments = args;
  notes.forEach(function (note) { console.warn('orbivane: ' + note); });
  if (notes.length > 0) say(notes.join('. '), 'note');

  Module.preRun = [].concat(Module.preRun || [], function () {
    Module.FS.mkdir(folder);
  });

  // --- Watching -----------------------------------------------------------

  var running = false, ended = false;
  var waiting = null;  // a recording handed over before the game runs

  // Hands the recording's bytes to the game, which watches it from its next
  // frame or says why it cannot.
  function offer(bytes, name) {
    if (ended) {
      say('cannot replay ' + name + ': the game has ended; load the page again to watch it', 'refused');
      return;
    }
    if (!running) {
      waiting = {bytes: bytes, name: name};
      return;
    }
    Module.FS.writeFile(watched, bytes);
    Module.ccall('orbivane_offerreplay', null, ['string', 'string'], [watched, name]);
    Module.canvas.focus();
  }

  function offerfile(file) {
    if (!file) return;
    if (file.size > mostread) {
      say('cannot replay ' + file.name + ': it is ' + file.size + ' bytes, larger than any recording (at most ' +
          mostrecording + ')', 'refused');
      return;
    }
    file.arrayBuffer().then(function (buffer) { offer(new Uint8Array(buffer), file.name); },
                            function (e) { say('cannot replay ' + file.name + ': it cannot be read: ' + e.message, 'refused'); });
  }

  // The game's line for the replay: where it parts as it plays, what it
  // came to at its end, or why a recording cannot be watched.
  Module.replayline = function (text, stands) {
    console.log('orbivane: replay: ' + text);
    say(text, stands);
  };

  // Once the game has ended (Exit), its file stays whole and may still be
  // saved; nothing is asked of the game any more.
  var wasexit = Module.onExit;
  Module.onExit = function () {
    lookatrecording(0);
    running = false;
    ended = true;
    if (wasexit) wasexit.apply(this, arguments);
  };

  var wasinit = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (wasinit) wasinit.apply(this, arguments);
    running = true;
    if (waiting) offer(waiting.bytes, waiting.name);
    waiting = null;
  };

  watch.addEventListener('click', function () { picker.click(); });
  picker.addEventListener('change', function () {
    offerfile(picker.files[0]);
    picker.value = '';
  });
  document.addEventListener('dragover', function (event) {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    offerfile(event.dataTransfer.files[0]);
  });

  if (replayurl !== null) {
    // Fetched relative to the page; the game meanwhile starts as usual.
    var url;
    try {
      url = new URL(replayurl, window.location.href);
    } catch (e) {
      url = null;
    }
    var name = replayurl;
    try {
      if (url) name = decodeURIComponent(url.pathname.split('/').pop()) || url.href;
    } catch (e) {
      name = replayurl;
    }
    var failed = function (why) { say('could not fetch the replay ' + replayurl + ': ' + why + '; the game plays as usual', 'refused'); };
    if (!url || (url.protocol !== 'http:' && url.protocol !== 'https:')) {
      failed('it is not a web address');
    } else {
      fetch(url.href).then(function (response) {
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        return response.arrayBuffer();
      }).then(function (buffer) { offer(new Uint8Array(buffer), name); },
              function (e) { failed(e.message); });
    }
  }

  // --- Saving -------------------------------------------------------------

  // CRC-32 as zlib reckons it: a recording ends in the checksum of all its
  // bytes before it, so a file that ends in its own is one the game has
  // summed up, and complete.
  var crctable = [];
  for (var n = 0; n < 256; ++n) {
    var c = n;
    for (var k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crctable.push(c >>> 0);
  }
  function complete(bytes) {
    if (bytes.length < 4) return false;
    var crc = 0xffffffff;
    for (var i = 0; i < bytes.length - 4; ++i) crc = crctable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    crc = (crc ^ 0xffffffff) >>> 0;
    var end = bytes.length - 4;
    var kept = (bytes[end] | bytes[end + 1] << 8 | bytes[end + 2] << 16 | bytes[end + 3] << 24) >>> 0;
    return crc === kept;
  }

  function two(n) { return (n < 10 ? '0' : '') + n; }
  // orbivane-YYYYMMDD-HHMMSS.replay, by the player's clock when the game ended.
  function filename(when) {
    return 'orbivane-' + when.getFullYear() + two(when.getMonth() + 1) + two(when.getDate()) + '-' +
           two(when.getHours()) + two(when.getMinutes()) + two(when.getSeconds()) + '.replay';
  }

  // The button stands while no game is in play and the file holds a game the
  // game has summed up (lost, won or left); it saves the file as it is.
  var seen = null, endedat = null, ready = null;
  function lookatrecording(shown) {
    if (!running || typeof Module._orbivane_shownstate !== 'function') return;
    var state = shown === undefined ? Module.gamestate() : shown;
    var inplay = state === 1 || state === 2;
    var stamp = null;
    try {
      var st = Module.FS.stat(recorded);
      stamp = st.size + ':' + st.mtime.getTime();
    } catch (e) {
      stamp = null;
    }
    if (!inplay && stamp !== null && stamp !== seen) {
      seen = stamp;
      var bytes = Module.FS.readFile(recorded);
      if (complete(bytes)) {
        ready = bytes;
        endedat = new Date();
      } else {
        ready = null;
      }
    }
    save.hidden = inplay || ready === null;
  }
  window.setInterval(function () { lookatrecording(); }, 100);

  save.addEventListener('click', function () {
    if (ready === null) return;
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([ready], {type: 'application/octet-stream'}));
    link.download = filename(endedat);
    document.body.appendChild(link);
    link.click();
    link.remove();
    window.setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    Module.canvas.focus();
  });
})();
