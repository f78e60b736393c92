/*
 * Renders a JSON value as UTF-16 appended to a string, either as JSON text or as the plain text a
 * script would show for it. JSON text goes through a writer that treats the string as an oversized
 * buffer with a cursor and trims it when destroyed; plain text is appended directly. Both walk
 * nested arrays by recursion, but only the JSON form descends into objects. Strings may hold
 * kBackslashMarker, which both forms turn into a single backslash.
 */
#include "toolkit/detail/JsonWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/runtime/NumberText.h"

namespace json_detail {

namespace {

// Stands for an object in plain text, whatever its members are.
constexpr std::u16string_view kObjectText = u"[object Object]";

// Widens byte by byte, which is right only for ASCII digits and letters. Unlike the JSON form, it
// does not test for NaN or infinity first.
void AppendNumber(double value, std::u16string& out) {
    for (char c : NumberToText(value)) out += static_cast<char16_t>(c);
}

// The characters that JSON text carries as \u escapes (beside the short escapes): the
// controls, and the format and invisible characters a script engine's serialiser escapes.
constexpr char16_t kUnicodeEscapeRanges[][2] = {
    {0x00, 0x1F},     {0x7F, 0x9F},     {0xAD, 0xAD},     {0x600, 0x604},
    {0x70F, 0x70F},   {0x17B4, 0x17B5}, {0x200C, 0x200F}, {0x2028, 0x202F},
    {0x2060, 0x206F}, {0xFEFF, 0xFEFF}, {0xFFF0, 0xFFFF}};

// One bit for every UTF-16 unit (8 KB): set for the units that the quick copy loop must stop
// at, the quote, the backslash, the marker and the \u escapes. Built by the compiler.
struct SpecialTable {
    // 1024 words of 64 bits make 65536, one for each value of a char16_t, so a lookup needs no
    // range check.
    std::uint64_t bits[1024] = {};
    constexpr SpecialTable() {
        Set(u'"');
        Set(u'\\');
        Set(kBackslashMarker);
        for (const auto& range : kUnicodeEscapeRanges) {
            // The counter is wider than char16_t on purpose: the last range ends at 0xFFFF, where
            // a 16-bit counter would wrap to 0 and never finish.
            for (unsigned c = range[0]; c <= range[1]; ++c) Set(c);
        }
    }
    // The upper ten bits pick the word and the lower six the bit: 0x2028 is bit 40 of word 128.
    constexpr void Set(unsigned c) { bits[c >> 6] |= std::uint64_t{1} << (c & 63); }
    [[nodiscard]] bool operator()(char16_t c) const { return (bits[c >> 6] >> (c & 63)) & 1; }
};
constexpr SpecialTable kIsSpecial;

// Writes into `out` through a cursor: room is made once per piece, then units are stored
// without further checks.
class JsonTextWriter {
  public:
    // Starts behind the text already in the string, which is kept. From here on the string's size
    // is the room available, and at_ marks where the real text ends.
    explicit JsonTextWriter(std::u16string& out) : out_(out), at_(out.size()) {}
    // Cuts off the unused room. Until this has run, the string may end in filler units, so it must
    // not be read as a result.
    ~JsonTextWriter() { out_.resize(at_); }
    // A copy would trim and overwrite the same string by a cursor of its own.
    JsonTextWriter(const JsonTextWriter&) = delete;
    JsonTextWriter& operator=(const JsonTextWriter&) = delete;

    void Write(const JsonValue& value) {
        switch (value.Kind()) {
            case JsonKind::kNull:
                Put(u"null");
                break;
            case JsonKind::kBoolean:
                Put(value.AsBoolean() ? std::u16string_view(u"true") : u"false");
                break;
            case JsonKind::kNumber:
                // JSON has no notation for NaN or the infinities, so they are written as null.
                if (std::isfinite(value.AsNumber())) {
                    const Text digits = NumberToText(value.AsNumber());
                    char16_t* p = Room(digits.size());
                    for (char c : digits) *p++ = static_cast<char16_t>(c);
                    // Room does not move the cursor; whoever stores units through its pointer has
                    // to advance at_.
                    at_ += digits.size();
                } else {
                    Put(u"null");
                }
                break;
            case JsonKind::kString:
                Quoted(value.AsString());
                break;
            case JsonKind::kArray: {
                const JsonArray& items = value.AsArray();
                Put(u'[');
                for (std::size_t i = 0; i < items.size(); ++i) {
                    // The comma goes before each item but the first, so an empty array gives []
                    // with nothing to take back.
                    if (i > 0) Put(u',');
                    Write(items[i]);
                }
                Put(u']');
                break;
            }
            case JsonKind::kObject: {
                const auto& members = value.AsObject().Members();
                Put(u'{');
                for (std::size_t i = 0; i < members.size(); ++i) {
                    if (i > 0) Put(u',');
                    Quoted(members[i].name);
                    Put(u':');
                    Write(members[i].value);
                }
                Put(u'}');
                break;
            }
        }
    }

