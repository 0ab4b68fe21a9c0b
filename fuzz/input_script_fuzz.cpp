// Feeds arbitrary bytes to the input-script reader and sends what it accepts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/app/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::InputScript script;
    std::string error;
    if (script.parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error))
        script.dispatchUntil(1e300);
    return 0;
}
