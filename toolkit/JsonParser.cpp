#include "toolkit/detail/JsonParser.h"

#include <charconv>
#include <string>
#include <system_error>

#include "platform/runtime/NumberText.h"
#include "toolkit/JsonDocument.h"

namespace json_detail {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Recursive descent; the depth bound keeps the recursion far from the end of the stack.
class Parser {
   public:
    explicit Parser(std::u16string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    bool ParseDocument(JsonValue& out) {
        SkipSpace();
        if (!ParseValue(out)) return false;
        SkipSpace();
        if (p_ != end_) return Fail(kJsonErrorTrailingText);
        return true;
    }

    [[nodiscard]] JsonSyntaxError Error() const { return error_; }

   private:
    bool Fail(int code) {
        if (error_.code == 0) {
            error_.code = p_ == end_ && code != kJsonErrorTrailingText ? kJsonErrorUnexpectedEnd
                                                                        : code;
            error_.offset = static_cast<std::size_t>(p_ - begin_);
        }
        return false;
    }

    void SkipSpace() {
        while (p_ != end_ && (*p_ == u' ' || *p_ == u'\n' || *p_ == u'\r' || *p_ == u'\t')) ++p_;
    }

    bool ParseValue(JsonValue& out) {
        if (p_ == end_) return Fail(kJsonErrorUnexpectedEnd);
        switch (*p_) {
            case u'{':
                return ParseObject(out);
            case u'[':
                return ParseArray(out);
            case u'"': {
                std::u16string s;
                if (!ParseString(s)) return false;
                out = JsonValue::String(std::move(s));
                return true;
            }
            case u't':
                return ParseLiteral(u"true", JsonValue::Boolean(true), out);
            case u'f':
                return ParseLiteral(u"false", JsonValue::Boolean(false), out);
            case u'n':
                return ParseLiteral(u"null", JsonValue(), out);
            default:
                if (*p_ == u'-' || IsDigit(*p_)) return ParseNumber(out);
                return Fail(kJsonErrorUnexpectedCharacter);
        }
    }

    bool ParseLiteral(std::u16string_view word, JsonValue value, JsonValue& out) {
        for (char16_t c : word) {
            if (p_ == end_ || *p_ != c) return Fail(kJsonErrorUnexpectedCharacter);
            ++p_;
        }
        out = std::move(value);
        return true;
    }

    bool Enter() {
        if (++depth_ > kMaxJsonDepth) return Fail(kJsonErrorTooDeep);
        ++p_;
        SkipSpace();
        return true;
    }

    bool ParseArray(JsonValue& out) {
        if (!Enter()) return false;
        JsonArray items;
        if (p_ != end_ && *p_ == u']') {
            ++p_;
        } else {
            for (;;) {
                JsonValue item;
                if (!ParseValue(item)) return false;
                items.push_back(std::move(item));
                SkipSpace();
                if (p_ == end_) return Fail(kJsonErrorUnexpectedEnd);
                if (*p_ == u']') {
                    ++p_;
                    break;
                }
                if (*p_ != u',') return Fail(kJsonErrorUnexpectedCharacter);
                ++p_;
                SkipSpace();
            }
        }
        --depth_;
        out = JsonValue::Array(std::move(items));
        return true;
    }

    bool ParseObject(JsonValue& out) {
        if (!Enter()) return false;
        JsonObject members;
        if (p_ != end_ && *p_ == u'}') {
            ++p_;
        } else {
            for (;;) {
                if (p_ == end_) return Fail(kJsonErrorUnexpectedEnd);
                if (*p_ != u'"') return Fail(kJsonErrorUnexpectedCharacter);
                std::u16string name;
                if (!ParseString(name)) return false;
                SkipSpace();
                if (p_ == end_) return Fail(kJsonErrorUnexpectedEnd);
                if (*p_ != u':') return Fail(kJsonErrorUnexpectedCharacter);
                ++p_;
                SkipSpace();
                JsonValue value;
                if (!ParseValue(value)) return false;
                members.Set(std::move(name), std::move(value));
                SkipSpace();
                if (p_ == end_) return Fail(kJsonErrorUnexpectedEnd);
                if (*p_ == u'}') {
                    ++p_;
                    break;
                }
                if (*p_ != u',') return Fail(kJsonErrorUnexpectedCharacter);
                ++p_;
                SkipSpace();
            }
        }
        --depth_;
        out = JsonValue::Object(std::move(members));
        return true;
    }

    // p_ is at the opening quote.
    bool ParseString(std::u16string& out) {
        ++p_;
        for (;;) {
            const char16_t* run = p_;
            while (p_ != end_ && *p_ != u'"' && *p_ != u'\\' && *p_ >= 0x20) ++p_;
            out.append(run, p_);
            if (p_ == end_) return Fail(kJsonErrorUnexpectedEnd);
            const char16_t c = *p_;
            if (c == u'"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return Fail(kJsonErrorControlCharacter);
            ++p_;  // the backslash
            if (p_ == end_) return Fail(kJsonErrorUnexpectedEnd);
            switch (*p_) {
                case u'"':
                case u'\\':
                case u'/':
                    out += *p_;
                    break;
                case u'b':
                    out += u'\b';
                    break;
                case u'f':
                    out += u'\f';
                    break;
                case u'n':
                    out += u'\n';
                    break;
                case u'r':
                    out += u'\r';
                    break;
                case u't':
                    out += u'\t';
                    break;
                case u'u': {
                    unsigned unit = 0;
                    for (int i = 0; i < 4; ++i) {
                        ++p_;
                        const int digit = p_ == end_ ? -1 : HexValue(*p_);
                        if (digit < 0) {
                            return p_ == end_ ? Fail(kJsonErrorUnexpectedEnd)
                                              : Fail(kJsonErrorInvalidEscape);
                        }
                        unit = unit * 16 + static_cast<unsigned>(digit);
                    }
                    // A lone surrogate is kept as it is, as a script engine keeps it.
                    out += static_cast<char16_t>(unit);
                    break;
                }
                default:
                    return Fail(kJsonErrorInvalidEscape);
            }
            ++p_;
        }
    }

    bool ParseNumber(JsonValue& out) {
        const char16_t* start = p_;
        if (*p_ == u'-') ++p_;
        if (p_ == end_) return Fail(kJsonErrorUnexpectedEnd);
        if (*p_ == u'0') {
            ++p_;
        } else if (IsDigit(*p_)) {
            while (p_ != end_ && IsDigit(*p_)) ++p_;
        } else {
            return Fail(kJsonErrorInvalidNumber);
        }
        const char16_t* intEnd = p_;
        if (p_ != end_ && *p_ == u'.') {
            ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return Fail(kJsonErrorInvalidNumber);
            while (p_ != end_ && IsDigit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == u'e' || *p_ == u'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == u'+' || *p_ == u'-')) ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return Fail(kJsonErrorInvalidNumber);
            while (p_ != end_ && IsDigit(*p_)) ++p_;
        }
        out = JsonValue::Number(ReadNumber(start, intEnd, p_));
        return true;
    }

    // [start, end) is a valid JSON number; [start, intEnd) its sign and integer part.
    static double ReadNumber(const char16_t* start, const char16_t* intEnd, const char16_t* end) {
        const bool negative = *start == u'-';
        const std::size_t intDigits = static_cast<std::size_t>(intEnd - start) - (negative ? 1 : 0);
        if (intEnd == end && intDigits <= 15) {
            // Up to 15 digits are exact in a double: no rounding to get right.
            long long value = 0;
            for (const char16_t* q = intEnd - intDigits; q != intEnd; ++q) value = value * 10 + (*q - u'0');
            return negative ? -static_cast<double>(value) : static_cast<double>(value);
        }
        std::string narrow(static_cast<std::size_t>(end - start), '\0');
        for (std::size_t i = 0; i < narrow.size(); ++i) narrow[i] = static_cast<char>(start[i]);
        double value = 0;
        const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
        if (result.ec == std::errc::result_out_of_range) {
            // Beyond a double's range: the run time tells +-Infinity from 0.
            return TextToNumber(narrow);
        }
        return value;
    }

    const char16_t* begin_;
    const char16_t* p_;
    const char16_t* end_;
    int depth_ = 0;
    JsonSyntaxError error_;
};

}  // namespace

bool ParseJsonText(std::u16string_view text, JsonValue& out, JsonSyntaxError& error) {
    Parser parser(text);
    JsonValue value;
    if (!parser.ParseDocument(value)) {
        error = parser.Error();
        out = JsonValue();
        return false;
    }
    error = JsonSyntaxError{};
    out = std::move(value);
    return true;
}

}  // namespace json_detail
