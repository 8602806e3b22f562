#pragma once

// A machine short of memory, for tests: while an AllocationLimit lives, any
// single allocation through operator new larger than its bytes fails with
// std::bad_alloc. The test program that links this file replaces the global
// operator new and delete; outside a limit they behave as the standard ones.

#include <cstddef>

class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};
