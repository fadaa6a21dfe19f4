#pragma once
// The system part of SignalHold, which each system side implements: recording the requests
// to end the process instead of acting on them, and acting on them afterwards. The counting
// of nested holds is SignalHold's own. Only the platform layer includes this header.

#include <cstdint>

namespace veyla::platform::signals {

// The requests that arrived while recording, one bit each.
using Arrivals = std::uint64_t;

// Called by the first hold and by the last, one at a time.
void StartRecording();
// Puts the process's own handling back and gives what arrived meanwhile, forgetting it: a
// request arriving from now on acts at once.
Arrivals StopRecording();
// Acts on each recorded request as it would have when it came.
void Deliver(Arrivals arrivals);
// Whether a request arrived since recording started.
bool Arrived();

}  // namespace veyla::platform::signals
