// The names of undo steps, as "Undo <name>" shows them, and which of the
// window's controls record a step at all.
//
// A control records a step when it changes what a set-up file stores or the
// selection; the run controls (Animate, Step, the rotation animation's
// switch and speed, method, seed size, pictures) do not. Controls whose
// changes come in runs (a spin box, the track bar, the brightness box) give
// a merge key, so that a run is one step.
#pragma once

#include "edit/Gesture.h"
#include "model/Model.h"

#include <QString>

#include <optional>

class QObject;

struct StepName {
    QString text;
    QString mergeKey;      // empty: never merges
    int mergeWindowMs = -1; // a later change merges when it comes within this; -1 always
};

// The step a control's change records, or none for a control that records
// nothing. Controls are known by their object names.
std::optional<StepName> StepNameFor(const QObject* control);

// "frame 2", "the base frame", "all frames" (no frame selected).
QString FrameWords(const Model& model);

// The name of a mouse gesture's step: "Move frame 2", "Rotate all frames",
// "Set Julia constant".
QString GestureStepName(Gesture gesture, const Model& model);
