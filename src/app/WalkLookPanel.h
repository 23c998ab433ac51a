// TWalkLookPanel: the random walk's look beside its "Total:" and "White:"
// controls: colour (Grey / Frame colours), tone (Linear / Logarithmic),
// gamma (1 .. 4) and supersampling (1 .. 4, the walk counting at that many
// times the picture's resolution each way).
//
// The panel only shows and edits: lookChanged() fires on a user's change
// (not on ShowLook), and the owner records it, stores it in the model and
// redraws. A look shown from a file keeps its exact gamma until the user
// edits that box.
#pragma once

#include "model/WalkLook.h"

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;

class TWalkLookPanel : public QWidget {
    Q_OBJECT
public:
    explicit TWalkLookPanel(QWidget* parent = nullptr);

    // The look shown; the gamma is the exact one last shown unless the
    // user changed the box since.
    WalkLook Look() const;
    // Shows `look` without emitting lookChanged().
    void ShowLook(const WalkLook& look);

signals:
    void lookChanged();

private:
    void Edited();

    QComboBox* colour_;
    QComboBox* tone_;
    QDoubleSpinBox* gamma_;
    QComboBox* supersample_; // item i: S = i + 1
    double exactGamma_ = 1.0;
    bool showing_ = false;
};
