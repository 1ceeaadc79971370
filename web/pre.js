// The page's side of the browser build (src/app/Browser.cpp), run before the game starts.
//
// - Lasting files: the home folder is kept in IndexedDB. It is read back before main runs, and
//   written out each time the game replaces a file (edgewavePersist), so a reload keeps the save
//   file's exact bytes and the settings. IndexedDB writes land a few event-loop turns later, and a
//   closing tab gets none of them: so each replaced file is first copied into localStorage, which
//   is synchronous, and that copy is dropped once IndexedDB holds the file. Start-up reads
//   IndexedDB, then puts back any copy still there (it is newer). A purchase is thus kept from the
//   frame it is pressed in, and what hiding the page writes (Browser.cpp) survives the tab's close.
// - One tab plays at a time (the Web Locks API, else the tabs' answers on a BroadcastChannel): a
//   tab that finds the game playing elsewhere says so and offers to play here; taking over steals
//   the play, and the tab that loses it stops its frames and its writes at once, lets a write
//   already on its way land, and then says "released" on the BroadcastChannel, which the new tab
//   waits for before it reads the files.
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

const lastingFolder = '/home/web_user';
const copyPrefix = 'edgewave-file:'; // localStorage keys of the copies: this, then the file's path

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdirTree(lastingFolder);
  FS.mount(IDBFS, {}, lastingFolder);
  addRunDependency('edgewave-lasting-files');
  claimThePlay(function () {
    FS.syncfs(true, function (err) {
      if (err) console.error('cannot read the saved files of this browser: ' + err);
      if (putBackCopies()) Module.edgewavePersist();
      removeRunDependency('edgewave-lasting-files');
    });
  });
});

// ---- the synchronous copies

const copiesOnTheirWay = new Map(); // path -> the token of its copy, until IndexedDB holds the file

