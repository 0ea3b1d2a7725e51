#include "engine/core/Object.h"

#include <vector>

namespace engine {

namespace {
struct Slots {
    std::vector<uint32_t> generations{1}; // slot 0 is never handed out
    std::vector<uint32_t> freeList;
};
// Made on first use and kept to the end of the process (objects outlive static destruction).
Slots& Table() {
    static Slots* slots = new Slots;
    return *slots;
}
uint64_t gNextInstanceId = 1;
} // namespace

uint32_t detail::SlotTable::Acquire(uint32_t& generationOut) {
    Slots& t = Table();
    uint32_t slot;
    if (!t.freeList.empty()) {
        slot = t.freeList.back();
        t.freeList.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.generations.size());
        t.generations.push_back(1);
        SlotTable::generations = t.generations.data();
        SlotTable::count = static_cast<uint32_t>(t.generations.size());
    }
    generationOut = t.generations[slot];
    return slot;
}

void detail::SlotTable::Release(uint32_t slot) {
    Slots& t = Table();
    ++t.generations[slot];
    t.freeList.push_back(slot);
}

Object::Object() : slot(detail::SlotTable::Acquire(generation)), instanceId(gNextInstanceId++) {}

Object::~Object() { detail::SlotTable::Release(slot); }

} // namespace engine
