// The frame numbers panel: the selected frame as exact numbers. Its three
// corners (origin, end of the x side, end of the y side) in model
// coordinates and, for a map, the six coefficients a..f of
// x' = a·x + b·y + c, y' = d·x + e·y + f are editable; the rotation angle,
// side lengths, shear, determinant and the map's probability in the random
// walk are shown.
//
// Every number is shown as the shortest text that reads back to the same
// double, so what is shown is exactly what is stored. A field with the
// focus keeps its text, selection and cursor while the frame changes under
// it (the animation); it shows the stored value again when it loses the
// focus unedited. A field is taken when
// its editing finishes (Return or leaving it) and only when its text
// changed. A text that is no finite number is refused with a message naming
// the field, and the field shows the stored value again; nothing changes.
//
// The panel changes the model only through `edit`, which the window gives
// it: the window records the change as one undo step and redraws.
#pragma once

#include "model/Model.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;

class TFrameNumbersPanel : public QWidget {
    Q_OBJECT
public:
    // Runs `change` (which edits the model) as the user's step `text`.
    using EditFunction = std::function<void(const QString& text, const std::function<void()>& change)>;
    // Tells the user that a field was refused.
    using RefuseFunction = std::function<void(const QString& message)>;

    TFrameNumbersPanel(Model& model, EditFunction edit, RefuseFunction refuse, QWidget* parent = nullptr);

    // Shows the selected frame now. A field being edited keeps its text.
    void Refresh();
    // Shows it soon: many changes in a row (a drag, the rotation animation)
    // refresh the panel at most every 50 ms, and only while it is visible.
    void RequestRefresh();

    // The fields, in order: origin x, y; x end x, y; y end x, y; a .. f.
    static constexpr int kFields = 12;
    QLineEdit* field(int i) const { return fields_[i]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FieldEdited(int i);
    int Selected() const;

    Model& model_;
    EditFunction edit_;
    RefuseFunction refuse_;
    QLabel* title_ = nullptr;
    std::array<QLineEdit*, kFields> fields_{};
    std::array<QString, kFields> shown_;
    QLabel* figures_ = nullptr;
    QTimer refresh_;
};
