#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A read-only view of one node of a scene or asset file, with the file name and JSON path
// that error messages must carry. The parsed document is shared, so views stay cheap to copy.
class DataNode {
  public:
    // Deeper files are refused: every reader of a tree recurses as deep as it goes.
    static constexpr int kMaxDepth = 64;

    // Parses text; on a syntax error returns false and sets error to "file: reason".
    static bool parse(const std::string& text, const std::string& file, DataNode& out,
                      std::string& error);
    // Reads only a regular file of bounded size without NUL bytes.
    static bool parseFile(const std::string& path, DataNode& out, std::string& error);

    bool isNull() const;
    bool isBool() const;
    bool isNumber() const;
    bool isString() const;
    bool isArray() const;
    bool isObject() const;

    bool asBool() const;
    double asNumber() const;
    std::string asString() const;
    // The node as compact JSON text, for errors and opaque payloads.
    std::string dump() const;

    std::size_t size() const;              // elements of an array, members of an object
    DataNode at(std::size_t index) const;  // null view when out of range
    bool has(std::string_view key) const;
    DataNode get(std::string_view key) const;  // null view when absent
    std::vector<std::string> keys() const;

    const std::string& file() const;
    const std::string& path() const { return path_; }  // e.g. "objects[3].components[0]"
    // "file: path: why", the shape of every content error.
    std::string describe(std::string_view why) const;

  private:
    struct Document;
    std::shared_ptr<const Document> document_;
    const void* node_ = nullptr;
    std::string path_;
};

}  // namespace platform
