/*
 * Keeps one JSON tree in a shared engine and reads or changes it through text paths such as
 * "a.b[0]". An access by path resolves it against the current tree, walks the steps from the root,
 * and then reads the node found or changes the tree there. Texts arrive and leave as GBK, while
 * names and strings inside the tree are UTF-16. Copies of a document share the engine, so a change
 * through one shows in the other; Parse and InitEngine give a document a new engine and end that
 * sharing. The methods that work on the tree catch standard exceptions and answer with a failure
 * or empty value.
 */
#include "toolkit/JsonDocument.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "platform/runtime/NumberText.h"
#include "platform/runtime/TextServices.h"
#include "toolkit/detail/JsonParser.h"
#include "toolkit/detail/JsonUnicode.h"
#include "toolkit/detail/JsonValue.h"
#include "toolkit/detail/JsonWriter.h"

using json_detail::AppendJsonText;
using json_detail::AppendPlainText;
using json_detail::GbkToUnicode;
using json_detail::HexValue;
using json_detail::JsonArray;
using json_detail::JsonKind;
using json_detail::JsonObject;
using json_detail::JsonSyntaxError;
using json_detail::JsonValue;
using json_detail::kBackslashMarker;
using json_detail::ParseJsonText;
using json_detail::UnicodeToGbk;

namespace {

// StartsWithRootName spells this name out again with "." and "[" behind it, so the two must change
// together.
constexpr std::string_view kRootName = "da";
// CollectScalars puts this between values and GetScalarValues splits at it after the change to
// GBK, so both must use the same text.
constexpr std::u16string_view kScalarSeparator = u"[2020年7月20日20时0分0秒]";

// One step of a path. A name or quoted step names a member; an index step names an array
// element by `index`, or on an object the member named by its digits (kept in `name`).
struct PathStep {
    bool isIndex = false;
    // For an index step read from a path these are the digits as written: "[007]" is index 7 on an
    // array but the member "007" on an object.
    std::u16string name;
    std::size_t index = 0;  // saturates: a huge index is past every end
};

// A path with valid false matches nothing. A valid path without steps names the root itself, so
// the two cases must not be mixed up.
struct Path {
    bool valid = false;
    std::vector<PathStep> steps;  // from the root
};

PathStep IndexStep(std::size_t index) {
    PathStep step;
    step.isIndex = true;
    step.index = index;
    for (char c : std::to_string(index)) step.name += static_cast<char16_t>(c);
    return step;
}

// The steps of `text`, what follows the root name: each begins with "." or "[".
Path ParseSteps(std::u16string_view text) {
    // The text ".a[0]["b.c"]" gives the member a, the index 0 and the member b.c. One faulty step
    // makes the whole path invalid, whatever was read before it.
    Path path;
    std::size_t i = 0;
    while (i < text.size()) {
        PathStep step;
        if (text[i] == u'.') {
            const std::size_t start = ++i;
            while (i < text.size() && text[i] != u'.' && text[i] != u'[') ++i;
            if (i == start) return Path{};
            // Digits behind a dot stay a name: ".0" finds an object's member "0" but no array
            // element.
            step.name.assign(text.substr(start, i - start));
        } else if (text[i] == u'[') {
            ++i;
            if (i < text.size() && (text[i] == u'"' || text[i] == u'\'')) {
                const char16_t closing[] = {text[i], u']'};
                const std::size_t start = ++i;
                // The name ends only where the opening quote comes again with "]" behind it, so it
                // may hold dots, brackets and lone quotes. No escapes are read.
                const std::size_t end = text.find(std::u16string_view(closing, 2), start);
                if (end == std::u16string_view::npos) return Path{};
                step.name.assign(text.substr(start, end - start));
                i = end + 2;
            } else {
                const std::size_t start = i;
                std::size_t index = 0;
                while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
                    const std::size_t digit = static_cast<std::size_t>(text[i] - u'0');
                    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
                    // The test comes before the multiplication because a wrapped result could land
                    // on a small index that exists.
                    index = index > (kMax - digit) / 10 ? kMax : index * 10 + digit;
                    ++i;
                }
                // At least one digit and a closing bracket are required, so "[]", "[-1]" and "[1"
                // are invalid.
                if (i == start || i == text.size() || text[i] != u']') return Path{};
                step.isIndex = true;
                step.index = index;
                step.name.assign(text.substr(start, i - start));
                ++i;
            }
        } else {
            return Path{};
        }
        path.steps.push_back(std::move(step));
    }
    path.valid = true;
    return path;
}

