/*
 * Keeps name and value pairs in two parallel arrays and renders them as query, header or JSON
 * text. A shared index ties a pair together, so whatever adds or removes a name must do the same
 * to its value. Lookups scan the names from the front, which is how the first of several
 * duplicates is chosen. Query strings are split into pieces and cut at the equals sign, partly by
 * the delimiter search at the end, which also works on its own.
 */
#include "toolkit/KeyValueList.h"

#include "platform/codepage/GbkText.h"
#include "platform/runtime/TextServices.h"
#include "toolkit/HttpHelpers.h"
#include "toolkit/UrlEncoding.h"
#include "toolkit/detail/CharacterStart.h"

namespace {

constexpr std::size_t kNpos = std::string_view::npos;

// The offset of the first pair with the name, or npos.
std::size_t IndexOf(const std::vector<Text>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return i;
    }
    return kNpos;
}

}  // namespace

void KeyValueList::ReleaseMembers() {
    names_ = {};
    values_ = {};
}

KeyValueList KeyValueList::Copy() const { return *this; }

// Lookups compare stored bytes, so a non-ASCII name added with toUtf8 is found later only by its
// UTF-8 form.
void KeyValueList::Add(std::string_view name, std::string_view value, bool toUtf8) {
    if (toUtf8) {
        names_.push_back(TextToUtf8Text(name));
        values_.push_back(TextToUtf8Text(value));
    } else {
        names_.emplace_back(name);
        values_.emplace_back(value);
    }
}

void KeyValueList::AddQueryString(std::string_view text, bool toUtf8) {
    for (const Text& piece : SplitText(text, "&")) {
        // The default position 0 makes the right-hand search run backward from the end, which is
        // why the value starts after the last equals sign.
        Add(TextLeftOfDelimiter(piece, "="), TextRightOfDelimiter(piece, "="), toUtf8);
    }
}

Text KeyValueList::Get(std::string_view name) const {
    const std::size_t i = IndexOf(names_, name);
    return i == kNpos ? Text() : values_[i];
}

void KeyValueList::Set(std::string_view name, std::string_view value) {
    const std::size_t i = IndexOf(names_, name);
    if (i == kNpos) {
        Add(name, value);
    } else {
        values_[i] = Text(value);
    }
}

Text KeyValueList::ToQueryString(bool urlEncode) const {
    Text out;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        out += urlEncode ? UrlEncode(names_[i], true) : names_[i];
        out += '=';
        out += urlEncode ? UrlEncode(values_[i], true) : values_[i];
        out += '&';
    }
    // Each pair ends in an ampersand, so one is left over; the test guards pop_back against an
    // empty list.
    if (!out.empty()) out.pop_back();
    return out;
}

Text KeyValueList::ToHeaderText(bool urlEncode) const {
    Text out;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (i != 0) out += "\r\n";
        out += names_[i];
        out += ": ";
        out += urlEncode ? UrlEncode(values_[i], true) : values_[i];
    }
    return out;
}

void KeyValueList::GetNames(std::vector<Text>& names) const { names = names_; }

void KeyValueList::GetValues(std::vector<Text>& values) const { values = values_; }

void KeyValueList::Clear() {
    names_.clear();
    values_.clear();
}

void KeyValueList::Remove(std::string_view name) {
    // One index serves both erasures, so the remaining pairs stay aligned.
    const std::size_t i = IndexOf(names_, name);
    if (i == kNpos) return;
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(i));
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(i));
}

Text KeyValueList::ToJsonText() const {
    Text out = "{";
    for (std::size_t i = 0; i < names_.size(); ++i) {
        out += '"';
        out += names_[i];
        out += "\":\"";
        out += EscapeQuotes(values_[i]);
        out += "\",";
    }
    // Drops the comma behind the last pair. The text starts with a brace, so the cut at the front
    // finds nothing.
    TrimAffix(out, ",");
    out += '}';
    return out;
}

Text KeyValueList::EscapeQuotes(std::string_view text) {
    return ReplaceMany(text, {.pairs = {{"\"", "\\\""}}});
}

Text KeyValueList::TrimAffix(Text& text, std::string_view affix) {
    // The size test keeps the subtraction below from wrapping when the affix is longer than the
    // text.
    if (!affix.empty() && text.size() >= affix.size()) {
        const std::size_t tail = text.size() - affix.size();
        // Searching backward from the tail and requiring a match exactly there tests the ending by
        // whole characters, so a matching second byte of a GBK character does not count.
        if (FindTextBackward(text, affix, tail) == tail) text.erase(tail);
    }
    // Looks at the text as already shortened: "aaa" with the affix "aa" becomes "a", which is then
    // left alone.
    if (!affix.empty() && StartsWithText(text, affix)) text.erase(0, affix.size());
    return text;
}

Text TextRightOfDelimiter(std::string_view text, std::string_view delimiter, long long position,
                          bool ignoreCase) {
    if (delimiter.empty()) return {};
    const auto length = static_cast<long long>(text.size());
    std::size_t found = kNpos;
    if (position >= 0) {
        if (position > length) return {};
        // In "a=b=c" position 0 searches from offset 5 and gives "c"; position 3 searches from
        // offset 2, finds the first "=" and gives "b=c".
        found = FindTextBackward(text, delimiter, static_cast<std::size_t>(length - position),
                                 ignoreCase);
    } else {
        // Forward from byte n (from 1), at the first character start there or behind it.
        const long long from = -(position + 1);
        if (from >= length) return {};
        const std::size_t start =
            toolkit_detail::CharacterStartFrom(text, static_cast<std::size_t>(from));
        found = FindText(text, delimiter, start, ignoreCase);
    }
    if (found == kNpos) return {};
    // A delimiter at the very end also gives "", so callers cannot tell that from no match.
    return Text(text.substr(found + delimiter.size()));
}
