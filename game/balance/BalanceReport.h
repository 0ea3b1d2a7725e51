#pragma once
// The balance report: report.json with every figure (each player's profile and days, and what they
// add up to) and report.html, a page for designers with its charts drawn as inline SVG (nothing
// loaded from elsewhere, no script): money per day, the day each upgrade is bought, infected let
// in per day, income from rewards against ads, and the warnings.
#include <filesystem>
#include <string>
#include <vector>

#include "game/balance/BalanceFigures.h"

namespace Balance {

// How the run was made, for the report's heading.
struct RunInfo {
    std::string content; // the content folder
    uint64_t seed = 0;
    int jobs = 0;
    double seconds = 0;      // wall time of the whole run
    double maxMiss = 0;      // the most a player misses of any tool's signs
    std::vector<std::string> failures; // "player N: what went wrong"
};

std::string ReportJson(const Summary& summary, const std::vector<PlayerRun>& runs, const RunInfo& info);
std::string ReportHtml(const Summary& summary, const std::vector<PlayerRun>& runs, const RunInfo& info);

// Writes both into `folder` (made when missing); false with `error` naming the file.
bool WriteReport(const std::filesystem::path& folder, const Summary& summary, const std::vector<PlayerRun>& runs,
                 const RunInfo& info, std::string& error);

} // namespace Balance
