#pragma once

#include <cstdint>

/// How many times this binary has asked for memory through the global operator new so far.
uint64_t AllocationsSoFar();
