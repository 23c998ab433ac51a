// The entry chooser of "Import .ifs...": the entries of one file in a list,
// those that cannot be imported greyed out with the reason as their tool tip,
// and a small preview of the selected entry (the program's walk of its
// fitted maps), computed when the entry is selected.
#pragma once

#include "io/IfsFormat.h"

#include <QDialog>

class QLabel;
class QListWidget;

class IfsEntryDialog : public QDialog {
    Q_OBJECT
public:
    // `file` must outlive the dialog.
    IfsEntryDialog(const IfsReadResult& file, const QString& fileName, QWidget* parent = nullptr);

    // The chosen entry's index in file.entries, or -1 before one is chosen.
    int ChosenIndex() const;

    // Asks for an entry of `file`: its index, or -1 when cancelled.
    static int Choose(QWidget* parent, const IfsReadResult& file, const QString& fileName);

private:
    void ShowPreview();

    const IfsReadResult& file_;
    QListWidget* list_ = nullptr;
    QLabel* preview_ = nullptr;
    QLabel* note_ = nullptr;
};
