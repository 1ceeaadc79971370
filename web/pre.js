// The page's side of the browser build (src/app/Browser.cpp), run before the game starts.
//
// - Lasting files: the home folder is kept in IndexedDB. It is read back before main runs, and
//   written out each time the game replaces a file (edgewavePersist), so a reload keeps the save
//   file's exact bytes and the settings.
// - Sound: browsers start a page's audio only from a gesture that activates the page. Every touch
//   end, click and key press tries to start it until it plays (a touch's start does not count,
//   and the game's touch handling swallows the mouse copies browsers make of touches).
// - The page hidden: the run pauses (Browser.cpp) and the sound stops until the page shows again.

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
