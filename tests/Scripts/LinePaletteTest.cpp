// Strip lengths from part mesh names, the palette and the re-colouring of strips.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scripts/Line.h"
#include "Scripts/LineBase.h"
#include "Scripts/LineColors.h"
#include "Scripts/LineCreator.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace spool {
namespace {

// Checks how a strip's length is read from the digits in its parts' mesh names, and which palette
// entry ends up on the parts' renderers. The fixture builds scenes by hand: MakeStrip creates a
// strip and stores its Line in the line member, AddPart hangs parts below it, and MakePalette puts
// a LineCreator in the scene, which has to happen before anything is coloured. Results are read
// back through material names, Face or Back plus the entry's index, so Face4 means that entry 4
// was applied.
std::shared_ptr<Mesh> NamedMesh(const std::string& name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    return mesh;
}

std::shared_ptr<Material> NamedMaterial(const std::string& name) {
    auto material = std::make_shared<Material>();
    material->name = name;
    return material;
}

class LineTest : public ::testing::Test {
protected:
    // The palette reference is static and outlives the fixture. It is dropped here, while rt still
    // exists, so that the next test does not start with a creator from this one.
    void TearDown() override { LineCreator::instance.Reset(); }

    // Overwrites the line member on each call, so a test that builds two strips must keep its own
    // pointer to the first.
    GameObject* MakeStrip(LineColor color) {
        GameObject* strip = GameObject::Create("Strip");
        strip->tag = "Line";
        line = strip->AddComponent<Line>();
        line->MyColor = color;
        return strip;
    }
    /// A part with a mesh of the given name, a two-slot renderer and a deformable.
    GameObject* AddPart(GameObject* strip, const std::string& meshName) {
        GameObject* part = GameObject::Create("Part", strip->transform());
        part->AddComponent<LineBase>();
        part->AddComponent<MeshFilter>()->SetSharedMesh(NamedMesh(meshName));
        // Slot 0 takes the face material and slot 1 the back. Both start as null, so a null slot 0
        // later proves that the part was never coloured.
        part->AddComponent<MeshRenderer>()->SetSharedMaterials({nullptr, nullptr});
        part->AddComponent<Deformable>();
        return part;
    }
    LineCreator* MakePalette(int entries) {
        auto* creator = GameObject::Create("LineCreator")->AddComponent<LineCreator>();
        // Drops any entries the component starts with, so that the palette holds exactly the
        // requested number.
        creator->materials.clear();
        for (int i = 0; i < entries; ++i)
            creator->materials.push_back(
                {NamedMaterial("Face" + std::to_string(i)), NamedMaterial("Back" + std::to_string(i))});
        return creator;
    }
    // Dereferences slot 0, so it may only be used on a coloured part. Tests that expect an
    // untouched part compare the slot with nullptr instead.
    static std::string FaceOf(GameObject* part) {
        auto* renderer = part->GetComponent<MeshRenderer>();
        return renderer->sharedMaterials().at(0)->name;
    }

    Runtime rt;
    Line* line = nullptr;
};

TEST(LineDigits, EveryDigitRunOfAMeshNameCounts) {
    struct Case {
        const char* name;
        long long sum;
    };
    // Each unbroken run of digits is one decimal number and the runs are added: Part12 gives 12,
    // not 1 + 2, and Part3v2 gives 3 + 2 = 5. A leading zero changes nothing and a name without
    // digits gives 0.
    const Case cases[] = {
        {"Part7", 7}, {"Part12", 12}, {"Part3v2", 5}, {"End", 0}, {"", 0}, {"07Part", 7}, {"a1b2c3", 6},
    };
    for (const Case& c : cases) EXPECT_EQ(Line::DigitRunSum(c.name), c.sum) << c.name;
}

TEST(LineDigits, ARunTooLongForAnIntegerCountsNothingAndSaysSo) {
    Log::SetCaptureEnabled(true);
    Log::ClearCaptured();
    // The long run exceeds what a 32-bit integer holds, so it adds nothing, but the scan goes on
    // and still counts the 3 behind the x.
    EXPECT_EQ(Line::DigitRunSum("Part99999999999x3"), 3);
    const auto lines = Log::Captured();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().text.find("99999999999"), std::string::npos);
}

TEST_F(LineTest, FullLengthOfPartsTwoThreeTwoIsSeven) {
    GameObject* strip = MakeStrip(LineColor::Red);
    for (const char* name : {"Part2", "Part3", "Part2"}) AddPart(strip, name);
    EXPECT_FLOAT_EQ(line->PartMeshLength(), 7.0f);
}

// Part4v1 counts 4 + 1 = 5. The inactive Part5 would raise the sum to 10 if it were included. A
// strip without parts has length 0.
TEST_F(LineTest, FullLengthSkipsInactivePartsAndCountsVariantNumbers) {
    GameObject* strip = MakeStrip(LineColor::Red);
    AddPart(strip, "Part4v1");
    AddPart(strip, "Part5")->SetActive(false);
    EXPECT_FLOAT_EQ(line->PartMeshLength(), 5.0f);
    EXPECT_FLOAT_EQ(MakeStrip(LineColor::Red)->GetComponent<Line>()->PartMeshLength(), 0.0f);
}

