// The page's offline worker (sw.js) registered, where the page comes from
// a host over http or https (a page opened from a file has none): it keeps
// the page's files, so that a second visit plays with no network.
'use strict';
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('orbivane: the page cannot be kept for playing offline (' + e + ')');
    });
  });
}