// The node that the first `count` steps name from the root, or null when they name nothing.
JsonValue* Walk(JsonValue& root, const std::vector<PathStep>& steps, std::size_t count) {
    // Store and Delete pass one step less than the path has and so get the parent of the named
    // node.
    JsonValue* node = &root;
    for (std::size_t i = 0; i < count; ++i) {
        const PathStep& step = steps[i];
        if (node->IsObject()) {
            node = node->AsObject().Find(step.name);
        } else if (node->IsArray() && step.isIndex) {
            JsonArray& items = node->AsArray();
            node = step.index < items.size() ? &items[step.index] : nullptr;
        } else {
            // A name step on an array ends here, as does a step into a string, number, boolean or
            // null.
            return nullptr;
        }
        if (node == nullptr) return nullptr;
    }
    return node;
}

JsonValue* Find(JsonValue& root, const Path& path) {
    return path.valid ? Walk(root, path.steps, path.steps.size()) : nullptr;
}

// A dot, a bracket or the end must follow the name directly, so "data" is not taken for a path
// from the root.
bool StartsWithRootName(std::string_view path) {
    return path == kRootName || path.starts_with("da.") || path.starts_with("da[");
}

// The path made absolute as ResolvePath does it, with its steps.
struct Resolved {
    Text absolute;
    Path path;
};

Resolved Resolve(JsonValue& root, std::string_view path) {
    if (StartsWithRootName(path)) {
        // The root name and the dot or bracket after it are ASCII, so the steps start at
        // byte 2 whatever GBK characters follow.
        Path steps = ParseSteps(GbkToUnicode(path.substr(kRootName.size())));
        const JsonValue* node = Find(root, steps);
        // A path that begins with the root name counts as absolute only when it leads to a
        // non-null node. Otherwise "da.x" is read as "da.da.x", the x of a root member that is
        // itself called "da".
        if (node != nullptr && !node->IsNull()) return Resolved{Text(path), std::move(steps)};
    }
    Text absolute(kRootName);
    // The path "a.b" becomes "da.a.b", "[0]" becomes "da[0]", and the empty path stays "da", the
    // root.
    if (!path.empty() && path.front() != '[') absolute += '.';
    absolute += path;
    Path steps = ParseSteps(GbkToUnicode(std::string_view(absolute).substr(kRootName.size())));
    return Resolved{std::move(absolute), std::move(steps)};
}

JsonValue* FindAt(JsonValue& root, std::string_view path) {
    return Find(root, Resolve(root, path).path);
}

// The path with the index step "[index]" added behind it; a negative index is no step.
Path WithIndex(Path path, int index) {
    if (index < 0) return Path{};
    // An invalid path stays invalid, since adding a step does not set valid.
    path.steps.push_back(IndexStep(static_cast<std::size_t>(index)));
    return path;
}

// Stores `value` at the node the path names: the root itself, an object's member (added at
// the end, or in its place), or an array's element (extending the array with nulls).
bool Store(JsonValue& root, const Path& path, JsonValue value) {
    if (!path.valid) return false;
    if (path.steps.empty()) {
        root = std::move(value);
        return true;
    }
    // The parent must exist already: on an empty object "a.b" is refused, since no member a is
    // made on the way.
    JsonValue* parent = Walk(root, path.steps, path.steps.size() - 1);
    if (parent == nullptr) return false;
    const PathStep& last = path.steps.back();
    if (parent->IsObject()) {
        parent->AsObject().Set(last.name, std::move(value));
        return true;
    }
    if (parent->IsArray() && last.isIndex) {
        JsonArray& items = parent->AsArray();
        if (last.index >= items.size()) items.resize(last.index + 1);
        items[last.index] = std::move(value);
        return true;
    }
    return false;
}

int OctalValue(char16_t c) { return c >= u'0' && c <= u'7' ? c - u'0' : -1; }

