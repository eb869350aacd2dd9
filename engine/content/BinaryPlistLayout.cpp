/*
 * Walks a binary property list from its top value down and reports the first thing wrong with its
 * structure, building no values. readTrailer comes first, since it sets the sizes, the object
 * count and the table position that later reads are measured against. visit then finds an object
 * through the offset table, checks its bytes by kind and, for containers, goes through visitRefs
 * back into visit for each member. A failed check leaves its message in the walker's one error
 * string and returns false, which ends the whole walk.
 */
#include "engine/content/BinaryPlistLayout.h"

#include "engine/content/Plist.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

namespace {

constexpr size_t kHeaderBytes = 8;   // "bplist00"
constexpr size_t kTrailerBytes = 32; // sizes, object count, top object, offset table offset

// Object kinds: the high four bits of an object's marker byte.
enum Kind : unsigned {
    kSimple = 0x0, // false 0x08, true 0x09
    kInteger = 0x1,
    kReal = 0x2,
    kDate = 0x3,
    kData = 0x4,
    kAsciiString = 0x5,
    kUtf16String = 0x6,
    kUid = 0x8,
    kArray = 0xA,
    kSet = 0xC,
    kDict = 0xD,
};

// Highest byte first: 0x01 0x02 gives 258. The caller must have checked that the bytes lie inside
// `bytes`, and `count` must not exceed 8, or the top bytes would be shifted out. The cast keeps
// 0xFF from being sign-extended where char is signed.
uint64_t bigEndian(std::string_view bytes, size_t at, size_t count) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

class LayoutWalker {
public:
    explicit LayoutWalker(std::string_view bytes) : m_bytes(bytes), m_budget(bytes.size()) {}

    bool readTrailer();
    bool visitTop(int depth) { return visit(m_top, depth); }
    [[nodiscard]] const std::string& error() const { return m_error; }

private:
    bool fail(size_t at, const std::string& what) {
        m_error = "byte " + std::to_string(at) + ": " + what;
        return false;
    }
    bool visit(uint64_t index, int depth);
    bool objectStart(uint64_t index, size_t& at);
    bool fits(size_t at, uint64_t count, uint64_t unit);
    bool readCount(unsigned low, size_t& at, uint64_t& count);
    bool checkInteger(size_t at, unsigned low);
    bool checkUtf16(size_t at, uint64_t units);
    bool visitRefs(size_t at, uint64_t count, int depth, bool keys);

    std::string_view m_bytes;
    // The sizes, the count, the top index and the table position mean nothing until readTrailer
    // has returned true.
    size_t m_offsetSize = 0;
    size_t m_refSize = 0;
    uint64_t m_objects = 0;
    uint64_t m_top = 0;
    size_t m_table = 0;       // where the offset table starts: every object ends before it
    std::vector<bool> m_open; // objects on the path from the top value: a cycle
    size_t m_budget;          // values left to visit: shared objects cannot expand past the file
    std::string m_error;
};

bool LayoutWalker::readTrailer() {
    // With fewer than 40 bytes the subtraction that finds the trailer could wrap around.
    if (m_bytes.size() < kHeaderBytes + kTrailerBytes) {
        return fail(m_bytes.size(), "the file ends before its trailer");
    }
    if (m_bytes.substr(0, kHeaderBytes) != "bplist00") {
        return fail(6, "unknown binary plist version \"" + std::string(m_bytes.substr(6, 2)) +
                           "\" (only \"00\" is read)");
    }
    if (m_bytes.size() > UINT32_MAX) {
        return fail(0, "the file is too large");
    }
    const size_t trailer = m_bytes.size() - kTrailerBytes;
    m_offsetSize = static_cast<unsigned char>(m_bytes[trailer + 6]);
    m_refSize = static_cast<unsigned char>(m_bytes[trailer + 7]);
    m_objects = bigEndian(m_bytes, trailer + 8, 8);
    m_top = bigEndian(m_bytes, trailer + 16, 8);
    const uint64_t table = bigEndian(m_bytes, trailer + 24, 8);
    // bigEndian holds at most 8 bytes, and an offset size of 0 would make the division below
    // divide by zero.
    if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8) {
        return fail(trailer + 6, "offset and reference sizes must be 1 to 8 bytes");
    }
    if (m_objects == 0 || m_top >= m_objects) {
        return fail(trailer + 8, "the top object " + std::to_string(m_top) + " is not one of the " +
                                     std::to_string(m_objects) + " objects");
    }
    // At least one byte must lie between header and table. Dividing avoids multiplying a count
    // taken from the file, which could overflow: with the table at 100, the trailer at 120 and
    // 2-byte offsets, 10 objects fit and 11 are refused.
    if (table < kHeaderBytes + 1 || table >= trailer ||
        m_objects > (trailer - table) / m_offsetSize) {
        return fail(trailer + 24, "the offset table of " + std::to_string(m_objects) +
                                      " objects does not lie between the objects and the trailer");
    }
    m_table = static_cast<size_t>(table);
    // The count is now known to be smaller than the file, so a huge number in the trailer cannot
    // ask for a huge allocation here.
    m_open.assign(static_cast<size_t>(m_objects), false);
    return true;
}

