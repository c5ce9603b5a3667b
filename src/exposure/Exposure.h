#pragma once
// The results of the last computation run, read by the main window's panels.

#include <array>
#include <cstdint>

namespace ost {

struct Exposure {
    std::array<std::int32_t, 50> PeiFuNum{}; // banker's result per number 1..49
};

} // namespace ost
