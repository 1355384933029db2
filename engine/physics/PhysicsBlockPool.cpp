#include "engine/physics/PhysicsBlockPool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define REBOUND_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REBOUND_POOL_POISON 1
#endif
#endif
#ifdef REBOUND_POOL_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace rb {

namespace {

// Every block starts 16 bytes after its header, so a class block is 16-aligned like malloc's.
constexpr std::size_t kAlign = 16;
// Classes: 16 to 128 bytes in steps of 16, then four a doubling up to 1 MiB.
constexpr int kFineClasses = 8;
constexpr int kClassCount = kFineClasses + (20 - 7) * 4;
constexpr std::size_t kLargest = std::size_t{1} << 20;
// A refill takes a slab of about this many bytes and carves it into blocks of the class.
constexpr std::size_t kSlab = 64 * 1024;
// How many classes up a request may take a free block from (four: up to twice its size).
constexpr int kBorrowClasses = 4;
constexpr std::uint32_t kMagic = 0x52425042;    // marks a block of this pool
constexpr std::uint32_t kDirect = 0xFFFFFFFFu;  // a block straight from the heap

struct alignas(kAlign) Header {
    std::uint32_t magic;
    std::uint32_t sizeClass;  // kDirect: its own heap block
    union {
        Header* next;  // free: the next free block of the class
        void* base;    // direct: what the heap returned
    };
};
static_assert(sizeof(Header) == kAlign);

std::size_t ClassSize(int c) {
    if (c < kFineClasses) return static_cast<std::size_t>(c + 1) * 16;
    const int k = c - kFineClasses;
    const int b = 7 + k / 4;
    const std::size_t p = std::size_t{1} << b;
    return p + static_cast<std::size_t>(k % 4 + 1) * (p >> 2);
}

int ClassOf(std::size_t n) {
    if (n <= 16) return 0;
    if (n <= 128) return static_cast<int>((n - 1) / 16);
    const int b = std::bit_width(n - 1) - 1;  // 2^b < n <= 2^(b+1)
    const std::size_t p = std::size_t{1} << b;
    return kFineClasses + (b - 7) * 4 + static_cast<int>((n - 1 - p) / (p >> 2));
}

void Poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#ifdef REBOUND_POOL_POISON
    ASAN_POISON_MEMORY_REGION(p, n);
#endif
}
void Unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#ifdef REBOUND_POOL_POISON
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

// Plain data, constant-initialised: usable from the first allocation of any static initialiser
// and still there for the last free at exit.
constinit std::mutex g_lock;
constinit Header* g_free[kClassCount] = {};
constinit std::size_t g_made[kClassCount] = {};  // blocks carved a class, free or in use
constinit std::size_t g_heapBytes = 0, g_inUse = 0, g_freeBlocks = 0;
constinit std::atomic<long long> g_heapRequests{0};
constinit std::atomic<long long> g_blockAllocations{0};
constinit std::atomic<PhysicsBlockPool::HeapObserver> g_observer{nullptr};
constinit std::atomic<bool> g_installed{false};

void Notify(std::size_t bytes) {
    g_heapRequests.fetch_add(1, std::memory_order_relaxed);
    if (PhysicsBlockPool::HeapObserver o = g_observer.load(std::memory_order_acquire)) o(bytes);
}

// Carves a new slab into free blocks of class c; the slab's size, or 0 when the heap is out.
std::size_t Refill(int c) {
    const std::size_t stride = sizeof(Header) + ClassSize(c);
    const std::size_t count = std::max<std::size_t>(1, kSlab / stride);
    const std::size_t bytes = count * stride;
    auto* slab = static_cast<unsigned char*>(std::aligned_alloc(kAlign, bytes));
    if (!slab) return 0;
    for (std::size_t i = count; i-- > 0;) {
        auto* h = reinterpret_cast<Header*>(slab + i * stride);
        h->magic = kMagic;
        h->sizeClass = static_cast<std::uint32_t>(c);
        h->next = g_free[c];
        g_free[c] = h;
        Poison(h + 1, ClassSize(c));
    }
    g_heapBytes += bytes;
    g_freeBlocks += count;
    g_made[c] += count;
    return bytes;
}

