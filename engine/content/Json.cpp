#include "engine/content/Json.h"

#include <fstream>
#include <limits>
#include <sstream>

namespace engine {

namespace {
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

std::string LineColumn(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}
} // namespace

ContentError::ContentError(std::string f, std::string p, std::string pr)
    : std::runtime_error(f + ": " + (p.empty() ? std::string() : p + ": ") + pr), file(std::move(f)),
      position(std::move(p)), problem(std::move(pr)) {}

nlohmann::json ParseJson(const std::string& text, const std::string& fileName) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string msg = e.what();
        // Strip the library's "[json.exception.parse_error.101] parse error at line 1, column 2: " prefix.
        size_t colon = msg.find(": ");
        std::string detail = colon == std::string::npos ? msg : msg.substr(colon + 2);
        throw ContentError(fileName, LineColumn(text, e.byte), detail);
    }
}

nlohmann::json LoadJsonFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) throw ContentError(file.string(), "", "file not found");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string(), "", "cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseJson(ss.str(), file.string());
}

JsonNode::JsonNode(const nlohmann::json& v, std::string f, std::string p)
    : value(&v), file(std::move(f)), pointer(std::move(p)) {}

void JsonNode::Fail(const std::string& problem) const { throw ContentError(file, pointer.empty() ? "/" : pointer, problem); }

void JsonNode::RequireObject() const {
    if (!value->is_object()) Fail(std::string("expected an object, found ") + TypeName(*value));
}
void JsonNode::RequireArray() const {
    if (!value->is_array()) Fail(std::string("expected an array, found ") + TypeName(*value));
}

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

std::vector<JsonNode> JsonNode::Items() const {
    RequireArray();
    std::vector<JsonNode> out;
    out.reserve(value->size());
    for (size_t i = 0; i < value->size(); ++i) out.emplace_back((*value)[i], file, pointer + "/" + std::to_string(i));
    return out;
}

int JsonNode::Int() const {
    if (value->is_number_integer()) {
        long long v = value->get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            Fail("integer " + std::to_string(v) + " is out of the 32-bit range");
        return static_cast<int>(v);
    }
    if (value->is_number_unsigned()) Fail("integer is out of the 32-bit range");
    Fail(std::string("expected an integer, found ") + TypeName(*value));
}

float JsonNode::Float() const {
    if (!value->is_number()) Fail(std::string("expected a number, found ") + TypeName(*value));
    double d = value->get<double>();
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

int JsonNode::Int(const std::string& key, int fallback) const { return Has(key) ? (*this)[key].Int() : fallback; }
float JsonNode::Float(const std::string& key, float fallback) const {
    return Has(key) ? (*this)[key].Float() : fallback;
}
bool JsonNode::Bool(const std::string& key, bool fallback) const { return Has(key) ? (*this)[key].Bool() : fallback; }
std::string JsonNode::String(const std::string& key, const std::string& fallback) const {
    return Has(key) ? (*this)[key].String() : fallback;
}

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
