// Update banner: loaded before the main script as a classic script, so it
// works on its own even when the rest of the page fails to start. It stays
// hidden until a newer version is offered.
(function () {
  'use strict';
  function wire() {
    var banner = document.getElementById('up');
    var later = document.getElementById('upX');
    if (!banner || !later) return;
    later.addEventListener('click', function () { banner.hidden = true; });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wire);
  else wire();
})();
