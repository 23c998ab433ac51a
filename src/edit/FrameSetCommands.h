// Commands that change the frame set as a whole: add and delete a map,
// change the base frame to a selected map and back.
//
// Each keeps the model's invariant (base inverse, maps) and marks the model
// changed when it changed anything; none recomputes the attractor point.
// A command that cannot be carried out changes nothing at all.
#pragma once

#include "model/Model.h"

#include <string>

struct CommandResult {
    bool done = false;   // the model changed: the caller redraws
    std::string refusal; // non-empty when the command refused: the user's message
};

// Adds a copy of the selected frame (else of the last frame, the base frame
// when there are no maps) shifted by (0.05, 0.05), with a map's default
// colours and the source's rotation speed. The source is deselected; the
// copy is selected and becomes model.selframe. Refuses when the set already
// holds kMaxFrames frames.
CommandResult AddFrame(Model& model);

// Removes the selected map; the later frames move down one place in order,
// and nothing is selected afterwards. The base frame is never removed.
// Returns false, changing nothing, when no map is selected.
bool DeleteFrame(Model& model);

// Left-multiplies every placement by m and re-derives every inverse and map:
// every map becomes m · map · m⁻¹.
void TransformAll(Model& model, const Matrix& m);

// Carries the whole set by the first selected map's map, so the base frame
// takes the place of that map's frame and the picture stays where it was on
// the panel; pushes the inverse for ChangeBack. Nothing happens (done false,
// no message) when no map is selected. Refuses when kMaxBaseStack changes are
// already stacked, and when the map is flat (determinant 0): such a change
// would collapse every frame beyond any way back.
CommandResult ChangeBase(Model& model);

// Undoes the last ChangeBase on the current set (frames edited, added or
// deleted since are carried back with the rest). Returns false, changing
// nothing, when no change of base is stacked.
bool ChangeBack(Model& model);
