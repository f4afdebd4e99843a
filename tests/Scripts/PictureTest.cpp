// Pictures: stage display and percentage, the wrap over the picture list, the new-picture
// slide, and the row of level-progress items.
#include "FlowTestScene.h"
#include "platform/render/Sprite.h"

namespace spool::flowtest {
namespace {

// Follows a picture from its stored stage to what the player sees: material offsets, progress bar,
// percentage text, and the slide that brings in the next picture. Stage and PictureID live in the
// store and are read at Boot, so tests write them first. The test pictures have five stages and
// the list holds three pictures, which the expected numbers rely on. The second fixture drives the
// row of level-progress items, which CreateItems rebuilds and NextItem advances.
TEST(PicturePercentText, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        float value;
        const char* text;
    };
    // 0.125, 0.375, 0.625 and 0.875 are exact in binary, so they are real ties: 12.5 goes down to
    // 12 and 37.5 up to 38, both even. Always rounding halves up would show 13% for the first.
    const Case cases[] = {{0, "0%"},       {0.2f, "20%"},   {0.125f, "12%"}, {0.375f, "38%"},
                          {0.625f, "62%"}, {0.875f, "88%"}, {0.994f, "99%"}, {1, "100%"}};
    for (const Case& c : cases) EXPECT_EQ(Picture::PercentText(c.value), c.text) << c.value;
}

class PictureTest : public FlowTest {
protected:
    Picture* picture() { return controller()->currentPic.get(); }
    // Vertical texture offset of one child's material. It is the filled share minus one, from -1
    // when unpainted up to 0 when full.
    float Offset(int part) {
        return picture()
            ->transform()
            ->GetChild(part)
            ->gameObject()
            ->GetComponent<MeshRenderer>()
            ->sharedMaterial()
            ->mainTextureOffset.y;
    }
};

TEST_F(PictureTest, AFreshInstallShowsTheFirstPictureUnpainted) {
    Boot();
    ASSERT_NE(picture(), nullptr);
    EXPECT_EQ(picture()->gameObject()->name, "Picture0");
    EXPECT_EQ(picture()->FillStage, 0);
    EXPECT_EQ(store.GetInt("Stage"), 0);
    EXPECT_TRUE(store.HasKey("Stage"));
    EXPECT_FLOAT_EQ(controller()->progressBar->value(), 0);
    EXPECT_EQ(controller()->progressPercents->text, "0%");
    EXPECT_FLOAT_EQ(Offset(0), -1);
    // The flattened copy with the paint material sits inside the picture, flattened in depth.
    Transform* clone = picture()->transform()->GetChild(picture()->transform()->childCount() - 1);
    EXPECT_NEAR(clone->localScale().z, 0.03f, 1e-6);
    EXPECT_EQ(clone->GetChild(0)->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial(),
              paintMaterial);
}

TEST_F(PictureTest, AStoredStageIsShownOnMaterialsAndProgress) {
    store.SetInt("Stage", 2);
    Boot();
    EXPECT_EQ(picture()->FillStage, 2);
    // Stage 2 of 5 is a share of 0.4, so the offset is 0.4 - 1 = -0.6 and the text 40%. Fill takes
    // such a share directly, and 0.5 gives -0.5 and 50%.
    EXPECT_NEAR(Offset(1), -0.6f, 1e-6);
    EXPECT_EQ(controller()->progressPercents->text, "40%");
    picture()->Fill(0.5f);
    EXPECT_EQ(controller()->progressPercents->text, "50%");
    EXPECT_NEAR(Offset(0), -0.5f, 1e-6);
}

TEST_F(PictureTest, WinningARegularLevelRaisesTheStoredStage) {
    spec.challengeEveryN = 1;
    Boot();
    UntilPlayable();
    controller()->NextLevel();
    EXPECT_EQ(picture()->FillStage, 1);
    EXPECT_EQ(store.GetInt("Stage"), 1);
    // LastIteration tells whether that many further stages complete the picture: 1 + 4 reaches
    // five, 1 + 3 does not.
    EXPECT_TRUE(picture()->LastIteration(4));
    EXPECT_FALSE(picture()->LastIteration(3));
}

TEST_F(PictureTest, APictureIndexPastTheListShowsTheFirstPictureWithoutStoringTheWrap) {
    store.SetInt("PictureID", 3);
    Boot();
    EXPECT_EQ(picture()->gameObject()->name, "Picture0");
    EXPECT_EQ(store.GetInt("PictureID"), 3);
    // The index shown is the remainder, 3 % 3 = 0, while the store keeps 3.
    EXPECT_EQ(controller()->picID, 0);
}

TEST_F(PictureTest, TheNewPictureSlidesInAndTheOldOneIsRemoved) {
    store.SetInt("Stage", 4);
    Boot();
    // Held separately because currentPic is replaced as soon as the coroutine starts. The
    // reference turns false once the old picture has been removed.
    Ref<Picture> old = controller()->currentPic;
    Ref<Transform> paper = controller()->Paper;
    // Copied before the change, since the old picture is gone by the time the new one has to stand
    // in its place.
    const Vector3 place = old->transform()->position();
    controller()->StartCoroutine(controller()->GetNewPic());
    // No frame has run yet: the coroutine's first part stores the reset stage and the next index
    // before the slide begins.
    EXPECT_EQ(store.GetInt("Stage"), 0);
    EXPECT_EQ(store.GetInt("PictureID"), 1);
    Ref<Picture> fresh = controller()->currentPic;
    EXPECT_EQ(fresh->gameObject()->name, "Picture1");
    EXPECT_EQ(fresh->FillStage, 0);
    Frames(40);
    EXPECT_FALSE(old);
    EXPECT_NEAR(glm::distance(fresh->transform()->position(), place), 0, 1e-4);
    EXPECT_NEAR(glm::distance(controller()->Paper->position(), place), 0, 1e-4);
    EXPECT_EQ(controller()->secondPaper, paper);  // the sheets swapped roles
    EXPECT_EQ(controller()->progressPercents->text, "0%");
}

TEST_F(PictureTest, TheThirdNewPictureOfThreeIsTheFirstAgain) {
    store.SetInt("PictureID", 2);
    Boot();
    controller()->StartCoroutine(controller()->GetNewPic());
    EXPECT_EQ(controller()->currentPic->gameObject()->name, "Picture0");
    // The stored index goes from 2 to 3 and wraps only for display, to picture 0. The next change
    // counts on from the wrapped index, so it stores 0 + 1 = 1 and not 4.
    EXPECT_EQ(store.GetInt("PictureID"), 3);
    Frames(40);
    controller()->StartCoroutine(controller()->GetNewPic());
    EXPECT_EQ(controller()->currentPic->gameObject()->name, "Picture1");
    EXPECT_EQ(store.GetInt("PictureID"), 1);
}

TEST_F(PictureTest, APictureWithoutStagesIsRefusedAtLoad) {
    auto broken = MakePictureTemplate("Broken", 0);
    EXPECT_EQ(broken->root().GetComponent<Picture>()->Validate(), "GroupsAmount: must be at least 1, got 0");
}

// Gives the row two distinct sprites, so that comparing pointers tells a current mark from a
// completed one and both from an empty one.
class GroupProgressTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Boot();
        row = GroupProgress::instance.get();
        ASSERT_NE(row, nullptr);
        row->currentLevelSprite = std::make_shared<Sprite>();
        row->completedLevelSprite = std::make_shared<Sprite>();
    }
    // The mark is the first child of an item; the item carries an Image of its own, which
    // ChangeAlpha fades as well.
    Image* Mark(int i) {
        return row->items[size_t(i)]->transform()->GetChild(0)->gameObject()->GetComponent<Image>();
    }
    GroupProgress* row = nullptr;
};

