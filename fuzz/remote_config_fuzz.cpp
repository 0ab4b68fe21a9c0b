// Feeds arbitrary bytes to the remote config file reader and reads a variable back.
#include <cstddef>
#include <cstdint>

#include "fuzz_file.h"
#include "platform/scene/world.h"
#include "platform/services/remote_config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = writeFuzzFile("sneaky-remote", data, size);
    platform::World world;
    platform::FileRemoteConfig config(path);
    config.fetch();
    world.step(0.02f);  // the answer comes in the next frame
    config.variable("zonerules");
    return 0;
}