  private:
    // Room for `count` more units at the cursor.
    char16_t* Room(std::size_t count) {
        // Grows to double the size or to the need plus 64, whichever is more: an empty string
        // asked for one unit gets 65. Resizing may move the buffer, so a pointer from an earlier
        // call must not be used after this one.
        if (at_ + count > out_.size()) out_.resize(std::max(2 * out_.size(), at_ + count + 64));
        return out_.data() + at_;
    }

    void Put(char16_t c) {
        *Room(1) = c;
        ++at_;
    }

    void Put(std::u16string_view text) {
        std::copy(text.begin(), text.end(), Room(text.size()));
        at_ += text.size();
    }

    // Reserves for the worst case, every unit escaped plus the two quotes, so that the loop can
    // store without checks. The text must not lie in the output string, which may move here.
    void Quoted(std::u16string_view text) {
        static constexpr char16_t kHex[] = u"0123456789abcdef";
        // An escape is at most six units for one.
        char16_t* p = Room(6 * text.size() + 2);
        *p++ = u'"';
        for (const char16_t c : text) {
            if (!kIsSpecial(c)) {
                *p++ = c;
                continue;
            }
            // Only units flagged in the table get here. Surrogates are not flagged, so pairs are
            // copied through unchanged.
            switch (c) {
                case u'"':
                    *p++ = u'\\';
                    *p++ = u'"';
                    break;
                case u'\\':
                    *p++ = u'\\';
                    *p++ = u'\\';
                    break;
                case u'\b':
                    *p++ = u'\\';
                    *p++ = u'b';
                    break;
                case u'\t':
                    *p++ = u'\\';
                    *p++ = u't';
                    break;
                case u'\n':
                    *p++ = u'\\';
                    *p++ = u'n';
                    break;
                case u'\f':
                    *p++ = u'\\';
                    *p++ = u'f';
                    break;
                case u'\r':
                    *p++ = u'\\';
                    *p++ = u'r';
                    break;
                case kBackslashMarker:
                    *p++ = u'\\';
                    break;
                default:
                    *p++ = u'\\';
                    *p++ = u'u';
                    *p++ = kHex[(c >> 12) & 0xF];
                    *p++ = kHex[(c >> 8) & 0xF];
                    *p++ = kHex[(c >> 4) & 0xF];
                    *p++ = kHex[c & 0xF];
                    break;
            }
        }
        *p++ = u'"';
        // The distance is valid because no Room call has come since p was taken.
        at_ = static_cast<std::size_t>(p - out_.data());
    }

    std::u16string& out_;
    std::size_t at_;
};

// Appends the characters with every marker turned into a backslash.
void AppendUnmarked(std::u16string_view text, std::u16string& out) {
    // Copies the stretches between markers whole; a text without a marker is appended in one go by
    // the last line.
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(kBackslashMarker, start);
        if (at == std::u16string_view::npos) break;
        out.append(text.data() + start, at - start);
        out += u'\\';
        start = at + 1;
    }
    out.append(text.data() + start, text.size() - start);
}

}  // namespace

// The text is complete only on return, when the writer's destructor trims the string.
void AppendJsonText(const JsonValue& value, std::u16string& out) {
    JsonTextWriter writer(out);
    writer.Write(value);
}

// Null adds nothing, strings go in without quotes, and arrays are joined by commas without
// brackets, so nesting is lost: [1, null, [2, 3]] gives 1,,2,3.
void AppendPlainText(const JsonValue& value, std::u16string& out) {
    switch (value.Kind()) {
        case JsonKind::kNull:
            break;
        case JsonKind::kBoolean:
            out += value.AsBoolean() ? u"true" : u"false";
            break;
        case JsonKind::kNumber:
            AppendNumber(value.AsNumber(), out);
            break;
        case JsonKind::kString:
            AppendUnmarked(value.AsString(), out);
            break;
        case JsonKind::kArray: {
            // A flag is needed because the string cannot tell: it may hold earlier text, and a
            // null first item adds none.
            bool first = true;
            for (const JsonValue& item : value.AsArray()) {
                if (!first) out += u',';
                first = false;
                AppendPlainText(item, out);
            }
            break;
        }
        case JsonKind::kObject:
            out += kObjectText;
            break;
    }
}

}  // namespace json_detail
