#include "io/IfsImport.h"

#include "model/AttractorFit.h"
#include "model/WalkProbs.h"

#include <memory>

std::optional<Setup> SetupFromIfs(const IfsEntry& entry, std::string& why)
{
    if (entry.problem) {
        why = entry.problem->Message();
        return std::nullopt;
    }
    std::vector<Matrix> maps;
    for (const IfsMap& m : entry.maps)
        maps.push_back(IfsMapMatrix(m));
    const std::optional<AttractorFit> fit = FitAttractor(maps, why);
    if (!fit) {
        why = "entry \"" + entry.name + "\": " + why;
        return std::nullopt;
    }
    const std::vector<Matrix> placements = FramePlacements(maps, fit->placement);
    Setup setup;
    const int n = static_cast<int>(maps.size());
    for (int i = 0; i <= n; ++i) {
        SetupFrame f;
        f.m = placements[i];
        // The base frame keeps the program's own yellow; the maps get hues.
        f.col = i == 0 ? RGB{1.0, 1.0, 0.0} : MapColour(i - 1, n);
        f.col2 = f.col;
        setup.frames.push_back(f);
    }
    return setup;
}

std::vector<IfsMap> IfsMapsFromModel(const Model& model)
{
    // The walk's shares without the last map's stop value (WalkProbs.h).
    auto copy = std::make_unique<Model>(model);
    ComputeWalkProbs(*copy);
    const int n = model.nframes - 1;
    const Matrix baseInv = MatInverse(model.frames[0].trans.m);
    std::vector<IfsMap> maps;
    double rest = 1.0;
    for (int k = 1; k <= n; ++k) {
        const double p = k < n ? copy->frames[k].prob : rest;
        rest -= p;
        maps.push_back(IfsMapFromMatrix(MatMul(baseInv, model.frames[k].trans.m), p));
    }
    return maps;
}
