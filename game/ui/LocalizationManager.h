#pragma once
// Interface texts by key: one table of terms in the scene; look-ups return the English text.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

class LocalizationTerm {
public:
    std::string key; // compared exactly (ordinal, case-sensitive)
    std::string ru;  // stored, never selected
    std::string en;

    // val = "" ; when `key` is this term's key, val = en and true.
    bool TryGetValue(std::string& val, const std::string& lookupKey) const;
};

class LocalizationManager : public engine::Component {
public:
    std::vector<LocalizationTerm> terms;

    // The text of `key`, or "" when there is no manager, no such term or no English text.
    static std::string GetLocalization(const std::string& key);
    // The text of `key` with its "{0}" replaced by `value` ("Bought: {0}"); `value` alone when there
    // is no such text.
    static std::string GetLocalization(const std::string& key, const std::string& value);
    static LocalizationManager* Instance() { return instance; }

    // Reads content/localization.json ({"terms": [{"key", "en", "ru"}]}); throws engine::ContentError.
    static std::vector<LocalizationTerm> LoadTerms(const std::filesystem::path& file);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline LocalizationManager* instance = nullptr; // the manager created last
    static engine::StaticReset reset;
};