// Reads `count` hexadecimal digits at `at`; -1 when they are not all there.
int HexDigits(std::u16string_view text, std::size_t at, int count) {
    if (at + static_cast<std::size_t>(count) > text.size()) return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = HexValue(text[at + static_cast<std::size_t>(i)]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

// An escaped text, as a script's string literal reads: the short escapes, \' \" \\, octal
// up to 377, \xHH and \uHHHH; any other escaped character stands for itself. False for a
// text that ends in an unpaired backslash.
bool ReadEscapedText(std::string_view text, JsonValue& out) {
    const std::u16string in = GbkToUnicode(text);
    std::u16string decoded;
    decoded.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != u'\\') {
            decoded += in[i];
            continue;
        }
        if (++i == in.size()) return false;
        const char16_t c = in[i];
        static constexpr std::u16string_view kShortEscapes = u"btnvfr";
        static constexpr std::u16string_view kShortMeanings = u"\b\t\n\v\f\r";
        // The two tables are paired by position: n is at index 2 in both, which gives the line
        // feed.
        if (const std::size_t k = kShortEscapes.find(c); k != std::u16string_view::npos) {
            decoded += kShortMeanings[k];
            continue;
        }
        const int hexDigits = c == u'x' ? 2 : c == u'u' ? 4 : 0;
        // With a digit missing or wrong, hex is -1 and the letter stands for itself: "\xZ1" gives
        // "xZ1".
        const int hex = hexDigits > 0 ? HexDigits(in, i + 1, hexDigits) : -1;
        if (OctalValue(c) >= 0) {
            // Three digits only while the value stays within 0377.
            int value = OctalValue(c);
            // A first digit above 3 would pass 255 with three digits, so "\400" reads as "\40",
            // which is 32, and then a plain 0, while "\377" gives 255.
            const int maxDigits = c <= u'3' ? 3 : 2;
            for (int digits = 1;
                 digits < maxDigits && i + 1 < in.size() && OctalValue(in[i + 1]) >= 0; ++digits) {
                value = value * 8 + OctalValue(in[++i]);
            }
            decoded += static_cast<char16_t>(value);
        } else if (hex >= 0) {
            decoded += static_cast<char16_t>(hex);
            // Here i stands on the x or u; this moves it to the last digit, and the loop steps
            // past that.
            i += static_cast<std::size_t>(hexDigits);
        } else {
            decoded += c;
        }
    }
    out = JsonValue::String(std::move(decoded));
    return true;
}

// A plain text as a string, each backslash kept as the marker.
JsonValue PlainString(std::string_view text) {
    // Unlike in ReadEscapedText nothing is decoded: a backslash followed by n stays two
    // characters, the first of them the marker.
    std::u16string s = GbkToUnicode(text);
    for (char16_t& c : s) {
        if (c == u'\\') c = kBackslashMarker;
    }
    return JsonValue::String(std::move(s));
}

bool IsScalar(const JsonValue& value) {
    return value.Kind() == JsonKind::kString || value.Kind() == JsonKind::kNumber ||
           value.Kind() == JsonKind::kBoolean;
}

// Merges `source` into `target` (an object or an array) in place.
void Merge(JsonValue& target, JsonValue source) {
    // Arrays are joined end to end; a source of another kind leaves the array as it was.
    if (target.IsArray()) {
        if (!source.IsArray()) return;
        JsonArray& items = target.AsArray();
        for (JsonValue& item : source.AsArray()) items.push_back(std::move(item));
        return;
    }
    JsonObject& members = target.AsObject();
    // A member holding an array or object is merged into, not replaced, so a plain value cannot
    // overwrite it; other members take the new value. Merging {"a":[3],"b":[4]} into
    // {"a":[1],"b":2} gives {"a":[1,3],"b":[4]}.
    auto mergeMember = [&members](std::u16string name, JsonValue value) {
        JsonValue* existing = members.Find(name);
        if (existing != nullptr && (existing->IsArray() || existing->IsObject())) {
            Merge(*existing, std::move(value));
        } else {
            members.Set(std::move(name), std::move(value));
        }
    };
    if (source.IsObject()) {
        JsonObject& from = source.AsObject();
        for (std::size_t i = 0; i < from.Size(); ++i) {
            mergeMember(from.Members()[i].name, std::move(from.ValueAt(i)));
        }
    } else if (source.IsArray()) {
        JsonArray& from = source.AsArray();
        for (std::size_t i = 0; i < from.size(); ++i) {
            // An array merged into an object supplies members named "0", "1" and so on.
            mergeMember(IndexStep(i).name, std::move(from[i]));
        }
    }
}

