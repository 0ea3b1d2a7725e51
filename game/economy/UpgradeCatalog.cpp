/*
 * Turns the upgrade catalogue's JSON into UpgradeConfig entries and refuses content the game could
 * not play. Both entry points parse the document and hand it to ReadCatalog, which reads each item
 * through ReadEntry, rejects duplicates as it goes, and then checks that each enhancement has an
 * unlock entry. Faults are reported on the node concerned, so the message can point at the exact
 * field. The seat functions work on a finished catalogue and share SeatsOf, so they count alike.
 */
#include "game/economy/UpgradeCatalog.h"

#include <map>

#include "engine/content/Json.h"

namespace {

// Lists the pairs that UpgradesManager::ApplyUpgrade acts on. A pair added in only one of the two
// places would either be refused here or be sold without doing anything, so change both together.
bool HasEffect(FeatureType target, EnhancementType type) {
    switch (target) {
    case FeatureType::XRayVision:
        return type == EnhancementType::Range || type == EnhancementType::Area ||
               type == EnhancementType::UltravioletEnhancement;
    case FeatureType::TemperatureScanner:
        return type == EnhancementType::PulseEnhancement || type == EnhancementType::Range;
    case FeatureType::LungsScanner:
        return type == EnhancementType::Range;
    case FeatureType::EvacuationSlots:
        return type == EnhancementType::EvacSlotsEnhancement;
    }
    return false;
}

// Whether the effect reads the amount (ultraviolet and pulse are switches).
bool UsesAmount(EnhancementType type) {
    return type != EnhancementType::UltravioletEnhancement && type != EnhancementType::PulseEnhancement;
}

FeatureType ReadFeature(const engine::JsonNode& node) {
    FeatureType f;
    std::string text = node.String();
    // Fail throws, so the value is returned only after the parse has set it.
    if (!TryParseFeatureType(text, f))
        node.Fail("unknown feature \"" + text +
                  "\" (expected XRayVision, TemperatureScanner, LungsScanner or EvacuationSlots)");
    return f;
}

EnhancementType ReadEnhancement(const engine::JsonNode& node) {
    EnhancementType e;
    std::string text = node.String();
    if (!TryParseEnhancementType(text, e))
        node.Fail(
            "unknown enhancement \"" + text +
            "\" (expected Range, Area, UltravioletEnhancement, PulseEnhancement or EvacSlotsEnhancement)");
    return e;
}

// Returns the field's text and reports an empty one on the field itself rather than on the whole
// entry.
std::string NonEmptyString(const engine::JsonNode& entry, const char* field) {
    engine::JsonNode node = entry[field];
    std::string text = node.String();
    if (text.empty()) node.Fail("must not be empty");
    return text;
}

std::shared_ptr<UpgradeConfig> ReadEntry(const engine::JsonNode& item) {
    // The field list is closed, so a misspelled optional field is reported instead of silently
    // taking its default. A new field must be added here as well as read below.
    item.AllowOnly({"name", "upgradeName", "description", "icon", "unlocksNewFeature", "featureType",
                    "enhancesExisting", "targetFeatureType", "enhancementType", "enhancementAmount",
                    "unlockedSymptoms", "availableOnDay", "cost"});
    auto u = std::make_shared<UpgradeConfig>();
    u->name = NonEmptyString(item, "name");
    u->upgradeName = NonEmptyString(item, "upgradeName");
    u->description = item.String("description", "");
    u->iconName = item.String("icon", "");
    u->unlocksNewFeature = item.Bool("unlocksNewFeature", false);
    u->enhancesExisting = item.Bool("enhancesExisting", false);

    // Exactly one of the two flags must be true. The rest of the function relies on this: the else
    // branch below can treat whatever is not an unlock as an enhancement.
    if (u->unlocksNewFeature && u->enhancesExisting)
        item["enhancesExisting"].Fail("an unlock entry cannot also be an enhancement; make two entries");
    if (!u->unlocksNewFeature && !u->enhancesExisting)
        item.Fail("neither \"unlocksNewFeature\" nor \"enhancesExisting\" is true: the entry could never be "
                  "shown or bought");

    if (u->unlocksNewFeature) {
        u->featureType = ReadFeature(item["featureType"]);
        // Fields that would be ignored are refused, so an entry cannot seem to carry an effect it
        // does not have.
        for (const char* field : {"targetFeatureType", "enhancementType", "enhancementAmount"})
            if (item.Has(field)) item[field].Fail("an unlock entry has no enhancement fields");
    } else {
        if (item.Has("featureType")) item["featureType"].Fail("only an unlock entry names a \"featureType\"");
        u->targetFeatureType = ReadFeature(item["targetFeatureType"]);
        u->enhancementType = ReadEnhancement(item["enhancementType"]);
        // Checked only after both names have been parsed, since it is the pair that matters: Area
        // is valid for XRayVision but not for LungsScanner.
        if (!HasEffect(u->targetFeatureType, u->enhancementType))
            item["enhancementType"].Fail(std::string(EnhancementTypeName(u->enhancementType)) + " of " +
                                         FeatureTypeName(u->targetFeatureType) + " has no effect");
        // Effects that read the amount take it without a default, so content has to state it. For
        // the switches it is optional and falls back to 0.
        if (UsesAmount(u->enhancementType)) {
            engine::JsonNode amount = item["enhancementAmount"];
            u->enhancementAmount = amount.Float();
        } else {
            u->enhancementAmount = item.Float("enhancementAmount", 0);
        }
        if (u->enhancementAmount < 0) item["enhancementAmount"].Fail("must not be negative");
    }

    if (item.Has("unlockedSymptoms")) {
        for (const auto& s : item["unlockedSymptoms"].Items()) {
            std::string text = s.String();
            Symptom kind;
            // The name none parses as a symptom but stands for no symptom, so it is refused like
            // an unknown one.
            if (!TryParseSymptom(text, kind) || kind == Symptom::none)
                s.Fail("unknown symptom kind \"" + text + "\"");
            u->unlockedSymptoms.push_back(kind);
        }
    }

    engine::JsonNode day = item["availableOnDay"];
    u->availableOnDay = day.Int();
    if (u->availableOnDay < 1) day.Fail("days count from 1, found " + std::to_string(u->availableOnDay));
    engine::JsonNode cost = item["cost"];
    u->cost = cost.Int();
    if (u->cost < 0) cost.Fail("must not be negative, found " + std::to_string(u->cost));
    return u;
}

// Gives 0 for anything but a seat enhancement, so callers can sum over the whole catalogue. The
// amount is rounded per entry: two entries of 1.5 add 1 + 1 = 2 seats, not 3.
int64_t SeatsOf(const UpgradeConfig& u) {
    if (!u.enhancesExisting || u.targetFeatureType != FeatureType::EvacuationSlots ||
        u.enhancementType != EnhancementType::EvacSlotsEnhancement)
        return 0;
    return WholeSeats(u.enhancementAmount);
}

UpgradeCatalog ReadCatalog(const nlohmann::json& doc, const std::string& fileName) {
    engine::JsonNode root(doc, fileName);
    root.AllowOnly({"upgrades"});
    UpgradeCatalog out;
    // Each map goes from a value already used to the index of its entry, so a duplicate's message
    // can name the first one.
    std::map<std::string, size_t> names, titles;
    std::map<FeatureType, size_t> unlocks;
    std::vector<engine::JsonNode> items = root["upgrades"].Items();
    if (items.empty()) root["upgrades"].Fail("the catalogue is empty; the game needs at least its tools' unlock entries");
    // Tested before any entry is read, so an oversized catalogue fails without being processed.
    if (items.size() > MAX_UPGRADES)
        root["upgrades"].Fail("holds " + std::to_string(items.size()) + " entries; at most " +
                              std::to_string(MAX_UPGRADES) + " are played");
    for (size_t i = 0; i < items.size(); ++i) {
        const engine::JsonNode& item = items[i];
        auto u = ReadEntry(item);
        if (auto it = names.find(u->name); it != names.end())
            item["name"].Fail("duplicate asset name \"" + u->name + "\" (first at /upgrades/" +
                              std::to_string(it->second) + ")");
        if (auto it = titles.find(u->upgradeName); it != titles.end())
            item["upgradeName"].Fail("duplicate upgradeName \"" + u->upgradeName + "\" (first at /upgrades/" +
                                     std::to_string(it->second) +
                                     "); it is the reward id and must be unique");
        if (u->unlocksNewFeature) {
            if (auto it = unlocks.find(u->featureType); it != unlocks.end())
                item["featureType"].Fail(std::string("a second unlock entry for ") +
                                         FeatureTypeName(u->featureType) + " (first at /upgrades/" +
                                         std::to_string(it->second) + ")");
            unlocks.emplace(u->featureType, i);
        }
        names.emplace(u->name, i);
        titles.emplace(u->upgradeName, i);
        out.push_back(std::move(u));
    }
    // A second pass is needed because an enhancement may stand in the file before the entry that
    // unlocks its feature. The index fits both lists, as every item has produced exactly one
    // entry.
    for (size_t i = 0; i < out.size(); ++i) {
        const UpgradeConfig& u = *out[i];
        if (u.enhancesExisting && !unlocks.count(u.targetFeatureType))
            items[i]["targetFeatureType"].Fail(std::string("no entry unlocks ") +
                                               FeatureTypeName(u.targetFeatureType) +
                                               ", so this enhancement could never be bought");
    }
    return out;
}

} // namespace

