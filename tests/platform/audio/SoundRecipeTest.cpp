// Sound recipes: the shipped sounds render short and clean, tones come out at their pitch and
// time, and bad recipe files are refused with the file and the field named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/core/Asset.h"

namespace spool {
namespace {

// Renders sound recipes and measures the samples, since a test cannot listen. The shipped recipes
// are checked for level, clicks and the share of low frequencies; small recipes written in the
// tests are checked for pitch, timing and repeatable output. Pitch is found by counting sign
// changes, loudness by peak or energy over a range of samples. The rest covers refusal: recipes
// with one bad field must give an error naming file and field, and a folder load must collect such
// errors while still adding the good recipes to the global asset library.
const std::filesystem::path kSounds = std::filesystem::path(SPOOL_SOURCE_DIR) / "content" / "sounds";

// The largest magnitude in [from, to), with `to` cut back to the end of the samples; an empty
// range gives 0. A NaN sample is passed over, because std::max keeps `peak` when the comparison is
// false.
float Peak(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    float peak = 0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

TEST(SoundRecipeTest, TheShippedSoundsAreShortAudibleAndClickFree) {
    for (const char* name :
         {"FoldSound", "NewLevelSound", "PictureCompleteSound", "UnstickSound", "WrongSound"}) {
        SCOPED_TRACE(name);
        const auto clip = SoundRecipe::Load(kSounds / (std::string(name) + ".json")).Render();
        EXPECT_EQ(clip->name, name);
        EXPECT_GT(clip->length(), 0.05f);
        EXPECT_LT(clip->length(), 1.5f);
        const auto& s = clip->samples();
        const float peak = Peak(s, 0, s.size());
        EXPECT_GT(peak, 0.15f) << "too quiet to hear";
        EXPECT_LT(peak, 0.5f) << "louder than a quiet default (-6 dB)";
        EXPECT_LT(std::abs(s.front()), 0.02f) << "starts with a click";
        EXPECT_LT(std::abs(s.back()), 0.02f) << "ends with a click";
        // Needed besides the peak checks, because Peak skips NaN and would report a normal level
        // for a sound that contains some.
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); }));
    }
}

// Share of a sound's energy below about 500 Hz (two one-pole low-passes).
double LowShare(const std::vector<float>& s, int rate) {
    // The smoothing factor of a one-pole low-pass with its corner at 500 Hz. At 44100 samples a
    // second it is 1 - exp(-0.0712), about 0.069, so each step moves about 7 % of the way to the
    // input.
    const double k = 1 - std::exp(-2 * 3.14159265358979 * 500 / rate);
    double a = 0, b = 0, low = 0, all = 0;
    for (float v : s) {
        a += k * (v - a);
        // Takes the `a` just updated, which puts the two filters in series and makes the fall
        // above 500 Hz steeper than one would.
        b += k * (a - b);
        low += b * b;
        all += double(v) * v;
    }
    // Silence has no energy to share out, so it gives 0 and not 0 / 0.
    return all > 0 ? low / all : 0;
}

TEST(SoundRecipeTest, EachShippedSoundHasTheBandOfWhatItStandsForAndNeverClips) {
    struct Row {
        const char* name;
        double lowShareMin, lowShareMax;
    };
    const Row rows[] = {
        {"FoldSound", 0, 0.2},             // a crinkle of paper: bright crackle
        {"UnstickSound", 0, 0.2},          // tape coming away: a crackle that speeds up
        {"NewLevelSound", 0, 0.3},         // a soft chime in the middle register
        {"PictureCompleteSound", 0, 0.6},  // a warm flourish with a low note under it
        {"WrongSound", 0.8, 1},            // a muted thud: nearly all low
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SoundRecipe recipe = SoundRecipe::Load(kSounds / (std::string(row.name) + ".json"));
        // Measured before clamping: in a clamped clip, a mix that went past full level could no
        // longer be told from one that just reached it.
        const std::vector<float> mix = recipe.Mix();
        EXPECT_LT(Peak(mix, 0, mix.size()), 0.5f) << "the unclamped mix would clip or be loud";
        const double low = LowShare(mix, recipe.sampleRate);
        EXPECT_GE(low, row.lowShareMin);
        EXPECT_LE(low, row.lowShareMax);
    }
}

