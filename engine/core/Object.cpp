#include "engine/core/Object.h"

#include <vector>

#include "engine/core/Assert.h"

namespace rb {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
};

// One table a thread: a world and its objects live on one thread, and the content check builds
// and drops whole scenes on worker threads of its own.
struct HandleTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: it is the null handle
    std::vector<std::uint32_t> freeList;
    std::uint32_t live = 0;

    Handle Register(Object* o) {
        std::uint32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back({});
        }
        Slot& s = slots[index];
        s.object = o;
        ++s.generation;  // generations start at 1, so a zeroed handle never resolves
        ++live;
        return {index, s.generation};
    }
    void Unregister(Handle h) {
        RB_CHECK(h.index != 0 && h.index < slots.size(), "an object gave back a handle outside the table");
        Slot& s = slots[h.index];
        RB_CHECK(s.generation == h.generation, "an object gave back a handle of the wrong generation");
        s.object = nullptr;
        freeList.push_back(h.index);
        --live;
    }
};

HandleTable& Table() {
    thread_local HandleTable table;
    return table;
}

}  // namespace

Object::Object() : m_handle(Table().Register(this)) {}
Object::~Object() {
    Table().Unregister(m_handle);
}

Object* Object::Resolve(Handle h) {
    HandleTable& t = Table();
    if (h.index == 0 || h.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

std::uint32_t Object::LiveCount() {
    return Table().live;
}

}  // namespace rb
