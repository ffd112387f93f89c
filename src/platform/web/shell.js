// The page side of the web backend, run before the game's module starts (emcc --pre-js).
// Files: the install's data comes with the data package (read-only, /varnex/share); the player's
// files (settings, highscore table, saved game) live in the browser's IndexedDB, mounted where
// an installed desktop copy keeps them ($HOME/.local/share/varnex). The game writes them with
// fsync, which here waits until IndexedDB has them.
var Module = typeof Module !== 'undefined' ? Module : {};

Module['preRun'] = (Module['preRun'] || []).concat([function() {
  var home = '/home/web_user';
  var user = home + '/.local/share/varnex';
  FS.mkdirTree(user);
  FS.mount(IDBFS, {}, user);
  // The game looks for its install beside its own executable: /varnex/bin/../share.
  FS.mkdirTree('/varnex/bin');
  try { FS.symlink('/varnex/bin/varnex', '/proc/self/exe'); } catch (e) { console.warn(e); }
  // One store into IndexedDB at a time, in the order they were asked for. A store copies the
  // files listed when it begins and removes what that list lacks; one that began before a file
  // was written and ended after the store that wrote it would take the file away again.
  // emscripten's fsync stores through the same call.
  var storing = Promise.resolve();
  var syncOnce = IDBFS.syncfs;
  IDBFS.syncfs = function(mount, populate, done) {
    storing = storing.then(function() {
      return new Promise(function(next) {
        syncOnce.call(IDBFS, mount, populate, function(error) {
          next();
          done(error);
        });
      });
    });
  };
  // Departure: the player's files are IndexedDB's, per page address. A write is kept by the
  // game's fsync. Removing a file has no such call (the saved game goes
  // once it has been read, and must not come back with a reload): it is stored right after.
  var syncing = false, again = false;
  function store() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function(error) {
      syncing = false;
      if (error) console.warn('varnex: files could not be stored', error);
      if (again) { again = false; store(); }
    });
  }
  ['unlink', 'rename'].forEach(function(name) {
    var original = FS[name];
    FS[name] = function(path) {
      var result = original.apply(FS, arguments);
      if (String(path).indexOf(user) === 0) store();
      return result;
    };
  });
  // Departure: a tab closed during play keeps the game only if the quiet save of its focus loss
  // (the tab is hidden first) finished; the page gets no time to run its loops while closing.
  addEventListener('pagehide', store);
  addRunDependency('varnex-storage');
  FS.syncfs(true, function(error) {
    if (error) {
      // Departure: without IndexedDB (some private modes) the game plays without keeping its
      // files, and the page says so once.
      console.warn('varnex: stored files could not be read', error);
      try { FS.unmount(user); } catch (e) { console.warn(e); }
      if (Module['varnexNoStorage']) Module['varnexNoStorage']();
    }
    removeRunDependency('varnex-storage');
  });
}]);

