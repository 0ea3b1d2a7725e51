/*
 * Answers text look-ups by key from the terms of the current manager, in one language held as a
 * static. Awake publishes the manager, takes the language from GameSettings and follows its later
 * changes; SetLanguage then calls the LanguageChanged listeners so that they can look their texts
 * up again. A look-up that finds nothing gives an empty string, which the other overloads turn
 * into a fallback or the bare value.
 */
#include "game/ui/LocalizationManager.h"

#include <set>

#include "engine/content/Json.h"
#include "game/ui/GameSettings.h"

// The language is assigned directly rather than through SetLanguage, so resetting calls no
// listener.
engine::StaticReset LocalizationManager::reset([] {
    instance = nullptr;
    language = "en";
    LanguageChanged().RemoveAllListeners();
});

bool LocalizationTerm::TryGetValue(std::string& val, const std::string& lookupKey) const {
    val.clear();
    if (lookupKey != key) return false;
    val = en;
    return true;
}

// Any code other than "ru" gets the English text. The reference points into the term and lasts no
// longer than it.
const std::string& LocalizationTerm::In(const std::string& lang) const {
    return lang == "ru" && !ru.empty() ? ru : en;
}

void LocalizationManager::Awake() {
    instance = this;
    SetLanguage(GameSettings::Language());
    GameSettings::Changed().AddListener(this, [](GameSettings::Setting s) {
        if (s == GameSettings::Setting::Language) SetLanguage(GameSettings::Language());
    });
}

engine::ListenerList<void()>& LocalizationManager::LanguageChanged() {
    static engine::ListenerList<void()> list;
    return list;
}

void LocalizationManager::SetLanguage(const std::string& code) {
    // Setting the current language again calls no listener.
    if (code == language) return;
    language = code;
    LanguageChanged().Invoke();
}

void LocalizationManager::OnDestroy() {
    // A newer manager may already have taken the place; it must stay.
    if (instance == this) instance = nullptr;
}

std::string LocalizationManager::GetLocalization(const std::string& key) {
    if (!instance) return "";
    std::string val;
    // The first matching term ends the search, even if its text is empty. val only receives the
    // English text and is dropped; In picks the language.
    for (const auto& term : instance->terms)
        if (term.TryGetValue(val, key)) return term.In(language);
    return "";
}

std::string LocalizationManager::GetLocalizationOr(const std::string& key, const std::string& fallback) {
    std::string text = GetLocalization(key);
    return text.empty() ? fallback : text;
}

std::string LocalizationManager::GetLocalization(const std::string& key, const std::string& value) {
    std::string text = GetLocalization(key);
    if (text.empty()) return value; // the value still says the most
    return Fill(std::move(text), value);
}

std::string LocalizationManager::Fill(std::string text, const std::string& value) {
    const std::string placeholder = "{0}";
    const size_t at = text.find(placeholder);
    // Without a placeholder the text comes back unchanged and the value is not shown.
    if (at != std::string::npos) text.replace(at, placeholder.size(), value);
    return text;
}

std::vector<LocalizationTerm> LocalizationManager::LoadTerms(const std::filesystem::path& file) {
    nlohmann::json doc = engine::LoadJsonFile(file);
    engine::JsonNode root(doc, file.string());
    root.AllowOnly({"terms"});
    std::vector<LocalizationTerm> out;
    std::set<std::string> keys;
    const std::vector<engine::JsonNode> items = root["terms"].Items();
    if (items.empty()) root["terms"].Fail("no terms; every text of the interface would be blank");
    for (const auto& item : items) {
        item.AllowOnly({"key", "en", "ru"});
        LocalizationTerm t;
        t.key = item["key"].String();
        if (t.key.empty()) item["key"].Fail("empty key");
        t.en = item.String("en", "");
        t.ru = item.String("ru", "");
        if (!keys.insert(t.key).second) item["key"].Fail("duplicate key \"" + t.key + "\" (the first one would win)");
        out.push_back(std::move(t));
    }
    return out;
}
