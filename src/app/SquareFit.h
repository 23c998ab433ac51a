// SquareFit: a container that gives its one child the largest square that
// fits in it, at the top, centred across. The main window's picture panel
// sits in one, so it grows with the window and stays square while the
// controls beside it keep their natural size. Its size hints are the
// child's, so a window laid out at its size hint gives the child exactly
// the child's own size hint.
#pragma once

#include <QWidget>

class SquareFit : public QWidget {
public:
    // Takes `child` over (reparents it).
    explicit SquareFit(QWidget* child, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* child_;
};
