// Update banner: loaded before the main script as a classic script, so it
// works on its own even when the rest of the page fails to start. It stays
// hidden until a newer version is offered; then it downloads the update
// through the host and reports the progress until the program reopens.
(function () {
  'use strict';

  var POLL_MS = 500;
  var MB = 1048576;
  var NO_CONNECTION = '软件内部连接出错，请重开软件';
  var POLL_FAILED = '连不上软件本身了，请重开软件';

  // GET /vude/<name>, or POST with `body` as JSON. Resolves with
  // { ok, status, data }; never rejects.
  function callHost(name, body) {
    var init = { headers: { 'X-Vude': '1' }, cache: 'no-store' };
    if (body !== undefined) {
      init.method = 'POST';
      init.headers['Content-Type'] = 'application/json';
      init.body = JSON.stringify(body);
    }
    return fetch('/vude/' + name, init).then(function (res) {
      return res.text().then(function (text) {
        var data = {};
        try { data = JSON.parse(text); } catch (e) { data = {}; }
        if (!data || typeof data !== 'object') data = {};
        return { ok: res.ok, status: res.status, data: data };
      });
    }, function () {
      return { ok: false, status: 0, data: { error: NO_CONNECTION } };
    });
  }

  // The download page as a bare host name ("www.korvanto.com").
  function hostName(address) {
    try { return new URL(address).hostname || address; } catch (e) { return address || ''; }
  }

  // "正在下载新版… 42%" with a known size, else "正在下载新版… 3 MB".
  function progressText(p) {
    var got = Number(p.got) || 0;
    var total = Number(p.total) || 0;
    var amount = total > 0 ? Math.round(got / total * 100) + '%' : Math.round(got / MB) + ' MB';
    return '正在下载新版… ' + amount;
  }

  function wire() {
    var banner = document.getElementById('up');
    var text = document.getElementById('upT');
    var go = document.getElementById('upGo');
    var later = document.getElementById('upX');
    if (!banner || !text || !go || !later) return;
    var downloadHost = '';
    later.addEventListener('click', function () { banner.hidden = true; });

    function poll() {
      callHost('update').then(function (r) {
        if (r.status === 0) {
          // The host has gone (closed, or restarting): say so and keep asking.
          text.textContent = POLL_FAILED;
          setTimeout(poll, POLL_MS);
          return;
        }
        var p = r.data;
        if (p.state === 'error') {
          text.textContent = (p.error || '') + '。也可以到 ' + downloadHost + ' 下载新版安装。';
          go.disabled = false;
        } else if (p.state === 'done') {
          text.textContent = '下载好了，正在重新打开…';
        } else {
          text.textContent = progressText(p);
          setTimeout(poll, POLL_MS);
        }
      });
    }

    go.addEventListener('click', function () {
      go.disabled = true;
      callHost('update', {}).then(function (r) {
        if (!r.ok) {
          text.textContent = r.data.error || '升级没有开始';
          go.disabled = false;
          return;
        }
        poll();
      });
    });

    callHost('info').then(function (r) {
      if (r.ok) downloadHost = hostName(r.data.download);
    });
    callHost('version').then(function (r) {
      if (!r.ok || r.data.newer !== true) return;
      var latest = r.data.latest || {};
      var shown = '发现新版本 KORVANTO Vude ' + (latest.show || latest.version || '');
      if (latest.notes) shown += '：' + latest.notes;
      text.textContent = shown;
      banner.hidden = false;
    });
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wire);
  else wire();
})();
