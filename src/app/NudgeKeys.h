// Keyboard nudges on the panel: arrow keys move the selected frame (every
// frame with none selected) by one panel pixel, Shift ×10, Alt ÷10; "[" and
// "]" turn it by 1° (Shift 15°) about its centre, "[" counter-clockwise;
// "-" and "=" (or "+") scale it by 1 % (Shift 10 %).
//
// An event filter on the panel: the keys act only while the panel has the
// keyboard focus (a click on it gives it), never while a text box has it.
// Each press runs through `edit` as one step; the window merges a run of
// presses of the same key into one.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QKeyEvent;
class QWidget;
struct Model;

class TNudgeKeys : public QObject {
    Q_OBJECT
public:
    // Runs `change` as the user's step `text`; presses with the same
    // `mergeKey` in a row make one step.
    using EditFunction =
        std::function<void(const QString& text, const QString& mergeKey, const std::function<void()>& change)>;

    TNudgeKeys(QWidget* panel, Model& model, EditFunction edit);

    // Carries out the nudge of the key event; false for a key that is no nudge.
    bool Nudge(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Model& model_;
    EditFunction edit_;
};