Text JsonTextOf(const JsonValue* node) {
    if (node == nullptr) return Text();
    std::u16string out;
    AppendJsonText(*node, out);
    return UnicodeToGbk(out);
}

Text PlainTextOf(const JsonValue* node) {
    if (node == nullptr) return Text();
    std::u16string out;
    AppendPlainText(*node, out);
    return UnicodeToGbk(out);
}

// Visits the children in order, going down into containers at their place when recursive. All
// levels share the flag first; testing joined for emptiness could not replace it, because an empty
// string as the first value still needs a separator behind it. A node that is itself a scalar adds
// nothing.
void CollectScalars(const JsonValue& node, bool recursive, std::u16string& joined, bool& first) {
    auto visit = [&](const JsonValue& value) {
        if (IsScalar(value)) {
            if (!first) joined += kScalarSeparator;
            first = false;
            AppendPlainText(value, joined);
        } else if (recursive && (value.IsArray() || value.IsObject())) {
            CollectScalars(value, recursive, joined, first);
        }
    };
    if (node.IsObject()) {
        for (const auto& member : node.AsObject().Members()) visit(member.value);
    } else if (node.IsArray()) {
        for (const JsonValue& item : node.AsArray()) visit(item);
    }
}

const char* DescriptionOf(int code) {
    switch (code) {
        case kJsonErrorUnexpectedCharacter:
            return "Unexpected character in JSON text";
        case kJsonErrorUnexpectedEnd:
            return "Unexpected end of JSON text";
        case kJsonErrorInvalidNumber:
            return "Invalid number in JSON text";
        case kJsonErrorInvalidEscape:
            return "Invalid escape sequence in JSON string";
        case kJsonErrorControlCharacter:
            return "Control character in JSON string";
        case kJsonErrorTooDeep:
            return "JSON text nested deeper than 1000 levels";
        case kJsonErrorTrailingText:
            return "Unexpected text after the JSON value";
        default:
            return "Not enough memory for the JSON text";
    }
}

bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r'; }

// Turns an offset in UTF-16 units into line, column and line text. Line and column start at 1, and
// the column counts GBK bytes: behind two double-byte characters and one letter it is 2 * 2 + 1 +
// 1 = 6.
void FillError(ScriptErrorInfo& info, int code, std::u16string_view text, std::size_t offset) {
    info = ScriptErrorInfo{};
    info.number = code;
    info.source = "JsonDocument";
    info.description = DescriptionOf(code);
    offset = std::min(offset, text.size());
    std::size_t lineStart = offset;
    while (lineStart > 0 && !IsLineBreak(text[lineStart - 1])) --lineStart;
    std::size_t lineEnd = offset;
    while (lineEnd < text.size() && !IsLineBreak(text[lineEnd])) ++lineEnd;
    int line = 1;
    for (std::size_t i = 0; i < lineStart; ++i) {
        // CR LF is one line break.
        if (text[i] == u'\n' ||
            (text[i] == u'\r' && (i + 1 == lineStart || text[i + 1] != u'\n'))) {
            ++line;
        }
    }
    info.line = line;
    info.column =
        static_cast<int>(UnicodeToGbk(text.substr(lineStart, offset - lineStart)).size()) + 1;
    info.text = UnicodeToGbk(text.substr(lineStart, lineEnd - lineStart));
}

// A JSON value text, as Parse reads it: with `direct` as it stands, without it a string's
// content read once more as the JSON text. A syntax error fills *errorInfo when given; `out`
// is then null.
bool ReadJson(std::string_view text, bool direct, JsonValue& out,
              ScriptErrorInfo* errorInfo = nullptr) {
    JsonSyntaxError error;
    const auto parse = [&](std::u16string_view unicode) {
        if (ParseJsonText(unicode, out, error)) return true;
        // In the second pass unicode is the string's content, so the position and line text then
        // refer to that and not to the given text.
        if (errorInfo != nullptr) FillError(*errorInfo, error.code, unicode, error.offset);
        return false;
    };
    if (!parse(GbkToUnicode(text))) return false;
    if (direct || !out.IsString()) return true;
    // The copy is needed because out is both the source and the target of this pass. A string
    // holding {"a":1} thus becomes an object, while one holding plain abc fails; the result is not
    // unwrapped again.
    return parse(std::u16string(out.AsString()));
}

}  // namespace

