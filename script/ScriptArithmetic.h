#pragma once

#include <cstdint>

// The script's 32-bit arithmetic, shared by the engine and its hosts.
namespace ScriptArithmetic
{
// Values wrap as 32-bit two's complement instead of overflowing.
inline int Wrap(int64_t Value)
{
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(Value)));
}
} // namespace ScriptArithmetic
