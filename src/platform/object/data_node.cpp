/*
 * Parses JSON text into a shared document and hands out light views into it. The nesting depth is
 * scanned before the library sees the text; then the tree is built, and the output view is filled
 * only on success. A view shares ownership of the document and holds a raw pointer to one node, so
 * that pointer stays valid while the view lives. A lookup that misses gives a view with a null
 * pointer, which reads as JSON null but still carries the path asked for.
 */
#include "platform/object/data_node.h"

#include <nlohmann/json.hpp>

#include "platform/app/text_file.h"

namespace platform {

using Json = nlohmann::json;

struct DataNode::Document {
    Json root;
    std::string file;
};

namespace {

// Has static lifetime, so a reference to it can be returned in place of a missing node.
const Json& nullJson() {
    static const Json null;
    return null;
}

// Where arrays and objects first nest deeper than limit (npos if never); the parser and every
// reader that walks the tree would otherwise recurse as deep as the file says.
std::size_t tooDeepAt(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string
            // and brackets behind it stay uncounted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With limit 2, the text [[[ returns 2, the offset of the bracket that opens the third
            // level.
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            // Stray closers can take the depth below zero; the parser then refuses such text as a
            // syntax error.
            --depth;
        }
    }
    return std::string::npos;
}

// The library's own tree builder, keeping the text of a parse error where it would throw it: the
// same message with exceptions or without (the browser build has none).
class DomBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
  public:
    explicit DomBuilder(Json& root) : json_sax_dom_parser(root, false) {}

    // Hides the base class's version. The parser calls it on the concrete type it was given, so it
    // need not be virtual; returning false ends the parse.
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& exception) {
        error = exception.what();
        return false;
    }

    std::string error;
};

}  // namespace

bool DataNode::parse(const std::string& text, const std::string& file, DataNode& out,
                     std::string& error) {
    auto document = std::make_shared<Document>();
    document->file = file;
    if (const std::size_t at = tooDeepAt(text, kMaxDepth); at != std::string::npos) {
        error = file + ": nested more than " + std::to_string(kMaxDepth) + " levels deep at byte " +
                std::to_string(at);
        return false;
    }
    DomBuilder builder(document->root);
    if (!Json::sax_parse(text, &builder)) {
        // Syntax errors, and numbers beyond the range of a double.
        error = file + ": " + builder.error;
        return false;
    }
    // Reached only after a full parse, so a failure leaves the caller's view as it was.
    out.document_ = document;
    out.node_ = &document->root;
    out.path_ = "$";
    return true;
}

bool DataNode::parseFile(const std::string& path, DataNode& out, std::string& error) {
    std::string text;
    if (!readTextFile(path, text, error)) return false;
    return parse(text, path, out, error);
}

// Turns the untyped pointer back into a library node. Null becomes the shared null value, so the
// readers below need no check of their own.
static const Json& json(const void* node) {
    return node ? *static_cast<const Json*>(node) : nullJson();
}

bool DataNode::isNull() const {
    return json(node_).is_null();
}
bool DataNode::isBool() const {
    return json(node_).is_boolean();
}
bool DataNode::isNumber() const {
    return json(node_).is_number();
}
bool DataNode::isString() const {
    return json(node_).is_string();
}
bool DataNode::isArray() const {
    return json(node_).is_array();
}
bool DataNode::isObject() const {
    return json(node_).is_object();
}

bool DataNode::asBool() const {
    const Json& j = json(node_);
    if (j.is_boolean()) return j.get<bool>();
    // Any number but zero counts as true, so 0.5 gives true.
    if (j.is_number()) return j.get<double>() != 0;
    return false;
}

double DataNode::asNumber() const {
    const Json& j = json(node_);
    if (j.is_number()) return j.get<double>();
    if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
    // Text is not converted: the string "12" gives 0.
    return 0;
}

std::string DataNode::asString() const {
    const Json& j = json(node_);
    return j.is_string() ? j.get<std::string>() : std::string();
}

std::string DataNode::dump() const {
    return json(node_).dump();
}

std::size_t DataNode::size() const {
    const Json& j = json(node_);
    // The library reports size 1 for a lone number or string, which must not pass for an element
    // count.
    return j.is_array() || j.is_object() ? j.size() : 0;
}

DataNode DataNode::at(std::size_t index) const {
    DataNode child;
    child.document_ = document_;
    // Extended even when the element is missing: index 3 under "$.objects" gives "$.objects[3]".
    child.path_ = path_ + "[" + std::to_string(index) + "]";
    const Json& j = json(node_);
    // The range is tested first because the library's const operator[] does not check it.
    if (j.is_array() && index < j.size()) child.node_ = &j[index];
    return child;
}

bool DataNode::has(std::string_view key) const {
    const Json& j = json(node_);
    return j.is_object() && j.contains(key);
}

DataNode DataNode::get(std::string_view key) const {
    DataNode child;
    child.document_ = document_;
    child.path_ = path_ + "." + std::string(key);
    const Json& j = json(node_);
    if (j.is_object()) {
        auto it = j.find(key);
        if (it != j.end()) child.node_ = &*it;
    }
    return child;
}

std::vector<std::string> DataNode::keys() const {
    std::vector<std::string> names;
    const Json& j = json(node_);
    // The library's default object is a sorted map, so names come in key order, not file order.
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it)
            names.push_back(it.key());
    return names;
}

const std::string& DataNode::file() const {
    // Static because the function returns a reference, also for a view without a document.
    static const std::string none = "<no file>";
    return document_ ? document_->file : none;
}

std::string DataNode::describe(std::string_view why) const {
    return file() + ": " + path_ + ": " + std::string(why);
}

}  // namespace platform