(function() {
  if (typeof document === 'undefined') return;
  var canvas = Module['canvas'] || document.getElementById('canvas');
  Module['canvas'] = canvas;

  // Departure: silent until the first click or key. Sound may start only after a gesture; SDL's
  // audio context waits suspended until then.
  function resumeSound() {
    var sdl = Module['SDL2'];
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['pointerdown', 'keydown', 'touchstart'].forEach(function(type) {
    window.addEventListener(type, resumeSound, true);
  });

  // A hidden tab is a focus loss, as a minimised desktop window is (the game pauses and saves).
  document.addEventListener('visibilitychange', function() {
    if (document.hidden) window.dispatchEvent(new FocusEvent('blur'));
    else if (document.hasFocus()) window.dispatchEvent(new FocusEvent('focus'));
  });

  // Departure: the browser ends pointer lock on Escape and keeps that key from the page; the
  // game still needs it to leave play. A lock lost while the page keeps the focus, with no
  // Escape key event seen, is that Escape (phone.js: leaving play; in the menus only the pointer goes).
  // Looking away (another tab or window) ends the lock too, and its blur or hidden page may come
  // before or after the lock's end by a margin that depends on the browser and the machine's
  // load: taken for Escape, it left play or the pause while the game saved. So the page must
  // have kept its focus, shown, from a while before the loss until the loss has settled.
  var SETTLE_MS = 400;
  var lastEscape = -1e9;
  var lastLookAway = -1e9;   // the last blur, focus or visibility change
  window.addEventListener('keydown', function(e) {
    if (e.key === 'Escape') lastEscape = performance.now();
  }, true);
  // The window's own focus and blur only: an element of the page taking the focus (the
  // canvas after a button) is no look-away.
  function lookingAway(e) {
    if (e.type === 'visibilitychange' || e.target === window) lastLookAway = performance.now();
  }
  window.addEventListener('blur', lookingAway, true);
  window.addEventListener('focus', lookingAway, true);
  document.addEventListener('visibilitychange', lookingAway, true);
  document.addEventListener('pointerlockchange', function() {
    if (document.pointerLockElement) return;
    var lost = performance.now();
    setTimeout(function() {
      if (document.pointerLockElement || document.hidden || !document.hasFocus()) return;
      if (lastEscape > lost - SETTLE_MS || lastLookAway > lost - SETTLE_MS) return;
      if (Module['varnexPointerLockLost']) Module['varnexPointerLockLost']();
    }, SETTLE_MS);
  });
  Module['varnexLookedAwaySince'] = function(moment) { return lastLookAway >= moment; };

  Module['toggleVarnexFullscreen'] = function() {
    var stage = document.getElementById('stage') || canvas;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(function() {});
  };
  var fullscreenButton = document.getElementById('fullscreen');
  if (fullscreenButton) {
    fullscreenButton.addEventListener('click', function() {
      Module['toggleVarnexFullscreen']();
      canvas.focus();
    });
  }

  var overlay = document.getElementById('overlay');
  function showOverlay(title, text, button, action) {
    if (!overlay) return;
    overlay.querySelector('h1').textContent = title;
    overlay.querySelector('p').textContent = text;
    var b = overlay.querySelector('button');
    b.textContent = button;
    b.onclick = function() {
      overlay.hidden = true;
      action();
    };
    overlay.hidden = false;
  }
  Module['showVarnexMessage'] = function(title, text, done) {
    if (document.pointerLockElement) document.exitPointerLock();
    showOverlay(title, text, 'OK', done);
  };
  // Departure: a page cannot close itself. When the program ends (the game has saved what it
  // keeps) the page offers a new start.
  // The end shows when the program shuts its video down (web_platform.cpp), as its last act
  // before exit; onExit comes too where the runtime is not kept alive.
  function ended(code) {
    if (Module['varnexExitCode'] !== undefined) return;
    Module['varnexExitCode'] = code;
    if (document.pointerLockElement) document.exitPointerLock();
    showOverlay('Varnex ist beendet', 'Bis zum nächsten Mal.', 'Neu starten', function() {
      location.reload();
    });
  }
  Module['onExit'] = ended;
  Module['varnexEnded'] = function() { ended(0); };
  Module['onAbort'] = function(what) {
    showOverlay('Varnex ist abgestürzt', String(what), 'Neu starten', function() {
      location.reload();
    });
  };

  // The load's progress, and the moments of the first two frames (kept for the measurements:
  // the splash, then the menu).
  var status = document.getElementById('status');
  Module['setStatus'] = function(text) {
    if (status) status.textContent = text;
  };
  Module['varnexFrames'] = 0;
  Module['varnexFrameTimes'] = [];
  Module['onVarnexFrame'] = function() {
    var count = Module['varnexFrames']++;
    if (count < 2) Module['varnexFrameTimes'].push(performance.now());
    if (count === 0 && status) status.hidden = true;
  };
})();

// A pad: browsers report one only once it has been pressed, and SDL takes it from then on. The
// page says so for a moment, so that the player knows the press was seen.
(function() {
  if (typeof window === 'undefined' || typeof document === 'undefined') return;
  var note = null;
  var timer = 0;
  window.addEventListener('gamepadconnected', function() {
    if (!note) {
      note = document.createElement('div');
      note.id = 'gamepad-note';
      note.setAttribute('role', 'status');
      note.textContent = 'Gamepad erkannt';
      document.body.appendChild(note);
    }
    note.hidden = false;
    clearTimeout(timer);
    timer = setTimeout(function() { note.hidden = true; }, 2500);
  });
})();