TEST_F(GroupProgressTest, ItemsMarkTheInnerLevelInPlayAndTheCompletedOnes) {
    GroupProgress::CreateItems(4);
    ASSERT_EQ(row->items.size(), 4u);
    EXPECT_EQ(Mark(0)->sprite, row->currentLevelSprite);
    EXPECT_FLOAT_EQ(Mark(0)->color.a, 1);
    EXPECT_EQ(Mark(1)->sprite, nullptr);
    EXPECT_FLOAT_EQ(Mark(1)->color.a, 0);
    // After pass i, marks 0 to i are completed and mark i + 1 is current. The last pass has no
    // next mark, hence the check before indexing.
    for (int i = 0; i < 4; ++i) {
        row->NextItem();
        for (int done = 0; done <= i; ++done) {
            EXPECT_EQ(Mark(done)->sprite, row->completedLevelSprite);
        }
        if (i + 1 < 4) {
            EXPECT_EQ(Mark(i + 1)->sprite, row->currentLevelSprite);
        }
    }
    row->NextItem();  // one too many: warned, nothing indexed
    EXPECT_EQ(row->itemID, 4);
}

TEST_F(GroupProgressTest, ItemsAreCentredOnTheRowsAnchor) {
    row->gap = 5;
    GroupProgress::CreateItems(3);
    std::vector<float> xs;
    for (auto& item : row->items) xs.push_back(item->anchoredPosition.x);
    // Neighbours are 40 + 5 = 45 apart, so with three items the middle one sits on the anchor.
    EXPECT_EQ(xs, (std::vector<float>{-45, 0, 45}));  // items 40 wide, 5 apart
}

TEST_F(GroupProgressTest, NoItemsLeavesTheRowEmpty) {
    GroupProgress::CreateItems(3);
    // A second call replaces the earlier items and also sets itemID back to 0.
    GroupProgress::CreateItems(0);
    EXPECT_TRUE(row->items.empty());
    EXPECT_EQ(row->itemID, 0);
}

TEST_F(GroupProgressTest, FadingTouchesOnlyMarksThatShowASprite) {
    GroupProgress::CreateItems(2);
    row->ChangeAlpha(0.25f);
    EXPECT_FLOAT_EQ(row->items[0]->GetComponent<Image>()->color.a, 0.25f);
    EXPECT_FLOAT_EQ(Mark(0)->color.a, 0.25f);
    // A mark without a sprite keeps alpha 0; fading it along would make an empty mark visible.
    EXPECT_FLOAT_EQ(Mark(1)->color.a, 0);
}


// A five-stage picture accepts stored stages 0 to 4: 5 and 9 become 4, -2 becomes 0, and the
// corrected value is written back. From stage 4 one more win reaches five, so LastIteration(1)
// holds. Each row stores its value before booting again, because the stage is read during Boot.
TEST_F(PictureTest, AStoredStageOutsideThePictureIsFoldedBackSoTheNextWinCompletesIt) {
    struct Row {
        int stored, loaded;
    } rows[] = {{3, 3}, {5, 4}, {9, 4}, {-2, 0}};
    for (const Row& r : rows) {
        store.SetInt("Stage", r.stored);
        Boot();
        EXPECT_EQ(picture()->FillStage, r.loaded) << r.stored;
        EXPECT_EQ(store.GetInt("Stage"), r.loaded) << r.stored;
        if (r.stored >= 4) {
            EXPECT_TRUE(picture()->LastIteration(1)) << r.stored;
        }
    }
}

}  // namespace
}  // namespace spool::flowtest
