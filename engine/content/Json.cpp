/*
 * Turns JSON text into a document tree and reads typed values out of it, reporting each failure
 * with a place in the text or in the tree. Parsing runs the library's event parser into a builder
 * that caps nesting and records where an error occurred; that index is then converted to a line
 * and column. ParseJson and LoadJsonFile turn such an error into a ContentError, while
 * TryParseJson hands it back to the caller. Once a document exists, JsonNode cursors walk it,
 * extending a path at each step so that a wrong type or a missing member can be named exactly. The
 * cursors point into the document, so it has to outlive them.
 */
#include "engine/content/Json.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine {

namespace {
// The words carry their article because they are put straight after "found " in the messages
// below.
const char* TypeName(const nlohmann::json& v) {
    switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a number";
    default: return "an unknown value";
    }
}

// The 1-based line and column of the character at `index`.
void LineColumn(const std::string& text, size_t index, JsonSyntaxError& error) {
    error.line = 1;
    error.column = 1;
    for (size_t i = 0; i < text.size() && i < index; ++i) {
        if (text[i] == '\n') {
            ++error.line;
            error.column = 1;
        } else {
            ++error.column;
        }
    }
}

// nlohmann's message without its "[json.exception.parse_error.101] parse error at line 1, column 2: "
// prefix (the position is given separately).
std::string Reason(const std::string& what) {
    std::string r = what;
    if (!r.empty() && r[0] == '[') {
        size_t close = r.find("] ");
        if (close != std::string::npos) r = r.substr(close + 2);
    }
    // An overflow message has the bracketed tag but no "parse error at" part, so it keeps
    // everything after the tag. The second cut has to follow the first, since it looks for its
    // words at the very start.
    if (r.compare(0, 11, "parse error") == 0) {
        size_t colon = r.find(": ");
        if (colon != std::string::npos) r = r.substr(colon + 2);
    }
    return r;
}

// Where the first bracket beyond MAX_JSON_DEPTH opens. Called only after the parser stopped there, so
// the text before it is valid JSON and brackets inside strings are told apart by the quotes alone.
size_t TooDeepAt(const std::string& text) {
    size_t depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Counting before comparing lets 64 open brackets pass and returns the index of the
            // 65th, the same one that Open refuses.
            if (++depth > MAX_JSON_DEPTH) return i;
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return text.size();
}