function bytesToText(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

function textToBytes(text) {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

function keepCopy(path) {
  try {
    const token = Date.now() + '.' + Math.random().toString(36).slice(2);
    const contents = FS.analyzePath(path).exists ? bytesToText(FS.readFile(path)) : null;
    localStorage.setItem(copyPrefix + path, JSON.stringify({ token, contents }));
    copiesOnTheirWay.set(path, token);
  } catch (e) {
    console.error('cannot keep a copy of ' + path + ' in this browser: ' + e);
  }
}

// Drops the copies that a landed IndexedDB write holds (not those replaced since).
function dropCopies(landed) {
  landed.forEach(function (token, path) {
    if (copiesOnTheirWay.get(path) === token) copiesOnTheirWay.delete(path);
    try {
      const copy = JSON.parse(localStorage.getItem(copyPrefix + path));
      if (copy && copy.token === token) localStorage.removeItem(copyPrefix + path);
    } catch (e) {
      // localStorage unusable: there is nothing to drop.
    }
  });
}

// Writes the copies a closed tab left back into the lasting folder; true when there were any. A
// copy is data of this browser's storage, trusted no further than a file: only paths inside the
// lasting folder, and a copy that does not read is left alone.
function putBackCopies() {
  const keys = [];
  try {
    for (let i = 0; i < localStorage.length; ++i) if (localStorage.key(i).startsWith(copyPrefix)) keys.push(localStorage.key(i));
  } catch (e) {
    return false;
  }
  let any = false;
  keys.forEach(function (key) {
    const path = key.slice(copyPrefix.length);
    const parts = path.split('/');
    if (!path.startsWith(lastingFolder + '/') || parts.includes('..') || parts.includes('.')) return;
    try {
      const copy = JSON.parse(localStorage.getItem(key));
      if (!copy || typeof copy.token !== 'string') return;
      if (typeof copy.contents === 'string') {
        const bytes = textToBytes(copy.contents);
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, bytes);
      } else if (FS.analyzePath(path).exists) {
        FS.unlink(path);
      }
      copiesOnTheirWay.set(path, copy.token);
      any = true;
    } catch (e) {
      console.error('cannot put back the copy of ' + path + ': ' + e);
    }
  });
  return any;
}

// ---- IndexedDB

// Keeps the file just replaced at `path` (when given) and writes the lasting folder out to
// IndexedDB; a write asked for while one runs follows it. Nothing once another tab took over.
let persisting = false;
let persistAgain = false;
let afterLanding = null; // called once no write is on its way
Module.edgewavePersisted = 0; // writes that have landed (the tests wait on it)
Module.edgewavePersist = function (path) {
  if (Module.edgewaveTakenOver) return;
  if (path) keepCopy(path);
  if (persisting) {
    persistAgain = true;
    return;
  }
  persisting = true;
  const landing = new Map(copiesOnTheirWay);
  FS.syncfs(false, function (err) {
    persisting = false;
    if (err) console.error('cannot keep the save in this browser: ' + err);
    else {
      dropCopies(landing);
      Module.edgewavePersisted += 1;
    }
    if (persistAgain && !Module.edgewaveTakenOver) {
      persistAgain = false;
      Module.edgewavePersist();
    } else if (afterLanding) {
      afterLanding();
      afterLanding = null;
    }
  });
};

// ---- one tab at a time

// Where the browser has Web Locks (a secure context: https, or this computer's own address), the
// play is a lock held for as long as the page lives, and taking over steals it. Elsewhere (plain
// http to a phone on the local network) the playing tab answers for it on the BroadcastChannel: a
// starting tab asks, and one that hears no answer plays (two tabs started in the same instant
// may then both play: only the lock rules that out).
const playLock = 'edgewave-play';
const tabs = typeof BroadcastChannel === 'function' ? new BroadcastChannel('edgewave-tabs') : null;
const askingTime = 300; // ms a starting tab waits for the playing tab's answer
const lettingGoTime = 3000; // ms a tab taking over waits for the other to say it let go
let answeringForThePlay = false; // without Web Locks: this tab has the play
Module.edgewaveTakenOver = false;

if (tabs) {
  tabs.addEventListener('message', function (e) {
    if (!answeringForThePlay) return;
    if (e.data === 'who-plays') tabs.postMessage('playing');
    else if (e.data === 'take-over') lostThePlay();
  });
}

// Holds the lock for as long as the page lives; another tab's steal ends it.
function holdThePlay(lock) {
  return lock ? new Promise(function () {}) : undefined;
}

function lockLost(err) {
  if (err && err.name === 'AbortError') lostThePlay();
  else console.error('cannot keep to one tab at a time: ' + err);
}

// Another tab took the play: no frame, no write from here on (Browser.cpp and edgewavePersist look
// at edgewaveTakenOver), and once a write on its way has landed, the other tab hears that we let go.
function lostThePlay() {
  if (Module.edgewaveTakenOver) return;
  Module.edgewaveTakenOver = true;
  answeringForThePlay = false;
  const audio = audioContext();
  if (audio) audio.suspend();
  const note = document.getElementById('tab-taken');
  if (note) note.hidden = false;
  const button = document.getElementById('tab-reload');
  if (button) button.focus();
  const released = function () {
    if (tabs) tabs.postMessage('released');
  };
  if (persisting) afterLanding = released;
  else released();
}

// Calls start once this tab has the play: at once when no other tab has it, else when the player
// takes it over here and the other tab has let go.
function claimThePlay(start) {
  if (navigator.locks) {
    let asked = false;
    navigator.locks
      .request(playLock, { ifAvailable: true }, function (lock) {
        asked = true;
        if (lock) start();
        else offerThePlay(start, takeByLock);
        return holdThePlay(lock);
      })
      .catch(function (err) {
        // A browser that refuses the lock itself (an opaque origin) still plays.
        if (!asked) start();
        lockLost(err);
      });
    return;
  }
  if (!tabs) {
    console.log('one tab at a time is not kept here: this browser has neither Web Locks nor BroadcastChannel');
    start();
    return;
  }
  let elsewhere = false;
  const hear = function (e) {
    if (e.data === 'playing') elsewhere = true;
  };
  tabs.addEventListener('message', hear);
  tabs.postMessage('who-plays');
  setTimeout(function () {
    tabs.removeEventListener('message', hear);
    if (elsewhere) {
      offerThePlay(start, takeByMessage);
    } else {
      answeringForThePlay = true;
      start();
    }
  }, askingTime);
}

// Takes the lock: free (the other tab closed since), go at once; else steal it and wait.
function takeByLock(go, waitForTheOther) {
  const steal = function () {
    navigator.locks
      .request(playLock, { steal: true }, function (lock) {
        waitForTheOther();
        return holdThePlay(lock);
      })
      .catch(lockLost);
  };
  navigator.locks
    .request(playLock, { ifAvailable: true }, function (lock) {
      if (lock) go();
      else steal();
      return holdThePlay(lock);
    })
    .catch(lockLost);
}

function takeByMessage(go, waitForTheOther) {
  answeringForThePlay = true;
  tabs.postMessage('take-over');
  waitForTheOther();
}

function offerThePlay(start, take) {
  const note = document.getElementById('tab-elsewhere');
  if (!note) return;
  note.hidden = false;
  const button = document.getElementById('tab-play-here');
  button.focus();
  button.addEventListener('click', function () {
    button.disabled = true;
    let started = false;
    const go = function () {
      if (started) return;
      started = true;
      note.hidden = true;
      start();
    };
    // The other tab says when its last write has landed; one that never answers (frozen, or gone
    // meanwhile) is not waited for long.
    if (tabs) tabs.addEventListener('message', function (e) { if (e.data === 'released') go(); });
    take(go, function () {
      setTimeout(go, tabs ? lettingGoTime : 0);
    });
  }, { once: true });
}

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

// Closing the tab: hidden for good (visibilitychange comes first in most browsers, not in all).
window.addEventListener('pagehide', function () {
  if (Module._edgewave_page_hidden) Module._edgewave_page_hidden(1);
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
  if (typeof showEnded === 'function') showEnded('The game has ended.');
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
// the canvas, whose pixels are the device's. On a dense screen the canvas is given the frame's own
// size instead and the browser spreads it over the screen's pixels as it shows the page, each point
// a block of pixels (its CSS size stays the window's): the page then neither copies the frame to a
// canvas four or nine times its size each frame nor hands the browser that many pixels to show.
// SDL sizes the canvas to the device's pixels again when the window changes; the frame it drew
// into the corner then is kept across the change back.
Module.edgewaveSpreadFrame = function (w, h) {
  const sdl = Module.SDL2;
  if (!sdl || !sdl.ctx || (canvas.width === w && canvas.height === h)) return;
  const frame = sdl.ctx.getImageData(0, 0, w, h);
  canvas.width = w;
  canvas.height = h;
  canvas.style.imageRendering = 'pixelated';
  sdl.ctx.putImageData(frame, 0, 0);
};

// Replays: a recording of a run (edgewave --record) plays from `?replay=URL`, a file of this page's
// own site (an address elsewhere is refused: the page fetches nothing it was not served with), or
// from a file dropped on the page. The game reads it from one fixed file (Browser.cpp) and tells how
// it goes through edgewaveReplayReport: Module.edgewaveReplay holds the last word ({state:
// 'playing' | 'ended' | 'failed', ...}), and the console says it too.
const replayFile = '/tmp/edgewave-replay.txt';
const replayMaxBytes = 64 * 1024 * 1024; // an hour of play is about 12 MB
let gameReady = false;
let replayWaiting = null; // a file dropped while the game was loading
Module.edgewaveReplay = null;

Module.edgewaveReplayReport = function (status) {
  Module.edgewaveReplay = status;
  const note = document.getElementById('replay');
  if (!note) return;
  if (status.state === 'failed') note.textContent = 'The replay cannot play: ' + status.error;
  else if (status.state === 'ended')
    note.textContent = 'The replay has ended after ' + status.frames + ' frames in state ' + status.hash +
      (status.matches ? ', as recorded.' : '; the recorded run ended in ' + status.recorded + '.');
  else note.textContent = '';
  note.hidden = !note.textContent;
};

function replayFailed(why) {
  console.error('error: ' + why);
  Module.edgewaveReplayReport({ state: 'failed', error: why });
}

function playReplay(bytes) {
  if (!gameReady) {
    replayWaiting = bytes;
    return;
  }
  try {
    FS.writeFile(replayFile, bytes);
  } catch (e) {
    return replayFailed('the replay does not fit in the page: ' + e);
  }
  Module.ccall('edgewave_play_replay', null, [], []);
}

function fetchReplay(asked) {
  let url;
  try {
    url = new URL(asked, location.href);
  } catch (e) {
    return replayFailed('the replay address "' + asked + '" is not an address');
  }
  if (url.origin !== location.origin)
    return replayFailed('the replay at ' + url.href + ' is refused: only files of this site play');
  // mode same-origin: a redirect to another site fails as well.
  fetch(url, { mode: 'same-origin', credentials: 'same-origin' })
    .then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      const size = Number(response.headers.get('Content-Length'));
      if (size > replayMaxBytes) throw new Error('larger than any recording');
      return response.arrayBuffer();
    })
    .then(function (body) {
      if (body.byteLength > replayMaxBytes) throw new Error('larger than any recording');
      playReplay(new Uint8Array(body));
    })
    .catch(function (e) {
      replayFailed('cannot read the replay at ' + url.href + ': ' + e.message);
    });
}

const replayAsked = new URLSearchParams(location.search).get('replay');
if (replayAsked !== null) fetchReplay(replayAsked);

document.addEventListener('dragover', function (e) {
  if (e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files')) e.preventDefault();
});
document.addEventListener('drop', function (e) {
  const file = e.dataTransfer && e.dataTransfer.files[0];
  if (!file) return;
  e.preventDefault();
  if (file.size > replayMaxBytes) return replayFailed(file.name + ' is larger than any recording');
  file.arrayBuffer().then(
    function (body) {
      playReplay(new Uint8Array(body));
    },
    function (err) {
      replayFailed('cannot read ' + file.name + ': ' + err);
    },
  );
});

Module.postRun = Module.postRun || [];
Module.postRun.push(function () {
  gameReady = true;
  if (replayWaiting) playReplay(replayWaiting);
  replayWaiting = null;
});
