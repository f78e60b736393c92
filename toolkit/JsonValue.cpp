/*
 * Implements the containers behind a JSON value: an object that keeps its members in the order
 * they were added, and an array whose items lie in one heap block behind a small header. The
 * object is searched member by member until more than kIndexFrom members are stored or reserved;
 * then a hash table of positions takes over. Setting and erasing share one position lookup, and a
 * change of positions has to reach the table too, or later lookups fail. The array constructs and
 * destroys its items by hand, so the size in its header must match the items alive.
 */
#include "toolkit/detail/JsonValue.h"

#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

namespace json_detail {

namespace {

std::uint64_t HashName(std::u16string_view name) { return std::hash<std::u16string_view>{}(name); }

// A slot holds the upper half of a name's hash and, in these low 32 bits, the member's position
// plus one. Position 0 is stored as 1, which leaves 0 free to mean an empty slot.
constexpr std::uint64_t kPositionMask = 0xFFFFFFFFu;

std::uint64_t HashBits(std::uint64_t hash) { return hash & ~kPositionMask; }

}  // namespace

// Gives members_.size() when the name is absent. The hash is ignored while slots_ is empty, so
// callers may pass 0 then; otherwise it must be HashName(name).
std::size_t JsonObject::FindPosition(std::u16string_view name, std::uint64_t hash) const {
    if (slots_.empty()) {
        // Small objects are searched in order; the length and the first unit settle most
        // comparisons without a call.
        for (std::size_t i = 0; i < members_.size(); ++i) {
            const std::u16string& candidate = members_[i].name;
            // The name.empty() test comes first because an empty name has no first unit to
            // compare.
            if (candidate.size() == name.size() && (name.empty() || candidate[0] == name[0]) &&
                candidate == name) {
                return i;
            }
        }
        return members_.size();
    }
    // The mask replaces a modulus because slot counts are powers of two: 64 slots give 63, and a
    // probe at slot 63 goes on at slot 0.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = slots_[slot];
        // IndexMember would have used this empty slot, so the name is not further on. The loop
        // relies on there being one, which the half-full limit ensures.
        if (entry == 0) return members_.size();
        const std::size_t position = (entry & kPositionMask) - 1;
        // Comparing the hash halves first means members_ is read only for a likely match; the name
        // still decides, since different names can share a half.
        if ((entry & ~kPositionMask) == HashBits(hash) && members_[position].name == name) {
            return position;
        }
    }
}

// The pointer leads into members_, so adding, reserving or erasing members can invalidate it.
JsonValue* JsonObject::Find(std::u16string_view name) {
    const std::size_t position = FindPosition(name, slots_.empty() ? 0 : HashName(name));
    return position < members_.size() ? &members_[position].value : nullptr;
}

const JsonValue* JsonObject::Find(std::u16string_view name) const {
    const std::size_t position = FindPosition(name, slots_.empty() ? 0 : HashName(name));
    return position < members_.size() ? &members_[position].value : nullptr;
}

// Takes the first empty slot from the hash's own place onwards. It does not look for the name, so
// the position must not be indexed yet and a slot must be free.
void JsonObject::IndexMember(std::size_t position, std::uint64_t hash) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = HashBits(hash) | static_cast<std::uint64_t>(position + 1);
}

// Names are hashed again because a slot does not keep the low hash bits that choose its place.
void JsonObject::RebuildIndex(std::size_t slotCount) {
    slots_.assign(slotCount, 0);
    for (std::size_t i = 0; i < members_.size(); ++i) IndexMember(i, HashName(members_[i].name));
}

void JsonObject::Reserve(std::size_t count) {
    members_.reserve(count);
    if (count > kIndexFrom && slots_.size() < 2 * count) {
        // The smallest table that stays at most half full: a large object's index is read
        // at random places, so its size decides how much of it the cache holds.
        std::size_t slotCount = 64;
        while (slotCount < 2 * count) slotCount *= 2;
        // For 100 members the table needs 200 slots, so 64 doubles to 128 and then to 256.
        RebuildIndex(slotCount);
    }
}

void JsonObject::Set(std::u16string name, JsonValue value) {
    const bool indexed = !slots_.empty() || members_.size() >= kIndexFrom;
    const std::uint64_t hash = indexed ? HashName(name) : 0;
    SetHashed(JsonMember{std::move(name), std::move(value)}, hash);
}

// A name already present keeps its place and only its value is replaced; a new one goes to the
// end.
void JsonObject::SetHashed(JsonMember&& member, std::uint64_t hash) {
    const std::size_t position = FindPosition(member.name, hash);
    if (position < members_.size()) {
        members_[position].value = std::move(member.value);
        return;
    }
    members_.push_back(std::move(member));
    const std::size_t count = members_.size();
    if (slots_.empty() && count <= kIndexFrom) return;
    // At most half the slots in use keeps the probe runs short.
    if (slots_.size() < 2 * count) {
        // Growth leaves the table about a quarter full or less, so rebuilds stay rare: the 33rd
        // member in 64 slots asks for 132, gets 256, and the next rebuild comes with member 129.
        // The new member is already in members_, so the rebuild indexes it as well.
        std::size_t slotCount = 64;
        while (slotCount < 4 * count) slotCount *= 2;
        RebuildIndex(slotCount);
    } else {
        IndexMember(count - 1, hash);
    }
}

