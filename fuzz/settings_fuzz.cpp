// Feeds arbitrary bytes to the service settings file reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_file.h"
#include "platform/services/service_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = writeFuzzFile("sneaky-settings", data, size);
    setenv("SNEAKY_STINK_SETTINGS", path.c_str(), 1);
    platform::ServiceSettings::reload();
    return 0;
}
