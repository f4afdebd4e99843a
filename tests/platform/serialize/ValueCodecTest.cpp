// A value type brings its own JSON form and becomes a field kind.
#include "platform/serialize/FieldError.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/SceneReader.h"
#include "platform/serialize/SceneWriter.h"
#include "tests/platform/serialize/SerializeTestSupport.h"

namespace spool::testing {
namespace {

/// Written as the text "lo..hi"; found through its namespace like a curve type would be.
struct Span {
    float lo = 0, hi = 1;
    // The test compares spans, alone and in vectors, and both comparisons need this operator.
    bool operator==(const Span&) const = default;
};
Json ToJson(const Span& s) {
    return Log::FloatText(s.lo) + ".." + Log::FloatText(s.hi);
}
// A value that isn't text is treated as empty text, so it has no dots and fails with the same
// message as badly formed text. For "0..0.5" the dots are found at index 1, giving "0" and "0.5".
void FromJson(const Json& j, Span& s) {
    std::string text = j.is_string() ? j.get<std::string>() : "";
    auto dots = text.find("..");
    // The message tells only what is wrong with the value. The file, object and field in front of
    // it are added by the calling code.
    if (dots == std::string::npos) throw FieldError("expected \"lo..hi\", got " + JsonText(j));
    s = {std::stof(text.substr(0, dots)), std::stof(text.substr(dots + 2))};
}

class Ranged : public Component {
public:
    Span span;
    // Needs no codec of its own: the list is read element by element through the span's form.
    std::vector<Span> more;
    void describe(Fields& f) override {
        f("span", span);
        f("more", more);
    }
};

class ValueCodecTest : public SerializeTest {
protected:
    void SetUp() override {
        SerializeTest::SetUp();
        ComponentTypes::Register<Ranged>("Ranged");
    }
};

TEST_F(ValueCodecTest, OwnJsonFormLoadsCopiesSavesAndReportsErrors) {
    LoadResult r = SceneReader::ReadSceneText(
        R"({"objects": [{"name": "R", "components": [{"type": "Ranged", "span": "2..5", "more": ["0..0.5"]}]}]})",
        "r.json");
    ASSERT_TRUE(r.ok()) << r.error;
    // The checks below run on the copy, so they cover loading and copying together.
    auto copy = CopyDetached(*r.roots[0]);
    auto* ranged = copy->GetComponent<Ranged>();
    EXPECT_EQ(ranged->span, (Span{2, 5}));
    EXPECT_EQ(ranged->more, (std::vector<Span>{{0, 0.5f}}));
    SaveResult saved = SceneWriter::WritePrefab(*copy);
    EXPECT_EQ(saved.json["components"][0]["span"], "2..5");

    LoadResult bad = SceneReader::ReadSceneText(
        R"({"objects": [{"name": "R", "components": [{"type": "Ranged", "more": ["1..2", 7]}]}]})", "r.json");
    // The index counts from zero: "1..2" at 0 is accepted and the 7 at 1 is reported.
    EXPECT_EQ(bad.error, R"(r.json: objects[0] ("R").components[0].more[1]: expected "lo..hi", got 7)");
}

}  // namespace
}  // namespace spool::testing
