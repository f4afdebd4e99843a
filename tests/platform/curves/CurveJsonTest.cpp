/*
 * Checks the JSON form of animation curves in both directions: ToJson writes each key as a row of
 * four plus two wrap mode names, and FromJson fills a curve and returns an error text that is
 * empty on success. The round trip goes through dumped text, so it also covers infinite tangents,
 * which plain JSON numbers cannot hold. The failure table pins the exact messages.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/curves/CurveJson.h"

using namespace spool;
using nlohmann::json;

TEST(CurveJson, ACurveSurvivesTheRoundTripIncludingStepsAndWrapModes) {
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve curve({{0, 1, 0, inf}, {0.5f, 2, -inf, 1.5f}, {1, 0.25f, -2, 0}});
    curve.preWrapMode = WrapMode::PingPong;
    curve.postWrapMode = WrapMode::Loop;
    json j;
    ToJson(j, curve);
    // A row is time, value, inTangent, outTangent, so index 3 is the out tangent, and an infinite
    // one is written as a string.
    EXPECT_EQ(j["keys"][0][3], "Infinity");
    EXPECT_EQ(j["postWrapMode"], "Loop");
    AnimationCurve back;
    ASSERT_EQ(FromJson(json::parse(j.dump()), back), "");
    ASSERT_EQ(back.length(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.keys[i].time, curve.keys[i].time);
        EXPECT_EQ(back.keys[i].value, curve.keys[i].value);
        EXPECT_EQ(back.keys[i].inTangent, curve.keys[i].inTangent);
        EXPECT_EQ(back.keys[i].outTangent, curve.keys[i].outTangent);
    }
    EXPECT_EQ(back.preWrapMode, WrapMode::PingPong);
    EXPECT_EQ(back.postWrapMode, WrapMode::Loop);
}

TEST(CurveJson, WrapModesAreOptionalAndTheOldClampNamesReadAsClamp) {
    AnimationCurve curve;
    // Loop is set beforehand so that reading Clamp afterwards proves that an absent field resets
    // the mode instead of keeping the caller's.
    curve.preWrapMode = WrapMode::Loop;
    ASSERT_EQ(FromJson(json::parse(R"({"keys": [[0, 0, 0, 0]]})"), curve), "");
    EXPECT_EQ(curve.preWrapMode, WrapMode::Clamp);
    // An empty key list is valid, unlike a missing one, and replaces the key read above.
    ASSERT_EQ(FromJson(json::parse(R"({"keys": [], "preWrapMode": "ClampForever", "postWrapMode": "Once"})"),
                       curve),
              "");
    EXPECT_EQ(curve.postWrapMode, WrapMode::Clamp);
    EXPECT_EQ(curve.length(), 0);
}

TEST(CurveJson, BadCurvesAreRefusedWithTheFieldNamedAndTheCurveLeftAlone) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"([1, 2])", "expected a curve object {\"keys\": [...]}, got [1,2]"},
        {R"({"preWrapMode": "Loop"})",
         "keys: missing; a curve needs a list of [time, value, inTangent, outTangent]"},
        {R"({"keys": 3})", "keys: expected a list of [time, value, inTangent, outTangent], got 3"},
        {R"({"keys": [[0, 0, 0, 0], [1, 2, 3]]})",
         "keys[1]: expected [time, value, inTangent, outTangent], got [1,2,3]"},
        {R"({"keys": [[0, "a", 0, 0]]})", "keys[0][1]: expected a number, got \"a\""},
        {R"({"keys": [["Infinity", 0, 0, 0]]})", "keys[0][0]: expected a number, got \"Infinity\""},
        {R"({"keys": [[0, 0, "up", 0]]})",
         "keys[0][2]: expected a number or \"Infinity\"/\"-Infinity\", got \"up\""},
        {R"({"keys": [[0, 1e39, 0, 0]]})", "keys[0][1]: 1e+39 is out of the range of a float"},
        {R"({"keys": [[1, 0, 0, 0], [0.5, 0, 0, 0]]})",
         "keys[1][0]: time 0.5 comes before the previous key's 1; keys must be in time order"},
        {R"({"keys": [], "postWrapMode": "Bounce"})",
         "postWrapMode: expected \"Clamp\", \"Loop\" or \"PingPong\", got \"Bounce\""},
    };
    for (const Case& c : cases) {
        // The two keys of this line act as the marker. The keys[1] cases fail after a good first
        // row, so a reader that filled the curve as it went would leave a length other than 2.
        AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
        EXPECT_EQ(FromJson(json::parse(c.text), curve), c.error) << c.text;
        EXPECT_EQ(curve.length(), 2) << c.text;
    }
}
