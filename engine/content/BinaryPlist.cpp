/*
 * Turns the bytes of a binary plist into a Value tree, or into an error that names the file and,
 * where one is known, the key at fault. BinaryPlistLayout goes over the raw bytes first; only then
 * does libplist build its own tree, which NodeConverter walks recursively, copying what it reads
 * into Values. The path to the current node is passed down for the error text. The first fault
 * ends the walk and false is handed up level by level, so parse gives out no partial value.
 */
#include "engine/content/BinaryPlist.h"

#include "engine/content/BinaryPlistLayout.h"
#include "engine/core/Utf8.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace engine {

namespace {

// The level of the top value, as in the XML form, where <plist> is the first.
constexpr int kTopDepth = 2;

// libplist hands out strings and dict iterators allocated with malloc.
struct FreeMemory {
    void operator()(void* memory) const { std::free(memory); }
};
using OwnedText = std::unique_ptr<char, FreeMemory>;

// plist_free on the root frees the whole tree, so nodes reached below the root are borrowed and
// must not be put in an OwnedNode.
struct FreeNode {
    void operator()(void* node) const { plist_free(node); }
};
using OwnedNode = std::unique_ptr<void, FreeNode>;

class NodeConverter {
public:
    // Keeps a reference, so the file name must outlive the converter.
    explicit NodeConverter(const std::string& file) : m_file(file) {}

    // On false, out is left as it was and m_error holds the message.
    bool convert(plist_t node, const std::string& path, Value& out);
    [[nodiscard]] const std::string& error() const { return m_error; }

private:
    bool fail(const std::string& path, const std::string& what) {
        m_error = m_file + ": " +
                  (path.empty() ? std::string("the top value") : "key \"" + path + "\"") + " " +
                  what;
        return false;
    }
    bool convertDict(plist_t node, const std::string& path, Value& out);
    bool convertArray(plist_t node, const std::string& path, Value& out);
    bool convertString(plist_t node, const std::string& path, Value& out);

    const std::string& m_file;
    std::string m_error;
};

// Dict keys and array indexes are joined alike: "frames" and "0" give "frames/0".
std::string childPath(const std::string& path, const std::string& name) {
    return path.empty() ? name : path + "/" + name;
}

bool NodeConverter::convert(plist_t node, const std::string& path, Value& out) {
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
        return convertDict(node, path, out);
    case PLIST_ARRAY:
        return convertArray(node, path, out);
    case PLIST_STRING:
        return convertString(node, path, out);
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        out = Value(b != 0);
        return true;
    }
    case PLIST_UINT: {
        // Integers of 8 bytes are signed two's complement; the layout check has refused those
        // that do not fit in 64 bits.
        uint64_t bits = 0;
        plist_get_uint_val(node, &bits);
        // The cast keeps the bit pattern, so 64 set bits become -1.
        out = Value(static_cast<int64_t>(bits));
        return true;
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        // NaN and the infinities are stopped here and do not reach the Value.
        if (!std::isfinite(d)) {
            return fail(path, "is not a finite real number");
        }
        out = Value(d);
        return true;
    }
    case PLIST_DATE:
        return fail(path, "is a date, which is not read here");
    case PLIST_DATA:
        return fail(path, "is data, which is not read here");
    default:
        return fail(path, "is of a kind that is not read here (only dict, array, string, "
                          "integer, real and boolean)");
    }
}

bool NodeConverter::convertDict(plist_t node, const std::string& path, Value& out) {
    ValueMap map;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    // Owned at once, so that the early returns inside the loop free it as well.
    const std::unique_ptr<void, FreeMemory> ownedIterator(iterator);
    for (;;) {
        char* rawKey = nullptr;
        plist_t child = nullptr;
        plist_dict_next_item(node, iterator, &rawKey, &child);
        const OwnedText key(rawKey);
        // A null child marks the end of the dict, not an empty value.
        if (!child) {
            break;
        }
        const std::string name = key ? key.get() : "";
        // Built before the key is tested, so that the errors below can name it.
        const std::string at = childPath(path, name);
        if (!Utf8::isValid(name)) {
            return fail(at, "is not valid UTF-8");
        }
        // emplace would silently keep the first value, so a repeated key is refused instead.
        if (map.count(name)) {
            return fail(at, "has a second value");
        }
        Value value;
        if (!convert(child, at, value)) {
            return false;
        }
        map.emplace(name, std::move(value));
    }
    out = Value(std::move(map));
    return true;
}

bool NodeConverter::convertArray(plist_t node, const std::string& path, Value& out) {
    ValueVector vector;
    const uint32_t size = plist_array_get_size(node);
    vector.reserve(size);
    for (uint32_t i = 0; i < size; ++i) {
        Value value;
        // The item still belongs to the array and is not freed here; its index takes the place of
        // a key in the path.
        if (!convert(plist_array_get_item(node, i), childPath(path, std::to_string(i)), value)) {
            return false;
        }
        vector.push_back(std::move(value));
    }
    out = Value(std::move(vector));
    return true;
}

bool NodeConverter::convertString(plist_t node, const std::string& path, Value& out) {
    char* raw = nullptr;
    plist_get_string_val(node, &raw);
    const OwnedText text(raw);
    std::string value = text ? text.get() : "";
    if (!Utf8::isValid(value)) {
        return fail(path, "holds a string that is not valid UTF-8");
    }
    out = Value(std::move(value));
    return true;
}

} // namespace

std::optional<Value> BinaryPlist::parse(const std::string& bytes,
                                        const std::string& fileNameForErrors, std::string* error) {
    const auto refuse = [&](const std::string& what) {
        if (error) {
            *error = what;
        }
        return std::nullopt;
    };
    // Has to run before the conversion, which relies on it for the range of integers. An empty
    // text means no fault was found.
    const std::string layoutFault = BinaryPlistLayout::check(bytes, kTopDepth);
    if (!layoutFault.empty()) {
        return refuse(fileNameForErrors + ": binary plist, " + layoutFault);
    }
    plist_t root = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    // Frees the tree on each return below. The Value holds its own copies, so it can outlive the
    // tree.
    const OwnedNode owned(root);
    if (!root) {
        return refuse(fileNameForErrors + ": binary plist that libplist cannot read");
    }
    NodeConverter converter(fileNameForErrors);
    Value value;
    // The empty path stands for the root, which errors call "the top value".
    if (!converter.convert(root, "", value)) {
        return refuse(converter.error());
    }
    return value;
}

} // namespace engine
