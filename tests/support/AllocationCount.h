#pragma once

// Counts the heap allocations of the whole program. Without a sanitizer, AllocationCount.cpp
// replaces the global allocation functions, so it belongs in a test executable that wants the
// count and in no other. Under AddressSanitizer, whose allocator must stay, it counts through the
// sanitizer's allocation hooks instead, from StartCountingAllocations on.
void StartCountingAllocations();
long AllocationsSoFar();
