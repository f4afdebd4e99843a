#pragma once
// A curve shared by name through the asset library.
#include "platform/core/Asset.h"
#include "platform/curves/AnimationCurve.h"

namespace spool {

/// A named curve that several components use (found with AssetLibrary::Find<CurveAsset>).
class CurveAsset : public Asset {
public:
    AnimationCurve curve;
};

}  // namespace spool
