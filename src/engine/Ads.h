#pragma once
// The advertising service the game talks to (placements, readiness, show, banner, listener).

namespace ew {

class AdService {
public:
    virtual ~AdService() = default;
};

} // namespace ew
