// The page's side of the web backend, run before the program starts: the picture drawn even
// at any scale, focus that belongs to the user, the on-screen keys and the system keyboard,
// the screen's words for a screen reader, and full screen. The backend calls Module.talvorinPage.
(function () {
  var area = document.getElementById('screen-area');
  var canvas = document.getElementById('screen-canvas');
  var page = Module.talvorinPage = {};

  // ---- The picture ---------------------------------------------------------------------------
  // The program's 640 x 350 pixels, enlarged by the largest whole numbers that fit the device's
  // pixels with hard edges into the canvas, which the browser then scales the rest of the way
  // smoothly: every stroke comes out equally wide, at any size and zoom.
  var source = document.createElement('canvas');
  source.width = 640;
  source.height = 350;
  var sourceContext = source.getContext('2d', {alpha: false});
  var context = canvas.getContext('2d', {alpha: false});
  page.source = source;

  // Rows top to top + rows - 1, or the whole picture; the canvas is a whole multiple of the
  // source, so a band of rows enlarges to exactly the pixels of the whole.
  function Draw(top, rows) {
    top = top || 0;
    rows = rows || source.height;
    var scale = canvas.height / source.height;
    context.imageSmoothingEnabled = false;
    context.drawImage(source, 0, top, source.width, rows, 0, top * scale, canvas.width, rows * scale);
  }

  // A band of rows that changed, starting at row top.
  page.show = function (image, top) {
    sourceContext.putImageData(image, 0, top);
    // At the picture's own size the rows go in as they are, without a scaled copy.
    if (canvas.height === source.height) context.putImageData(image, 0, top);
    else Draw(top, image.height);
  };

  // The picture's place in the screen area, in CSS pixels.
  page.place = function (x, y, w, h) {
    var style = canvas.style;
    style.left = x + 'px';
    style.top = y + 'px';
    style.width = w + 'px';
    style.height = h + 'px';
    var ratio = window.devicePixelRatio || 1;
    canvas.width = 640 * Math.max(1, Math.floor(w * ratio / 640));
    canvas.height = 350 * Math.max(1, Math.floor(h * ratio / 350));
    Draw();
  };

  // The backend lays the picture out again at a window's resize; the screen area also changes
  // size when the keys row comes or goes, in full screen, and when the zoom changes.
  if (window.ResizeObserver) {
    new ResizeObserver(function () { window.dispatchEvent(new Event('resize')); }).observe(area);
  }

  // ---- Focus -------------------------------------------------------------------------------
  // The backend prevents a press's default (no text selection), which would also keep the
  // focus where it was, in a frame's host page too: a press gives the program the keys.
  area.addEventListener('mousedown', function () { area.focus({preventScroll: true}); });

  // Out of the picture by the keyboard: into the host page when the page is in a frame, or to
  // the page's own controls below it.
  page.leave = function () {
    area.blur();
    if (window.parent !== window) {
      window.parent.focus();
      return;
    }
    var next = document.querySelector('#page-controls button:not([hidden])');
    if (next) next.focus();
  };
  area.addEventListener('keydown', function (e) {
    if (e.key === 'Enter' && e.ctrlKey && !e.altKey && !e.metaKey && !e.shiftKey) {
      e.preventDefault();
      e.stopImmediatePropagation();
      page.leave();
    }
  });

  // ---- Keys on the screen, and the system keyboard ------------------------------------------
  // Each sends what the real key sends: a key press on the screen area, which the backend reads
  // as it reads the keyboard.
  // True when the program took the key.
  function Press(key, code) {
    var init = {key: key, code: code || '', bubbles: true, cancelable: true};
    var taken = !area.dispatchEvent(new KeyboardEvent('keydown', init));
    area.dispatchEvent(new KeyboardEvent('keyup', init));
    return taken;
  }
  page.press = Press;

  var keysRow = document.getElementById('screen-keys');
  var keysToggle = document.getElementById('keys-toggle');
  var typed = document.getElementById('typed-text');
  function ShowKeys(shown) {
    keysRow.hidden = !shown;
    keysToggle.setAttribute('aria-pressed', shown ? 'true' : 'false');
  }
  ShowKeys(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  keysToggle.addEventListener('click', function () { ShowKeys(keysRow.hidden); });
  Array.prototype.forEach.call(keysRow.querySelectorAll('button[data-key]'), function (button) {
    button.addEventListener('click', function () {
      Press(button.dataset.key, button.dataset.key);
      area.focus({preventScroll: true});
    });
  });
  document.getElementById('system-keyboard').addEventListener('click', function () {
    typed.value = typedRest;
    typed.focus({preventScroll: true});
  });

  // The text field that brings up the system keyboard keeps a few characters, so that a
  // Backspace always has one to take; what changes in it is passed on as keys, and it is set
  // back. Named keys (Enter, Tab, the cursor keys) are passed on as they come.
  var typedRest = '__';
  typed.value = typedRest;
  function PassTyped() {
    var value = typed.value;
    var kept = 0;
    while (kept < value.length && kept < typedRest.length && value[kept] === typedRest[kept]) {
      ++kept;
    }
    for (var i = kept; i < typedRest.length; ++i) Press('Backspace', 'Backspace');
    Array.from(value.slice(kept)).forEach(function (c) { Press(c, ''); });
    typed.value = typedRest;
  }
  typed.addEventListener('input', function (e) { if (!e.isComposing) PassTyped(); });
  typed.addEventListener('compositionend', PassTyped);
  typed.addEventListener('keydown', function (e) {
    // Characters come by the field's input; the browser's own keys stay the browser's.
    if (e.key.length <= 1 || e.ctrlKey || e.altKey || e.metaKey) return;
    var named = ['Unidentified', 'Process', 'Dead', 'Shift', 'Control', 'Alt', 'Meta'];
    if (named.includes(e.key)) return;
    if (Press(e.key, e.code || e.key)) e.preventDefault();
  });

  // ---- Full screen ---------------------------------------------------------------------------
  var room = document.getElementById('screen-room');
  var fullScreen = document.getElementById('full-screen');
  var enter = room.requestFullscreen || room.webkitRequestFullscreen;
  var allowed = document.fullscreenEnabled !== false && document.webkitFullscreenEnabled !== false;
  if (!enter || !allowed) fullScreen.hidden = true;
  fullScreen.addEventListener('click', function () {
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else {
      enter.call(room);
    }
    area.focus({preventScroll: true});
  });

  // ---- The screen's words ----------------------------------------------------------------
  // Each line is an element of its own, so that a screen reader says the lines that changed.
  // While the picture animates, its changing numbers are held back until it has stood still.
  var region = document.getElementById('screen-words');
  var stillAfterMs = 400;
  var lastFrameMs = -1e9;
  var waiting = null;
  var timer = 0;
  page.frame = function () { lastFrameMs = performance.now(); };
  function Write(text) {
    var lines = text.split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    for (var i = 0; i < lines.length; ++i) {
      var line = region.children[i];
      if (!line) line = region.appendChild(document.createElement('div'));
      if (line.textContent !== lines[i]) line.textContent = lines[i];
    }
    while (region.children.length > lines.length) region.removeChild(region.lastChild);
  }
  function WriteWhenStill() {
    timer = 0;
    var still = performance.now() - lastFrameMs;
    if (still < stillAfterMs) {
      timer = setTimeout(WriteWhenStill, stillAfterMs - still);
      return;
    }
    Write(waiting);
  }
  page.words = function (text) {
    waiting = text;
    if (!timer) WriteWhenStill();
  };
})();
