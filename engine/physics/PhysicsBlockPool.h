// The physics library's memory: its blocks are kept in size classes and reused, so that steady
// play takes nothing from the system heap (Bullet allocates through its own hook, not operator
// new, and builds and drops small arrays and objects as pairs come and go).
//
// The pool is installed as Bullet's allocator when the program starts, before any Bullet object
// exists (a block must go back to the allocator that made it), and each PhysicsWorld installs it
// again, which does nothing the second time. Small blocks come from slabs carved into a class's
// free list; a block bigger than the largest class, or aligned beyond 16 bytes, goes to the heap
// on its own and back when freed. Freed blocks wait in their class's list for the next request:
// what the pool holds is the most each class was ever asked for at once, never more. One lock
// guards the lists, so worlds on several threads are safe.
#pragma once

#include <cstddef>
#include <initializer_list>

namespace rb {

class PhysicsBlockPool {
  public:
    // Makes the pool Bullet's allocator; later calls do nothing.
    static void Install();
    static bool installed();

    // Blocks handed out so far, from the lists or the heap.
    static long long blockAllocations();
    // What reached the system heap: slab refills (many blocks a request) and blocks too big or too
    // aligned for a class.
    static long long heapRequests();
    // Called with the size of each heap request, after it and outside the pool's lock, so that a
    // bench or a test can count what reaches the heap from the physics library. One observer; null
    // removes it.
    using HeapObserver = void (*)(std::size_t bytes);
    static void SetHeapObserver(HeapObserver observer);

    struct Usage {
        std::size_t heapBytes = 0;    // taken from the heap and still held (free or in use)
        std::size_t blocksInUse = 0;  // handed out and not yet freed
        std::size_t freeBlocks = 0;   // waiting in the classes' lists
    };
    static Usage usage();

    // Makes blocks until the pool holds, free or in use, room for every count of its list at
    // once (sizes that share a class add up), so that so many objects can live without the heap.
    // Called while a scene loads, for what its objects will make when they wake in play.
    struct Room {
        std::size_t size = 0, count = 0;
    };
    static void Reserve(std::initializer_list<Room> rooms);

    // The allocator Bullet calls: `alignment` a power of two; the block is aligned to at least 16.
    static void* Allocate(std::size_t size, int alignment);
    static void Free(void* block);
};

}  // namespace rb