TEST(SoundRecipeTest, ACrackleIsSparseGrainsWhoseRateFollowsItsDensity) {
    // A crackle that speeds up from 50 to 2000 grains a second is louder at its end than at
    // its start, and renders the same every time.
    const auto recipe = SoundRecipe::Parse(nlohmann::json::parse(R"({"sampleRate": 16000, "layers": [
        {"wave": "crackle", "duration": 1, "attack": 0, "density": 50, "densityEnd": 2000, "grain": 0.002}]})"),
                                           "crackle.json", "Crackle");
    const std::vector<float> s = recipe.Mix();
    // The sum of squares over [from, to), with no bounds check. The two windows compared below are
    // the first and last quarter second, 4000 samples each at 16000 a second, so their sums
    // compare directly.
    const auto energy = [&](std::size_t from, std::size_t to) {
        double e = 0;
        for (std::size_t i = from; i < to; ++i) e += double(s[i]) * s[i];
        return e;
    };
    EXPECT_GT(energy(12000, 16000), 2 * energy(0, 4000));
    EXPECT_GT(Peak(s, 0, 4000), 0.05f);  // the sparse start still has grains
    // Compared sample for sample, so the placing of the grains may not depend on anything left
    // over from an earlier call.
    EXPECT_EQ(recipe.Mix(), s);
}

TEST(SoundRecipeTest, AToneSoundsAtItsPitchOnlyWithinItsTimeAndRendersTheSameEveryTime) {
    const auto recipe = SoundRecipe::Parse(nlohmann::json::parse(R"({"sampleRate": 8000, "layers": [
        {"wave": "sine", "frequency": 440, "start": 0.1, "duration": 0.5, "attack": 0}]})"),
                                           "tone.json", "Tone");
    const auto clip = recipe.Render();
    EXPECT_EQ(clip->name, "Tone");
    EXPECT_FLOAT_EQ(clip->length(), 0.6f);
    const auto& s = clip->samples();
    // The layer starts at 0.1 s, which is sample 800 at 8000 a second, and 800 is excluded from
    // the range.
    EXPECT_EQ(Peak(s, 0, 800), 0.0f) << "silent before the layer starts";
    int crossings = 0;
    // A sine changes sign twice a cycle. The loop compares 3899 pairs, or 0.487 s, so 440 Hz gives
    // about 429 changes, and one more or less moves the result by only about 1 Hz. It stops 100
    // samples before the layer ends at 4800.
    for (std::size_t i = 801; i < 4700; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    EXPECT_NEAR(crossings / 2.0 / (3899 / 8000.0), 440, 5);
    EXPECT_EQ(recipe.Render()->samples(), s);
}

// Half the sign changes per second between `from` and `to`, both in seconds. The samples must
// reach as far as `to`. Over 0.1 s one change counts for 5 Hz, so callers need a tolerance wider
// than that.
double MeanPitch(const std::vector<float>& s, int rate, double from, double to) {
    const auto first = static_cast<std::size_t>(from * rate), last = static_cast<std::size_t>(to * rate);
    int crossings = 0;
    for (std::size_t i = first + 1; i < last; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    return crossings / 2.0 / (to - from);
}

TEST(SoundRecipeTest, AGlideMovesExponentiallyFromItsStartPitchToItsEndPitch) {
    const auto clip = SoundRecipe::Parse(nlohmann::json::parse(R"({"sampleRate": 16000, "layers": [
        {"wave": "sine", "frequency": 200, "frequencyEnd": 800, "duration": 1, "attack": 0}]})"),
                                         "glide.json", "Glide")
                          .Render();
    // An exponential glide has the pitch 200 * 4^t, which is about 214 Hz at 0.05 s, 400 at 0.5 s
    // and 746 at 0.95 s. A linear glide would give 230, 500 and 770, each outside the tolerance
    // used here.
    EXPECT_NEAR(MeanPitch(clip->samples(), 16000, 0.0, 0.1), 214.6, 12);
    EXPECT_NEAR(MeanPitch(clip->samples(), 16000, 0.45, 0.55), 400, 15);
    EXPECT_NEAR(MeanPitch(clip->samples(), 16000, 0.9, 1.0), 746.8, 15);
}

