#pragma once

#include <array>
#include <cstdint>

// The wires in the order the frame paints their bodies (later ones lie on top).
extern const std::array<std::uint8_t, 100> WireDrawOrder;
// The order in which the model creates them.
extern const std::array<std::uint8_t, 100> WireCreationOrder;
