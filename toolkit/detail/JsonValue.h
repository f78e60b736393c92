#pragma once

// The value tree of JsonDocument: for the toolkit's JSON code (parser, writer, document) and
// its tests and benchmark only. Strings are UTF-16 and may hold lone surrogates.

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace json_detail {

class JsonValue;
class JsonObject;

// The elements of an array value: one allocation holding the count, the capacity and the
// elements, owned by the JsonValue it lives in (reached through JsonValue::AsArray). Not
// copyable or movable by itself.
class JsonArray {
  public:
    JsonArray(const JsonArray&) = delete;
    JsonArray& operator=(const JsonArray&) = delete;

    [[nodiscard]] std::size_t size() const { return block_ == nullptr ? 0 : block_->size; }
    [[nodiscard]] JsonValue& operator[](std::size_t position);
    [[nodiscard]] const JsonValue& operator[](std::size_t position) const;
    [[nodiscard]] JsonValue* begin() { return Items(); }
    [[nodiscard]] JsonValue* end();
    [[nodiscard]] const JsonValue* begin() const { return Items(); }
    [[nodiscard]] const JsonValue* end() const;

    void reserve(std::size_t capacity);
    void push_back(JsonValue value);
    // Inserts before element `position` (<= size()); later elements move up.
    void insert(std::size_t position, JsonValue value);
    // Removes element `position` (< size()); later elements move down.
    void erase(std::size_t position);
    // Grows with nulls or shrinks to `count` elements.
    void resize(std::size_t count);

  private:
    friend class JsonValue;
    struct Block {
        std::size_t size;
        std::size_t capacity;
    };

    JsonArray() = default;
    ~JsonArray() = default;  // JsonValue frees through Free()
    void Free() noexcept;
    [[nodiscard]] JsonValue* Items() const;
    void Grow(std::size_t minimum);

    Block* block_ = nullptr;
};

enum class JsonKind : std::uint8_t { kNull, kBoolean, kNumber, kString, kArray, kObject };

// One JSON value in 16 bytes: the kind and either the scalar or an owned pointer to the
// string, array or object. Move-only; a moved-from value is null.
class JsonValue {
  public:
    JsonValue() noexcept : kind_(JsonKind::kNull), bits_(0) {}
    ~JsonValue() {
        if (Owns()) Release();
    }
    JsonValue(JsonValue&& other) noexcept : kind_(other.kind_), bits_(other.bits_) {
        other.kind_ = JsonKind::kNull;
    }
    JsonValue& operator=(JsonValue&& other) noexcept {
        if (this == &other) return *this;
        // What this value owns is freed only after `other` is taken, since `other` may lie
        // inside it.
        JsonValue old;
        old.kind_ = kind_;
        old.bits_ = bits_;
        kind_ = other.kind_;
        bits_ = other.bits_;
        other.kind_ = JsonKind::kNull;
        return *this;
    }
    JsonValue(const JsonValue&) = delete;
    JsonValue& operator=(const JsonValue&) = delete;

    [[nodiscard]] static JsonValue Boolean(bool value);
    [[nodiscard]] static JsonValue Number(double value);
    [[nodiscard]] static JsonValue String(std::u16string_view value);
    [[nodiscard]] static JsonValue Array();
    [[nodiscard]] static JsonValue Object();
    [[nodiscard]] static JsonValue Object(JsonObject value);

    [[nodiscard]] JsonKind Kind() const { return kind_; }
    [[nodiscard]] bool IsNull() const { return kind_ == JsonKind::kNull; }
    [[nodiscard]] bool IsString() const { return kind_ == JsonKind::kString; }
    [[nodiscard]] bool IsArray() const { return kind_ == JsonKind::kArray; }
    [[nodiscard]] bool IsObject() const { return kind_ == JsonKind::kObject; }

    // Each accessor requires the matching kind.
    [[nodiscard]] bool AsBoolean() const { return boolean_; }
    [[nodiscard]] double AsNumber() const { return number_; }
    [[nodiscard]] std::u16string_view AsString() const {
        return std::u16string_view(string_->Units(), string_->size);
    }
    [[nodiscard]] JsonArray& AsArray() { return array_; }
    [[nodiscard]] const JsonArray& AsArray() const { return array_; }
    [[nodiscard]] JsonObject& AsObject() { return *object_; }
    [[nodiscard]] const JsonObject& AsObject() const { return *object_; }

  private:
    [[nodiscard]] bool Owns() const { return kind_ > JsonKind::kNumber; }

    // A string's length and units in one allocation.
    struct StringRep {
        std::size_t size;
        [[nodiscard]] char16_t* Units() { return reinterpret_cast<char16_t*>(this + 1); }
    };

    void Release() noexcept;

    JsonKind kind_;
    union {
        // What a move copies, whatever the kind: every member is a scalar or one pointer.
        std::uint64_t bits_;
        bool boolean_;
        double number_;
        StringRep* string_;
        JsonArray array_;
        JsonObject* object_;
    };
};

struct JsonMember {
    std::u16string name;
    JsonValue value;
};

// Members in the order they were first added, names unique. Beside them, once the object is
// no longer small, an open-addressing hash index of member positions, so that lookups and
// insertions cost O(1) on average however large the object grows.
class JsonObject {
  public:
    JsonObject() = default;
    JsonObject(JsonObject&&) noexcept = default;
    JsonObject& operator=(JsonObject&&) noexcept = default;

    [[nodiscard]] std::size_t Size() const { return members_.size(); }
    [[nodiscard]] const std::vector<JsonMember>& Members() const { return members_; }
    // The value of member `position` (< Size()); its name cannot be changed through it.
    [[nodiscard]] JsonValue& ValueAt(std::size_t position) { return members_[position].value; }

    // Makes room for `count` members in all, so that adding them moves nothing.
    void Reserve(std::size_t count);

    // The member's value, or null when there is no member of that name.
    [[nodiscard]] JsonValue* Find(std::u16string_view name);
    [[nodiscard]] const JsonValue* Find(std::u16string_view name) const;

    // Sets the member of that name: an existing member keeps its place and takes the value,
    // a new one is added at the end.
    void Set(std::u16string name, JsonValue value);

    // Sets each of `from` in order as Set does, moving names and values out of it. Faster
    // than one Set after another for a large object: the index is sized once and read ahead.
    void SetMany(std::span<JsonMember> from);

    // Removes the member of that name; false when there is none.
    bool Erase(std::u16string_view name);

  private:
    static constexpr std::size_t kIndexFrom = 16;  // smaller objects are searched in order

    [[nodiscard]] std::size_t FindPosition(std::u16string_view name, std::uint64_t hash) const;
    void RebuildIndex(std::size_t slotCount);
    void IndexMember(std::size_t position, std::uint64_t hash);
    // Set with the name's hash already known (any value while the object has no index yet).
    void SetHashed(JsonMember&& member, std::uint64_t hash);

    std::vector<JsonMember> members_;
    // 0: empty; else the name's hash in the high 32 bits and member position + 1 in the low.
    std::vector<std::uint64_t> slots_;
};

inline JsonValue JsonValue::Boolean(bool value) {
    JsonValue v;
    v.kind_ = JsonKind::kBoolean;
    v.boolean_ = value;
    return v;
}

inline JsonValue JsonValue::Number(double value) {
    JsonValue v;
    v.kind_ = JsonKind::kNumber;
    v.number_ = value;
    return v;
}

inline JsonValue JsonValue::String(std::u16string_view value) {
    JsonValue v;
    void* raw = ::operator new(sizeof(StringRep) + value.size() * sizeof(char16_t));
    v.string_ = new (raw) StringRep{value.size()};
    std::char_traits<char16_t>::copy(v.string_->Units(), value.data(), value.size());
    v.kind_ = JsonKind::kString;
    return v;
}

inline JsonValue JsonValue::Array() {
    JsonValue v;
    new (&v.array_) JsonArray();
    v.kind_ = JsonKind::kArray;
    return v;
}

inline JsonValue JsonValue::Object() {
    JsonValue v;
    v.object_ = new JsonObject();
    v.kind_ = JsonKind::kObject;
    return v;
}

inline JsonValue JsonValue::Object(JsonObject value) {
    JsonValue v;
    v.object_ = new JsonObject(std::move(value));
    v.kind_ = JsonKind::kObject;
    return v;
}

inline void JsonValue::Release() noexcept {
    switch (kind_) {
        case JsonKind::kString:
            ::operator delete(string_);
            break;
        case JsonKind::kArray:
            array_.Free();
            break;
        case JsonKind::kObject:
            delete object_;
            break;
        default:
            break;
    }
    kind_ = JsonKind::kNull;
}

inline JsonValue* JsonArray::Items() const {
    return block_ == nullptr ? nullptr : reinterpret_cast<JsonValue*>(block_ + 1);
}

inline JsonValue& JsonArray::operator[](std::size_t position) { return Items()[position]; }
inline const JsonValue& JsonArray::operator[](std::size_t position) const {
    return Items()[position];
}
inline JsonValue* JsonArray::end() { return Items() + size(); }
inline const JsonValue* JsonArray::end() const { return Items() + size(); }

inline void JsonArray::push_back(JsonValue value) {
    if (block_ == nullptr || block_->size == block_->capacity) Grow(size() + 1);
    new (Items() + block_->size) JsonValue(std::move(value));
    ++block_->size;
}

}  // namespace json_detail

// The document engine: the root of one document, shared by every JsonDocument that refers
// to it. A new engine holds an empty object.
struct JsonEngine {
    JsonEngine() = default;
    explicit JsonEngine(json_detail::JsonValue initialRoot) : root(std::move(initialRoot)) {}

    json_detail::JsonValue root = json_detail::JsonValue::Object();
};
