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
  if (typeof showEnded === 'function') showEnded('The game has ended.');
};
