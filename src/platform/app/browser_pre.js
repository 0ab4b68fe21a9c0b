// Runs inside the game's module before main: the preference store's folder lives in IndexedDB.
// main starts only once the stored files are loaded, so the game reads what was saved last time.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
    var folder = '/prefs';
    var refused = function (error) {
        Module.storeRefusal = 'the browser keeps no storage for this page: ' +
            (error && error.message ? error.message : String(error));
    };
    try {
        if (typeof indexedDB === 'undefined') throw new Error('no IndexedDB');
        FS.mkdir(folder);
        FS.mount(IDBFS, {}, folder);
    } catch (error) {
        refused(error);
        return;
    }
    ENV.XDG_DATA_HOME = folder;
    addRunDependency('prefs');
    FS.syncfs(true, function (error) {
        if (error) refused(error);
        removeRunDependency('prefs');
    });
});

// Copies the store's committed files to IndexedDB; frames wait while it runs. A browser that
// stops taking them (quota) is reported once, and the game plays on.
Module.storeSyncing = false;
Module.syncStore = function () {
    if (Module.storeRefusal) return;
    Module.storeSyncing = true;
    FS.syncfs(false, function (error) {
        Module.storeSyncing = false;
        if (error && !Module.storeSyncFailed) {
            Module.storeSyncFailed = true;
            err('prefs: the browser refused to keep the store (' +
                (error.message || String(error)) + '); playing on, later progress may be lost');
        }
    });
};
