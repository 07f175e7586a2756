// The two processes that keep the node table fresh and small: `obsolescent` and `cleanup nodes`.
#pragma once

namespace kelo {

void ageing_start();

} // namespace kelo
