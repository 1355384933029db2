// Counts every heap allocation of a program that links it (the engine tests and the benchmarks):
// the global allocation functions are replaced once, here; they count, then allocate as usual.
#pragma once

#include <cstddef>

namespace alloccount {

long long Allocations();  // calls of the global operator new so far, and those counted with Count

// Counts an allocation that bypassed operator new (the physics pool's heap requests).
void Count(std::size_t bytes);

// Called on the allocating thread after each count, with its size (nullptr: none). It must not
// allocate through operator new, or only behind a guard of its own.
using Observer = void (*)(std::size_t bytes);
void SetObserver(Observer observer);

}  // namespace alloccount
