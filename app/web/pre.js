// Runs inside marble.js before the game starts: the save folder and its copy
// in IndexedDB.
//
// The game's data folder (/save) lives in memory while the page runs; IDBFS
// copies it to IndexedDB and back. The copy is read once before main()
// starts, and written whenever the game has saved (web_main.cpp asks for it
// after every durable write, through Module.marbleSyncSaves) and when the
// page is hidden or closed. Storage that is refused (a private window) or full
// gets a message on the page; the game plays on with what it has in memory.
Module['preRun'] = Module['preRun'] || [];
// The site's own settings (marble.conf beside the page, the desktop's format:
// the resource server, the HTTP limits...), for every player of this site.
// web_main.cpp reads them from /site/marble.conf. The page runs without them
// when the file cannot be had (offline before it was ever cached).
Module['preRun'].push(function () {
  addRunDependency('marble-site-settings');
  FS.mkdir('/site');
  fetch('marble.conf', { cache: 'no-cache' })
    .then(function (response) { return response.ok ? response.text() : ''; })
    .catch(function () { return ''; })
    .then(function (text) {
      FS.writeFile('/site/marble.conf', text);
      removeRunDependency('marble-site-settings');
    });
});
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('marble-saves');
  var started = false;
  var done = function () {
    if (started) return;
    started = true;
    removeRunDependency('marble-saves');
  };
  try {
    FS.syncfs(true, function (err) {
      if (err) Module.marbleStorageProblem('refused', err);
      done();
    });
  } catch (err) {
    Module.marbleStorageProblem('refused', err);
    done();
  }
});

(function () {
  var syncing = false;   // one copy at a time (IDBFS's own rule)
  var again = false;     // a save came in during the copy
  var reported = false;  // the message is shown once
  Module.marbleSavesSynced = 0;  // finished copies, for the tests

  Module.marbleStorageProblem = function (kind, err) {
    var text = String(err && (err.name || err.message) || err);
    console.warn('Saving to this browser\'s storage failed (' + kind + '): ' + text);
    if (reported) return;
    reported = true;
    if (typeof Module.onStorageProblem === 'function') {
      var full = /quota/i.test(text) || kind === 'full';
      Module.onStorageProblem(full ? 'full' : 'refused');
    }
  };

  Module.marbleSyncSaves = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    try {
      FS.syncfs(false, function (err) {
        syncing = false;
        if (err) Module.marbleStorageProblem('full', err);
        else Module.marbleSavesSynced++;
        if (again) {
          again = false;
          Module.marbleSyncSaves();
        }
      });
    } catch (err) {
      syncing = false;
      Module.marbleStorageProblem('full', err);
    }
  };

  if (typeof document !== 'undefined') {
    var out = function () {
      if (typeof FS !== 'undefined' && FS.syncfs && Module.calledRun) Module.marbleSyncSaves();
    };
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') out();
    });
    window.addEventListener('pagehide', out);
  }
})();
