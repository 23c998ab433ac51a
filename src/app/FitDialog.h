// The dialogs of "Fit frames to picture...": the options (how many maps,
// refine the frames shown or start from scratch, how long), and the
// progress of a running fit with "Done" (keep the best so far) and "Cancel"
// (Esc: keep the frames as they were).
#pragma once

#include "fit/FrameFit.h"

#include <QDialog>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

// The options the user chose, or nothing after Cancel. `currentMaps` is the
// number of maps shown, which "Keep" and a refine use.
std::optional<FitOptions> AskFitOptions(QWidget* parent, int currentMaps);

class FitProgressDialog : public QDialog {
    Q_OBJECT
public:
    FitProgressDialog(QWidget* parent, const FitOptions& options);

    void ShowProgress(const FitProgress& progress);
    void ShowFinished(const FitResult& result);

private:
    QLabel* status_;
    QProgressBar* bar_;
    QPushButton* done_;
};
