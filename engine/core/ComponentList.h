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
        if (it != m_items.end() && it->object == e.object && it->component == e.component) {
            if (!it->item) {
                it->item = t;  // taken out and back in before the list was read
                --m_holes;
            }
            return true;
        }
        m_items.insert(it, e);
        return true;
    }
    // Leaves a hole that the next read squeezes out: a scene's components leaving one by one,
    // first to last, would otherwise move the whole rest of the list each time. Once holes are
    // half the list they go at once, so a list that nobody reads (a headless run's drawn list)
    // does not keep every component it ever held.
    bool Remove(Component& c) {
        T* t = TypeCast<T>(&c);
        if (!t) return false;
        const Entry e{c.gameObject().worldOrder(), c.serial(), t};
        const auto it = std::lower_bound(m_items.begin(), m_items.end(), e, Before);
        if (it == m_items.end() || it->item != t) return false;
        it->item = nullptr;
        if (++m_holes * 2 > m_items.size()) Squeeze();
        return true;
    }
    void Clear() {
        m_items.clear();
        m_holes = 0;
    }
    // Room for `count` items (grown by doubling), so that adding up to that many allocates nothing.
    void Reserve(std::size_t count) { ReserveAtLeast(m_items, count); }

    std::size_t size() const {
        Squeeze();
        return m_items.size();
    }
    bool empty() const { return size() == 0; }
    // The entries kept, holes included (what the list's memory holds).
    std::size_t stored() const { return m_items.size(); }
    T* operator[](std::size_t i) const {
        Squeeze();
        return m_items[i].item;
    }

  private:
    struct Entry {
        std::uint64_t object, component;  // the sort key, kept by a hole
        T* item;
    };
    static bool Before(const Entry& a, const Entry& b) {
        return a.object != b.object ? a.object < b.object : a.component < b.component;
    }
    void Squeeze() const {
        if (m_holes == 0) return;
        std::erase_if(m_items, [](const Entry& e) { return e.item == nullptr; });
        m_holes = 0;
    }
    mutable std::vector<Entry> m_items;
    mutable std::size_t m_holes = 0;
};

}  // namespace rb
