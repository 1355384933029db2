// Room made ahead for a container that grows one by one (as a scene's objects join): at least
// doubling each time, so the growth stays out of play and costs amortised constant time.
#pragma once

#include <algorithm>

namespace rb {

template <class Container, class Count>
void ReserveAtLeast(Container& c, Count count) {
    if (c.capacity() < count) c.reserve(std::max(count, static_cast<Count>(2 * c.capacity())));
}

}  // namespace rb
