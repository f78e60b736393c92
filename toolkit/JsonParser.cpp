/*
 * Reads UTF-16 JSON text into a JsonValue tree in a single forward pass. ParseJsonText makes a new
 * Parser for each call, so cursor, depth, pending stacks and error start fresh. ParseValue picks a
 * routine by the next character, and arrays and objects call back into it for their contents. A
 * routine that fails returns false and its callers return at once, so the position recorded by
 * Fail comes out unchanged.
 */
#include "toolkit/detail/JsonParser.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/NumberText.h"
#include "toolkit/JsonDocument.h"

namespace json_detail {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Recursive descent; the depth bound keeps the recursion far from the end of the stack.
class Parser {
  public:
    // Keeps only pointers into the text, so its characters must stay alive and in place while the
    // parser runs.
    explicit Parser(std::u16string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {
        // Room for a small answer's members and elements from the start.
        items_.reserve(16);
        members_.reserve(16);
    }

    // The text must hold exactly one value with optional whitespace around it. For "1 2" the value
    // 1 is stored in out first, then the 2 is reported as trailing text at offset 2.
    bool ParseDocument(JsonValue& out) {
        SkipSpace();
        if (!ParseValue(out)) return false;
        SkipSpace();
        if (p_ != end_) return Fail(kJsonErrorTrailingText);
        return true;
    }

    [[nodiscard]] JsonSyntaxError Error() const { return error_; }

  private:
    // Keeps the first failure only, at the current p_, so a caller must not step past the culprit
    // before calling. At the end of the text the code becomes kJsonErrorUnexpectedEnd whatever was
    // passed, except for trailing text: "tru" gives that code with offset 3, "trx" an unexpected
    // character at offset 2.
    bool Fail(int code) {
        if (error_.code == 0) {
            error_.code =
                p_ == end_ && code != kJsonErrorTrailingText ? kJsonErrorUnexpectedEnd : code;
            error_.offset = static_cast<std::size_t>(p_ - begin_);
        }
        return false;
    }

    void SkipSpace() {
        while (p_ != end_ && (*p_ == u' ' || *p_ == u'\n' || *p_ == u'\r' || *p_ == u'\t')) ++p_;
    }

    // Expects leading whitespace to be skipped already and leaves p_ just past the value.
    bool ParseValue(JsonValue& out) {
        if (p_ == end_) return Fail(kJsonErrorUnexpectedEnd);
        switch (*p_) {
            case u'{':
                return ParseObject(out);
            case u'[':
                return ParseArray(out);
            case u'"':
                scratch_.clear();
                if (!ParseString(scratch_)) return false;
                out = JsonValue::String(scratch_);
                return true;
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

    // What follows the word is left to the caller: "truex" passes here and then fails in
    // ParseDocument as trailing text, or in Continue as an unexpected character.
    bool ParseLiteral(std::u16string_view word, JsonValue value, JsonValue& out) {
        for (char16_t c : word) {
            if (p_ == end_ || *p_ != c) return Fail(kJsonErrorUnexpectedCharacter);
            ++p_;
        }
        out = std::move(value);
        return true;
    }

    // Past the opening bracket, and past the closing one too with `closed` set when the
    // array or object is empty.
    bool Enter(char16_t closing, bool& closed) {
        // Tested before p_ moves, so the error points at the bracket that goes too deep. The count
        // drops again only when an array or object closes; after a failure it stays raised, as
        // parsing ends there.
        if (++depth_ > kMaxJsonDepth) return Fail(kJsonErrorTooDeep);
        ++p_;
        SkipSpace();
        closed = p_ != end_ && *p_ == closing;
        if (closed) ++p_;
        return true;
    }

    // After an element or member: past the comma and the space before the next, or past the
    // closing bracket with `closed` set.
    bool Continue(char16_t closing, bool& closed) {
        SkipSpace();
        if (p_ == end_) return Fail(kJsonErrorUnexpectedEnd);
        closed = *p_ == closing;
        if (!closed && *p_ != u',') return Fail(kJsonErrorUnexpectedCharacter);
        ++p_;
        // A closing bracket is not accepted after a comma: for "[1,]" closed stays false, and
        // ParseValue then rejects the bracket.
        if (!closed) SkipSpace();
        return true;
    }

    // Elements and members wait on a stack shared by all levels until their array or object
    // closes, so each is stored once in storage of its exact size.
    bool ParseArray(JsonValue& out) {
        bool closed = false;
        if (!Enter(u']', closed)) return false;
        // Everything from base upward belongs to this array. In [1,[2,3]] the inner array starts
        // at base 1, pushes 2 and 3, then erases back to size 1 before the outer one pushes it as
        // its second element.
        const std::size_t base = items_.size();
        while (!closed) {
            JsonValue item;
            if (!ParseValue(item)) return false;
            items_.push_back(std::move(item));
            if (!Continue(u']', closed)) return false;
        }
        --depth_;
        out = JsonValue::Array();
        JsonArray& array = out.AsArray();
        array.reserve(items_.size() - base);
        for (std::size_t i = base; i < items_.size(); ++i) array.push_back(std::move(items_[i]));
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(base), items_.end());
        return true;
    }

    bool ParseObject(JsonValue& out) {
        bool closed = false;
        if (!Enter(u'}', closed)) return false;
        const std::size_t base = members_.size();
        while (!closed) {
            if (p_ == end_) return Fail(kJsonErrorUnexpectedEnd);
            if (*p_ != u'"') return Fail(kJsonErrorUnexpectedCharacter);
            scratch_.clear();
            if (!ParseString(scratch_)) return false;
            members_.emplace_back();
            // The name must leave scratch_ before the value is parsed, because strings and names
            // inside the value overwrite it.
            members_.back().name.assign(scratch_);
            SkipSpace();
            if (p_ == end_) return Fail(kJsonErrorUnexpectedEnd);
            if (*p_ != u':') return Fail(kJsonErrorUnexpectedCharacter);
            ++p_;
            SkipSpace();
            // Parse into a local: nested members may grow the stack and move this entry.
            JsonValue value;
            if (!ParseValue(value)) return false;
            // Nested objects have erased their own entries by now, so the last entry is again the
            // one that holds this name.
            members_[members_.size() - 1].value = std::move(value);
            if (!Continue(u'}', closed)) return false;
        }
        --depth_;
        JsonObject object;
        // Repeated names are not checked while reading; SetMany receives every pair in text order.
        object.SetMany(std::span<JsonMember>(members_).subspan(base));
        members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(base), members_.end());
        out = JsonValue::Object(std::move(object));
        return true;
    }

    // p_ is at the opening quote.
    bool ParseString(std::u16string& out) {
        ++p_;
        for (;;) {
            // Characters between escapes are appended as one run instead of singly.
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
        const bool negative = *p_ == u'-';
        if (negative) ++p_;
        if (p_ == end_) return Fail(kJsonErrorUnexpectedEnd);
        // The significand's digits as an integer while they stay exact (15 digits), for the
        // quick conversion below.
        std::uint64_t significand = 0;
        long long significantDigits = 0;
        long long exponent = 0;  // of ten, applied to the significand
        // Leading zeros only shift the exponent. For 0.05 the fraction's 0 makes it -1, then the 5
        // gives significand 5 and exponent -2, hence 5 / 100. The stop at 19 digits keeps the
        // 64-bit integer from overflowing.
        const auto takeDigit = [&](char16_t c, bool fraction) {
            if (significantDigits == 0 && c == u'0') {
                if (fraction) --exponent;
                return;
            }
            if (significantDigits < 19) {
                significand = significand * 10 + static_cast<std::uint64_t>(c - u'0');
                if (fraction) --exponent;
            } else if (!fraction) {
                ++exponent;
            }
            ++significantDigits;
        };
        // A leading zero ends the integer part, so in "01" the 1 is left over and rejected by the
        // caller.
        if (*p_ == u'0') {
            ++p_;
        } else if (IsDigit(*p_)) {
            while (p_ != end_ && IsDigit(*p_)) takeDigit(*p_++, false);
        } else {
            return Fail(kJsonErrorInvalidNumber);
        }
        if (p_ != end_ && *p_ == u'.') {
            ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return Fail(kJsonErrorInvalidNumber);
            while (p_ != end_ && IsDigit(*p_)) takeDigit(*p_++, true);
        }
        if (p_ != end_ && (*p_ == u'e' || *p_ == u'E')) {
            ++p_;
            bool negativeExponent = false;
            if (p_ != end_ && (*p_ == u'+' || *p_ == u'-')) negativeExponent = *p_++ == u'-';
            if (p_ == end_ || !IsDigit(*p_)) return Fail(kJsonErrorInvalidNumber);
            int written = 0;
            while (p_ != end_ && IsDigit(*p_)) {
                // Stops growing at six digits, at most 999999, so a very long exponent cannot
                // overflow the int; the remaining digits are still consumed.
                if (written < 100000) written = written * 10 + (*p_ - u'0');
                ++p_;
            }
            exponent += negativeExponent ? -written : written;
        }
        double value;
        // For 1.5e3 the significand is 15 and the exponent -1 + 3 = 2, giving 15 * 100 = 1500.
        if (significantDigits <= 15 && exponent >= -22 && exponent <= 22) {
            // Both the significand and the power of ten are exact doubles, so one
            // multiplication or division rounds correctly (Clinger's fast path).
            static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            const double m = static_cast<double>(significand);
            value = exponent >= 0 ? m * kPowers[exponent] : m / kPowers[-exponent];
            // Negating the double turns "-0" into negative zero. The other branch needs no such
            // step, since its text starts at the minus sign.
            if (negative) value = -value;
        } else {
            value = ReadNumber(start, p_);
        }
        out = JsonValue::Number(value);
        return true;
    }

    // [start, end) is a valid JSON number, so the run time reads all of it.
    static double ReadNumber(const char16_t* start, const char16_t* end) {
        // Narrowing to char loses nothing, because a valid number holds only ASCII characters.
        return TextToNumber(std::string(start, end));
    }

    const char16_t* begin_;
    // The next unread character; equal to end_ when the text is used up, so it must be compared
    // before each read.
    const char16_t* p_;
    const char16_t* end_;
    int depth_ = 0;
    std::vector<JsonValue> items_;
    std::vector<JsonMember> members_;
    std::u16string scratch_;  // the string being read, reused
    JsonSyntaxError error_;
};

}  // namespace

// The offset in error counts UTF-16 units from the start of text. Parsing goes into a local value,
// so a failure leaves out null rather than holding a partial result.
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
