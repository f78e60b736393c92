#pragma once

// JsonDocument: one JSON document, parsed from a GBK text into a tree of values and read or
// changed by path ("b[0]", "da.code[0]", "a['x.y']"). Strings are held as Unicode; every text
// enters and leaves as GBK, and a character that GBK cannot represent leaves as "?".
//
// Paths: a name step ("a", later ".a"), an index step ("[0]": an element of an array, or on
// an object the member named by the digits) or a quoted step ("['a.b']", "[\"a\"]"). A path
// may begin with the root name "da"; it is read as absolute when that names a node that is
// not null, else as relative to the root, so a root member named "da" is only reached as
// "da.da". The empty path is the root.
//
// Copies share one engine (the root): a change through one is seen through all, until one of
// them calls Parse, which moves it to a new engine of its own. Nothing throws; failure shows
// only in the results. One thread.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/codepage/TextTypes.h"

struct JsonEngine;

// Arrays and objects nested deeper than this make Parse (and every JSON value argument) fail.
inline constexpr int kMaxJsonDepth = 1000;

// ScriptErrorInfo::number after a failed Parse.
inline constexpr int kJsonErrorUnexpectedCharacter = 1;
inline constexpr int kJsonErrorUnexpectedEnd = 2;
inline constexpr int kJsonErrorInvalidNumber = 3;
inline constexpr int kJsonErrorInvalidEscape = 4;
inline constexpr int kJsonErrorControlCharacter = 5;
inline constexpr int kJsonErrorTooDeep = 6;
inline constexpr int kJsonErrorTrailingText = 7;
inline constexpr int kJsonErrorOutOfMemory = 8;

// What Parse reports. After success: number 0, texts empty, integers 0. After a failure:
// number is one of the kJsonError... codes, source "JsonDocument", description the message,
// text the input line (without its line break) in which the error lies, line and column its
// position counted from 1 (column in GBK bytes of that line). helpFile stays "" and
// helpContext 0.
struct ScriptErrorInfo {
    int number = 0;
    Text source;
    Text description;
    Text helpFile;
    int helpContext = 0;
    Text text;
    int line = 0;
    int column = 0;
};

// The kind of the node at a path, as GetType gives it (there is no code 3).
enum class JsonValueType : int {
    kNull = 0,  // null, or no node at the path
    kBoolean = 1,
    kNumber = 2,
    kObject = 4,
    kArray = 5,
    kString = 6,
    kOther = -1,
};

class JsonDocument {
  public:
    // rootName "da" and a new engine whose root is an empty object.
    JsonDocument();
    // Drops this document's reference; the last reference frees the engine and its tree.
    ~JsonDocument();
    // Copy: the same rootName and a further reference to the same engine.
    JsonDocument(const JsonDocument& other);
    JsonDocument& operator=(const JsonDocument& other);

    // Moves this document to a new engine whose root is an empty object.
    void InitEngine();

    // Replaces the document by the value of the JSON text, on a new engine (documents that
    // shared the old one keep it). Without `direct`, a text whose value is a string has the
    // string's content parsed as the JSON text instead. A text that is no JSON leaves the root
    // null. Fills *errorInfo when given. True when the new root is not null, so the text
    // "null" gives false with errorInfo->number 0.
    bool Parse(std::string_view text, bool direct = false, ScriptErrorInfo* errorInfo = nullptr);

    // The root becomes an empty object, seen by every copy. True.
    bool Reset();

    // The JSON text form of the root: compact, "null" after a failed Parse.
    [[nodiscard]] Text ToText() const;

    // The node becomes a string holding `value` as given (its backslashes kept as the marker
    // U+2400, so they read back unchanged and reach JSON text unescaped). With asJson: when
    // the node is an object, `value` ("" counts as "{}") is parsed as given and merged into
    // it; otherwise the node becomes the value of `value` read as Parse reads without direct
    // ("" sets the node to null and gives false). False, with nothing changed, when the node
    // cannot be stored (its parent is missing, or no object or array) or the JSON is invalid.
    bool SetText(std::string_view path = "", std::string_view value = "", bool asJson = false);

    // The node becomes the value of jsonText read as Parse reads without direct. An empty
    // jsonText sets the node to null and gives false; an invalid one changes nothing.
    bool SetJson(std::string_view path = "", std::string_view jsonText = "");

