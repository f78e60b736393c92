#include "toolkit/detail/JsonValue.h"

#include <functional>

namespace json_detail {

namespace {

std::uint64_t HashName(std::u16string_view name) {
    return std::hash<std::u16string_view>{}(name);
}

constexpr std::uint64_t kPositionMask = 0xFFFFFFFFu;

std::uint64_t HashBits(std::uint64_t hash) { return hash & ~kPositionMask; }

}  // namespace

std::size_t JsonObject::FindPosition(std::u16string_view name, std::uint64_t hash) const {
    if (slots_.empty()) {
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (members_[i].name == name) return i;
        }
        return members_.size();
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = slots_[slot];
        if (entry == 0) return members_.size();
        const std::size_t position = (entry & kPositionMask) - 1;
        if ((entry & ~kPositionMask) == HashBits(hash) && members_[position].name == name) {
            return position;
        }
    }
}

JsonValue* JsonObject::Find(std::u16string_view name) {
    const std::size_t position = FindPosition(name, slots_.empty() ? 0 : HashName(name));
    return position < members_.size() ? &members_[position].value : nullptr;
}

const JsonValue* JsonObject::Find(std::u16string_view name) const {
    const std::size_t position = FindPosition(name, slots_.empty() ? 0 : HashName(name));
    return position < members_.size() ? &members_[position].value : nullptr;
}

void JsonObject::IndexMember(std::size_t position, std::uint64_t hash) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = HashBits(hash) | static_cast<std::uint64_t>(position + 1);
}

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
        RebuildIndex(slotCount);
    }
}

void JsonObject::Set(std::u16string name, JsonValue value) {
    const bool indexed = !slots_.empty() || members_.size() >= kIndexFrom;
    const std::uint64_t hash = indexed ? HashName(name) : 0;
    SetHashed(std::move(name), std::move(value), hash);
}

void JsonObject::SetHashed(std::u16string name, JsonValue value, std::uint64_t hash) {
    const std::size_t position = FindPosition(name, hash);
    if (position < members_.size()) {
        members_[position].value = std::move(value);
        return;
    }
    members_.push_back(JsonMember{std::move(name), std::move(value)});
    const std::size_t count = members_.size();
    if (slots_.empty() && count <= kIndexFrom) return;
    // At most half the slots in use keeps the probe runs short.
    if (slots_.size() < 2 * count) {
        std::size_t slotCount = 64;
        while (slotCount < 4 * count) slotCount *= 2;
        RebuildIndex(slotCount);
    } else {
        IndexMember(count - 1, hash);
    }
}

void JsonObject::SetMany(std::span<JsonMember> from) {
    Reserve(members_.size() + from.size());
    if (slots_.empty()) {
        for (JsonMember& member : from) SetHashed(std::move(member.name), std::move(member.value), 0);
        return;
    }
    // Each insertion reads one slot at a random place; reading a few members ahead hides
    // the cache misses that otherwise cost more than the rest of the parse.
    constexpr std::size_t kAhead = 8;
    std::vector<std::uint64_t> hashes(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) hashes[i] = HashName(from[i].name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (i + kAhead < from.size()) __builtin_prefetch(&slots_[hashes[i + kAhead] & mask]);
        SetHashed(std::move(from[i].name), std::move(from[i].value), hashes[i]);
    }
}

bool JsonObject::Erase(std::u16string_view name) {
    const std::size_t position = FindPosition(name, slots_.empty() ? 0 : HashName(name));
    if (position >= members_.size()) return false;
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(position));
    // Later members moved up by one; the positions in the index are renumbered by a rebuild.
    if (members_.size() <= kIndexFrom) {
        slots_.clear();
    } else {
        RebuildIndex(slots_.size());
    }
    return true;
}

}  // namespace json_detail
