// WalkView: the random-walk method in the window. Each redraw walks over
// the document's model from the program's generator and draws the walk's
// picture on the panel; a long walk runs on WalkRunner's worker while the
// progress bar over the panel's bottom edge shows how far it is.
//
// One walk per redraw: 100,000 points per unit of "Total:" (at least one
// step; the unit list picks larger units), drawn at the "White:" level in
// the walk's look with the outlines on top, anchored at the current
// projection's origin (render/SceneRedraw.h). The hidden labels get the
// number of points and the largest count. A supersampling whose sums would
// not fit at the picture's size steps down for the drawing; the set-up
// keeps the user's choice.
//
// While a walk runs on the worker the panel keeps the last walk's picture,
// with the outlines drawn as the set stands now (a frame dragged meanwhile
// moves and shows selected at once); Esc stops
// the walk (WalkRunner::Stop), and when it is done the window redraws
// (Window::redraw), which presents it. Changing "Total:" or its unit starts
// a running walk anew; choosing the image-based method drops it.
#pragma once

#include "model/RandomWalk.h"
#include "render/RenderSettings.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class Generator;
class QComboBox;
class QLabel;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class QWidget;
class SetupDocument;
class WalkRunner;

class WalkView : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QSpinBox* total = nullptr;          // "udtotiter"
        QComboBox* unit = nullptr;          // "cbtotunit"
        QLabel* unitText = nullptr;         // "Label16": "* 100,000 points", following the unit
        QSpinBox* white = nullptr;          // "udnpixw": points a pixel shown as full white
        QLabel* points = nullptr;           // "labniter" (hidden)
        QLabel* largest = nullptr;          // "labmx" (hidden)
        QRadioButton* imageBased = nullptr; // "rbmetib"
        QProgressBar* progress = nullptr;   // "walkProgress", over the panel, hidden
    };
    // What the view needs of the window.
    struct Window {
        QWidget* window = nullptr;      // where Esc stops a walk on the worker
        Generator* generator = nullptr; // the program's one random sequence
        std::function<void()> redraw;  // one redraw of the panel, its failure reported
        std::function<RenderSettings()> settings; // the panel's drawing settings now
    };
    // REQUIRES: the document, the widgets and the window's parts outlive the view.
    WalkView(SetupDocument& document, Widgets widgets, Window window);

    // One redraw of the walk method (the panel's context current).
    void Redraw();
    long long WalkPoints() const; // "Total:" times its unit

    WalkRunner& Runner() { return *runner_; }
    // The walk's counts and picture, kept from walk to walk at the picture's size.
    const RandomWalk& walk() const { return walk_; }
    // Counts at a new picture size, made by the caller (who reports a lack of memory).
    void SetWalk(RandomWalk counts) { walk_ = std::move(counts); }

private:
    void ConnectRunner();
    void RestartOnSettings();

    SetupDocument& document_;
    Widgets widgets_;
    Window window_;
    WalkRunner* runner_; // a child of this view
    RandomWalk walk_;
    // The picture last shown, for the redraws that have no finished walk:
    // the foreground walk's own, or a copy of a worker's (whose walk may be
    // dropped before the next one is done).
    bool shownForeground_ = false;
    std::vector<std::uint8_t> shownPixels_;
    int shownResolution_ = 0;
};
