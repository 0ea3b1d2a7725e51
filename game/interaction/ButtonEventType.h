#pragma once
// The on-screen (or keyboard) action the player asked for; payload of OnUIButtonClickEvent.
#include <cstdint>

enum class ButtonEventType : int32_t { Use = 0, Pickup = 1, Drop = 2, Toggle = 3 };
