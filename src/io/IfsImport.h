// Between .ifs entries and the program's frame sets.
//
// Import: an entry's maps are fitted into the picture (AttractorFit.h) and
// become a Setup whose frames are the fitted placements: the base frame is
// the image of the unit square of the entry's coordinates, and every map
// frame that square carried by the map, then placed. The entry's weights p
// are not kept: the program's walk chooses its maps by its own rule (the
// frames' areas, or equal odds under "weights / frame"), and the
// image-based picture weighs each copy by its colour. The maps get colours
// that tell them apart (MapColour) and no rotation speed; the settings are
// the program's start values.
//
// Export: the set's maps written in the base frame's coordinates,
// base⁻¹ · frame, so an imported entry exports as the coefficients it came
// with; p is the share with which the program's walk chooses each map in
// the model's current weight mode.
#pragma once

#include "io/IfsFormat.h"
#include "io/Setup.h"
#include "model/Model.h"

#include <optional>
#include <string>
#include <vector>

// The fitted set-up, or nothing with `why` set: the entry's own problem, or
// maps that have no bounded attractor. The first test of the maps is that
// they contract on average when drawn with the entry's weights p
// (AverageContraction.h): the weights are the ones the entry was published
// with, and the test must not hang on the program's weight mode, which the
// user can change after the import. A set that fails it is refused with the
// maps that do not shrink named, rather than drawn: the walk starts at the
// origin, so an expanding set whose maps all fix the origin would otherwise
// show one point as if that were its attractor, and any other expanding set
// only a blank. One stretching map among shrinking ones passes when the
// others outweigh it. Sets that pass can still be refused by the fit, when
// the program's own weights make the walk drift (AttractorFit.h).
std::optional<Setup> SetupFromIfs(const IfsEntry& entry, std::string& why);

// The maps of frames 1 .. nframes−1 as .ifs rows (see above).
std::vector<IfsMap> IfsMapsFromModel(const Model& model);
