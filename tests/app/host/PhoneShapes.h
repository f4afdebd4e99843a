#pragma once
// The four screen shapes the layout tests run on, with gtest names for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace spool::testing {

struct PhoneShape {
    const char* name;
    int width, height;
};

/// A tall phone, a taller one, a tablet and a phone held sideways.
inline auto PhoneShapes() {
    return ::testing::Values(PhoneShape{"9x16", 1080, 1920}, PhoneShape{"9x19.5", 1440, 3120},
                             PhoneShape{"3x4", 1536, 2048}, PhoneShape{"16x9", 1920, 1080});
}

/// "Aspect9x19_5" for 9x19.5: test names take no dots.
inline std::string PhoneShapeName(const ::testing::TestParamInfo<PhoneShape>& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '.', '_');
    return "Aspect" + name;
}

}  // namespace spool::testing
