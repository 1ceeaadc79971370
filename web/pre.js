// The page's side of the browser build (src/app/Browser.cpp), run before the game starts.
//
// - Lasting files: the home folder is kept in IndexedDB. It is read back before main runs, and
//   written out each time the game replaces a file (edgewavePersist), so a reload keeps the save
//   file's exact bytes and the settings.
// - Sound: browsers start a page's audio only from a gesture that activates the page. Every touch
//   end, click and key press tries to start it until it plays (a touch's start does not count,
//   and the game's touch handling swallows the mouse copies browsers make of touches).
// - The page hidden: the run pauses (Browser.cpp) and the sound stops until the page shows again.
// - The keyboard: in another site's page (a games portal's iframe) the game hears keys only while its
//   document has the focus, which SDL's press handlers keep from coming (they cancel the presses'
//   default actions): a press on the canvas gives it the focus. While it has it, the keys the game
//   plays with never scroll the page around it.
// - Dense screens: SDL's software renderer draws the window's points; its frame is spread over
//   the canvas's device pixels (edgewaveSpreadFrame, called by Browser.cpp after each frame).
// - Full screen: browsers grant it only inside the handler of a press. The game says where its
//   full-screen buttons are (Browser.cpp), and a press and release on one asks for full screen here;
//   on a phone, full screen also locks the landscape orientation where the browser allows it.

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const home = '/home/web_user';
  FS.mkdirTree(home);
  FS.mount(IDBFS, {}, home);
  addRunDependency('edgewave-lasting-files');
  FS.syncfs(true, function (err) {
    if (err) console.error('cannot read the saved files of this browser: ' + err);
    removeRunDependency('edgewave-lasting-files');
  });
});

// Writes the lasting folder out to IndexedDB; a write asked for while one runs follows it.
let persisting = false;
let persistAgain = false;
Module.edgewavePersisted = 0; // writes that have landed (the tests wait on it)
Module.edgewavePersist = function () {
  if (persisting) {
    persistAgain = true;
    return;
  }
  persisting = true;
  FS.syncfs(false, function (err) {
    persisting = false;
    if (err) console.error('cannot keep the save in this browser: ' + err);
    else Module.edgewavePersisted += 1;
    if (persistAgain) {
      persistAgain = false;
      Module.edgewavePersist();
    }
  });
};

function audioContext() {
  return Module.SDL2 && Module.SDL2.audioContext;
}

function startSound() {
  const audio = audioContext();
  if (audio && audio.state === 'suspended' && !document.hidden) audio.resume();
}
['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
  document.addEventListener(type, startSound, true);
});

let soundWasPlaying = false;
document.addEventListener('visibilitychange', function () {
  if (Module._edgewave_page_hidden) Module._edgewave_page_hidden(document.hidden ? 1 : 0);
  const audio = audioContext();
  if (!audio) return;
  if (document.hidden) {
    soundWasPlaying = audio.state === 'running';
    audio.suspend();
  } else if (soundWasPlaying) {
    audio.resume();
  }
});

Module.edgewaveEnded = function () {
  const audio = audioContext();
  if (audio) audio.suspend();
  const note = document.getElementById('ended');
  if (note) note.hidden = false;
};

const canvas = Module.canvas;
canvas.addEventListener('pointerdown', function () {
  if (document.activeElement !== canvas) canvas.focus({ preventScroll: true });
});
const scrollingKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space', 'PageUp', 'PageDown', 'Home', 'End']);
window.addEventListener('keydown', function (e) {
  if (scrollingKeys.has(e.code)) e.preventDefault();
});

// Full screen, as asked for and not yet answered (null: nothing asked).
let fullscreenAsked = null;
Module.edgewaveFullscreenButtons = []; // x, y, width, height in CSS pixels of the canvas, four a button
Module.edgewaveFullscreenTarget = function () {
  return fullscreenAsked !== null ? fullscreenAsked : !!document.fullscreenElement;
};
Module.edgewaveAskFullscreen = function (on) {
  if (on === Module.edgewaveFullscreenTarget()) return;
  fullscreenAsked = on;
  let answer;
  try {
    answer = on ? document.documentElement.requestFullscreen({ navigationUI: 'hide' }) : document.exitFullscreen();
  } catch (e) {
    answer = Promise.reject(e);
  }
  Promise.resolve(answer)
    .then(function () {
      // A phone plays sideways; a browser that cannot lock (a desktop) refuses, which is fine.
      if (on && matchMedia('(pointer: coarse)').matches && screen.orientation && screen.orientation.lock)
        screen.orientation.lock('landscape').catch(function () {});
    }, function (e) {
      console.log('full screen refused: ' + (e && e.message));
    })
    .finally(function () {
      fullscreenAsked = null;
    });
};

// The full-screen button under a pointer event, as an index, or -1.
function fullscreenButtonAt(e) {
  const box = canvas.getBoundingClientRect();
  const x = e.clientX - box.left, y = e.clientY - box.top;
  const r = Module.edgewaveFullscreenButtons;
  for (let i = 0; i + 3 < r.length; i += 4)
    if (x >= r[i] && y >= r[i + 1] && x <= r[i] + r[i + 2] && y <= r[i + 1] + r[i + 3]) return i / 4;
  return -1;
}
// A button clicks when pressed and released on it, as in the game.
let fullscreenPressed = -1;
canvas.addEventListener('pointerdown', function (e) {
  if (e.isPrimary) fullscreenPressed = fullscreenButtonAt(e);
});
canvas.addEventListener('pointerup', function (e) {
  if (!e.isPrimary) return;
  const pressed = fullscreenPressed;
  fullscreenPressed = -1;
  if (pressed >= 0 && fullscreenButtonAt(e) === pressed) Module.edgewaveAskFullscreen(!Module.edgewaveFullscreenTarget());
});

// SDL's software renderer puts its frame, the window's size in points, into the top-left corner of
// the canvas, whose pixels are the device's. On a dense screen the frame goes to a canvas of its
// own size instead (SDL draws through Module.SDL2.ctx), which is spread over the whole canvas,
// each point a block of pixels: smoothing it would cost a processor without a GPU twice the time.
let frameCanvas = null;
Module.edgewaveSpreadFrame = function (w, h) {
  const sdl = Module.SDL2;
  if (!sdl || !sdl.ctx) return;
  if (canvas.width === w && canvas.height === h) {
    if (frameCanvas) {
      frameCanvas = null;
      sdl.ctxCanvas = null; // SDL takes the canvas's own context again
    }
    return;
  }
  const fresh = !frameCanvas;
  if (fresh) frameCanvas = document.createElement('canvas');
  if (frameCanvas.width !== w || frameCanvas.height !== h) {
    frameCanvas.width = w;
    frameCanvas.height = h;
  }
  const ctx = canvas.getContext('2d');
  if (fresh) {
    // This frame went to the canvas's corner; the next ones go to the frame's canvas.
    frameCanvas.getContext('2d').drawImage(canvas, 0, 0, w, h, 0, 0, w, h);
    sdl.ctx = frameCanvas.getContext('2d');
    sdl.ctxCanvas = canvas;
  }
  ctx.imageSmoothingEnabled = false;
  ctx.drawImage(frameCanvas, 0, 0, w, h, 0, 0, canvas.width, canvas.height);
};
