#pragma once
// How a sampled curve is read outside its time range [0, 1].

namespace spool {

/// `Clamp` holds the end value; `Loop` repeats the range; `PingPong` runs it back and forth.
enum class CurveWrap { Clamp = 0, Loop = 1, PingPong = 2 };

}  // namespace spool