// A block of its own: the heap block's size at its start, then the header just before the block.
void* AllocateDirect(std::size_t size, std::size_t alignment) {
    const std::size_t bytes = size + alignment + 2 * sizeof(Header);
    void* base = std::malloc(bytes);
    if (!base) return nullptr;
    *static_cast<std::size_t*>(base) = bytes;
    const auto at =
        (reinterpret_cast<std::uintptr_t>(base) + 2 * sizeof(Header) + alignment - 1) & ~(alignment - 1);
    auto* h = reinterpret_cast<Header*>(at) - 1;
    h->magic = kMagic;
    h->sizeClass = kDirect;
    h->base = base;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        g_heapBytes += bytes;
        ++g_inUse;
    }
    Notify(bytes);
    return h + 1;
}

void* BulletAlloc(std::size_t size, int alignment) {
    return PhysicsBlockPool::Allocate(size, alignment);
}
void BulletFree(void* block) {
    PhysicsBlockPool::Free(block);
}

// Before main: no Bullet object can be made before the pool is its allocator.
[[maybe_unused]] const bool g_installedAtStart = (PhysicsBlockPool::Install(), true);

}  // namespace

void PhysicsBlockPool::Install() {
    if (g_installed.exchange(true)) return;
    btAlignedAllocSetCustomAligned(BulletAlloc, BulletFree);
}

bool PhysicsBlockPool::installed() {
    return g_installed.load();
}

long long PhysicsBlockPool::blockAllocations() {
    return g_blockAllocations.load(std::memory_order_relaxed);
}

long long PhysicsBlockPool::heapRequests() {
    return g_heapRequests.load(std::memory_order_relaxed);
}

void PhysicsBlockPool::SetHeapObserver(HeapObserver observer) {
    g_observer.store(observer, std::memory_order_release);
}

PhysicsBlockPool::Usage PhysicsBlockPool::usage() {
    const std::lock_guard<std::mutex> guard(g_lock);
    return {g_heapBytes, g_inUse, g_freeBlocks};
}

void PhysicsBlockPool::Reserve(std::initializer_list<Room> rooms) {
    std::size_t want[kClassCount] = {};
    for (const Room& r : rooms)
        if (r.size <= kLargest) want[ClassOf(r.size)] += r.count;
    for (int c = 0; c < kClassCount; ++c) {
        if (!want[c]) continue;
        for (;;) {
            std::size_t refilled = 0;
            {
                const std::lock_guard<std::mutex> guard(g_lock);
                if (g_made[c] < want[c]) refilled = Refill(c);
            }
            if (!refilled) break;
            Notify(refilled);
        }
    }
}

void* PhysicsBlockPool::Allocate(std::size_t size, int alignment) {
    g_blockAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t al =
        std::max<std::size_t>(kAlign, alignment > 0 ? static_cast<std::size_t>(alignment) : 1);
    if (size > kLargest || al > kAlign) return AllocateDirect(size, std::bit_ceil(al));
    const int c = ClassOf(size);
    std::size_t refilled = 0;
    Header* h = nullptr;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        // A free block up to twice the size is taken before the heap: a class's new peak (an array
        // grown past its old capacity) is usually met by blocks an earlier peak left free.
        int from = c;
        while (!g_free[from] && from < c + kBorrowClasses && from + 1 < kClassCount) ++from;
        if (!g_free[from]) {
            from = c;
            refilled = Refill(c);
        }
        h = g_free[from];
        if (h) {
            g_free[from] = h->next;
            --g_freeBlocks;
            ++g_inUse;
        }
    }
    if (refilled) Notify(refilled);
    if (!h) return nullptr;
    Unpoison(h + 1, ClassSize(static_cast<int>(h->sizeClass)));
    return h + 1;
}

void PhysicsBlockPool::Free(void* block) {
    if (!block) return;
    Header* h = static_cast<Header*>(block) - 1;
    assert(h->magic == kMagic && "a block the physics pool did not make");
    if (h->sizeClass == kDirect) {
        void* base = h->base;
        const std::size_t bytes = *static_cast<std::size_t*>(base);
        std::free(base);
        const std::lock_guard<std::mutex> guard(g_lock);
        g_heapBytes -= bytes;
        --g_inUse;
        return;
    }
    const auto c = static_cast<int>(h->sizeClass);
    Poison(block, ClassSize(c));
    const std::lock_guard<std::mutex> guard(g_lock);
    h->next = g_free[c];
    g_free[c] = h;
    ++g_freeBlocks;
    --g_inUse;
}

}  // namespace rb
