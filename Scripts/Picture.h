#pragma once
// A picture painted stage by stage by scrolling its materials' main texture.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/IValidated.h"

namespace spool {

class Fields;
class LevelsController;
class Material;

/// The material instances of one direct child of a picture.
struct PicturePart {
    std::vector<std::shared_ptr<Material>> materials;
};

/// The root component of a picture template. A material at texture offset (0, -1) shows the
/// unpainted picture, at (0, 0) the fully painted one.
class Picture : public Component, public IValidated {
public:
    int GroupsAmount = 5;  ///< number of stages
    int FillStage = 0;     ///< stages painted so far, 0 ... GroupsAmount ("Stage" in the store)
    std::vector<std::shared_ptr<Material>> materials;  ///< the materials of all parts, part after part
    Ref<LevelsController> levelsController;            ///< the scene's progression controller
    std::vector<PicturePart> parts;                    ///< one per direct child, in child order

    void describe(Fields& f) override;
    std::string Validate() const override;

    /// Sets up parts and materials; with `full` also loads the stage, shows it and makes the paint layer.
    void Initialize(bool full);
    /// FillStage = "Stage", or stores "Stage" = 0 when it is missing.
    void Load();
    /// One PicturePart per direct child.
    void InitializeParts();
    /// Shows FillStage / GroupsAmount on the materials and the progress display.
    void UpdateStage();
    /// Makes the flattened copy that carries `newMat`, as a child of this picture.
    void CreateClone(const std::shared_ptr<Material>& newMat);
    /// Gives every part renderer `mat` in all of its slots.
    void ReplaceMat(const std::shared_ptr<Material>& mat);
    /// Shows (FillStage + t) / GroupsAmount with the progress display; t in 0 ... 1.
    void Fill(float t);
    /// Shows t on the materials only (the replay of a finished picture).
    void FillClear(float t);
    /// Shows `value` on every material; first updates the progress display when `changeProgress`.
    void ChangeAllMaterialsValue(const std::vector<std::shared_ptr<Material>>& mats, float value,
                                 bool changeProgress);
    /// Main texture offset of `mat` = (0, -1 + value).
    static void ChangeMaterialValue(Material& mat, float value);
    /// Progress bar = value; percentage text "{0}%" rounded half to even.
    void UpdateProgress(float value);
    /// FillStage + 1, stored under "Stage".
    void IncreaseStage();
    /// Whether n more stages complete the picture.
    bool LastIteration(int n) const;

    /// The percentage text for a progress value: "{0}%" of value x 100, halves to the even neighbour.
    static std::string PercentText(float value);
};

}  // namespace spool