    // Rewrites *path (when given; left out counts as "") into its absolute form, beginning
    // with "da". True when a node that is not null is there.
    bool ResolvePath(Text* path = nullptr) const;

    // True when a node that is not null is at the path.
    [[nodiscard]] bool Exists(std::string_view path = "") const;

    [[nodiscard]] JsonValueType GetType(std::string_view path = "") const;

    // The plain text of the node: a string's characters, a number in the ECMAScript form
    // (1.234, 1e+21, "Infinity"), "true"/"false", an array's elements joined by "," (null
    // elements empty, nested arrays flattened, objects "[object Object]"), an object
    // "[object Object]", null "". With asJson the compact JSON text form. "" when the path
    // names nothing.
    [[nodiscard]] Text GetText(std::string_view path = "", bool asJson = false) const;

    // Replaces `names` by the member names of the object at the path (any other node gives
    // none) and returns their number. The names are joined by CR LF and cut there again, so
    // a name holding CR LF gives two, and an object whose only member is named "" gives none.
    int GetMemberNames(std::vector<Text>& names, std::string_view path = "") const;

    // The number of elements of the array at the path; 0 for any other node or none.
    [[nodiscard]] int GetArrayLength(std::string_view path = "") const;

    // A new, separate document made by parsing the JSON text form of the node (so a string
    // node gives the value of its content read as JSON); its root is null when the path
    // names nothing or the text does not parse.
    [[nodiscard]] JsonDocument GetObject(std::string_view path = "") const;

    // Adds `item` at the end (or the front) of the array at the path; a node that is no
    // array is first set to an empty array. With asJson the item is a JSON text taken as
    // given; without, an escaped text (\n, \t, \', \", \\, octal, \x.., \u.... decoded; a
    // trailing lone backslash is invalid). False, with nothing changed, when the item is
    // invalid or the node cannot be stored.
    bool AppendArrayItem(std::string_view item = "", std::string_view path = "",
                         bool asJson = false, bool atFront = false);

    // GetObject of the path followed by the index step "[index]".
    [[nodiscard]] JsonDocument GetArrayItemObject(int index = 0, std::string_view path = "") const;

    // Element `index` of the array at the path: with asJson its JSON text form; without, its
    // characters when it is a string and "" for any other kind. "" when there is none.
    [[nodiscard]] Text GetArrayItemText(int index = 0, std::string_view path = "",
                                        bool asJson = false) const;

    // Stores `value` (read as AppendArrayItem reads its item) at the path followed by "[index]":
    // an array's element (an index at or past the end extends the array with nulls), or an
    // object's member named by the digits. The node at the path is not created. False, with
    // nothing changed, when it is missing, no array or object, or the value is invalid.
    bool SetArrayItem(int index = 0, std::string_view path = "", std::string_view value = "",
                      bool asJson = false);

    // Removes element `index` of the array at the path; later elements move up. A negative
    // index counts from the end (one before the first removes the first); an index at or
    // past the end removes nothing. False when the node is no array.
    bool RemoveArrayItem(int index = 0, std::string_view path = "");

    // Removes the member that the path names from its object (a missing member: true, nothing
    // changed); an array element becomes null instead. The root cannot be deleted: false, as
    // for a path whose parent is missing.
    bool Delete(std::string_view path = "");

    // The node becomes a number equal to `value` (any double; a non-finite one is written as
    // null in JSON text).
    bool SetNumber(std::string_view path = "", double value = 0);

    // A number node's value; a boolean's 1 or 0; a string's value when its whole text is a
    // decimal number; 0 otherwise and when the path names nothing.
    [[nodiscard]] double GetNumber(std::string_view path = "") const;

    // GetText(path, true).
    [[nodiscard]] Text GetJsonText(std::string_view path = "") const;

    // A further reference to this document's engine; the engine lives while it is held.
    [[nodiscard]] std::shared_ptr<JsonEngine> GetEngine() const;

    // Replaces `values` by the strings, numbers and booleans among the members (in order) or
    // elements of the object or array at the path, as plain texts, and returns their number.
    // Nested arrays and objects are visited in place with `recursive`, else skipped; null is
    // skipped. The values are joined by the separator "[2020年7月20日20时0分0秒]" and cut
    // there again, so a value holding the separator gives two and an empty last value none.
    int GetScalarValues(std::vector<Text>& values, std::string_view path = "",
                        bool recursive = false) const;

  private:
    Text rootName_;
    std::shared_ptr<JsonEngine> engine_;
};