TEST(LinePaletteIndex, ClampsIntoThePalette) {
    struct Case {
        int color, size, index;
    };
    // Values below zero give the first index and values past the end give size - 1, so 30 of 5
    // becomes 4. An empty palette has no index to clamp to and gives -1, which must not be used as
    // a subscript.
    const Case cases[] = {{-1, 5, 0}, {0, 5, 0}, {4, 5, 4}, {30, 5, 4}, {21, 22, 21}, {3, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(LineCreator::PaletteIndex(c.color, c.size), c.index) << c.color << " of " << c.size;
}

TEST_F(LineTest, ColorPartClampsColoursOutsideThePalette) {
    LineCreator* creator = MakePalette(5);
    GameObject* part = AddPart(MakeStrip(LineColor::Red), "Part1");
    creator->ColorPart(part->transform(), -1);
    EXPECT_EQ(FaceOf(part), "Face0");
    creator->ColorPart(part->transform(), 30);
    EXPECT_EQ(FaceOf(part), "Face4");
    EXPECT_EQ(part->GetComponent<MeshRenderer>()->sharedMaterials().at(1)->name, "Back4");
}

// ColorLine gets no colour argument, so the clamped value is the strip's own White. The sixth part
// keeps its null slot because only the first five children are painted.
TEST_F(LineTest, ColorLineClampsLikeColorPartAndStopsAfterFiveChildren) {
    LineCreator* creator = MakePalette(5);
    GameObject* strip = MakeStrip(LineColor::White);  // 21: beyond a palette of five
    std::vector<GameObject*> parts;
    for (int i = 0; i < 6; ++i) parts.push_back(AddPart(strip, "Part1"));
    creator->ColorLine(strip->transform());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(FaceOf(parts[i]), "Face4") << i;
    EXPECT_EQ(parts[5]->GetComponent<MeshRenderer>()->sharedMaterials().at(0), nullptr);
}

TEST_F(LineTest, UpdateColorUsesTheStripColourOnEveryActivePartAndRenamesTheStrip) {
    MakePalette(22);
    GameObject* strip = MakeStrip(LineColor::Cyan);
    GameObject* a = AddPart(strip, "Part2");
    a->GetComponent<LineBase>()->MyColor = LineColor::Green;  // the strip's colour wins
    GameObject* hidden = AddPart(strip, "Part2");
    hidden->SetActive(false);
    LineCreator::instance.Reset();  // found again in the scene
    line->UpdateColor();
    // Cyan is entry 12. Any other face here would mean that the part's own Green had been used.
    EXPECT_EQ(FaceOf(a), "Face12");
    EXPECT_EQ(hidden->GetComponent<MeshRenderer>()->sharedMaterials().at(0), nullptr);
    EXPECT_EQ(strip->name, "Cyan");
    EXPECT_TRUE(LineCreator::instance);
}

TEST_F(LineTest, UpdateColorClampsAColourBeyondASmallPalette) {
    MakePalette(5);
    GameObject* strip = MakeStrip(LineColor::Orange);
    GameObject* part = AddPart(strip, "Part2");
    line->UpdateColor();
    EXPECT_EQ(FaceOf(part), "Face4");
}

// White, at 21, needs entry 21 to exist, so 22 entries satisfy the check and five do not. A single
// missing Back material is enough to fail, and the message then carries the index of the entry.
TEST_F(LineTest, PaletteValidationAsksForOneFullEntryPerColour) {
    LineCreator* creator = MakePalette(5);
    EXPECT_NE(creator->Validate().find("materials"), std::string::npos);
    creator = MakePalette(22);
    EXPECT_EQ(creator->Validate(), "");
    creator->materials[7].Back = nullptr;
    EXPECT_NE(creator->Validate().find("materials[7]"), std::string::npos);
}

// Slot 0 stays unfilled, so the search has to pass over it. Blue sits in slots 1 and 3 and the
// lower one wins, while Red does not match red because case matters.
TEST(LineColorsTest, GetColorSetFindsTheFirstExactNameAndSkipsEmptySlots) {
    Runtime rt;
    auto* colors = GameObject::Create("Colors")->AddComponent<LineColors>();
    colors->allColors[1] = {"Blue", NamedMaterial("b1"), nullptr};
    colors->allColors[3] = {"Blue", NamedMaterial("b2"), nullptr};
    colors->allColors[4] = {"red", NamedMaterial("r"), nullptr};
    ASSERT_NE(colors->GetColorSet("Blue"), nullptr);
    EXPECT_EQ(colors->GetColorSet("Blue")->FrontColor->name, "b1");
    EXPECT_EQ(colors->GetColorSet("Red"), nullptr);
    EXPECT_EQ(colors->GetColorSet(""), nullptr);
}

TEST(LineBaseTest, OffsetIsHalfTheLengthAlongX) {
    Runtime rt;
    auto* part = GameObject::Create("Part")->AddComponent<LineBase>();
    EXPECT_EQ(part->offset(), Vector3(0));
    part->length = 3;
    EXPECT_EQ(part->offset(), Vector3(1.5f, 0, 0));
}

TEST(LineColorNames, NamesFollowTheValues) {
    EXPECT_EQ(LineColorName(LineColor::Red), "Red");
    EXPECT_EQ(LineColorName(LineColor::DeepSeaGreenBlue), "DeepSeaGreenBlue");
    EXPECT_EQ(LineColorName(LineColor::White), "White");
    // A value without a name falls back to its number as text.
    EXPECT_EQ(LineColorName(static_cast<LineColor>(40)), "40");
}

}  // namespace
}  // namespace spool
