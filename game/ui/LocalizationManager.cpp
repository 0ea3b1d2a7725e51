#include "game/ui/LocalizationManager.h"

#include "engine/content/Json.h"

engine::StaticReset LocalizationManager::reset([] { instance = nullptr; });

bool LocalizationTerm::TryGetValue(std::string& val, const std::string& lookupKey) const {
    val.clear();
    if (lookupKey != key) return false;
    val = en;
    return true;
}

void LocalizationManager::Awake() {
    instance = this;
}

void LocalizationManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

std::string LocalizationManager::GetLocalization(const std::string& key) {
    if (!instance) return "";
    std::string val;
    for (const auto& term : instance->terms)
        if (term.TryGetValue(val, key)) return val;
    return "";
}

std::vector<LocalizationTerm> LocalizationManager::LoadTerms(const std::filesystem::path& file) {
    nlohmann::json doc = engine::LoadJsonFile(file);
    engine::JsonNode root(doc, file.string());
    root.AllowOnly({"terms"});
    std::vector<LocalizationTerm> out;
    for (const auto& item : root["terms"].Items()) {
        item.AllowOnly({"key", "en", "ru"});
        LocalizationTerm t;
        t.key = item["key"].String();
        if (t.key.empty()) item["key"].Fail("empty key");
        t.en = item.String("en", "");
        t.ru = item.String("ru", "");
        for (const auto& earlier : out)
            if (earlier.key == t.key)
                item["key"].Fail("duplicate key \"" + t.key + "\" (the first one would win)");
        out.push_back(std::move(t));
    }
    return out;
}
