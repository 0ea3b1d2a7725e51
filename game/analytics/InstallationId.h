#pragma once
// A random identifier of this installation, kept in the preference store: what the analytics
// services know the player by, so no hardware identifier ever leaves the device.
#include <string>

class InstallationId {
public:
    static constexpr const char* INSTALLATION_ID_KEY = "InstallationId";
    static constexpr int LENGTH = 32; // lower-case hexadecimal digits

    // The stored identifier; made (and saved) on first use. A stored value that is not 32 hex digits
    // is logged with the key and replaced by a fresh one.
    static std::string Get();
    static bool IsValid(const std::string& id);
    // A fresh identifier from the system's random source.
    static std::string Make();
};
