// MainWindowControls: every control of the main window, built the way Qt's
// designer-made Ui classes build them. The main window holds one (`ui`)
// and wires its controls to the controllers; this class only makes them:
// each with its objectName, caption, range and start value, in its place
// in the layout. It keeps no state of its own and connects no signal.
//
// Build() makes the panel, the run group, the pages and the "File" and
// "View" menus. The other parts are made later, each by its own Build...
// step, because they sit beside what a controller adds first (the .ifs
// commands before "About...", the history's Undo and Redo): the window
// calls them in the order its wiring needs. A pointer stays null until its
// step has run.
//
// Ownership: every control belongs to the window (Qt's parent-child tree);
// this class holds plain pointers and deletes nothing. The names are the
// ones the program has always given its controls, and tests find the
// controls by the same objectName.
#pragma once

#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimer;
class QWidget;
class TColorSwatch;
class TFrameNumbersPanel;
class TGLPanel;
class TUndoHistory;
class TWalkLookPanel;
class TimelinePanel;
class ViewSizeChoice;

class MainWindowControls {
public:
    // Makes the central widget of `window` (the panel, the run group, the
    // pages) and its "File" and "View" menus. Call once, on a window that
    // has neither yet.
    void Build(QMainWindow& window);

    // The docked frame numbers panel `panel`, hidden until the "Edit" menu
    // shows it.
    void BuildFrameNumbersDock(QMainWindow& window, TFrameNumbersPanel* panel);
    // The "Edit" menu, placed right after "File" as desktop programs order
    // it: the history's Undo and Redo, then the frame numbers panel's entry.
    // REQUIRES: Build() and BuildFrameNumbersDock() have run.
    void BuildEditMenu(QMainWindow& window, TUndoHistory& history);
    // The "Timeline" dock under the panel (hidden until "View" shows it)
    // and its entry in "View", Ctrl+T.
    void BuildTimelineDock(QMainWindow& window);
    // "Open animation..." and "Save animation as..." before "About...",
    // after what is there already.
    void BuildAnimationFileItems();
    // "Open Recent", before "Save".
    void BuildOpenRecentMenu();
    // The walk's progress bar over the panel's bottom edge.
    void BuildWalkProgress();

    // The panel and the animation timer. Timer1 belongs to AnimationLoop,
    // which makes it; the window keeps it here beside the other controls.
    QFrame* Panel1 = nullptr;
    TGLPanel* GLPanel1 = nullptr;
    QTimer* Timer1 = nullptr;
    // Over the picture's bottom edge, shown only while a walk runs on the
    // worker (WalkView).
    QProgressBar* walkProgress = nullptr;

    // Menu "File".
    QMenu* File1 = nullptr;
    QAction* Newitem = nullptr;
    QAction* openfileitem = nullptr;
    QAction* Saveitem = nullptr;
    QAction* Saveasitem = nullptr;
    QAction* OpenAnimation1 = nullptr;   // "Open animation..."
    QAction* SaveAnimationAs1 = nullptr; // "Save animation as..."
    QAction* About1 = nullptr;
    QMenu* OpenRecent1 = nullptr;
    // Menu "View", which starts with "View size".
    QMenu* View1 = nullptr;
    ViewSizeChoice* viewSize = nullptr; // its list is on the "View" page too

    // Menu "Edit" and the frame numbers panel.
    QMenu* Edit1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QDockWidget* ControlsDock = nullptr; // the controls' column, fixed beside the panel
    QDockWidget* FrameNumbersDock = nullptr;
    TFrameNumbersPanel* frameNumbers = nullptr;

    // The "Timeline" dock.
    QDockWidget* TimelineDock = nullptr;
    TimelinePanel* timelinePanel = nullptr;

    // The run group.
    QGroupBox* TabControl1 = nullptr;
    QPushButton* butrefill = nullptr;
    QPushButton* Button4 = nullptr;
    QLabel* labfps = nullptr;
    QCheckBox* cbanimate = nullptr;
    QCheckBox* cbCollage = nullptr;
    QCheckBox* cbshframes = nullptr;
    QCheckBox* cbRotate = nullptr;
    QSpinBox* udvrotdt = nullptr;
    QRadioButton* rbeqdens = nullptr;
    QRadioButton* rbeqweight = nullptr;
    QLineEdit* eddim = nullptr;
    QPushButton* butbrReset = nullptr;
    QSlider* tbdim = nullptr;
    QPushButton* butdim = nullptr;
    QPushButton* butbright = nullptr;
    QComboBox* cbfractstyle = nullptr;  // hidden: set by the default set and set-up files
    QPushButton* Clear = nullptr;       // hidden

    QTabWidget* Pagecontrol1 = nullptr;
    // Page "Edit".
    TColorSwatch* frcol = nullptr;
    QRadioButton* rbeditframes = nullptr;
    QRadioButton* rbeditpoints = nullptr;
    QPushButton* butcopy = nullptr;
    QPushButton* butdel = nullptr;
    QSpinBox* udvrot = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    // Page "Julia" (its tab is hidden).
    QCheckBox* cbwarpmesh = nullptr;
    QSpinBox* udmesh = nullptr;
    // Page "Images".
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* butsave = nullptr;
    QPushButton* Button9 = nullptr;
    QSpinBox* ud_nframe = nullptr;
    QComboBox* cbfps = nullptr; // frames a second of a saved video
    QPushButton* butfit = nullptr; // "Fit frames...": the frames fitted to the source picture
    // Page "View".
    QPushButton* butzoomout = nullptr;
    QPushButton* butzoomin = nullptr;
    QPushButton* butsframe = nullptr;
    QPushButton* butbframe = nullptr;
    // Page "Back".
    QPushButton* butSeed = nullptr;
    QSpinBox* udrseed = nullptr;
    TColorSwatch* seedcolrect = nullptr;
    QPushButton* Button8 = nullptr;
    TColorSwatch* seedcolrect2 = nullptr;
    QCheckBox* cbkeepseed = nullptr;
    // Page "Other".
    QRadioButton* rbmetib = nullptr;
    QRadioButton* rbmetrw = nullptr;
    QSpinBox* udtotiter = nullptr;
    QLabel* Label16 = nullptr;           // "* 100,000 points": follows the unit
    QComboBox* cbtotunit = nullptr;      // the unit of "Total:"
    QSpinBox* udnpixw = nullptr;
    QLabel* labniter = nullptr;  // hidden
    QLabel* labmx = nullptr;     // hidden
    TWalkLookPanel* walkLook = nullptr; // the walk's colour, tone, gamma, supersampling

private:
    void BuildPanel();
    void BuildMenu(QMainWindow& window);
    QWidget* BuildRunGroup();
    QWidget* BuildEditPage();
    QWidget* BuildJuliaPage();
    QWidget* BuildImagesPage();
    QWidget* BuildViewPage(QMainWindow& window);
    QWidget* BuildBackPage();
    QWidget* BuildOtherPage();
};
