#pragma once
// Interface texts by key: one table of terms in the scene; look-ups return the text of the language
// chosen in the settings (English unless the player picked another), and whatever shows such a text
// hears LanguageChanged() to show it again.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ListenerList.h"

class LocalizationTerm {
public:
    std::string key; // compared exactly (ordinal, case-sensitive)
    std::string ru;
    std::string en;

    // val = "" ; when `key` is this term's key, val = en and true.
    bool TryGetValue(std::string& val, const std::string& lookupKey) const;
    // The text in `language` ("en", "ru"); the English one where the term has none in it.
    const std::string& In(const std::string& language) const;
};

class LocalizationManager : public engine::Component {
public:
    std::vector<LocalizationTerm> terms;

    // The text of `key` in Language(), or "" when there is no manager, no such term or no text.
    static std::string GetLocalization(const std::string& key);
    // The text of `key` with its "{0}" replaced by `value` ("Bought: {0}"); `value` alone when there
    // is no such text.
    static std::string GetLocalization(const std::string& key, const std::string& value);
    // The text of `key`, or `fallback` where there is none (no manager, no such term, no text): for
    // texts whose English lives elsewhere (the upgrade catalogue, a component's own constant).
    static std::string GetLocalizationOr(const std::string& key, const std::string& fallback);
    // `text` with its first "{0}" replaced by `value`.
    static std::string Fill(std::string text, const std::string& value);
    // The language look-ups answer in: "en" until SetLanguage. The manager follows the settings.
    static const std::string& Language() { return language; }
    static void SetLanguage(const std::string& code);
    // Called after every change of Language().
    static engine::ListenerList<void()>& LanguageChanged();
    static LocalizationManager* Instance() { return instance; }

    // Reads content/localization.json ({"terms": [{"key", "en", "ru"}]}); throws engine::ContentError.
    static std::vector<LocalizationTerm> LoadTerms(const std::filesystem::path& file);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline LocalizationManager* instance = nullptr; // the manager created last
    static inline std::string language = "en";
    static engine::StaticReset reset;
};
