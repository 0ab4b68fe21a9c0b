#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// What differs when the game runs in a web page: the page must get control back between frames,
// and the preference store lives in the browser's IndexedDB. On a desktop the calls are plain.
class Browser {
  public:
    // Calls frame until it returns false, then returns finish()'s exit code. In the page frame
    // runs once per animation frame (as fast as the page allows when fast is set) and the
    // program ends from there: the call never returns.
    static int runMainLoop(std::function<bool()> frame, std::function<int()> finish,
                           bool fast = false);
    // Why the page has no lasting storage, when the browser refused it (a private window, no
    // quota); never on a desktop.
    static std::optional<std::string> storeRefused();
    // A write or batch of the preference store was committed: in the page it reaches IndexedDB
    // before the next frame runs.
    static void storeCommitted();
};

}  // namespace platform
