#pragma once
// What an aimed-at object does to the client at the checkpoint; only Kill and Pass carry a verdict.
// The member name goes to analytics as text.
#include <cstdint>

enum class ClientInteractionType : int32_t { Kill = 0, Pass = 1, Temperature = 2, Scan = 3 };

// "Kill", "Pass", "Temperature" or "Scan"; "" for a value outside the enumeration.
const char* ClientInteractionTypeName(ClientInteractionType type);
