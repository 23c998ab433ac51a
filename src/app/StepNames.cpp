/*
 * Turns a control or a mouse gesture into the text of an undo step. Controls go through one lookup
 * table keyed by object name, which also says how repeated changes merge; gestures go through a
 * switch that builds most texts around the words for the selected frame. The model is only read.
 */
#include "app/StepNames.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>

namespace {

// A run of clicks or a drag this close together is one step.
constexpr int kRunMs = 1000;

QString Tr(const char* text)
{
    return QCoreApplication::translate("StepNames", text);
}

} // namespace

std::optional<StepName> StepNameFor(const QObject* control)
{
    if (!control)
        return std::nullopt;
    // Filled once, at the first call with a control, so the texts stay in the language active
    // then. A key with kRunMs merges changes up to a second apart, while "eddim" with -1 merges
    // however late the next change comes. "butdim" and "butbright" have separate keys, so dimming
    // and then brightening makes two steps.
    static const QHash<QString, StepName> names = {
        {QStringLiteral("butdim"), {Tr("Dim"), QStringLiteral("butdim"), kRunMs}},
        {QStringLiteral("butbright"), {Tr("Brighter"), QStringLiteral("butbright"), kRunMs}},
        {QStringLiteral("tbdim"), {Tr("Brightness"), QStringLiteral("tbdim"), kRunMs}},
        {QStringLiteral("eddim"), {Tr("Brightness"), QStringLiteral("eddim"), -1}},
        {QStringLiteral("butbrReset"), {Tr("Reset brightness"), {}, -1}},
        {QStringLiteral("cbshframes"), {Tr("Show frames"), {}, -1}},
        {QStringLiteral("cbkeepseed"), {Tr("Show condensation set"), {}, -1}},
        // The two weight radios toggle together; one of them sees each change.
        {QStringLiteral("rbeqweight"), {Tr("Weight mode"), {}, -1}},
        {QStringLiteral("seedcolrect"), {Tr("Condensation colour"), {}, -1}},
        {QStringLiteral("seedcolrect2"), {Tr("Condensation colour"), {}, -1}},
        {QStringLiteral("Button8"), {Tr("Swap condensation colours"), {}, -1}},
        {QStringLiteral("frcol"), {Tr("Frame colour"), {}, -1}},
        {QStringLiteral("butcopy"), {Tr("Add frame"), {}, -1}},
        {QStringLiteral("butdel"), {Tr("Delete frame"), {}, -1}},
        {QStringLiteral("Button6"), {Tr("Change base"), {}, -1}},
        {QStringLiteral("Button7"), {Tr("Change back"), {}, -1}},
        {QStringLiteral("butzoomin"), {Tr("Zoom in"), {}, -1}},
        {QStringLiteral("butzoomout"), {Tr("Zoom out"), {}, -1}},
        {QStringLiteral("butbframe"), {Tr("Larger frames"), {}, -1}},
        {QStringLiteral("butsframe"), {Tr("Smaller frames"), {}, -1}},
        {QStringLiteral("udvrot"), {Tr("Rotation speed"), QStringLiteral("udvrot"), kRunMs}},
        {QStringLiteral("cbfractstyle"), {Tr("Display style"), {}, -1}},
        {QStringLiteral("cbwarpmesh"), {Tr("Warped mesh"), {}, -1}},
        {QStringLiteral("udmesh"), {Tr("Mesh size"), QStringLiteral("udmesh"), kRunMs}},
        {QStringLiteral("walkLook"), {Tr("Walk look"), QStringLiteral("walkLook"), kRunMs}},
        {QStringLiteral("openfileitem"), {Tr("Open"), {}, -1}},
    };
    const auto it = names.find(control->objectName());
    // An unlisted or unnamed control gets no step, so renaming an object in the window means
    // renaming its entry here too.
    if (it == names.end())
        return std::nullopt;
    return *it;
}

QString FrameWords(const Model& model)
{
    const int sel = model.selframe;
    // An index past the frames in use counts as no selection: with nframes 3, index 2 gives "frame
    // 2" and index 3 gives "all frames".
    if (sel < 0 || sel >= model.nframes)
        return Tr("all frames");
    if (sel == 0)
        return Tr("the base frame");
    return Tr("frame %1").arg(sel);
}

QString GestureStepName(Gesture gesture, const Model& model)
{
    const QString frames = FrameWords(model);
    switch (gesture) {
    case Gesture::SetJuliaConstant:
        return Tr("Set Julia constant");
    case Gesture::Rotate:
        return Tr("Rotate %1").arg(frames);
    case Gesture::Scale:
        return Tr("Scale %1").arg(frames);
    case Gesture::MoveXAxisEnd:
    case Gesture::MoveYAxisEnd:
        return Tr("Move a corner of %1").arg(frames);
    // Both leave the switch for the "Move" text below, as would a gesture added without a case.
    case Gesture::Drag:
    case Gesture::None:
        break;
    }
    return Tr("Move %1").arg(frames);
}