UpgradeCatalog LoadUpgradeCatalog(const std::filesystem::path& file) {
    nlohmann::json doc = engine::LoadJsonFile(file);
    return ReadCatalog(doc, file.string());
}

UpgradeCatalog ParseUpgradeCatalog(const std::string& text, const std::string& fileName) {
    nlohmann::json doc = engine::ParseJson(text, fileName);
    return ReadCatalog(doc, fileName);
}

// The sum is 64-bit because a single entry can already add the 32-bit maximum.
int64_t CatalogSeatsAdded(const UpgradeCatalog& catalog) {
    int64_t total = 0;
    for (const auto& u : catalog)
        if (u) total += SeatsOf(*u);
    return total;
}

// Adds the seats in file order and stops at the first entry that passes the limit. With 4 base
// seats, 8 views and amounts 2.5 and 3, the total goes 4, 6, 9, so the second seat entry is
// reported. Reaching exactly 8 is allowed.
void CheckSeatTotal(const UpgradeCatalog& catalog, int32_t baseSeats, int32_t seatViewCount,
                    const std::string& fileName) {
    const std::string views = std::to_string(seatViewCount);
    // Tested on its own first, since otherwise the first catalogue entry would be blamed for a
    // fault in the base count.
    if (baseSeats > seatViewCount)
        throw engine::ContentError(fileName, "/upgrades",
                                   "the " + std::to_string(baseSeats) + " base seats exceed the " + views +
                                       " seat views of the panel");
    int64_t total = baseSeats;
    for (size_t i = 0; i < catalog.size(); ++i) {
        // An empty entry adds nothing but still takes up its index, which keeps the pointer in the
        // message aligned with the catalogue.
        if (!catalog[i]) continue;
        total += SeatsOf(*catalog[i]);
        if (total > seatViewCount)
            throw engine::ContentError(fileName, "/upgrades/" + std::to_string(i) + "/enhancementAmount",
                                       "seat upgrades reach " + std::to_string(total) + " seats (" +
                                           std::to_string(baseSeats) +
                                           " base), but the seat panel has only " + views + " seat views");
    }
}