TEST(SoundRecipeTest, ABadRecipeIsRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message is searched for as a part of the error text, so it may stop before the wording
    // ends. An empty layer `{}` fills the place where the case is about some other field. Some
    // cases turn on two fields together: 5000 Hz lies above half of the 8000 sample rate, and a
    // start of 4 with a duration of 2 ends at 6 s.
    const Case cases[] = {
        {R"([1, 2])", "bad.json: expected an object"},
        {R"({})", "bad.json: layers: missing"},
        {R"({"layers": []})", "bad.json: layers: expected at least one layer"},
        {R"({"layers": {"wave": "sine"}})", "bad.json: layers: expected an array"},
        {R"({"sampleRate": 100, "layers": [{}]})", "bad.json: sampleRate: expected an integer from 8000"},
        {R"({"gain": "loud", "layers": [{}]})",
         "bad.json: gain: expected a number from 0 to 1, got \"loud\""},
        {R"({"layers": [{}, {"wave": "saw"}]})", "bad.json: layers[1].wave: expected one of sine"},
        {R"({"layers": [{"frequency": -3}]})", "bad.json: layers[0].frequency: expected a number from 1"},
        {R"({"sampleRate": 8000, "layers": [{"frequency": 5000}]})", "bad.json: layers[0].frequency"},
        {R"({"layers": [{"duration": 600}]})", "bad.json: layers[0].duration"},
        {R"({"layers": [{"start": 4, "duration": 2}]})",
         "bad.json: layers[0].duration: expected the layer to end"},
        {R"({"layers": [{"overtones": [0.5, "x"]}]})", "bad.json: layers[0].overtones[1]: expected a number"},
        {R"({"layers": ["sine"]})", "bad.json: layers[0]: expected an object"},
        {R"({"name": "", "layers": [{}]})", "bad.json: name: expected a non-empty text"},
        {R"({"layers": [{"partials": [[2, 0.5], [0, 1]]}]})",
         "bad.json: layers[0].partials[1]: expected [ratio"},
        {R"({"layers": [{"wave": "noise", "partials": [[2, 0.5]]}]})",
         "bad.json: layers[0].partials: expected only on a sine layer"},
        {R"({"layers": [{"wave": "crackle", "grain": 3}]})", "bad.json: layers[0].grain"},
        // What the scene loader refuses, the sound loader refuses too.
        {R"({"layers": [{}], "volume": 1})", "bad.json: volume: unknown field, got 1"},
        {R"({"layers": [{"frequency": 440, "pitch": 3}]})", "bad.json: layers[0].pitch: unknown field, got 3"},
    };
    for (const Case& c : cases) {
        try {
            SoundRecipe::Parse(nlohmann::json::parse(c.json), "bad.json", "Bad");
            // Reached only when Parse did not throw. The failure is recorded without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const SoundRecipeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.json << "\n  gave: " << e.what();
        }
    }
}

class SoundFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and the process id keep tests that run at the same time out of each
        // other's folders.
        folder =
            std::filesystem::temp_directory_path() /
            ("spool-sounds-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        // The library is shared by the whole process, so it is emptied on both sides of a test; a
        // clip found later must come from that test's own load.
        AssetLibrary::Global().Clear();
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        AssetLibrary::Global().Clear();
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on file
    // before a load reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    std::filesystem::path folder;
};

TEST_F(SoundFolder, LoadingAFolderAddsEveryGoodRecipeAndNamesEveryBadFile) {
    Write("Chime.json", R"({"layers": [{"frequency": 880, "duration": 0.2}]})");
    // This text breaks off and fails in the JSON parser, while the next one is valid JSON and
    // fails only in the recipe's own checks.
    Write("Broken.json", R"({"layers": [{"frequency": 880,)");
    Write("Odd.json", R"({"layers": [{"wave": "saw"}]})");
    Write("notes.txt", "not a recipe");

    const SoundLibrary::Result result = SoundLibrary::LoadFolder(folder);

    // The recipe has no name field, so the clip is called after its file. The text file shows up
    // neither here nor among the errors.
    EXPECT_EQ(result.loaded, std::vector<std::string>{"Chime"});
    ASSERT_EQ(result.errors.size(), 2u);
    // The errors are checked by position, so the loader has to report Broken before Odd, whatever
    // order the file system lists them in.
    EXPECT_NE(result.errors[0].find("Broken.json: malformed JSON: parse error at line 1"), std::string::npos) << result.errors[0];
    EXPECT_NE(result.errors[1].find("Odd.json: layers[0].wave"), std::string::npos) << result.errors[1];
    const auto chime = AssetLibrary::Global().Find<AudioClip>("Chime");
    ASSERT_NE(chime, nullptr);
    EXPECT_FLOAT_EQ(chime->length(), 0.2f);
}

TEST_F(SoundFolder, AMissingFolderIsAnErrorNotACrash) {
    // The parent folder exists but this child was not created, so only the last part of the path
    // is missing.
    const auto result = SoundLibrary::LoadFolder(folder / "nowhere");
    EXPECT_TRUE(result.loaded.empty());
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].find("nowhere: no such sound folder"), std::string::npos);
}

TEST_F(SoundFolder, TheShippedFolderGivesTheFiveSounds) {
    const auto result = SoundLibrary::LoadFolder(kSounds);
    EXPECT_TRUE(result.errors.empty());
    for (const char* name :
         {"FoldSound", "NewLevelSound", "PictureCompleteSound", "UnstickSound", "WrongSound"})
        EXPECT_NE(AssetLibrary::Global().Find<AudioClip>(name), nullptr) << name;
}

}  // namespace
}  // namespace spool