JsonDocument::JsonDocument() : rootName_(kRootName) { InitEngine(); }

JsonDocument::~JsonDocument() = default;

JsonDocument::JsonDocument(const JsonDocument& other) = default;

JsonDocument& JsonDocument::operator=(const JsonDocument& other) = default;

void JsonDocument::InitEngine() {
    try {
        engine_ = std::make_shared<JsonEngine>();
    } catch (const std::exception&) {
        // Keep the old engine rather than none: every operation needs one.
    }
}

// The old tree is gone from this document even when the text is faulty, but copies that share the
// former engine keep it.
bool JsonDocument::Parse(std::string_view text, bool direct, ScriptErrorInfo* errorInfo) {
    if (errorInfo != nullptr) *errorInfo = ScriptErrorInfo{};
    try {
        // A new engine, made with the null root at once rather than an empty object first.
        engine_ = std::make_shared<JsonEngine>(JsonValue());
    } catch (const std::exception&) {
        if (errorInfo != nullptr) FillError(*errorInfo, kJsonErrorOutOfMemory, u"", 0);
        return false;
    }
    JsonValue& root = engine_->root;
    try {
        // The text null is valid JSON but also gives false; errorInfo then stays cleared, which
        // tells it from a syntax error.
        return ReadJson(text, direct, root, errorInfo) && !root.IsNull();
    } catch (const std::exception&) {
        root = JsonValue();
        if (errorInfo != nullptr) FillError(*errorInfo, kJsonErrorOutOfMemory, u"", 0);
        return false;
    }
}

