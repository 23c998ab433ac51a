/*
 * Turns key presses on the panel into edits of the model. A key reaches the event filter first as
 * a ShortcutOverride, which is accepted for the nudge keys, and then as a KeyPress, which goes to
 * Nudge. Nudge takes the step size from the modifiers, wraps the change in a function and hands it
 * to the edit callback with its text and merge key. Presses with Ctrl are left alone at both
 * stages.
 */
#include "app/NudgeKeys.h"

#include "app/StepNames.h"
#include "edit/Nudge.h"

#include <QKeyEvent>
#include <QWidget>

TNudgeKeys::TNudgeKeys(QWidget* panel, Model& model, EditFunction edit)
    : QObject(panel), model_(model), edit_(std::move(edit))
{
    // Without a focus policy that takes clicks, the panel would get no key events.
    panel->setFocusPolicy(Qt::StrongFocus);
    panel->installEventFilter(this);
}

bool TNudgeKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && Nudge(*static_cast<QKeyEvent*>(event)))
        return true;
    // The panel takes the nudge keys before the window's shortcuts see them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::ControlModifier)) {
            // Keep these keys the same as the cases in Nudge: one missing here would go to a
            // window shortcut on that key, if there is one, instead of arriving as a press.
            switch (key->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_BracketLeft:
            case Qt::Key_BracketRight:
            case Qt::Key_BraceLeft:
            case Qt::Key_BraceRight:
            case Qt::Key_Minus:
            case Qt::Key_Underscore:
            case Qt::Key_Equal:
            case Qt::Key_Plus:
                event->accept();
                return true;
            default:
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TNudgeKeys::Nudge(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (mods & Qt::ControlModifier)
        return false;
    const bool shift = mods & Qt::ShiftModifier;
    const bool alt = mods & Qt::AltModifier;
    // Shift and Alt together cancel out: 10 / 10 leaves one plain step. Alt changes moves only,
    // not turns or scales.
    const double pixels = kNudgePixel * (shift ? 10.0 : 1.0) / (alt ? 10.0 : 1.0);
    const double degrees = shift ? 15.0 : 1.0;
    const double factor = shift ? 1.1 : 1.01;

    std::function<void()> change;
    QString verb;
    switch (event.key()) {
    case Qt::Key_Left:
        verb = tr("Nudge %1");
        change = [this, pixels] { NudgeMove(model_, -pixels, 0.0); };
        break;
    case Qt::Key_Right:
        verb = tr("Nudge %1");
        change = [this, pixels] { NudgeMove(model_, pixels, 0.0); };
        break;
    case Qt::Key_Up: // the model's y points up, as the panel shows it
        verb = tr("Nudge %1");
        change = [this, pixels] { NudgeMove(model_, 0.0, pixels); };
        break;
    case Qt::Key_Down:
        verb = tr("Nudge %1");
        change = [this, pixels] { NudgeMove(model_, 0.0, -pixels); };
        break;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: // Shift+[ on most layouts
        verb = tr("Turn %1");
        change = [this, degrees] { NudgeTurn(model_, degrees); };
        break;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        verb = tr("Turn %1");
        change = [this, degrees] { NudgeTurn(model_, -degrees); };
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: // Shift+-
        verb = tr("Scale %1");
        // The reciprocal, so that "-" takes back "=": 1.01 × 1/1.01 is 1, while 0.99 would leave
        // 0.9999.
        change = [this, factor] { NudgeScale(model_, 1.0 / factor); };
        break;
    case Qt::Key_Equal:
    case Qt::Key_Plus: // Shift+=
        verb = tr("Scale %1");
        change = [this, factor] { NudgeScale(model_, factor); };
        break;
    default:
        return false;
    }
    // Key, modifiers and selected frame all count, so Left followed by Shift+Left, or by Left on
    // another frame, makes two steps.
    const QString mergeKey = QStringLiteral("nudge %1 %2 %3").arg(event.key()).arg(int(mods)).arg(model_.selframe);
    edit_(verb.arg(FrameWords(model_)), mergeKey, change);
    return true;
}
