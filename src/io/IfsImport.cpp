#include "io/IfsImport.h"

#include "model/AttractorFit.h"
#include "model/AverageContraction.h"
#include "model/WalkProbs.h"

#include <cstdio>
#include <memory>

namespace {

// Stretches this close to 1 are a rotation or a reflection written with
// rounded coefficients: they keep lengths.
constexpr double kKeepsLengths = 1.0 - 1e-12;
// A message box lists this many maps, then says how many more there are.
constexpr int kNamedMaps = 5;

std::string StretchText(double stretch)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", stretch);
    return buf;
}

// "map 1 stretches lengths by up to 2; map 3 keeps lengths": the maps that
// are drawn and do not shrink, which is where the set fails to contract.
std::string NonShrinkingMaps(const IfsEntry& entry, const std::vector<Matrix>& maps)
{
    std::string list;
    int named = 0, more = 0;
    for (std::size_t k = 0; k < maps.size(); ++k) {
        const double stretch = LargestStretch(maps[k]);
        if (entry.maps[k].p <= 0.0 || stretch < kKeepsLengths)
            continue;
        if (named == kNamedMaps) {
            ++more;
            continue;
        }
        list += named++ ? "; map " : "map ";
        list += std::to_string(k + 1);
        list += stretch > 1.0 ? " stretches lengths by up to " + StretchText(stretch) : " keeps lengths";
    }
    if (more > 0)
        list += "; and " + std::to_string(more) + " more";
    return list;
}

} // namespace

std::optional<Setup> SetupFromIfs(const IfsEntry& entry, std::string& why)
{
    if (entry.problem) {
        why = entry.problem->Message();
        return std::nullopt;
    }
    std::vector<Matrix> maps;
    std::vector<double> weights;
    for (const IfsMap& m : entry.maps) {
        maps.push_back(IfsMapMatrix(m));
        weights.push_back(m.p);
    }
    if (!ContractsOnAverage(maps, weights)) {
        why = "entry \"" + entry.name + "\": the maps do not contract on average, weighted by p, so there is no "
              "attractor to show (" + NonShrinkingMaps(entry, maps) + ")";
        return std::nullopt;
    }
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
