/*
 * Replaces the global operator new and delete with malloc and free, checking each request against
 * one atomic limit shared by all threads. The destructor lifts the limit entirely, so an inner
 * AllocationLimit does not restore an outer one.
 */
#include "allocationlimit.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::atomic<std::size_t> g_largestAllowed{std::numeric_limits<std::size_t>::max()};

}  // namespace

AllocationLimit::AllocationLimit(std::size_t bytes)
{
    g_largestAllowed = bytes;
}

AllocationLimit::~AllocationLimit()
{
    g_largestAllowed = std::numeric_limits<std::size_t>::max();
}

void* operator new(std::size_t size)
{
    if (size > g_largestAllowed)
        throw std::bad_alloc();
    // malloc(0) may return null, which would look like a failure.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
