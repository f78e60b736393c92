#include "toolkit/detail/JsonWriter.h"

#include <cmath>

#include "platform/runtime/NumberText.h"

namespace json_detail {

namespace {

constexpr std::u16string_view kObjectText = u"[object Object]";

void AppendNumber(double value, std::u16string& out) {
    for (char c : NumberToText(value)) out += static_cast<char16_t>(c);
}

// The characters that JSON text carries as \u escapes (beside the short escapes): the
// controls, and the format and invisible characters a script engine's serialiser escapes.
bool NeedsUnicodeEscape(char16_t c) {
    if (c < 0x20) return true;
    if (c < 0x7F) return false;
    if (c <= 0x9F) return true;
    if (c < 0x00AD) return false;
    if (c == 0x00AD) return true;
    if (c < 0x0600) return false;
    if (c <= 0x0604 || c == 0x070F || c == 0x17B4 || c == 0x17B5) return true;
    if (c < 0x200C) return false;
    if (c <= 0x200F) return true;
    if (c >= 0x2028 && c <= 0x202F) return true;
    if (c >= 0x2060 && c <= 0x206F) return true;
    return c == 0xFEFF || c >= 0xFFF0;
}

// True for the characters that the quick copy loop must stop at.
bool IsSpecial(char16_t c) {
    if (c >= 0x20 && c < 0x7F) return c == u'"' || c == u'\\';
    return c == kBackslashMarker || NeedsUnicodeEscape(c);
}

void AppendQuoted(std::u16string_view text, std::u16string& out) {
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    out += u'"';
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t run = i;
        while (i < text.size() && !IsSpecial(text[i])) ++i;
        out.append(text.data() + run, i - run);
        if (i == text.size()) break;
        const char16_t c = text[i++];
        switch (c) {
            case u'"':
                out += u"\\\"";
                break;
            case u'\\':
                out += u"\\\\";
                break;
            case u'\b':
                out += u"\\b";
                break;
            case u'\t':
                out += u"\\t";
                break;
            case u'\n':
                out += u"\\n";
                break;
            case u'\f':
                out += u"\\f";
                break;
            case u'\r':
                out += u"\\r";
                break;
            case kBackslashMarker:
                out += u'\\';
                break;
            default:
                out += u"\\u";
                out += kHex[(c >> 12) & 0xF];
                out += kHex[(c >> 8) & 0xF];
                out += kHex[(c >> 4) & 0xF];
                out += kHex[c & 0xF];
                break;
        }
    }
    out += u'"';
}

}  // namespace

void AppendUnmarked(std::u16string_view text, std::u16string& out) {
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

void AppendJsonText(const JsonValue& value, std::u16string& out) {
    switch (value.Kind()) {
        case JsonKind::kNull:
            out += u"null";
            break;
        case JsonKind::kBoolean:
            out += value.AsBoolean() ? u"true" : u"false";
            break;
        case JsonKind::kNumber:
            if (std::isfinite(value.AsNumber())) {
                AppendNumber(value.AsNumber(), out);
            } else {
                out += u"null";
            }
            break;
        case JsonKind::kString:
            AppendQuoted(value.AsString(), out);
            break;
        case JsonKind::kArray: {
            out += u'[';
            bool first = true;
            for (const JsonValue& item : value.AsArray()) {
                if (!first) out += u',';
                first = false;
                AppendJsonText(item, out);
            }
            out += u']';
            break;
        }
        case JsonKind::kObject: {
            out += u'{';
            bool first = true;
            for (const JsonMember& member : value.AsObject().Members()) {
                if (!first) out += u',';
                first = false;
                AppendQuoted(member.name, out);
                out += u':';
                AppendJsonText(member.value, out);
            }
            out += u'}';
            break;
        }
    }
}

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