// `index` must be below m_objects, which readTrailer checks for the top value and visitRefs for
// each reference; its entry then lies inside the offset table. With the table at 100 and 2-byte
// offsets, object 3 has its entry at byte 106.
bool LayoutWalker::objectStart(uint64_t index, size_t& at) {
    const size_t entry = m_table + static_cast<size_t>(index) * m_offsetSize;
    const uint64_t offset = bigEndian(m_bytes, entry, m_offsetSize);
    if (offset < kHeaderBytes || offset >= m_table) {
        return fail(entry, "object " + std::to_string(index) + " starts outside the objects");
    }
    at = static_cast<size_t>(offset);
    return true;
}

// Whether `count` items of `unit` bytes from `at` end before the offset table.
bool LayoutWalker::fits(size_t at, uint64_t count, uint64_t unit) {
    // Dividing the room left keeps count * unit from overflowing: with 11 bytes left and 2-byte
    // units, 5 pass and 6 do not.
    if (at > m_table || (unit != 0 && count > (m_table - at) / unit)) {
        return fail(at, "the object runs past the end of the objects");
    }
    return true;
}

// An object's count: the marker's low four bits, or 0xF and an integer object after the marker.
bool LayoutWalker::readCount(unsigned low, size_t& at, uint64_t& count) {
    if (low != 0xF) {
        count = low;
        return true;
    }
    if (!fits(at, 1, 1)) {
        return false;
    }
    const auto marker = static_cast<unsigned char>(m_bytes[at]);
    if ((marker >> 4) != kInteger || (marker & 0xF) > 3) {
        return fail(at, "a count must be an integer of 1, 2, 4 or 8 bytes");
    }
    // The low bits are a power of two. A string marker 0x5F followed by 0x10 0x14 has a one-byte
    // count of 20, and `at` moves on by 2 to the first character.
    const size_t size = size_t{1} << (marker & 0xF);
    if (!fits(at + 1, size, 1)) {
        return false;
    }
    count = bigEndian(m_bytes, at + 1, size);
    at += 1 + size;
    return true;
}

// Integers of 1, 2, 4 and 8 bytes always fit; one of 16 only when its high half merely extends
// the sign of the low half (libplist keeps the low half alone).
bool LayoutWalker::checkInteger(size_t at, unsigned low) {
    if (low > 4) {
        return fail(at - 1, "an integer must have 1, 2, 4, 8 or 16 bytes");
    }
    const size_t size = size_t{1} << low;
    if (!fits(at, size, 1)) {
        return false;
    }
    if (size == 16) {
        const uint64_t high = bigEndian(m_bytes, at, 8);
        const uint64_t lowHalf = bigEndian(m_bytes, at + 8, 8);
        // A low half of all ones is -1 and needs a high half of all ones. The value 2^63 with a
        // zero high half is refused, because its low half alone has the sign bit set.
        if (high != ((lowHalf >> 63) != 0 ? UINT64_MAX : 0)) {
            return fail(at - 1, "the integer does not fit in 64 bits");
        }
    }
    return true;
}

bool LayoutWalker::checkUtf16(size_t at, uint64_t units) {
    for (uint64_t i = 0; i < units; ++i) {
        const size_t unitAt = at + static_cast<size_t>(i) * 2;
        const uint64_t unit = bigEndian(m_bytes, unitAt, 2);
        const bool lead = unit >= 0xD800 && unit <= 0xDBFF;
        const bool trail = unit >= 0xDC00 && unit <= 0xDFFF;
        // Looks ahead only inside the string, so a lead surrogate in the last unit counts as lone.
        const bool trailNext =
            i + 1 < units && (bigEndian(m_bytes, unitAt + 2, 2) & 0xFC00) == 0xDC00;
        if (unit == 0) {
            return fail(unitAt, "the string holds a NUL character");
        }
        if (trail || (lead && !trailNext)) {
            return fail(unitAt, "the UTF-16 string holds a lone surrogate");
        }
        // Steps over the trail of a good pair, which the next turn would otherwise refuse as lone:
        // after D83D DE00 the loop goes on behind DE00.
        i += lead ? 1 : 0;
    }
    return true;
}

