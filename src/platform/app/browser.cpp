#include "platform/app/browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#include <utility>

// The store's folder is IndexedDB's only once the page's startup code has mounted and loaded it;
// writes reach the database only when the folder is synced.
EM_JS(char*, storeRefusal, (),
      { return Module.storeRefusal ? allocateUTF8(Module.storeRefusal) : 0; });
EM_JS(void, startStoreSync, (), { Module.syncStore(); });
EM_JS(int, storeSyncing, (), { return Module.storeSyncing ? 1 : 0; });
#endif

namespace platform {

#ifdef __EMSCRIPTEN__
namespace {

struct MainLoop {
    std::function<bool()> frame;
    std::function<int()> finish;
    bool storeDirty = false;
    bool finished = false;
    int exitCode = 0;
};

MainLoop loop;

void syncIfDirty() {
    if (!loop.storeDirty) return;
    loop.storeDirty = false;
    startStoreSync();
}

// No frame runs while a committed write is still on its way to IndexedDB, so the game never
// goes on as if saved before it is.
void runFrame() {
    if (storeSyncing()) return;
    if (loop.finished) {
        emscripten_cancel_main_loop();
        // A plain exit would leave the runtime alive for the main loop it no longer has.
        emscripten_force_exit(loop.exitCode);
    }
    syncIfDirty();
    if (storeSyncing()) return;
    if (!loop.frame()) {
        loop.finished = true;
        loop.exitCode = loop.finish();
    }
    syncIfDirty();
}

}  // namespace

int Browser::runMainLoop(std::function<bool()> frame, std::function<int()> finish, bool fast) {
    loop.frame = std::move(frame);
    loop.finish = std::move(finish);
    emscripten_set_main_loop(runFrame, 0, false);
    // A headless run steps in chunks between which the page handles its events.
    if (fast) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    // The stack of the caller stays as it is, so what frame refers to lives on.
    emscripten_exit_with_live_runtime();
    return 0;
}

std::optional<std::string> Browser::storeRefused() {
    char* why = storeRefusal();
    if (!why) return std::nullopt;
    std::string text(why);
    std::free(why);
    return text;
}

void Browser::storeCommitted() {
    loop.storeDirty = true;
}

#else

int Browser::runMainLoop(std::function<bool()> frame, std::function<int()> finish, bool) {
    while (frame()) {
    }
    return finish();
}

std::optional<std::string> Browser::storeRefused() {
    return std::nullopt;
}

void Browser::storeCommitted() {}

#endif

}  // namespace platform
