#pragma once
// Base of everything the world owns (game objects and components), and Ref<T>, the weak handle that
// game code keeps instead of raw pointers: it reads as empty once its target is destroyed.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

namespace detail {
// Slot table of live objects: a Ref is alive while its slot still carries its generation. Every Ref
// read asks, so the test is inline, over the table's numbers as a plain pointer and count: they are
// zero before the first object is made, and the table is never freed, so a Ref read at any moment of
// start-up or exit reads memory that is there.
struct SlotTable {
    static uint32_t Acquire(uint32_t& generationOut);
    static void Release(uint32_t slot);
    static bool Alive(uint32_t slot, uint32_t generation) {
        return slot != 0 && slot < count && generations[slot] == generation;
    }
    static inline constinit const uint32_t* generations = nullptr;
    static inline constinit uint32_t count = 0;
};
} // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the process, never reused.
    uint64_t InstanceId() const { return instanceId; }
    uint32_t Slot() const { return slot; }
    uint32_t Generation() const { return generation; }

private:
    uint32_t slot;
    uint32_t generation;
    uint64_t instanceId;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Assign(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr(other.Raw()), slot(other.SlotIndex()), generation(other.Gen()) {}

    Ref& operator=(T* target) {
        Assign(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        ptr = nullptr;
        slot = generation = 0;
        return *this;
    }

    // The target, or nullptr once it has been destroyed.
    T* Get() const { return ptr && detail::SlotTable::Alive(slot, generation) ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    template <class U> bool operator==(const Ref<U>& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // Internals for conversions.
    T* Raw() const { return ptr; }
    uint32_t SlotIndex() const { return slot; }
    uint32_t Gen() const { return generation; }

private:
    void Assign(T* target) {
        ptr = target;
        if (target) {
            const Object* o = target;
            slot = o->Slot();
            generation = o->Generation();
        } else {
            slot = generation = 0;
        }
    }
    T* ptr = nullptr;
    uint32_t slot = 0;
    uint32_t generation = 0;
};

} // namespace engine
