// The page's touch controls, its name field, the browser's back and Escape, storage and the
// offline copy (emcc --pre-js, after shell.js). The game tells the page which screen it shows
// (web_input.cpp); a touch means what that screen needs: in play a finger drags the ship and
// fires, in the pause a tap resumes, elsewhere a tap is a click at that point. Everything ends
// as the mouse and key events a desktop player's devices would give (varnex_touch_*,
// varnex_press_key, varnex_type_character), so the game has one input path.
(function() {
  if (typeof document === 'undefined') return;
  var canvas = Module['canvas'] || document.getElementById('canvas');
  var screen = '';
  var call = function(name) {
    var f = Module['_' + name];
    if (!f) return;
    f.apply(null, Array.prototype.slice.call(arguments, 1));
  };
  // Input from the page goes in between the game's frames, never while the game runs.
  function later(f) { setTimeout(f, 0); }
  // The game's keys the page presses, by the numbers web_input.cpp knows them.
  var KEYS = {Escape: 0, Space: 1, P: 2, Return: 3, Backspace: 4};
  function keyStep(name, down) { return function() { call('varnex_press_key', KEYS[name], down); }; }
  function pressKey(name) {
    later(function() {
      keyStep(name, 1)();
      keyStep(name, 0)();
    });
  }

  // --- Batches that must reach the game in different frames -------------------------------
  // A tap in a menu places the game's pointer where the finger is: first against the top-left
  // corner (the game holds its pointer inside the picture), then from there to the point. The
  // game adds up one frame's motion before it holds the pointer in, so the two go in two
  // frames. A batch goes when the frame before it has been shown.
  var batches = [];
  function sendBatch(batch) {
    batch.forEach(function(step) { step(); });
  }
  function queueBatch(batch) {
    if (batches.length === 0) {
      batches.push([]);   // the next frame's turn
      sendBatch(batch);
    } else {
      batches.push(batch);
    }
  }
  // The first batch is the one on its way; a step joins the last one not yet sent.
  function addToLastBatch(step) {
    if (batches.length <= 1) later(step);
    else batches[batches.length - 1].push(step);
  }
  var previousFrame = Module['onVarnexFrame'];
  Module['onVarnexFrame'] = function() {
    if (previousFrame) previousFrame();
    if (batches.length === 0) return;
    batches.shift();
    if (batches.length > 0) {
      var next = batches[0];
      batches[0] = [];
      later(function() { sendBatch(next); });
    }
  };

  function motion(dx, dy) { return function() { call('varnex_touch_motion', dx, dy); }; }
  function button(which, down) { return function() { call('varnex_touch_button', which, down); }; }

  // --- Touch ----------------------------------------------------------------------------
  // Departure: touch plays as a mouse and keys would: drag, fire, missile, pause, taps.
  // The ship moves this many picture pixels per pixel of the picture a finger travels. A thumb
  // resting beside the picture comfortably sweeps about half its width; at 2 that stroke
  // crosses the whole field (12..1012), and one pixel of the finger is still only two of the
  // game's, fine enough to aim between two enemy ships.
  var SHIP_GAIN = 2;
  // A finger that goes down below this share of the page's height drags the ship; higher up
  // it only fires, so that a tap among the enemies does not move the ship.
  var DRAG_FROM = 0.4;
  var fingers = {primary: null, secondary: null};
  var touchSeen = false;

  function pictureBox() { return canvas.getBoundingClientRect(); }
  function picturePoint(touch) {
    var box = pictureBox();
    var x = Math.round((touch.clientX - box.left) * canvas.width / box.width);
    var y = Math.round((touch.clientY - box.top) * canvas.height / box.height);
    return {x: Math.max(0, Math.min(canvas.width - 1, x)), y: Math.max(0, Math.min(canvas.height - 1, y))};
  }
  function isControl(target) {
    return !!(target && target.closest && target.closest('button, input, a, #overlay'));
  }
  function releaseFingers() {
    if (fingers.primary) addToLastBatch(button(0, 0));
    if (fingers.secondary) addToLastBatch(button(1, 0));
    fingers.primary = fingers.secondary = null;
  }

  function onTouchStart(event) {
    if (isControl(event.target)) return;
    event.preventDefault();
    event.stopPropagation();
    if (!touchSeen) {
      touchSeen = true;
      document.body.classList.add('touch');
    }
    for (var i = 0; i < event.changedTouches.length; ++i) {
      var touch = event.changedTouches[i];
      if (screen === 'pause') {
        if (!fingers.primary) {
          fingers.primary = {id: touch.identifier, pause: true};
          later(keyStep('Space', 1));
        }
      } else if (screen === 'play') {
        if (!fingers.primary) {
          fingers.primary = {id: touch.identifier, x: touch.clientX, rest: 0,
                             drags: touch.clientY >= innerHeight * DRAG_FROM};
          addToLastBatch(button(0, 1));
        } else if (!fingers.secondary) {
          fingers.secondary = {id: touch.identifier};
          addToLastBatch(button(1, 1));
        }
      } else if (!fingers.primary) {
        var p = picturePoint(touch);
        fingers.primary = {id: touch.identifier, point: p};
        queueBatch([motion(-4 * canvas.width, -4 * canvas.height)]);
        queueBatch([motion(p.x, p.y), button(0, 1)]);
      }
    }
  }
  function onTouchMove(event) {
    if (isControl(event.target)) return;
    event.preventDefault();
    event.stopPropagation();
    for (var i = 0; i < event.changedTouches.length; ++i) {
      var touch = event.changedTouches[i];
      var f = fingers.primary;
      if (!f || f.id !== touch.identifier || f.pause) continue;
      if (f.point) {
        var p = picturePoint(touch);
        if (p.x === f.point.x && p.y === f.point.y) continue;
        addToLastBatch(motion(p.x - f.point.x, p.y - f.point.y));
        f.point = p;
      } else if (f.drags) {
        var scale = canvas.width / pictureBox().width;
        var exact = (touch.clientX - f.x) * scale * SHIP_GAIN + f.rest;
        var whole = Math.trunc(exact);
        f.rest = exact - whole;
        f.x = touch.clientX;
        if (whole !== 0) addToLastBatch(motion(whole, 0));
      }
    }
  }
  function onTouchEnd(event) {
    if (isControl(event.target)) return;
    event.preventDefault();
    event.stopPropagation();
    for (var i = 0; i < event.changedTouches.length; ++i) {
      var id = event.changedTouches[i].identifier;
      if (fingers.primary && fingers.primary.id === id) {
        if (fingers.primary.pause) {
          later(keyStep('Space', 0));
        } else {
          addToLastBatch(button(0, 0));
        }
        fingers.primary = null;
      } else if (fingers.secondary && fingers.secondary.id === id) {
        addToLastBatch(button(1, 0));
        fingers.secondary = null;
      }
    }
  }
  // Before SDL's own touch handling on the canvas (which moves the pointer like a touchpad):
  // the page takes every touch. Not passive, so that no scrolling, zooming or pull-to-refresh
  // starts and the browser makes no mouse events of it.
  var options = {capture: true, passive: false};
  window.addEventListener('touchstart', onTouchStart, options);
  window.addEventListener('touchmove', onTouchMove, options);
  window.addEventListener('touchend', onTouchEnd, options);
  window.addEventListener('touchcancel', onTouchEnd, options);
  // No long-press menu, no selection, no double-tap zoom anywhere on the page.
  document.addEventListener('contextmenu', function(e) {
    if (!isControl(e.target) || e.target.id !== 'name') e.preventDefault();
  });
  document.addEventListener('dblclick', function(e) { e.preventDefault(); }, {passive: false});
  document.addEventListener('gesturestart', function(e) { e.preventDefault(); }, {passive: false});
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) document.body.classList.add('touch');

  // --- The pause control and leaving with the save -----------------------------------------
  var pauseButton = document.getElementById('pause');
  var pausePanel = document.getElementById('pausepanel');
  // Leaving play as Escape does: from the pause, Space first (Escape means nothing there),
  // then Escape once the game says it plays again. A look away in between keeps the game in
  // its pause (the game drops the Space), and the next resume must not leave.
  var leaveAfterResume = false;
  var leaveAskedAt = 0;
  function leaveWithSave() {
    if (screen === 'play') {
      pressKey('Escape');
    } else if (screen === 'pause') {
      leaveAfterResume = true;
      leaveAskedAt = performance.now();
      pressKey('Space');
    }
  }
  function stillLeaving() {
    var looked = Module['varnexLookedAwaySince'];
    return leaveAfterResume && !(looked && looked(leaveAskedAt));
  }
  Module['varnexLeaveWithSave'] = leaveWithSave;
  function tap(element, action) {
    if (!element) return;
    element.addEventListener('click', function(e) {
      e.preventDefault();
      action();
      canvas.focus();
    });
  }
  tap(pauseButton, function() { if (screen === 'play') pressKey('P'); });
  tap(document.getElementById('resume'), function() { if (screen === 'pause') pressKey('Space'); });
  tap(document.getElementById('leave'), leaveWithSave);

  // Departure: the browser's back gesture or button during play leaves with the save, and
  // stays on the page; elsewhere it goes back as usual.
  var guarded = false;
  function guardBack() {
    if (guarded || !history.pushState) return;
    history.pushState({varnex: 'play'}, '');
    guarded = true;
  }
  window.addEventListener('popstate', function() {
    if (!guarded) return;
    guarded = false;
    if (screen === 'play' || screen === 'pause' || screen === 'loading') {
      if (screen === 'loading') leaveAfterLoading = true;
      else leaveWithSave();
      guardBack();
    } else {
      history.back();
    }
  });
  var leaveAfterLoading = false;

  // The browser ends pointer lock on its Escape (and when full screen is left): in play that is
  // the player's Escape; in the menus the pointer is only let go.
  Module['varnexPointerLockLost'] = function() {
    if (screen === 'play' || screen === 'pause') leaveWithSave();
  };

  // --- The name field -----------------------------------------------------------------------
  // Departure: the name entry has a text field of the page, for a phone's keyboard.
  // Over the name box while the name is entered, so that a phone opens its keyboard. What is
  // typed there goes to the game one character a frame, as key presses with their text; keys
  // of a real keyboard reach the game directly, as everywhere else on the page.
  var nameField = document.getElementById('name');
  var fieldText = '';
  var realKey = false;
  function placeNameField() {
    if (!nameField) return;
    var box = pictureBox();
    var scale = box.width / canvas.width;
    nameField.style.left = (box.left + 256 * scale) + 'px';
    nameField.style.top = (box.top + 336 * scale) + 'px';
    nameField.style.width = (512 * scale) + 'px';
    nameField.style.height = (112 * scale) + 'px';
  }
  // A key pressed and let go goes in one frame; the next frame passes without one, so that
  // the game sees each key let go before the next press (the same key twice included).
  function typeIntoGame(steps) {
    steps.forEach(function(step) {
      if (step === 'Backspace' || step === 'Return') {
        queueBatch([keyStep(step, 1), keyStep(step, 0)]);
      } else {
        queueBatch([function() { call('varnex_type_character', step.codePointAt(0)); }]);
      }
      queueBatch([]);
    });
  }
  if (nameField) {
    nameField.addEventListener('keydown', function(e) {
      // SDL knows a key by its place on a real keyboard (code); an on-screen keyboard's keys
      // have none, and its Enter ("done") is entered here.
      realKey = e.keyCode !== 229 && e.key !== 'Unidentified' && e.key !== 'Process' && !e.isComposing &&
                !!e.code;
      if (e.key === 'Enter' && !realKey) {
        e.preventDefault();
        typeIntoGame(['Return']);
      }
    });
    nameField.addEventListener('keyup', function() { realKey = false; });
    // A real keyboard's keys already reach the game (SDL listens on the window).
    nameField.addEventListener('beforeinput', function(e) {
      if (realKey) e.preventDefault();
    });
    nameField.addEventListener('input', function() {
      var now = nameField.value;
      var same = 0;
      while (same < now.length && same < fieldText.length && now[same] === fieldText[same]) ++same;
      var steps = [];
      for (var i = same; i < fieldText.length; ++i) steps.push('Backspace');
      Array.from(now.slice(same)).forEach(function(c) { steps.push(c); });
      fieldText = now;
      typeIntoGame(steps);
    });
    nameField.addEventListener('change', function() { nameField.blur(); });
  }
  function showNameField(shown) {
    if (!nameField) return;
    if (shown) {
      fieldText = nameField.value = '';
      placeNameField();
      nameField.hidden = false;
      // After the game's frame: focus events must not run while the game's code does.
      later(function() { nameField.focus({preventScroll: true}); });
    } else if (!nameField.hidden) {
      nameField.hidden = true;
      later(function() { nameField.blur(); });
    }
  }
  window.addEventListener('resize', placeNameField);

  // --- What the shown screen changes -------------------------------------------------------
  Module['varnexScreenShown'] = function(name) {
    var before = screen;
    screen = name;
    Module['varnexScreen'] = name;
    if (before === 'play' || before === 'pause' || name === 'play' || name === 'pause') releaseFingers();
    document.body.setAttribute('data-screen', name);
    if (pausePanel) pausePanel.hidden = name !== 'pause';
    showNameField(name === 'nameentry');
    if (name === 'play' || name === 'loading') guardBack();
    if (name === 'play' && leaveAfterResume) {
      if (stillLeaving()) pressKey('Escape');
      leaveAfterResume = false;
    }
    if (name === 'play' && leaveAfterLoading) {
      leaveAfterLoading = false;
      pressKey('Escape');
    }
  };

  // --- Loading ----------------------------------------------------------------------------
  // Counts every file of the page against their sizes, which the build writes into the page
  // (varnexFileSizes): this script's own file is here already; the program comes through a
  // counted stream (still compiled while it arrives); the data package reports its progress.
  var sizes = window['varnexFileSizes'] || {};
  var arrived = {'varnex.js': sizes['varnex.js'] || 0, 'varnex.wasm': 0, 'varnex.data': 0};
  var statusText = document.getElementById('statustext');
  var bar = document.querySelector('#bar div');
  function megabytes(bytes) { return (bytes / 1e6).toFixed(1).replace('.', ','); }
  function showProgress() {
    var total = 0, done = 0;
    ['varnex.js', 'varnex.wasm', 'varnex.data'].forEach(function(name) {
      total += sizes[name] || 0;
      done += Math.min(arrived[name], sizes[name] || 0);
    });
    if (!total) return;
    if (statusText) statusText.textContent = 'Lade Spieldaten … ' + megabytes(done) + ' von ' + megabytes(total) + ' MB';
    if (bar) bar.style.width = (100 * done / total).toFixed(1) + '%';
  }
  Module['setStatus'] = function(text) {
    var progress = /\((\d+)\/(\d+)\)/.exec(text || '');
    if (progress && +progress[2] > 0) {
      arrived['varnex.data'] = Math.round((sizes['varnex.data'] || 0) * progress[1] / progress[2]);
      showProgress();
    }
  };
  Module['instantiateWasm'] = function(imports, receive) {
    fetch('varnex.wasm', {credentials: 'same-origin'}).then(function(response) {
      if (!response.ok) throw new Error('varnex.wasm: ' + response.status);
      var reader = response.body.getReader();
      var counted = new ReadableStream({
        pull: function(controller) {
          return reader.read().then(function(part) {
            if (part.done) {
              controller.close();
              return;
            }
            arrived['varnex.wasm'] += part.value.length;
            showProgress();
            controller.enqueue(part.value);
          });
        }
      });
      return WebAssembly.instantiateStreaming(
          new Response(counted, {headers: {'Content-Type': 'application/wasm'}}), imports);
    }).then(function(result) {
      receive(result.instance, result.module);
    }).catch(function(error) {
      if (Module['onAbort']) Module['onAbort']('Das Programm konnte nicht geladen werden: ' + error);
    });
    return {};
  };
  showProgress();

  // --- Storage -----------------------------------------------------------------------------
  // A phone short of space may clear a site's storage; the highscores ask to be kept.
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persisted().then(function(kept) {
      if (!kept) return navigator.storage.persist();
    }).catch(function() {});
  }
  var notice = document.getElementById('notice');
  Module['varnexNoStorage'] = function() {
    if (!notice || Module['varnexNoStorageTold']) return;
    Module['varnexNoStorageTold'] = true;
    notice.textContent = 'Spielstände können hier nicht gespeichert werden';
    notice.hidden = false;
    setTimeout(function() { notice.hidden = true; }, 8000);
  };

  // --- Offline -----------------------------------------------------------------------------
  // The service worker keeps the page's files for the next start, with or without a network.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    addEventListener('load', function() {
      navigator.serviceWorker.register('sw.js').catch(function(error) {
        console.warn('varnex: no offline copy', error);
      });
    });
  }
})();
