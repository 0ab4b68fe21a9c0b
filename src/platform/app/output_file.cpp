/*
 * Guards the files a run writes, first by path and then on the open descriptor. overwrites and
 * outputRefused only look: they return a reason to refuse an output, or nothing, and runFiles
 * supplies the list that overwrites compares against. openOutputFile checks the type again on the
 * file it has opened, and writeAll then sends text to a descriptor that the caller owns and
 * closes.
 */
#include "platform/app/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/scene/scene_manager.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Existing files are compared by what they are on disk, so a hard link or a symlink counts as the
// same file. When either is missing the resolved paths are compared instead, and a path that
// cannot be resolved counts as different.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error);
    const fs::path left = fs::weakly_canonical(a, error);
    if (error) return false;
    const fs::path right = fs::weakly_canonical(b, error);
    return !error && left == right;
}

}  // namespace

std::optional<std::string> overwrites(const std::string& output,
                                      const std::vector<NamedFile>& files) {
    std::error_code error;
    const fs::path assets = fs::weakly_canonical(SceneManager::assetsDir(), error);
    const fs::path resolved = fs::weakly_canonical(output, error);
    // The paths are matched component by component: with assets in /game/assets,
    // /game/assets/a.json is refused but /game/assets2/a.json is not.
    if (!error &&
        std::mismatch(assets.begin(), assets.end(), resolved.begin(), resolved.end()).first ==
            assets.end())
        return "inside the game's assets folder " + SceneManager::assetsDir();
    // An empty path stands for a file the run does not use.
    for (const auto& [what, path] : files)
        if (!path.empty() && sameFile(output, path)) return what + " " + path;
    return std::nullopt;
}

std::optional<std::string> outputRefused(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return std::string("a folder");
        if (!S_ISREG(info.st_mode)) return std::string("not a regular file");
        if (::access(path.c_str(), W_OK) != 0) return std::string(std::strerror(errno));
        return std::nullopt;
    }
    // ENOENT also covers a missing folder, so the parent is looked at next.
    if (errno != ENOENT) return std::string(std::strerror(errno));
    const fs::path folder = fs::path(path).parent_path();
    // A bare name such as out.txt has no parent path and lands in the current folder.
    const std::string where = folder.empty() ? "." : folder.string();
    if (::stat(where.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return "in no folder (" + where + " does not exist)";
    if (::access(where.c_str(), W_OK) != 0) return std::string(std::strerror(errno));
    return std::nullopt;
}

int openOutputFile(const std::string& path, bool append, std::string& error) {
    // Non-blocking and without O_TRUNC: what stands at the path is looked at on the open
    // descriptor before anything is emptied, so a FIFO or device swapped in after the check is
    // left alone.
    const int fd = ::open(
        path.c_str(),
        O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (append ? O_APPEND : 0), 0644);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = path + ": not a regular file";
        return -1;
    }
    if (!append && ::ftruncate(fd, 0) != 0) {
        // The message is built before close, which may change errno.
        error = path + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const std::string& path, std::string_view text, std::string& error) {
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote < 0 && errno == EINTR) continue;
        // Zero bytes for non-empty text counts as a failure, since retrying could loop forever.
        if (wrote <= 0) {
            error = path + ": cannot be written (" +
                    (wrote < 0 ? std::strerror(errno) : "nothing written") + ")";
            return false;
        }
        // One write may take only part of the text; the rest goes round again.
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

std::vector<NamedFile> runFiles(const std::string& scene, const std::string& inputScript,
                                const std::string& prefsPath) {
    std::vector<NamedFile> files = {{"the input script", inputScript}};
    if (scene.ends_with(".json")) files.push_back({"the scene", scene});
    // The store's companions hold its latest writes until they are folded in.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        files.push_back({"the preference store", prefsPath + suffix});
    return files;
}

}  // namespace platform