// Builds the document like the library's own parser, but stops at the depth limit and keeps the
// position of every error instead of throwing.
template <class Json> class DocumentBuilder {
public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;

    // The tree is built in place in the caller's object, which has to outlive the builder.
    explicit DocumentBuilder(Json& r) : root(r) {}

    // The parser calls these functions as it reads, and a false result stops it. Scalars are
    // simply stored; a refusal comes from Open or parse_error.
    bool null() { return Add(Json(nullptr)) != nullptr; }
    bool boolean(bool v) { return Add(Json(v)) != nullptr; }
    bool number_integer(number_integer_t v) { return Add(Json(v)) != nullptr; }
    bool number_unsigned(number_unsigned_t v) { return Add(Json(v)) != nullptr; }
    bool number_float(number_float_t v, const string_t&) { return Add(Json(v)) != nullptr; }
    bool string(string_t& v) { return Add(Json(std::move(v))) != nullptr; }
    bool binary(binary_t& v) { return Add(Json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) { return Open(Json::object()); }
    // Creates the member at once, holding null, and remembers its address; the value that follows
    // is written there by Add.
    bool key(string_t& k) {
        member = &(*open.back())[k]; // a repeated key keeps its last value, as the library does
        return true;
    }
    bool end_object() {
        open.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() {
        open.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string& lastToken, const typename Json::exception& e) {
        failed = true;
        // `position` counts the characters read, up to and including the one that broke the parse; a
        // number out of range is pointed at where it starts.
        index = position == 0 ? 0 : position - 1;
        // 406 is the library's id for a number overflow. In "[1e999]" 6 characters have been read
        // and the token is 5 long, so the index becomes 1, where the number starts, instead of 5.
        if (e.id == 406 && position >= lastToken.size()) index = position - lastToken.size();
        reason = Reason(e.what());
        return false;
    }

    // Kept apart from `failed` because a false from start_object or start_array ends the parse
    // without a call to parse_error, leaving `index` and `reason` unset.
    bool tooDeep = false;
    bool failed = false;
    size_t index = 0;
    std::string reason;

private:
    // Stores a value where the parse now stands: as the root when nothing is open, at the end of
    // the innermost array, or in the member named by the last key. Returns the address of the
    // stored value, which Open needs for a container.
    Json* Add(Json&& v) {
        if (open.empty()) {
            root = std::move(v);
            return &root;
        }
        Json& top = *open.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        *member = std::move(v);
        return member;
    }
    bool Open(Json&& container) {
        // Checked before anything is stored: with 64 containers open another is refused, while
        // scalars inside the 64th are still accepted.
        if (open.size() >= MAX_JSON_DEPTH) {
            tooDeep = true;
            return false;
        }
        // The stored value's address is pushed, not the argument's, so that later children land in
        // the tree itself.
        open.push_back(Add(std::move(container)));
        return true;
    }

    Json& root;
    // These addresses stay valid because only the innermost container grows; a parent gets its
    // next element after the child inside it has been closed and popped.
    std::vector<Json*> open; // the arrays and objects not yet closed, outermost first
    Json* member = nullptr;  // the value of the last key read
};

template <class Json> bool TryParse(const std::string& text, Json& out, JsonSyntaxError& error) {
    // Parsed into a local so that `out` keeps its old value when the text is rejected.
    Json doc;
    DocumentBuilder<Json> builder(doc);
    bool ok = Json::sax_parse(text, &builder);
    if (ok && !builder.failed && !builder.tooDeep) {
        out = std::move(doc);
        return true;
    }
    if (builder.tooDeep) {
        // The callbacks for an opening bracket receive no position, so the text is scanned again
        // to find it.
        LineColumn(text, TooDeepAt(text), error);
        error.reason =
            "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels of arrays and objects";
    } else {
        // The clamp covers text that ends too early, which is then reported just after its last
        // character.
        LineColumn(text, std::min(builder.index, text.size()), error);
        error.reason = builder.failed ? builder.reason : "not a JSON document";
    }
    return false;
}
} // namespace

// The base class is built first, from the parameters while they are still whole; only then are
// they moved into the members. An empty position drops out of the message, as in "a.json: file not
// found".
ContentError::ContentError(std::string f, std::string p, std::string pr)
    : std::runtime_error(f + ": " + (p.empty() ? std::string() : p + ": ") + pr), file(std::move(f)),
      position(std::move(p)), problem(std::move(pr)) {}

// Both overloads share the template: this document type sorts members by key, while ordered_json
// keeps them in the order of the text.
bool TryParseJson(const std::string& text, nlohmann::json& out, JsonSyntaxError& error) {
    return TryParse(text, out, error);
}

bool TryParseJson(const std::string& text, nlohmann::ordered_json& out, JsonSyntaxError& error) {
    return TryParse(text, out, error);
}

nlohmann::json ParseJson(const std::string& text, const std::string& fileName) {
    nlohmann::json doc;
    JsonSyntaxError error;
    if (!TryParseJson(text, doc, error))
        throw ContentError(fileName,
                           "line " + std::to_string(error.line) + ", column " + std::to_string(error.column),
                           error.reason);
    return doc;
}

nlohmann::json LoadJsonFile(const std::filesystem::path& file) {
    std::error_code ec;
    // The error code overload does not throw, so a path that can't be examined is also reported as
    // not found.
    if (!std::filesystem::exists(file, ec)) throw ContentError(file.string(), "", "file not found");
    // Binary mode leaves line endings unconverted, so the parser sees the file's own bytes.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string(), "", "cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseJson(ss.str(), file.string());
}

// Keeps the address of `v`, not a copy, so a temporary must not be passed and the document must
// not be changed in ways that move its values while nodes are in use.
JsonNode::JsonNode(const nlohmann::json& v, std::string f, std::string p)
    : value(&v), file(std::move(f)), pointer(std::move(p)) {}

// The root has an empty path and is shown as "/". As this does not return, the readers below can
// end with it instead of a return value.
void JsonNode::Fail(const std::string& problem) const { throw ContentError(file, pointer.empty() ? "/" : pointer, problem); }

void JsonNode::RequireObject() const {
    if (!value->is_object()) Fail(std::string("expected an object, found ") + TypeName(*value));
}
void JsonNode::RequireArray() const {
    if (!value->is_array()) Fail(std::string("expected an array, found ") + TypeName(*value));
}

// False for a value that is not an object, instead of an error. A member holding null counts as
// present.
bool JsonNode::Has(const std::string& key) const { return value->is_object() && value->contains(key); }

JsonNode JsonNode::operator[](const std::string& key) const {
    RequireObject();
    auto it = value->find(key);
    if (it == value->end()) Fail("missing field \"" + key + "\"");
    return JsonNode(*it, file, pointer + "/" + key);
}

JsonNode JsonNode::At(size_t index) const {
    RequireArray();
    if (index >= value->size()) Fail("index " + std::to_string(index) + " out of range");
    return JsonNode((*value)[index], file, pointer + "/" + std::to_string(index));
}

size_t JsonNode::Size() const {
    RequireArray();
    return value->size();
}

// Each node gets its own path, such as "/sounds/0" for the first element under "/sounds", so an
// error in one element names its index.
std::vector<JsonNode> JsonNode::Items() const {
    RequireArray();
    std::vector<JsonNode> out;
    out.reserve(value->size());
    for (size_t i = 0; i < value->size(); ++i) out.emplace_back((*value)[i], file, pointer + "/" + std::to_string(i));
    return out;
}

int JsonNode::Int() const {
    // Unsigned first: is_number_integer() holds for unsigned values too, and one above the signed
    // 64-bit range would read back negative (18446744073709551615 as -1).
    if (value->is_number_unsigned()) {
        unsigned long long v = value->get<unsigned long long>();
        if (v > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
            Fail("integer " + std::to_string(v) + " is out of the 32-bit range");
        return static_cast<int>(v);
    }
    // Negative numbers arrive here, as the parser stores the others as unsigned. -2147483648 is
    // accepted and -2147483649 is refused.
    if (value->is_number_integer()) {
        long long v = value->get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            Fail("integer " + std::to_string(v) + " is out of the 32-bit range");
        return static_cast<int>(v);
    }
    // A number written with a fraction or an exponent is a floating one and ends here even when
    // whole: 3.0 gives "expected an integer, found a number".
    Fail(std::string("expected an integer, found ") + TypeName(*value));
}

float JsonNode::Float() const {
    if (!value->is_number()) Fail(std::string("expected a number, found ") + TypeName(*value));
    double d = value->get<double>();
    // Tested as a double, since converting a value beyond the float range is undefined: 1e39 is
    // refused. Within the range the value is rounded, so 16777217 becomes 16777216.
    if (d > std::numeric_limits<float>::max() || d < -std::numeric_limits<float>::max())
        Fail("number is out of range");
    return static_cast<float>(d);
}

bool JsonNode::Bool() const {
    if (!value->is_boolean()) Fail(std::string("expected true or false, found ") + TypeName(*value));
    return value->get<bool>();
}

std::string JsonNode::String() const {
    if (!value->is_string()) Fail(std::string("expected a string, found ") + TypeName(*value));
    return value->get<std::string>();
}

Color JsonNode::ColorValue() const {
    if (value->is_string()) {
        Color c;
        if (!Color::TryParseHtml(value->get<std::string>(), c))
            Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + value->get<std::string>() + "\"");
        return c;
    }
    if (value->is_array() && (value->size() == 3 || value->size() == 4)) {
        // Alpha starts at 1, so [1, 0, 0] is an opaque red. Reading through At makes an error name
        // the component, not the whole colour.
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < value->size(); ++i) c[i] = At(i).Float();
        return {c[0], c[1], c[2], c[3]};
    }
    Fail(std::string("expected a colour, found ") + TypeName(*value));
}