// The references of an array or a dict; `keys`: the first half are a dict's keys.
bool LayoutWalker::visitRefs(size_t at, uint64_t count, int depth, bool keys) {
    for (uint64_t i = 0; i < count; ++i) {
        const size_t refAt = at + static_cast<size_t>(i) * m_refSize;
        const uint64_t index = bigEndian(m_bytes, refAt, m_refSize);
        // Must come before objectStart and visit, which use the index unchecked.
        if (index >= m_objects) {
            return fail(refAt, "reference to object " + std::to_string(index) + " of " +
                                   std::to_string(m_objects));
        }
        // A dict of 3 entries has 6 references, of which 0 to 2 are the keys. The kind is tested
        // here because visit accepts other kinds too; the key's own bytes are still checked by the
        // visit below.
        if (keys && i < count / 2) {
            size_t keyAt = 0;
            if (!objectStart(index, keyAt)) {
                return false;
            }
            const unsigned kind = static_cast<unsigned char>(m_bytes[keyAt]) >> 4;
            if (kind != kAsciiString && kind != kUtf16String) {
                return fail(keyAt, "a dict key must be a string");
            }
        }
        if (!visit(index, depth + 1)) {
            return false;
        }
    }
    return true;
}

bool LayoutWalker::visit(uint64_t index, int depth) {
    size_t start = 0;
    if (!objectStart(index, start)) {
        return false;
    }
    if (depth > Plist::kMaxDepth) {
        return fail(start,
                    "values nested deeper than " + std::to_string(Plist::kMaxDepth) + " levels");
    }
    // Every visit costs one, repeats included, so a 200-byte file gets at most 200. Without
    // sharing each object is visited at most once, and there are fewer objects than bytes, so such
    // a file never runs out.
    if (m_budget == 0) {
        return fail(start, "shared objects expand to more values than the file has bytes");
    }
    --m_budget;
    // The flag is set only while the object's own members are visited, so an object used twice
    // side by side passes and one met below itself does not.
    if (m_open[index]) {
        return fail(start, "object " + std::to_string(index) + " contains itself");
    }
    const auto marker = static_cast<unsigned char>(m_bytes[start]);
    const unsigned low = marker & 0xF;
    size_t at = start + 1;
    uint64_t count = 0;
    switch (marker >> 4) {
    case kSimple:
        return low == 0x8 || low == 0x9 ? true : fail(start, "unknown object kind");
    case kInteger:
        return checkInteger(at, low);
    case kReal:
        return low == 2 || low == 3 ? fits(at, size_t{1} << low, 1)
                                    : fail(start, "a real must have 4 or 8 bytes");
    case kDate:
        return low == 3 ? fits(at, 8, 1) : fail(start, "a date must have 8 bytes");
    case kUid:
        // The low bits hold the length less one: 0x80 is followed by 1 byte.
        return fits(at, low + 1, 1);
    case kData:
        return readCount(low, at, count) && fits(at, count, 1);
    case kAsciiString:
        if (!readCount(low, at, count) || !fits(at, count, 1)) {
            return false;
        }
        if (std::memchr(m_bytes.data() + at, 0, static_cast<size_t>(count))) {
            return fail(start, "the string holds a NUL character");
        }
        return true;
    case kUtf16String:
        return readCount(low, at, count) && fits(at, count, 2) && checkUtf16(at, count);
    case kArray:
    case kSet:
    case kDict: {
        const bool dict = (marker >> 4) == kDict;
        // Room for all the references is checked before the first is read, which also keeps `2 *
        // count` below from overflowing.
        if (!readCount(low, at, count) || !fits(at, count, dict ? 2 * m_refSize : m_refSize)) {
            return false;
        }
        m_open[index] = true;
        const bool sound = visitRefs(at, dict ? 2 * count : count, depth, dict);
        m_open[index] = false;
        return sound;
    }
    default:
        return fail(start, "unknown object kind");
    }
}

} // namespace

std::string BinaryPlistLayout::check(std::string_view bytes, int topDepth) {
    LayoutWalker walker(bytes);
    if (!walker.readTrailer() || !walker.visitTop(topDepth)) {
        return walker.error();
    }
    return {};
}

} // namespace engine
