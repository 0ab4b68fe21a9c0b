#include "platform/app/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

bool readTextFile(const std::string& path, std::string& text, std::string& error,
                  std::size_t maxBytes) {
    // Non-blocking, so that opening a FIFO with no writer returns at once; the type is checked
    // on the open descriptor, so the file cannot be swapped between the check and the read.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path + ": not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        error = path + ": too large (" + std::to_string(info.st_size) + " bytes, at most " +
                std::to_string(maxBytes) + ")";
        return false;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = path + ": cannot be read (" + std::strerror(errno) + ")";
            return false;
        }
        if (got == 0) break;
        // The file may have grown since it was measured.
        if (content.size() + static_cast<std::size_t>(got) > maxBytes) {
            error = path + ": too large (more than " + std::to_string(maxBytes) + " bytes)";
            return false;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    if (const std::size_t nul = content.find('\0'); nul != std::string::npos) {
        error = path + ": a NUL byte at offset " + std::to_string(nul) + " (not a text file)";
        return false;
    }
    text = std::move(content);
    return true;
}

}  // namespace platform
