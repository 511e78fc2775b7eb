// The page's offline worker (sw.js) registered, where the page comes from
// a host over http or https (a page opened from a file has none): it keeps
// the page's files, so that a second visit plays with no network. It is
// registered once the game's first frame is on show: its fetching of every
// file must not hold up the game's own.
'use strict';
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
  window.addEventListener('orbivanefirstframe', function () {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('orbivane: the page cannot be kept for playing offline (' + e + ')');
    });
  });
}