bool JsonDocument::Reset() {
    try {
        engine_->root = JsonValue::Object();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

Text JsonDocument::ToText() const {
    try {
        return JsonTextOf(&engine_->root);
    } catch (const std::exception&) {
        return Text();
    }
}

// Works in three ways: plain text is stored as a string, JSON for an existing object is merged
// into it, and other JSON replaces the node.
bool JsonDocument::SetText(std::string_view path, std::string_view value, bool asJson) {
    try {
        JsonValue& root = engine_->root;
        const Resolved resolved = Resolve(root, path);
        if (!asJson) return Store(root, resolved.path, PlainString(value));
        JsonValue* node = Find(root, resolved.path);
        JsonValue parsed;
        if (node != nullptr && node->IsObject()) {
            // An empty value merges nothing and succeeds. The text is read completely before Merge
            // starts, so a syntax error leaves the object as it was.
            if (!ReadJson(value.empty() ? std::string_view("{}") : value, true, parsed)) {
                return false;
            }
            Merge(*node, std::move(parsed));
            return true;
        }
        if (value.empty()) {
            // The old value is given up for no JSON at all: the node becomes null.
            (void)Store(root, resolved.path, JsonValue());
            return false;
        }
        // Store runs only after a successful read, so faulty JSON keeps the old value.
        return ReadJson(value, false, parsed) && Store(root, resolved.path, std::move(parsed));
    } catch (const std::exception&) {
        return false;
    }
}

// Differs from SetText with JSON in that an existing object is replaced, not merged.
bool JsonDocument::SetJson(std::string_view path, std::string_view jsonText) {
    try {
        JsonValue& root = engine_->root;
        const Resolved resolved = Resolve(root, path);
        // Empty JSON reports false and yet changes the tree: the named node becomes null if it can
        // be stored.
        if (jsonText.empty()) {
            (void)Store(root, resolved.path, JsonValue());
            return false;
        }
        JsonValue parsed;
        return ReadJson(jsonText, false, parsed) && Store(root, resolved.path, std::move(parsed));
    } catch (const std::exception&) {
        return false;
    }
}

bool JsonDocument::ResolvePath(Text* path) const {
    try {
        const std::string_view given = path != nullptr ? std::string_view(*path) : "";
        Resolved resolved = Resolve(engine_->root, given);
        const JsonValue* node = Find(engine_->root, resolved.path);
        // The absolute form is written back even when the path names nothing or cannot be read.
        if (path != nullptr) *path = std::move(resolved.absolute);
        return node != nullptr && !node->IsNull();
    } catch (const std::exception&) {
        return false;
    }
}

bool JsonDocument::Exists(std::string_view path) const {
    try {
        const JsonValue* node = FindAt(engine_->root, path);
        return node != nullptr && !node->IsNull();
    } catch (const std::exception&) {
        return false;
    }
}

JsonValueType JsonDocument::GetType(std::string_view path) const {
    try {
        const JsonValue* node = FindAt(engine_->root, path);
        // A missing node and one that holds null give the same type.
        if (node == nullptr) return JsonValueType::kNull;
        switch (node->Kind()) {
            case JsonKind::kNull:
                return JsonValueType::kNull;
            case JsonKind::kBoolean:
                return JsonValueType::kBoolean;
            case JsonKind::kNumber:
                return JsonValueType::kNumber;
            case JsonKind::kString:
                return JsonValueType::kString;
            case JsonKind::kArray:
                return JsonValueType::kArray;
            case JsonKind::kObject:
                return JsonValueType::kObject;
        }
        return JsonValueType::kOther;
    } catch (const std::exception&) {
        return JsonValueType::kNull;
    }
}

Text JsonDocument::GetText(std::string_view path, bool asJson) const {
    try {
        const JsonValue* node = FindAt(engine_->root, path);
        return asJson ? JsonTextOf(node) : PlainTextOf(node);
    } catch (const std::exception&) {
        return Text();
    }
}

int JsonDocument::GetMemberNames(std::vector<Text>& names, std::string_view path) const {
    // Clearing before the lookup keeps names of an earlier call from remaining when the path names
    // no object.
    names.clear();
    try {
        const JsonValue* node = FindAt(engine_->root, path);
        if (node == nullptr || !node->IsObject()) return 0;
        std::u16string joined;
        bool first = true;
        for (const auto& member : node->AsObject().Members()) {
            if (!first) joined += u"\r\n";
            first = false;
            joined += member.name;
        }
        names = SplitText(UnicodeToGbk(joined), "\r\n");
        return static_cast<int>(names.size());
    } catch (const std::exception&) {
        names.clear();
        return 0;
    }
}

int JsonDocument::GetArrayLength(std::string_view path) const {
    try {
        const JsonValue* node = FindAt(engine_->root, path);
        if (node == nullptr || !node->IsArray()) return 0;
        return static_cast<int>(node->AsArray().size());
    } catch (const std::exception&) {
        return 0;
    }
}

// The result is built from JSON text and has its own engine, so changing it does not touch this
// document.
JsonDocument JsonDocument::GetObject(std::string_view path) const {
    JsonDocument made;
    (void)made.Parse(GetJsonText(path));
    return made;
}

bool JsonDocument::AppendArrayItem(std::string_view item, std::string_view path, bool asJson,
                                   bool atFront) {
    try {
        JsonValue& root = engine_->root;
        JsonValue value;
        // The item is read before the path is touched, so a faulty one leaves the tree unchanged.
        // Without asJson, escapes such as \n are decoded, unlike in SetText.
        if (!(asJson ? ReadJson(item, true, value) : ReadEscapedText(item, value))) return false;
        const Resolved resolved = Resolve(root, path);
        JsonValue* node = Find(root, resolved.path);
        // Whatever else stands at the path, an object or string included, gives way to a new empty
        // array.
        if (node == nullptr || !node->IsArray()) {
            if (!Store(root, resolved.path, JsonValue::Array())) return false;
            // The search is repeated because Store put a new node there and the old pointer may be
            // null.
            node = Find(root, resolved.path);
        }
        JsonArray& items = node->AsArray();
        if (atFront) {
            items.insert(0, std::move(value));
        } else {
            items.push_back(std::move(value));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

JsonDocument JsonDocument::GetArrayItemObject(int index, std::string_view path) const {
    JsonDocument made;
    (void)made.Parse(GetArrayItemText(index, path, true));
    return made;
}

Text JsonDocument::GetArrayItemText(int index, std::string_view path, bool asJson) const {
    try {
        JsonValue& root = engine_->root;
        // A negative index makes the path invalid and gives the empty text. On an object the index
        // picks the member named by its digits.
        const JsonValue* node = Find(root, WithIndex(Resolve(root, path).path, index));
        if (node == nullptr) return Text();
        if (asJson) return JsonTextOf(node);
        // Without asJson only strings are given: the number 5 comes back empty here, whereas
        // GetText writes it out.
        return node->IsString() ? PlainTextOf(node) : Text();
    } catch (const std::exception&) {
        return Text();
    }
}

bool JsonDocument::SetArrayItem(int index, std::string_view path, std::string_view value,
                                bool asJson) {
    try {
        JsonValue& root = engine_->root;
        JsonValue item;
        if (!(asJson ? ReadJson(value, true, item) : ReadEscapedText(value, item))) return false;
        // The node at path must exist already, since Store creates no parent; if it is an object,
        // the member named by the index is set.
        return Store(root, WithIndex(Resolve(root, path).path, index), std::move(item));
    } catch (const std::exception&) {
        return false;
    }
}

bool JsonDocument::RemoveArrayItem(int index, std::string_view path) {
    try {
        JsonValue* node = FindAt(engine_->root, path);
        if (node == nullptr || !node->IsArray()) return false;
        JsonArray& items = node->AsArray();
        // Negative indexes count from the end and stop at the first item: of 3 items, -1 removes
        // the one at 2 and -5 the one at 0. The wider type keeps the sum from overflowing.
        long long at = index;
        if (at < 0) at = std::max(0LL, at + static_cast<long long>(items.size()));
        // An index past the end removes nothing and still gives true.
        if (static_cast<std::size_t>(at) < items.size()) {
            items.erase(static_cast<std::size_t>(at));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool JsonDocument::Delete(std::string_view path) {
    try {
        JsonValue& root = engine_->root;
        const Path steps = Resolve(root, path).path;
        // The root has no parent to be removed from; Reset empties it instead.
        if (!steps.valid || steps.steps.empty()) return false;
        JsonValue* parent = Walk(root, steps.steps, steps.steps.size() - 1);
        if (parent == nullptr) return false;
        const PathStep& last = steps.steps.back();
        if (parent->IsObject()) {
            (void)parent->AsObject().Erase(last.name);
            return true;
        }
        if (parent->IsArray() && last.isIndex) {
            JsonArray& items = parent->AsArray();
            // The element becomes null and stays in place, so later items keep their indexes;
            // RemoveArrayItem closes the gap.
            if (last.index < items.size()) items[last.index] = JsonValue();
            return true;
        }
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool JsonDocument::SetNumber(std::string_view path, double value) {
    try {
        JsonValue& root = engine_->root;
        return Store(root, Resolve(root, path).path, JsonValue::Number(value));
    } catch (const std::exception&) {
        return false;
    }
}

double JsonDocument::GetNumber(std::string_view path) const {
    try {
        const JsonValue* node = FindAt(engine_->root, path);
        if (node == nullptr) return 0;
        switch (node->Kind()) {
            case JsonKind::kNumber:
                return node->AsNumber();
            case JsonKind::kBoolean:
                return node->AsBoolean() ? 1 : 0;
            case JsonKind::kString: {
                // The whole text must be the number: no spaces around it either.
                const std::u16string_view s = node->AsString();
                std::string narrow;
                for (char16_t c : s) {
                    // Characters above 0x7F are refused first, which makes the narrowing below
                    // lossless. So "12" gives 12, but " 12" gives 0.
                    if (c > 0x7F || c == u' ') return 0;
                    narrow += static_cast<char>(c);
                }
                double value = 0;
                return IsDecimalNumberText(narrow, &value) ? value : 0;
            }
            default:
                return 0;
        }
    } catch (const std::exception&) {
        return 0;
    }
}

Text JsonDocument::GetJsonText(std::string_view path) const { return GetText(path, true); }

// The caller shares the live tree; after a later Parse it still holds the former one.
std::shared_ptr<JsonEngine> JsonDocument::GetEngine() const { return engine_; }

int JsonDocument::GetScalarValues(std::vector<Text>& values, std::string_view path,
                                  bool recursive) const {
    values.clear();
    try {
        const JsonValue* node = FindAt(engine_->root, path);
        if (node == nullptr) return 0;
        std::u16string joined;
        bool first = true;
        CollectScalars(*node, recursive, joined, first);
        values = SplitText(UnicodeToGbk(joined), UnicodeToGbk(kScalarSeparator));
        return static_cast<int>(values.size());
    } catch (const std::exception&) {
        values.clear();
        return 0;
    }
}