// Of two members with the same name the later value wins, at the earlier one's place. Reserving
// for the whole batch first keeps the table from being rebuilt inside the loop, so the mask stays
// right.
void JsonObject::SetMany(std::span<JsonMember> from) {
    Reserve(members_.size() + from.size());
    if (slots_.empty()) {
        for (JsonMember& member : from) SetHashed(std::move(member), 0);
        return;
    }
    // Each insertion reads one slot at a random place; reading a few members ahead hides
    // the cache misses that otherwise cost more than the rest of the parse.
    constexpr std::size_t kAhead = 16;  // a power of two: the ring of hashes below
    std::uint64_t hashes[kAhead];
    const std::size_t mask = slots_.size() - 1;
    const std::size_t count = from.size();
    for (std::size_t i = 0; i < kAhead && i < count; ++i) {
        hashes[i] = HashName(from[i].name);
        __builtin_prefetch(&slots_[hashes[i] & mask]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        // The entry is read before it is reused: at i = 3 it gives the hash of member 3, then
        // takes that of member 19, whose name has not been moved out yet.
        const std::uint64_t hash = hashes[i % kAhead];
        if (i + kAhead < count) {
            const std::uint64_t ahead = HashName(from[i + kAhead].name);
            hashes[i % kAhead] = ahead;
            __builtin_prefetch(&slots_[ahead & mask]);
        }
        SetHashed(std::move(from[i]), hash);
    }
}

bool JsonObject::Erase(std::u16string_view name) {
    const std::size_t position = FindPosition(name, slots_.empty() ? 0 : HashName(name));
    if (position >= members_.size()) return false;
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(position));
    // Later members moved up by one; the positions in the index are renumbered by a rebuild.
    if (members_.size() <= kIndexFrom) {
        // With no table, FindPosition goes back to searching in order.
        slots_.clear();
    } else {
        RebuildIndex(slots_.size());
    }
    return true;
}

void JsonArray::Free() noexcept {
    if (block_ == nullptr) return;
    JsonValue* items = Items();
    for (std::size_t i = 0; i < block_->size; ++i) items[i].~JsonValue();
    ::operator delete(block_);
    block_ = nullptr;
}

void JsonArray::Grow(std::size_t minimum) {
    std::size_t capacity = block_ == nullptr ? 4 : 2 * block_->capacity;
    // Doubling may fall short of a large request: capacity 4 with a minimum of 20 gives 20, not 8.
    if (capacity < minimum) capacity = minimum;
    reserve(capacity);
}

void JsonArray::reserve(std::size_t capacity) {
    if (capacity <= (block_ == nullptr ? 0 : block_->capacity)) return;
    // Tested by division, since the size computed below could otherwise wrap round and give too
    // small a block.
    if (capacity > (std::numeric_limits<std::size_t>::max() - sizeof(Block)) / sizeof(JsonValue)) {
        throw std::length_error("JSON array too large");
    }
    void* raw = ::operator new(sizeof(Block) + capacity * sizeof(JsonValue));
    Block* grown = new (raw) Block{0, capacity};
    JsonValue* to = reinterpret_cast<JsonValue*>(grown + 1);
    if (block_ != nullptr) {
        JsonValue* from = Items();
        for (std::size_t i = 0; i < block_->size; ++i) {
            // Each source item is destroyed by hand because the old block is then released as raw
            // memory, which runs no destructors.
            new (to + i) JsonValue(std::move(from[i]));
            from[i].~JsonValue();
        }
        grown->size = block_->size;
        ::operator delete(block_);
    }
    block_ = grown;
}

// Appends the value and swaps it down: x put into [a, b, c] at 1 passes through a b x c to a x b
// c. A position at or past the end leaves it last.
void JsonArray::insert(std::size_t position, JsonValue value) {
    push_back(std::move(value));
    // Fetched after push_back, which may have moved the items to a new block.
    JsonValue* items = Items();
    for (std::size_t i = block_->size - 1; i > position; --i) std::swap(items[i], items[i - 1]);
}

// The position must be below the size. Later items move down one place, and the leftover last one
// is destroyed.
void JsonArray::erase(std::size_t position) {
    JsonValue* items = Items();
    for (std::size_t i = position; i + 1 < block_->size; ++i) items[i] = std::move(items[i + 1]);
    items[--block_->size].~JsonValue();
}

// Shrinking destroys items from the back and keeps the block; growing fills up with
// default-constructed values.
void JsonArray::resize(std::size_t count) {
    while (size() > count) {
        Items()[block_->size - 1].~JsonValue();
        --block_->size;
    }
    if (count <= size()) return;
    reserve(count);
    JsonValue* items = Items();
    for (std::size_t i = block_->size; i < count; ++i) new (items + i) JsonValue();
    block_->size = count;
}

}  // namespace json_detail
