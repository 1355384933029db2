// The live components of one type that a system serves, in the world's order (object creation
// order, then the object's own order), kept up as components are enabled and disabled so that the
// system never scans the objects. The storage is reused: no allocation once it has grown.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Capacity.h"
#include "engine/core/GameObject.h"

namespace rb {

template <class T>
class ComponentList {
  public:
    // Takes c in when it is a T; true if it did.
    bool Add(Component& c) {
        T* t = TypeCast<T>(&c);
        if (!t) return false;
        const Entry e{c.gameObject().worldOrder(), c.serial(), t};
        const auto it = std::lower_bound(m_items.begin(), m_items.end(), e, Before);
        if (it != m_items.end() && it->item == t) return true;
        m_items.insert(it, e);
        return true;
    }
    bool Remove(Component& c) {
        T* t = TypeCast<T>(&c);
        if (!t) return false;
        const Entry e{c.gameObject().worldOrder(), c.serial(), t};
        const auto it = std::lower_bound(m_items.begin(), m_items.end(), e, Before);
        if (it == m_items.end() || it->item != t) return false;
        m_items.erase(it);
        return true;
    }
    void Clear() { m_items.clear(); }
    // Room for `count` items (grown by doubling), so that adding up to that many allocates nothing.
    void Reserve(std::size_t count) { ReserveAtLeast(m_items, count); }

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    T* operator[](std::size_t i) const { return m_items[i].item; }

  private:
    struct Entry {
        std::uint64_t object, component;
        T* item;
    };
    static bool Before(const Entry& a, const Entry& b) {
        return a.object != b.object ? a.object < b.object : a.component < b.component;
    }
    std::vector<Entry> m_items;
};

}  // namespace rb