Vector3 JsonNode::Vector3Value() const {
    if (!value->is_array() || value->size() != 3) Fail("expected [x, y, z]");
    return {At(0).Float(), At(1).Float(), At(2).Float()};
}

// The fallback stands in for an absent member. One that is present goes through the strict reader,
// so null or a wrong type throws with the member's own path.
int JsonNode::Int(const std::string& key, int fallback) const { return Has(key) ? (*this)[key].Int() : fallback; }
float JsonNode::Float(const std::string& key, float fallback) const {
    return Has(key) ? (*this)[key].Float() : fallback;
}
bool JsonNode::Bool(const std::string& key, bool fallback) const { return Has(key) ? (*this)[key].Bool() : fallback; }
std::string JsonNode::String(const std::string& key, const std::string& fallback) const {
    return Has(key) ? (*this)[key].String() : fallback;
}

// Stops at the first unknown member in key order, so several misspelt names surface one at a time.
// An empty list accepts only an empty object.
void JsonNode::AllowOnly(std::initializer_list<const char*> known) const {
    RequireObject();
    for (auto it = value->begin(); it != value->end(); ++it) {
        bool ok = false;
        for (const char* k : known)
            if (it.key() == k) ok = true;
        if (!ok) Fail("unknown field \"" + it.key() + "\"");
    }
}

} // namespace engine
