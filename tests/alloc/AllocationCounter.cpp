/*
 * Tallies heap allocations by replacing the program's global operator new and delete. The forms of
 * new go through Allocate or AllocateAligned, which report to Count and then take the block from
 * the C heap. Count bumps one shared atomic total and calls the observer, if one is set; code that
 * bypasses operator new can call Count directly and lands in the same total. The deletes only
 * free, so the total never goes down.
 */
#include "tests/alloc/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_allocations{0};
std::atomic<alloccount::Observer> g_observer{nullptr};

void* Allocate(std::size_t n) {
    alloccount::Count(n);
    // malloc may return null for 0 bytes, which the throwing forms would take for exhausted
    // memory, so 1 byte is requested instead.
    return std::malloc(n ? n : 1);
}

void* AllocateAligned(std::size_t n, std::align_val_t a) {
    alloccount::Count(n);
    const auto al = static_cast<std::size_t>(a);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at 16
    // become 35 / 16 * 16 = 32.
    return std::aligned_alloc(al, (n + al - 1) / al * al);
}
}  // namespace

namespace alloccount {
long long Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

void Count(std::size_t bytes) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // Loaded once into o, so a concurrent SetObserver(nullptr) cannot turn it null between the
    // test and the call.
    if (Observer o = g_observer.load(std::memory_order_relaxed)) o(bytes);
}

void SetObserver(Observer observer) {
    g_observer.store(observer, std::memory_order_relaxed);
}
}  // namespace alloccount

// Every form that a delete below may free, so that each block is freed by the allocator that
// made it. (The compiler's pairing check cannot see that these news are malloc.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
